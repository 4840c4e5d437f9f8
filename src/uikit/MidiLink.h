// The link of the system-exclusive senders to the running program: the MIDI state and
// output, the notices, the monitor's trace hook, short messages of the device layer and
// the main window's mode label.
#pragma once

#include <string>

#include "midi/SysEx.h"

namespace kelvora {

class MdiHost;

SysExLink MakeSysExLink(MdiHost& main);

// The style file (name without directory, at most 24 characters) that the instrument holds
// or will hold once the style dump under way has left: the newest style dump still leaving,
// else LoadedStyleName.
std::string StyleOnInstrument(MdiHost& main);
// The record of a style dump of file `name`: the loaded style is forgotten when the dump is
// queued (the instrument's styles are being overwritten), and becomes `name` (settings and
// status bar) once its last byte has left.
SendCommit LoadedStyleCommit(MdiHost& main, const std::string& name);

} // namespace kelvora
