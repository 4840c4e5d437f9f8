/*
 * Compares two arrangements by decoding each edit record into the editor's text view, splitting
 * every view line into a key and a value, and pairing the two sides by key. CompareArrangements
 * builds the full pairing, ArrangementDifferences drops the equal pairs, and FormatComparison and
 * ComparisonColumns render pairs as text, the latter using the editor captions that
 * ParameterCaption looks up in fixed tables. PickComparison is independent of the rest: it decides
 * from the windows' row selections which two arrangements a compare should take.
 */
#include "arrangements/Compare.h"

#include <algorithm>
#include <sstream>
#include <string_view>

namespace kelvora {

namespace {

// viewLines splits each view line at the first occurrence of this separator, and FormatComparison
// joins name and values with it, so a comparison line reads like a view line.
constexpr const char* kKeySeparator = ": ";
constexpr const char* kValueSeparator = " / ";

struct ViewLine {
    std::string key;
    std::string value;
};

// A line without the separator becomes a key with an empty value. Anything after the first
// separator stays in the value, so "tempo: 120" gives key "tempo" and value "120", and a value
// that itself contains ": " is kept whole.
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

// Each key of the first view is looked up linearly in the second, and the first match wins if a
// key repeats. The result lists the first view's keys in its order, followed by any keys found
// only in the second view.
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
    // Keys present only in the second view are appended after all of the first view's keys, with
    // an empty first value.
    for (const ViewLine& line : b)
        if (std::none_of(a.begin(), a.end(), [&line](const ViewLine& o) { return o.key == line.key; }))
            out.push_back({line.key, std::string(), line.value});
    return out;
}

std::vector<ParamComparison> ArrangementDifferences(const NameTables& tables, const EditRecord& first,
                                                    const EditRecord& second)
{
    std::vector<ParamComparison> all = CompareArrangements(tables, first, second);
    // Pairs whose two values are equal are removed, including pairs where both values are empty;
    // the remaining pairs keep their order.
    std::erase_if(all, [](const ParamComparison& c) { return c.same(); });
    return all;
}

// Example: selections {{3},{},{5}} with active 2 has one own row; window 0 is the only other
// window with exactly one row, so the result is {0, 3, 2, 5}, with the lower window first. An
// active window with no rows, or with more than two rows, gives nullopt.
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

namespace {

struct Caption {
    std::string_view key;
    std::string_view caption;
};

// The editor's captions of the arrangement's own parameters and switches.
constexpr Caption kCaptions[] = {
    {"name", "Arrangement"},
    {"style", "Style"},
    {"keyboard_assign", "Keyboard Assign"},
    {"variation", "Init. Var."},
    {"fill1", "Fill 1"},
    {"fill2", "Fill 2"},
    {"tempo", "Tempo"},
    {"split", "Split Point"},
    {"transpose", "Transpose"},
    {"drum_kit", "MDrumKit"},
    {"drum_map", "DDrumMap"},
    {"fx1_type", "Effect 1 Type"},
    {"fx1_level", "Effect 1 Level"},
    {"fx2_type", "Effect 2 Type"},
    {"fx2_level", "Effect 2 Level"},
    {"dynamic_velocity", "Dynamic Velocity"},
    {"tempo_lock", "Tempo Lock"},
    {"kbd1_damper", "KBD1 Damper En"},
    {"kbd2_damper", "KBD2 Damper En"},
    {"chord_scan_low", "Chord Scan Low"},
    {"chord_scan_high", "Chord Scan High"},
    {"bass_inversion", "Bass Inversion"},
    {"chord_hold", "Chord Hold"},
    {"chord_latch", "Chord Latch"},
};

// The editor's track frames and the captions of their controls.
constexpr Caption kTracks[] = {
    {"drum", "Drum"}, {"perc", "Percussion"}, {"bass", "Bass"}, {"acc1", "ACC1"},
    {"acc2", "ACC2"}, {"acc3", "ACC3"},       {"kbd1", "KBD1"}, {"kbd2", "KBD2"},
};
// Both "output" and "play" map to "Out Status", matching the two track combos that share that
// title.
constexpr Caption kTrackControls[] = {
    {"program", "Program"},     {"volume", "VOL"},        {"pan", "PAN"},
    {"c_send", "C Send L"},     {"d_send", "D Send L"},   {"octave", "Octave"},
    {"output", "Out Status"},   {"play", "Out Status"},   {"wrap", "W-Around"},
};

// Linear search that returns the first entry whose key matches exactly. The pointer points into a
// static constexpr table, so it stays valid.
template <std::size_t N>
const Caption* findCaption(const Caption (&table)[N], std::string_view key)
{
    for (const Caption& c : table)
        if (c.key == key)
            return &c;
    return nullptr;
}

constexpr std::size_t kColumnGap = 2;

} // namespace

// A whole-key match wins first. Otherwise the key is split at its first dot, and both halves must
// be known: "kbd1.program" gives "KBD1 Program", while "kbd1.bank" or "xyz.volume" is returned
// unchanged.
std::string ParameterCaption(const std::string& key)
{
    if (const Caption* c = findCaption(kCaptions, key))
        return std::string(c->caption);
    const std::size_t dot = key.find('.');
    if (dot != std::string::npos) {
        const Caption* track = findCaption(kTracks, std::string_view(key).substr(0, dot));
        const Caption* control = findCaption(kTrackControls, std::string_view(key).substr(dot + 1));
        if (track && control)
            return std::string(track->caption) + " " + std::string(control->caption);
    }
    return key;
}

// Example: captions "Tempo" and "Split Point" make the caption column 11 wide, so first values
// start at column 13. With first values "120" and "96", second values start at column 18.
std::vector<std::string> ComparisonColumns(const std::vector<ParamComparison>& rows)
{
    std::size_t captionWidth = 0, firstWidth = 0;
    for (const ParamComparison& c : rows) {
        captionWidth = std::max(captionWidth, ParameterCaption(c.name).size());
        firstWidth = std::max(firstWidth, c.first.size());
    }
    std::vector<std::string> lines;
    for (const ParamComparison& c : rows) {
        std::string line = ParameterCaption(c.name);
        // Widths are maxima over all rows, so resize only pads and never truncates; a row with an
        // empty second value is left with trailing padding, which the loop below strips.
        line.resize(captionWidth + kColumnGap, ' ');
        line += c.first;
        line.resize(captionWidth + kColumnGap + firstWidth + kColumnGap, ' ');
        line += c.second;
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace kelvora
