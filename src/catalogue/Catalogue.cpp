/*
 * Looks up catalogue texts by ID and fills the first '_' of a text with a detail.
 */
#include "catalogue/Catalogue.h"

namespace kelvora {

std::optional<std::string> catalogueEntry(int) { return std::nullopt; }

std::string catalogueText(int id) { return catalogueEntry(id).value_or(std::string()); }

std::string fillPlaceholder(const std::string& text, const std::string& detail)
{
    auto pos = text.find('_');
    if (pos == std::string::npos)
        return text;
    // Only the first '_' is replaced: "File _ not found" with "a.arr" gives "File a.arr not
    // found".
    return text.substr(0, pos) + detail + text.substr(pos + 1);
}

} // namespace kelvora
