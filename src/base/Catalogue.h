// The bilingual string catalogue: Italian ids 1..128, 130..139, 160..199 and 400..434, English at
// id + 200.
#pragma once

#include <optional>
#include <string>

namespace kelvora {

// Text of a catalogue entry (UTF-8), or nullopt when the id is not in the catalogue.
std::optional<std::string> catalogueEntry(int id);

// Text of entry id, empty when the id is missing.
std::string catalogueText(int id);

// Replaces the first "_" of text by detail; a text without "_" is returned unchanged.
std::string fillPlaceholder(const std::string& text, const std::string& detail);

} // namespace kelvora
