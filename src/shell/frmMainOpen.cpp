// The main window's document commands: new, open, save, print, recent files, the
// database update and the MIDI message monitor.
#include "shell/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "base/Bytes.h"
#include "base/CatalogueIds.h"
#include "session/Documents.h"
#include "base/FileIo.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/DeferredRun.h"
#include "formats/ArrImage.h"
#include "formats/DBArr.h"
#include "formats/ArrFile.h"
#include "shell/WindowManager.h"
#include "shell/frmMsgEx.h"
#include "newfile/ui/frmArrNew.h"
#include "formats/PcgImage.h"
#include "printing/ui/PrintCommands.h"

namespace kelvora {

// ---------------------------------------------------------------- opening documents

namespace {

constexpr const char* kOpenFilter =
    "Arrangements (*.arr)|*.arr|Programs (*.pcg;*.pcc)|*.pcg;*.pcc| All files (*.*)|*.*|";
constexpr int kOpenFileTextId = 67;   // "Open File"
constexpr int kDialogArr = 1, kDialogPcg = 12;

// OpenFileDialog results.
enum { OpenedOk = 0, OpenCancelled = 1, OpenAlreadyOpen = 2, OpenFailed = 3 };

// The open dialog of an arrangement kind (KindArrA..KindArrUser) or KindPcgUser; path
// receives the chosen file, which is read when it opens.
int OpenFileDialog(frmMain& main, int kind, std::string& path)
{
    // Arrangement kinds are the range KindArrA..KindArrUser; any other kind takes the program or
    // all-files branch below.
    KelvoraApp& app = main.app;
    const bool arrangements = kind >= KindArrA && kind <= KindArrUser;
    // The filter starts on Arrangements (1) for arrangement kinds, on Programs (2) for kDialogPcg
    // and on All files (3) otherwise; readOnlyIndex is that index less one, so a program dialog
    // (2) keeps its read-only choice in OpenReadOnly[1].
    const int filterIndex = arrangements ? 1 : kind == kDialogPcg ? 2 : 3;
    const int readOnlyIndex = filterIndex - 1;

    FileDialogRequest req;
    req.filter = kOpenFilter;
    req.filterIndex = filterIndex;
    req.initialDir = OpenDialogFolder(kind, app.settings);
    req.title = std::string(kNoticeTitle) + "- " + app.notices.text(kOpenFileTextId);
    req.showReadOnly = true;
    req.readOnly = app.settings.ReadOnly;
    const auto chosen = app.prompts.openFile(req);
    if (!chosen || chosen->path.empty())
        return OpenCancelled;
    path = chosen->path;

    // The folder and the read-only choice are stored before the kind check below, so a file the
    // window then rejects still moves the next dialog to its folder.
    const int type = OpenedFileKind(path);
    if (type == kDialogArr)
        app.settings.ArrFolder = DirOf(path);
    else if (type == kDialogPcg)
        app.settings.PcgFolder = DirOf(path);
    app.OpenReadOnly[std::size_t(readOnlyIndex)] = chosen->readOnly;
    app.LastOpenReadOnly = chosen->readOnly;

    // A window of one kind shows only files of its kind.
    if (type != (arrangements ? kDialogArr : kDialogPcg)) {
        app.notices.ShowNotice(Notice::ErrorReading, kNoticeTitle, NameOf(path));
        return OpenFailed;
    }
    // Arrangements are found open by their base name through the window manager, programs by path
    // through the settings.
    if (arrangements ? main.windowManager().arrFileOpen(ArrFileBase(path)) : IsPcgFileOpen(app.settings, path))
        return OpenAlreadyOpen;
    return OpenedOk;
}

// The open dialog with its "File already open" notice: true when a file was chosen.
bool ChooseFile(frmMain& main, int kind, std::string& path)
{
    // Only an already-open file is reported here; OpenFailed has already shown its own notice, and
    // a cancel stays silent.
    switch (OpenFileDialog(main, kind, path)) {
    case OpenedOk: return true;
    case OpenAlreadyOpen: main.app.notices.ShowNotice(Notice::AlreadyOpen, kNoticeTitle, NameOf(path)); return false;
    default: return false;
    }
}

} // namespace

// --- File ---
// New arrangement file: the window reads its templates and claims a new-file slot.
void frmMain::mnuNewArr_Click() { frmArrNew::open(*this); }

// A nonzero FreePcgSlot means a slot is free; the new program opens with no path and not
// read-only.
void frmMain::mnuNewPcg_Click()
{
    // The window blanks the factory program file i5Pcg; it disables mnuNewPcg with the
    // last free slot.
    if (FreePcgSlot(app.registry) != 0)
        windows_->openPcgFile(KindPcgNew, std::string(), false);
}

void frmMain::mnuOpenArrU_Click()
{
    // Slot 0 means no free arrangement slot, and the check comes before the dialog so no file is
    // chosen that could not be opened.
    const int slot = FreeArrSlot(app.registry);
    if (slot == 0)
        return;
    std::string path;
    if (!ChooseFile(*this, kDialogArr, path))
        return;
    // The read-only flag is the one ticked in this dialog, unlike the recent-file path, which uses
    // the stored setting.
    windows_->openArrFileInSlot(slot, path, app.LastOpenReadOnly, true, true);
}

void frmMain::mnuOpenPcgU_Click()
{
    if (FreePcgSlot(app.registry) == 0)
        return;
    std::string path;
    if (!ChooseFile(*this, kDialogPcg, path))
        return;
    // The file joins the recent list and the menus are rebuilt only when the program window
    // actually opened.
    if (!windows_->openPcgFile(KindPcgUser, path, app.LastOpenReadOnly))
        return;
    AddRecentFile(app.settings.RecentFiles, path);
    updateMenus();
}

void frmMain::mnuSalva_Click()
{
    ChildWindow* child = activeChild();
    // Only kinds from KindArrA to KindPcgNew are saved; other windows are ignored.
    if (!child || child->kind() < KindArrA || child->kind() > KindPcgNew)
        return;
    // A document that has never had a file goes through Save As instead.
    if (byteAt(child->image, arrimage::kUntitled) == 1) {
        mnuSalvaAs_Click();
        return;
    }
    DocContext ctx = DocContextFor(*child);
    Bytes w = child->image;
    DocSave(w, ctx);
}

void frmMain::mnuSalvaAs_Click()
{
    ChildWindow* child = activeChild();
    if (!child || child->kind() < KindArrA || child->kind() > KindPcgNew)
        return;
    DocContext ctx = DocContextFor(*child);
    Bytes w = child->image;
    // A nonzero result leaves the settings untouched; after a successful Save As the program
    // folder and the database's file name follow the context the save filled in.
    if (DocSaveAs(w, ctx) != 0)
        return;
    app.settings.PcgFolder = ctx.pcgDir;
    app.db.ArrFileName = ctx.ArrFileName;
}
void frmMain::mnuStampaLista_Click()          // print list
{
    if (ChildWindow* child = activeChild())
        PrintWindowImage(Printout::List, child->image, app.names, app.notices, this);
}
void frmMain::mnuStampaTabella_Click()        // print table
{
    if (ChildWindow* child = activeChild())
        PrintWindowImage(Printout::Table, child->image, app.names, app.notices, this);
}

// Indices outside 0..kRecentCount-1 are ignored.
void frmMain::mnuRecentFile_Click(int index)
{
    if (index < 0 || index >= kRecentCount)
        return;
    // Trailing blanks are trimmed from the stored entry before it is used as a path.
    const std::string path = rtrim(app.settings.RecentFiles[std::size_t(index)]);
    // The status line is set before the kind is known, so an unknown kind leaves just this text.
    app.notices.StatusText = app.notices.text(kTextOpening) + NameOf(path);
    switch (RecentFileKind(path)) {
    case kDialogArr: {
        // A free slot is checked first, then the base name against open arrangements; the folder
        // is remembered only once both pass.
        const int slot = FreeArrSlot(app.registry);
        if (slot == 0)
            return;
        const std::string base = ArrFileBase(path);
        if (windows_->arrFileOpen(base)) {
            app.notices.ShowNotice(Notice::AlreadyOpen, kNoticeTitle, NameOf(path));
            return;
        }
        app.settings.ArrFolder = DirOf(path);
        // A recent file opens with the stored read-only setting.
        windows_->openArrFileInSlot(slot, path, app.settings.ReadOnly, false, false);
        return;
    }
    case kDialogPcg:
        if (FreePcgSlot(app.registry) == 0)
            return;
        if (IsPcgFileOpen(app.settings, path)) {
            app.notices.ShowNotice(Notice::AlreadyOpen, kNoticeTitle, NameOf(path));
            return;
        }
        app.settings.PcgFolder = DirOf(path);
        windows_->openPcgFile(KindPcgUser, path, app.settings.ReadOnly);
        return;
    // Paths of neither kind are ignored.
    default:
        return;
    }
}

// Database clean-up, run deferred through Timer_0.
void frmMain::mnuAggArr_Click() { aggArr_->start(app.notices, Status::Update, "i5DBArr"); }
// The body that aggArr_ runs deferred after mnuAggArr_Click starts it.
void frmMain::AggArrRun() { DBArrUpdate(app.db, app.notices); }

void frmMain::mnuMsgEx_Click() { frmMsgEx::open(*this); }


} // namespace kelvora
