// Catalogue ids of the texts that several parts of the program name; the texts in the
// comments are English.
#pragma once

namespace kelvora {

inline constexpr int kTextClose = 8;                // "&Close"
inline constexpr int kTextFileNameNotValid = 48;    // "File name not valid"
inline constexpr int kTextNewFileArrangement = 80;  // "New File Arrangement"
inline constexpr int kTextUntitled = 81;            // "Untitled"
inline constexpr int kTextNewFileProgram = 88;      // "New File Program"
inline constexpr int kTextDeviceAccess = 89;        // "Error accessing MIDI output device"
inline constexpr int kTextReadOnlyFile = 90;        // "Read Only File"
inline constexpr int kTextReading = 105;            // "Reading "
inline constexpr int kTextOpening = 111;            // "Opening "
inline constexpr int kTextSaving = 115;             // "Saving "
inline constexpr int kTextAlreadyRunning = 185;     // "Kelvora is already running with the folder _"
inline constexpr int kTextNoAlsaLibrary = 181;      // "ALSA ports are not listed: the ALSA library ..."
inline constexpr int kTextNoJackLibrary = 182;      // "JACK ports are not listed: the JACK library ..."
inline constexpr int kTextEditsNotSent = 140;       // "The instrument no longer holds the arrangement being edited: ..."

} // namespace kelvora
