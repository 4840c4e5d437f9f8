// The clipboard commands of the main window's Edit menu: Cut, Copy and Paste.
#include "shell/ClipboardCommands.h"

#include "base/Bytes.h"
#include "base/FileIo.h"
#include "session/Registry.h"
#include "session/App.h"
#include "shell/frmMain.h"
#include "formats/ArrImage.h"
#include "session/Clipboard.h"
#include "formats/StyFile.h"
#include "formats/ArrFile.h"

namespace kelvora {

namespace {

bool isArrangementDocument(int kind) { return kind == KindArrUser || kind == KindArrNew; }
bool isProgramDocument(int kind) { return kind == KindPcgUser || kind == KindPcgNew; }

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

void ClipboardCopy(frmMain& main, ChildWindow& window)
{
    ClipWindow w = window.clipDocument();
    ClipCopy(main.app.clipboard, w);
    window.clipCopied(w);
    refreshMenus(window);
}

void ClipboardCut(frmMain& main, ChildWindow& window)
{
    const int kind = window.kind();
    if (!isArrangementDocument(kind) && !isProgramDocument(kind))
        return;
    if (byteAt(window.image, arrimage::kReadOnly) == 1)
        return;
    KelvoraApp& app = main.app;
    ClipWindow w = window.clipDocument();
    // A failed cut (the factory style file unreadable) leaves the window as it was.
    if (ClipCut(app.clipboard, w, app.notices, app.names, factoryStyles(app), app.paths.Sty) != 0)
        return;
    window.showClipDocument(w);
    refreshMenus(window);
}

void ClipboardPaste(frmMain& main, ChildWindow& window)
{
    KelvoraApp& app = main.app;
    ClipWindow w = window.clipDocument();
    if (ClipPaste(app.clipboard, w, app.notices, app.names) != 0)
        return;
    window.showClipDocument(w);
    refreshMenus(window);
}

// Cut: the database editor deletes its selected entry; the document windows cut to the
// clipboard.
void frmMain::mnuTaglia_Click()
{
    ChildWindow* child = activeChild();
    if (!child)
        return;
    if (!child->cutOwn())
        ClipboardCut(*this, *child);
}

void frmMain::mnuCopia_Click()
{
    if (ChildWindow* child = activeChild())
        ClipboardCopy(*this, *child);
}

void frmMain::mnuIncolla_Click()
{
    if (ChildWindow* child = activeChild())
        ClipboardPaste(*this, *child);
}

// Clipboard item of the arrangement and program windows.
std::optional<int> frmMain::ClipboardKind() const
{
    if (app.clipboard.ClipImage.empty())
        return std::nullopt;
    return app.clipboard.ClipKind;
}

} // namespace kelvora
