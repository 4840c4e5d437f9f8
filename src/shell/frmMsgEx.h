// The MIDI message monitor: the hexadecimal text of every message sent while it is open.
#pragma once

#include "uikit/ChildWindow.h"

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

    // Window size in pixels from the stored value: values beyond the pixel range are the
    // original twips (15 per pixel); the result is kept within minimum..maximum.
    static int StoredToPixels(int stored, int minimum, int maximum);

protected:
    void unload() override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace kelvora
