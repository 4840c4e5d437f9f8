// Common part of the factory program windows frmPcgAE (banks A..E, KindPcgA..KindPcgE) and frmDrum
// (drum kits 10, percussion 11): one window per kind, with the per-kind saved state
// (initialised flag, channel, position) of the settings and the View menu item of its kind.
#pragma once

#include "programs/ui/ProgramWindow.h"

namespace kelvora {

struct ProgramWindowRecord;

class BankWindow : public ProgramWindow {
    Q_OBJECT
public:
    // The View menu's bank window of kind.
    template <class W> static W* openBank(MdiHost& host, int kind)
    {
        auto* w = new W(host, kind);
        w->open();
        return w;
    }

    BankWindow(MdiHost& main, int kind, const QString& objectName);
    // Loads the window: image, stored channel and position, caption, List1; shows it.
    void open();
    void unload() override;

protected:
    ProgramWindowRecord& record() const;
    void storeChannel(int channel) override;
    virtual std::string buildImage(int channel) const = 0;
    virtual void fillList() = 0;
    // Traces an empty line, selects program `row` of the window's bank and traces the message.
    void selectProgram(int row);
    const int kind_;
};

} // namespace kelvora
