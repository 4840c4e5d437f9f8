// The MIDI device commands of the Preferences menu: the eight output and eight input
// items and thru. Each command runs the device layer, then the menus follow the device
// state (frmMain::updateMenus).
#pragma once

#include <string>

namespace kelvora {

class frmMain;

class DeviceMenus {
public:
    explicit DeviceMenus(frmMain& main) : main_(main) {}

    void chooseOutput(int k);  // mnuDevMIDIOut_k
    void chooseInput(int k);   // mnuDevMIDIIn_k
    void toggleThru();         // mnuMIDIThru
    // Start-up: enumerates the ports and reopens the devices of the previous run.
    void openAtStartup();
    // The driver poll: the end of a transfer and, once the ports are enumerated (portsKnown),
    // a lost output and a changed port list. Lines go to the monitor.
    void poll(bool portsKnown);

private:
    frmMain& main_;
};

} // namespace kelvora
