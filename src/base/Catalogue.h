// The bilingual string catalogue: Italian ids 1..128, 130..139, 160..199 and 400..434, English at
// id + 200.
#pragma once

#include <optional>
#include <string>

#include "base/CatalogueIds.h"

namespace kelvora {

// Text of a catalogue entry (UTF-8), or nullopt when the id is not in the catalogue.
std::optional<std::string> catalogueEntry(int id);

// Text of entry id, empty when the id is missing.
std::string catalogueText(int id);
// Text of a named entry in the language at langOffset (0 Italian, kEnglishOffset English).
inline std::string catalogueText(TextId id, int langOffset) { return catalogueText(int(id) + langOffset); }

// Replaces the first "_" of text by detail; a text without "_" is returned unchanged.
std::string fillPlaceholder(const std::string& text, const std::string& detail);

} // namespace kelvora
