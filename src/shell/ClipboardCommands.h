// Cut, Copy and Paste of the Edit menu on the active window: the window's document as it
// gives it (ChildWindow::clipDocument) goes to the clipboard core, and the result goes back
// to the window to show (showClipDocument).
#pragma once

#include <optional>

namespace kelvora {

class frmMain;

class ClipboardCommands {
public:
    explicit ClipboardCommands(frmMain& main) : main_(main) {}

    // Taglia = cut: the database editor deletes its selected entry; an arrangement or program file
    // window that is not read-only cuts its selected rows to the clipboard.
    void mnuTaglia_Click();
    // Copia = copy: the selected rows.
    void mnuCopia_Click();
    // Incolla = paste: the clipboard item at the selected rows.
    void mnuIncolla_Click();
    // Byte 0 of the clipboard item (the kind it was copied from); none when empty.
    std::optional<int> itemKind() const;

private:
    frmMain& main_;
};

} // namespace kelvora
