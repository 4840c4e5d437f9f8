// The link of the system-exclusive senders to the running program: the MIDI state and
// output, the notices, the monitor's trace hook, short messages of the device layer and
// the main window's mode label.
#pragma once

#include "midi/SysEx.h"

namespace kelvora {

class MdiHost;

SysExLink MakeSysExLink(MdiHost& main);

} // namespace kelvora
