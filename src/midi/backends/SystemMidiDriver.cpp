#include "midi/backends/SystemMidiDriver.h"

// The system's back-ends: WinMM on Windows, ALSA then JACK elsewhere.
#ifdef _WIN32
#include "midi/backends/WinMmMidiDriver.h"
#else
#include "midi/backends/AlsaMidiDriver.h"
#include "midi/backends/JackMidiDriver.h"
#endif

namespace kelvora {

std::unique_ptr<CombinedMidiDriver> makeSystemMidiDriver(const std::string& clientName)
{
    std::vector<std::unique_ptr<MidiDriver>> backends;
#ifdef _WIN32
    (void)clientName;   // WinMM devices have no client names
    backends.push_back(std::make_unique<WinMmMidiDriver>());
#else
    backends.push_back(std::make_unique<AlsaMidiDriver>(clientName));
    backends.push_back(std::make_unique<JackMidiDriver>(clientName));
#endif
    return std::make_unique<CombinedMidiDriver>(std::move(backends));
}

MissingMidiLibraries missingMidiLibraries()
{
#ifdef _WIN32
    return {};   // winmm.dll is part of every Windows
#else
    return {alsaLibrary() == nullptr, jackLibrary() == nullptr};
#endif
}

} // namespace kelvora
