#include "midi/backends/SystemMidiDriver.h"

#include "midi/backends/AlsaMidiDriver.h"
#include "midi/backends/JackMidiDriver.h"

namespace kelvora {

std::unique_ptr<CombinedMidiDriver> makeSystemMidiDriver(const std::string& clientName)
{
    std::vector<std::unique_ptr<MidiDriver>> backends;
    backends.push_back(std::make_unique<AlsaMidiDriver>(clientName));
    backends.push_back(std::make_unique<JackMidiDriver>(clientName));
    return std::make_unique<CombinedMidiDriver>(std::move(backends));
}

MissingMidiLibraries missingMidiLibraries() { return {alsaLibrary() == nullptr, jackLibrary() == nullptr}; }

} // namespace kelvora
