/*
 * Opens and closes a bank window against its settings record. The record is chosen by kind_,
 * counted from KindPcgA. open reads the channel and position from the record, and unload writes
 * the position and open state back.
 */
#include "programs/ui/BankWindow.h"

#include <QListWidget>

#include "base/WindowKind.h"
#include "formats/Settings.h"
#include "session/App.h"
#include "uikit/MdiHost.h"
#include "formats/PcgImage.h"

namespace kelvora {

BankWindow::BankWindow(MdiHost& main, int kind, const QString& objectName)
    : ProgramWindow(main, objectName), kind_(kind)
{
}

ProgramWindowRecord& BankWindow::record() const
{
    // kind_ must be KindPcgA or later and must index within the settings' ProgramWindows array.
    return app().settings.ProgramWindows[std::size_t(kind_ - KindPcgA)];
}

void BankWindow::open()
{
    beginLoading();
    ProgramWindowRecord& r = record();
    // A record never initialised places the window at the frame's top left.
    if (!r.Initialised) {
        r.Top = 0;
        r.Left = 0;
    }
    r.Initialised = kWindowOpenAtExit;
    // Only the low four bits are used, giving channels 0..15.
    const int channel = r.Channel & 0x0F;
    image = buildImage(channel);
    selectChannel(channel);
    updateCaption();
    fillList();
    endLoading();
    // The position is applied after the window is shown in its frame, since moveTo places the
    // frame.
    showInFrame();
    moveTo(r.Top, r.Left);
}

void BankWindow::unload()
{
    ProgramWindowRecord& r = record();
    r.Top = frameTop();
    r.Left = frameLeft();
    // Open at exit reopens at the next start; closed by the user stays closed.
    r.Initialised = app().registry.Closing ? kWindowOpenAtExit : kWindowClosedByUser;
}

// Persists the channel chosen in List2 into the kind's record.
void BankWindow::storeChannel(int channel) { record().Channel = uint8_t(channel); }

void BankWindow::selectProgram(int row)
{
    SysExLink l = link();
    trace({});
    ProgramSelect(l, image, row);
}

} // namespace kelvora
