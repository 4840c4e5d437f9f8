// The link of the system-exclusive senders to the running program: the MIDI state and
// output, the notices, the monitor's trace hook, short messages of the device layer and
// the main window's mode label.
#pragma once

#include "instrument/SysEx.h"

namespace kelvora {

class frmMain;

SysExLink MakeSysExLink(frmMain& main);

} // namespace kelvora
