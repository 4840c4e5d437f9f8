/*
 * Passes the device commands to the device layer with the app's MIDI state, driver and notices,
 * then refreshes the main menus. The start-up opening leaves the menus as they are, and the poll
 * refreshes them only on a reported change.
 */
#include "shell/DeviceMenus.h"

#include "midi/DeviceLayer.h"
#include "session/App.h"
#include "shell/frmMain.h"

namespace kelvora {

void DeviceMenus::chooseOutput(int k)
{
    KelvoraApp& app = main_.app;
    ChooseMidiOut(app.midi, app.driver, app.notices, k);
    main_.updateMenus();
}

void DeviceMenus::chooseInput(int k)
{
    KelvoraApp& app = main_.app;
    ChooseMidiIn(app.midi, app.driver, app.notices, k);
    main_.updateMenus();
}

void DeviceMenus::toggleThru()
{
    KelvoraApp& app = main_.app;
    ClickMidiThru(app.midi, app.driver);
    main_.updateMenus();
}

void DeviceMenus::openAtStartup()
{
    KelvoraApp& app = main_.app;
    StartupOpenMidi(app.midi, app.driver, app.notices);
}

void DeviceMenus::poll(bool portsKnown)
{
    KelvoraApp& app = main_.app;
    // Lines of the device layer go to the main window's monitor.
    const MonitorNote note = [this](const std::string& line) { main_.monitorNote(line); };
    if (portsKnown) {
        // The menus are refreshed only when the poll reports a change.
        if (PollMidiDevices(app.midi, app.driver, app.notices, note))
            main_.updateMenus();
    } else {
        // Before the ports are enumerated, only transfers are settled.
        SettleMidiTransfers(app.midi, app.driver, app.notices, note);
    }
}

} // namespace kelvora
