// The program's version, as its windows and notices show it.
#pragma once

#define KELVORA_VERSION "3.1"

namespace kelvora {

inline constexpr const char* kVersion = KELVORA_VERSION;
// The program line of the status bar, the About window and the printouts.
inline constexpr const char* kProgramLine = "Kelvora Console v " KELVORA_VERSION " - 2004";

} // namespace kelvora
