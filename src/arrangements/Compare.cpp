#include "arrangements/Compare.h"

#include <algorithm>
#include <sstream>

namespace kelvora {

namespace {

constexpr const char* kKeySeparator = ": ";
constexpr const char* kValueSeparator = " / ";

struct ViewLine {
    std::string key;
    std::string value;
};

std::vector<ViewLine> viewLines(const NameTables& tables, const EditRecord& edit)
{
    std::vector<ViewLine> lines;
    std::istringstream in(FormatEditorView(DecodeEditRecord(tables, edit)));
    for (std::string line; std::getline(in, line);) {
        const std::size_t sep = line.find(kKeySeparator);
        if (sep == std::string::npos)
            lines.push_back({line, {}});
        else
            lines.push_back({line.substr(0, sep), line.substr(sep + std::string(kKeySeparator).size())});
    }
    return lines;
}

} // namespace

std::vector<ParamComparison> CompareArrangements(const NameTables& tables, const EditRecord& first,
                                                 const EditRecord& second)
{
    const std::vector<ViewLine> a = viewLines(tables, first);
    const std::vector<ViewLine> b = viewLines(tables, second);
    std::vector<ParamComparison> out;
    // Both views list the same parameters in the same order; a key missing on one side
    // compares with an empty value.
    for (const ViewLine& line : a) {
        auto match = std::find_if(b.begin(), b.end(), [&line](const ViewLine& o) { return o.key == line.key; });
        out.push_back({line.key, line.value, match == b.end() ? std::string() : match->value});
    }
    for (const ViewLine& line : b)
        if (std::none_of(a.begin(), a.end(), [&line](const ViewLine& o) { return o.key == line.key; }))
            out.push_back({line.key, std::string(), line.value});
    return out;
}

std::vector<ParamComparison> ArrangementDifferences(const NameTables& tables, const EditRecord& first,
                                                    const EditRecord& second)
{
    std::vector<ParamComparison> all = CompareArrangements(tables, first, second);
    std::erase_if(all, [](const ParamComparison& c) { return c.same(); });
    return all;
}

std::optional<ComparePick> PickComparison(const std::vector<std::vector<int>>& selections, int active)
{
    if (active < 0 || active >= int(selections.size()))
        return std::nullopt;
    const std::vector<int>& own = selections[std::size_t(active)];
    if (own.size() == 2)
        return ComparePick{active, own[0], active, own[1]};
    if (own.size() != 1)
        return std::nullopt;
    int other = -1;
    for (int w = 0; w < int(selections.size()); ++w) {
        if (w == active || selections[std::size_t(w)].size() != 1)
            continue;
        if (other >= 0)
            return std::nullopt; // more than one candidate: no guess
        other = w;
    }
    if (other < 0)
        return std::nullopt;
    const int otherRow = selections[std::size_t(other)][0];
    if (other < active)
        return ComparePick{other, otherRow, active, own[0]};
    return ComparePick{active, own[0], other, otherRow};
}

std::string FormatComparison(const ParamComparison& c)
{
    return c.name + kKeySeparator + c.first + kValueSeparator + c.second;
}

} // namespace kelvora
