// The program's MIDI driver: ALSA sequencer ports first, then JACK MIDI ports.
#pragma once

#include <memory>
#include <string>

#include "midi/CombinedMidiDriver.h"

namespace kelvora {

// A backend that cannot start (no sequencer, no JACK server) offers no ports.
std::unique_ptr<CombinedMidiDriver> makeSystemMidiDriver(const std::string& clientName = "Kelvora");

} // namespace kelvora
