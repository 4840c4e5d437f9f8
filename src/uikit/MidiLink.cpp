/*
 * Builds, from the main window's app, what the system-exclusive senders use: the trace hook, short
 * messages through the device layer, the mode label and the monitor notes. It also keeps the
 * record of the style file the instrument holds, as ledger entries tagged with the style prefix.
 */
#include "uikit/MidiLink.h"

#include <QLabel>

#include "session/App.h"
#include "uikit/MdiHost.h"
#include "midi/DeviceLayer.h"
#include "midi/Trace.h"

namespace kelvora {

namespace {
constexpr const char* kStyleTag = "style:";
}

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
            if (QLabel* label = main.statusLabel(StatusPanel::Mode))
                label->setText(QString::fromStdString(text));
        },
        [&main](const std::string& line) { TraceNote(main.app.monitor, main.app.monitor.WindowOpen, line); },
    };
}

std::string StyleOnInstrument(MdiHost& main)
{
    // A style dump still in the ledger wins over the stored name; its tag is cut off to leave the
    // file name.
    if (const auto coming = main.app.midi.ledger.latest(kStyleTag))
        return coming->substr(std::char_traits<char>::length(kStyleTag));
    return main.app.settings.LoadedStyleName;
}

SendCommit LoadedStyleCommit(MdiHost& main, const std::string& name)
{
    KelvoraApp& app = main.app;
    return SendCommit{
        kStyleTag + name,
        [&app, &main] {
            // The queued dump overwrites the instrument's styles, so no name is shown until it has
            // left.
            app.settings.LoadedStyleName.clear();
            main.showStyleName({});
        },
        [&app, &main, name] {
            app.settings.LoadedStyleName = name;
            main.showStyleName(name);
        },
    };
}

} // namespace kelvora
