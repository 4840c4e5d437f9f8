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

std::string FormatComparison(const ParamComparison& c)
{
    return c.name + kKeySeparator + c.first + kValueSeparator + c.second;
}

} // namespace kelvora
