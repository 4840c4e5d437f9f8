#include "uikit/MidiLink.h"

#include <QLabel>

#include "session/App.h"
#include "uikit/MdiHost.h"
#include "midi/DeviceLayer.h"

namespace kelvora {

SysExLink MakeSysExLink(MdiHost& main)
{
    KelvoraApp& app = main.app;
    return SysExLink{
        app.midi,
        &app.driver,
        app.notices,
        [&app](const Bytes& message) { app.TraceMessage(message); },
        [&app](uint32_t packed) { SendShortMsg(app.midi, app.driver, app.notices, packed); },
        [&main](const std::string& text) {
            if (QLabel* label = main.statusLabel(3))
                label->setText(QString::fromStdString(text));
        },
    };
}

} // namespace kelvora
