// Comparing two arrangements parameter by parameter, by the names and shown values of the
// decoded editor view (FormatEditorView).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/EditRecord.h"

namespace kelvora {

struct ParamComparison {
    std::string name;   // "tempo", "kbd1.program", "fx1_type", ...
    std::string first;  // shown value in the first arrangement
    std::string second; // shown value in the second
    bool same() const { return first == second; }
    bool operator==(const ParamComparison&) const = default;
};

// Every parameter the editor shows, in the editor's order.
std::vector<ParamComparison> CompareArrangements(const NameTables& tables, const EditRecord& first,
                                                 const EditRecord& second);

// Only the parameters whose shown values differ.
std::vector<ParamComparison> ArrangementDifferences(const NameTables& tables, const EditRecord& first,
                                                    const EditRecord& second);

// The two arrangements a Compare command takes, as (window, row) pairs.
struct ComparePick {
    int firstWindow = -1, firstRow = -1;
    int secondWindow = -1, secondRow = -1;
};
// selections[w] are the selected rows of arrangement window w, active the active window.
// Two rows of the active window, or its one row and the one row of the only other window
// with a single row selected (the windows in their order). nullopt when neither holds.
std::optional<ComparePick> PickComparison(const std::vector<std::vector<int>>& selections, int active);

// "tempo: 120 / 132".
std::string FormatComparison(const ParamComparison& c);

// The editor's caption of a parameter: "tempo" is "Tempo", "kbd1.program" "KBD1 Program",
// "fx1_type" "Effect 1 Type". A key without one is returned as it is.
std::string ParameterCaption(const std::string& key);

// One line per comparison in three columns, caption, first value, second value, each column
// as wide as its widest entry in rows and two spaces apart (trailing spaces removed).
std::vector<std::string> ComparisonColumns(const std::vector<ParamComparison>& rows);

} // namespace kelvora
