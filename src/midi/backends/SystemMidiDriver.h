// The program's MIDI driver: ALSA sequencer ports first, then JACK MIDI ports.
#pragma once

#include <memory>
#include <string>

#include "midi/CombinedMidiDriver.h"

namespace kelvora {

// A backend that cannot start (no sequencer, no JACK server) offers no ports.
std::unique_ptr<CombinedMidiDriver> makeSystemMidiDriver(const std::string& clientName = "Kelvora");

// The MIDI libraries that could not be loaded (not installed): their ports are not listed.
struct MissingMidiLibraries {
    bool alsa = false;
    bool jack = false;
};
MissingMidiLibraries missingMidiLibraries();

} // namespace kelvora
