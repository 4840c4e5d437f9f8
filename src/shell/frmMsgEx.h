// The MIDI message monitor: the hexadecimal text of every message sent while it is open,
// and on request of every message received.
#pragma once

#include "uikit/ChildWindow.h"

class QCheckBox;
class QPlainTextEdit;

namespace kelvora {

class frmMsgEx : public ChildWindow {
    Q_OBJECT
public:
    // mnuMsgEx: shows the monitor (one instance) and starts tracing.
    static frmMsgEx* open(MdiHost& main);

    explicit frmMsgEx(MdiHost& main);
    // Starts tracing into the window (after it is shown).
    void load();

    QPlainTextEdit* Text1 = nullptr;
    // "Show received": the messages the open input receives are traced too, marked.
    QCheckBox* CheckReceived = nullptr;

    // Window size in pixels from the stored value: values beyond the pixel range are the
    // original twips (15 per pixel); the result is kept within minimum..maximum.
    static int StoredToPixels(int stored, int minimum, int maximum);

protected:
    void unload() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showReceived(bool on);
    int sink_ = 0;   // the listener's sink while "Show received" is on
};

} // namespace kelvora
