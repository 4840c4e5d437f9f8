// Comparing two arrangements parameter by parameter, by the names and shown values of the
// decoded editor view (FormatEditorView).
#pragma once

#include <string>
#include <vector>

#include "arrangements/EditRecord.h"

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

// "tempo: 120 / 132".
std::string FormatComparison(const ParamComparison& c);

} // namespace kelvora
