/*
 * Builds the SysExLink from the main window's app, giving the senders the app's MIDI state,
 * driver, notices, trace hook and a short-message sender.
 */
#include "midi/ui/MidiLink.h"

#include <QLabel>

#include "app/ui/App.h"
#include "app/ui/frmMain.h"
#include "midi/DeviceLayer.h"

namespace kelvora {

SysExLink MakeSysExLink(frmMain& main)
{
    KelvoraApp& app = main.app;
    return SysExLink{
        app.midi,
        &app.driver,
        app.notices,
        [&app](const Bytes& message) { app.TraceMessage(message); },
        [&app](uint32_t packed) { SendShortMsg(app.midi, app.driver, app.notices, packed); },
        [&main](const std::string& text) {
            // statusLabel(3) may return null, in which case the text is dropped.
            if (QLabel* label = main.statusLabel(3))
                label->setText(QString::fromStdString(text));
        },
    };
}

} // namespace kelvora
