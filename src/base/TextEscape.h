// Text taken from files (names, folders) made safe to show: control bytes printed escaped.
#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// The text with every control byte (0x00..0x1F, 0x7F) written as "\x" and two lower-case
// hex digits ("\x1b" for ESC); every other byte unchanged.
std::string EscapeControls(std::string_view text);

} // namespace kelvora
