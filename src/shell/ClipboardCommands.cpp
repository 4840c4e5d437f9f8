#include "shell/ClipboardCommands.h"

#include "base/Bytes.h"
#include "base/FileIo.h"
#include "base/WindowKind.h"
#include "formats/ArrFile.h"
#include "formats/StyFile.h"
#include "session/App.h"
#include "session/Clipboard.h"
#include "shell/frmMain.h"

namespace kelvora {

namespace {

// The factory style file beside the program, whole; nothing when it cannot be read.
FactoryStyleReader factoryStyles(KelvoraApp& app)
{
    return [&app]() -> std::optional<Bytes> {
        FileBuffers buffers;
        if (StyFileRead(ResolvePath(app.paths.Sty), buffers, app.notices) != kReadOk)
            return std::nullopt;
        return buffers.StyleImage.substr(0, std::size_t(buffers.StyFileLength));
    };
}

// The main menus after a clipboard command: the window's own activation rules.
void refreshMenus(ChildWindow& window) { window.activate(); }

// Cut of the selected rows of an arrangement or program file window that is not read-only;
// other windows are left alone.
void cutRows(KelvoraApp& app, ChildWindow& window)
{
    const int kind = window.kind();
    if (!IsArrFileKind(kind) && !IsProgramFileKind(kind))
        return;
    if (window.readOnly())
        return;
    ClipWindow w = window.clipDocument();
    // A failed cut (the factory style file unreadable) leaves the window as it was.
    if (ClipCut(app.clipboard, w, app.notices, app.names, factoryStyles(app), app.paths.Sty) != 0)
        return;
    window.showClipDocument(w);
    refreshMenus(window);
}

void copyRows(KelvoraApp& app, ChildWindow& window)
{
    ClipWindow w = window.clipDocument();
    ClipCopy(app.clipboard, w);
    window.clipCopied(w);
    refreshMenus(window);
}

void pasteRows(KelvoraApp& app, ChildWindow& window)
{
    ClipWindow w = window.clipDocument();
    if (ClipPaste(app.clipboard, w, app.notices, app.names) != 0)
        return;
    window.showClipDocument(w);
    refreshMenus(window);
}

} // namespace

void ClipboardCommands::mnuTaglia_Click()
{
    ChildWindow* window = main_.activeChild();
    if (window && !window->cutOwn())
        cutRows(main_.app, *window);
}

void ClipboardCommands::mnuCopia_Click()
{
    if (ChildWindow* window = main_.activeChild())
        copyRows(main_.app, *window);
}

void ClipboardCommands::mnuIncolla_Click()
{
    if (ChildWindow* window = main_.activeChild())
        pasteRows(main_.app, *window);
}

std::optional<int> ClipboardCommands::itemKind() const
{
    const Clipboard& clipboard = main_.app.clipboard;
    if (clipboard.ClipImage.empty())
        return std::nullopt;
    return clipboard.ClipKind;
}

} // namespace kelvora
