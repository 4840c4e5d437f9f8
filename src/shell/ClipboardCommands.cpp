#include "shell/ClipboardCommands.h"

#include "base/Bytes.h"
#include "base/FileIo.h"
#include "base/WindowKind.h"
#include "formats/ArrFile.h"
#include "formats/ArrImage.h"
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

} // namespace

void ClipboardCommands::mnuTaglia_Click()
{
    ChildWindow* window = main_.activeChild();
    if (!window || window->cutOwn())
        return;
    const int kind = window->kind();
    if (!IsArrFileKind(kind) && !IsProgramFileKind(kind))
        return;
    if (byteAt(window->image, arrimage::kReadOnly) == 1)
        return;
    KelvoraApp& app = main_.app;
    ClipWindow w = window->clipDocument();
    // A failed cut (the factory style file unreadable) leaves the window as it was.
    if (ClipCut(app.clipboard, w, app.notices, app.names, factoryStyles(app), app.paths.Sty) != 0)
        return;
    window->showClipDocument(w);
    refreshMenus(*window);
}

void ClipboardCommands::mnuCopia_Click()
{
    ChildWindow* window = main_.activeChild();
    if (!window)
        return;
    ClipWindow w = window->clipDocument();
    ClipCopy(main_.app.clipboard, w);
    window->clipCopied(w);
    refreshMenus(*window);
}

void ClipboardCommands::mnuIncolla_Click()
{
    ChildWindow* window = main_.activeChild();
    if (!window)
        return;
    KelvoraApp& app = main_.app;
    ClipWindow w = window->clipDocument();
    if (ClipPaste(app.clipboard, w, app.notices, app.names) != 0)
        return;
    window->showClipDocument(w);
    refreshMenus(*window);
}

std::optional<int> ClipboardCommands::itemKind() const
{
    const Clipboard& clipboard = main_.app.clipboard;
    if (clipboard.ClipImage.empty())
        return std::nullopt;
    return clipboard.ClipKind;
}

} // namespace kelvora
