// The Edit menu's clipboard commands on a child window: the window's document as it gives it
// (ChildWindow::clipDocument) goes to the clipboard core, and the result goes back to the
// window to show (showClipDocument).
#pragma once

namespace kelvora {

class ChildWindow;
class frmMain;

// Copy of the selected rows of window.
void ClipboardCopy(frmMain& main, ChildWindow& window);
// Cut of the selected rows of an arrangement window (KindArrUser, KindArrNew) or a user program window
// (KindPcgUser, KindPcgNew) that is not read-only; other windows are left alone.
void ClipboardCut(frmMain& main, ChildWindow& window);
// Paste of the clipboard item at the selected rows of window.
void ClipboardPaste(frmMain& main, ChildWindow& window);

} // namespace kelvora
