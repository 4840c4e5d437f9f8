/*
 * Builds the run's context. Each message the driver sends goes through a monitor that forwards it
 * to TraceMessage, and the MIDI device fields are copied between the settings and the live MIDI
 * state in either direction.
 */
#include "session/App.h"

namespace kelvora {

KelvoraApp::KelvoraApp(Prompts& prompts, MidiDriver& driver, std::string currentDir)
    : prompts(prompts), monitoredDriver_(driver), driver(monitoredDriver_), notices(prompts, 0),
      CurrentDir(std::move(currentDir))
{
    monitoredDriver_.sent = [this](const std::string& message) { TraceMessage(message); };
}

void KelvoraApp::loadMidiState()
{
    midi.MidiOutDevice = settings.MidiOutDevice;
    midi.MidiInDevice = settings.MidiInDevice;
    midi.MidiChannel = settings.MidiChannel;
    midi.MidiThru = settings.MidiThru;
}

void KelvoraApp::storeMidiState()
{
    settings.MidiOutDevice = midi.MidiOutDevice;
    settings.MidiInDevice = midi.MidiInDevice;
    settings.MidiChannel = midi.MidiChannel;
    settings.MidiThru = midi.MidiThru;
}

} // namespace kelvora
