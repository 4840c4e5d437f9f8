// Catalogue ids of the texts that several parts of the program name; the texts in the
// comments are English.
#pragma once

namespace kelvora {

inline constexpr int kTextClose = 8;           // "&Close"
inline constexpr int kTextDeviceAccess = 89;   // "Error accessing MIDI output device"
inline constexpr int kTextOpening = 111;       // "Opening "
inline constexpr int kTextSaving = 115;        // "Saving "

} // namespace kelvora
