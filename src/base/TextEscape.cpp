/*
 * Copies text byte by byte, writing each control byte as a hex escape.
 */
#include "base/TextEscape.h"

namespace kelvora {

std::string EscapeControls(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so bytes 0x80 and above stay above 0x7F and pass through.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace kelvora
