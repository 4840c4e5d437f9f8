// Open functions of the main window's menu commands whose windows belong to other
// subsystems. Each window module fills its function here; an empty body does nothing.
// A window is created as `new frmXxx(*this, ...)` (a ChildWindow) and shown with
// showInFrame().
#include "app/ui/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "app/Bytes.h"
#include "app/Documents.h"
#include "app/Paths.h"
#include "app/Registry.h"
#include "app/ui/App.h"
#include "app/ui/ClipboardCommands.h"
#include "app/ui/DeferredRun.h"
#include "arrangements/ArrImage.h"
#include "arrangements/ui/frmArrAB.h"
#include "arrangements/ui/frmArrU.h"
#include "database/DBArr.h"
#include "database/ui/frmEditDBArr.h"
#include "database/ui/frmFindID.h"
#include "instrument/ArrFile.h"
#include "midi/ui/frmMsgEx.h"
#include "newfile/ui/frmArrNew.h"
#include "programs/PcgImage.h"
#include "programs/ui/frmDrum.h"
#include "programs/ui/frmPcgAE.h"
#include "programs/ui/frmPcgUN.h"
#include "globalparams/ui/frmGlobalParam.h"
#include "keyboard/ui/frmTastiera.h"
#include "printing/ui/PrintCommands.h"

namespace kelvora {

// ---------------------------------------------------------------- opening documents

namespace {

constexpr const char* kOpenFilter =
    "Arrangements (*.arr)|*.arr|Programs (*.pcg;*.pcc)|*.pcg;*.pcc| All files (*.*)|*.*|";
constexpr int kOpenFileTextId = 67;   // "Open File"
constexpr int kOpeningTextId = 111;   // "Opening "
constexpr int kNoticeNotFound = 5;    // "File _ not found"
constexpr int kNoticeBadData = 4;     // "Error reading _"
constexpr int kNoticeAlreadyOpen = 16;
constexpr std::size_t kExtensionSize = 4;
constexpr int kDialogArr = 1, kDialogPcg = 12;

// OpenFileDialog results.
enum { OpenedOk = 0, OpenCancelled = 1, OpenAlreadyOpen = 2, OpenFailed = 3 };

std::string withoutExtension(const std::string& path)
{
    return path.size() >= kExtensionSize ? path.substr(0, path.size() - kExtensionSize) : path;
}

bool arrFileOpen(const frmMain& main, const std::string& base)
{
    return IsArrFileOpen(main.app.settings, base) || ArrWindowBase::findByPath(main, base) != nullptr;
}

// Reads an arrangement file into ArrFileImage. A missing or empty file, which the reader
// passes over silently, is reported here: opening it must not fail without a word.
int readArr(KelvoraApp& app, const std::string& path)
{
    app.db.ArrFileDir = DirOf(path);
    app.db.ArrFileName = NameOf(withoutExtension(path));
    const int r = ArrFileRead(ResolvePath(path), app.files, app.notices);
    if (r == kReadMissing)
        app.notices.ShowNotice(kNoticeNotFound, kNoticeTitle, NameOf(path));
    return r == kReadOk ? OpenedOk : OpenFailed;
}

// The open dialog of kind 1..3 (arrangements) or 12 (programs); path receives the chosen
// file. An arrangement file is read here; a program file is read by its window.
int OpenFileDialog(frmMain& main, int kind, std::string& path)
{
    KelvoraApp& app = main.app;
    const bool arrangements = kind >= 1 && kind <= 3;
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

    const int type = OpenedFileKind(path);
    if (type == kDialogArr)
        app.settings.ArrFolder = DirOf(path);
    else if (type == kDialogPcg)
        app.settings.PcgFolder = DirOf(path);
    app.OpenReadOnly[std::size_t(readOnlyIndex)] = chosen->readOnly;
    app.LastOpenReadOnly = chosen->readOnly;

    // A window of one kind shows only files of its kind.
    if (type != (arrangements ? kDialogArr : kDialogPcg)) {
        app.notices.ShowNotice(kNoticeBadData, kNoticeTitle, NameOf(path));
        return OpenFailed;
    }
    if (arrangements ? arrFileOpen(main, withoutExtension(path)) : IsPcgFileOpen(app.settings, path))
        return OpenAlreadyOpen;
    return arrangements ? readArr(app, path) : OpenedOk;
}

// The open dialog with its "File already open" notice: true when a file was chosen (and,
// for arrangements, read).
bool ChooseFile(frmMain& main, int kind, std::string& path)
{
    switch (OpenFileDialog(main, kind, path)) {
    case OpenedOk: return true;
    case OpenAlreadyOpen: main.app.notices.ShowNotice(kNoticeAlreadyOpen, kNoticeTitle, NameOf(path)); return false;
    default: return false;
    }
}

// Steps 3..6 of opening an arrangement file read into ArrFileImage.
void openArrWindow(frmMain& main, int slot, const std::string& base, bool readOnly, bool fromMenu,
                   bool addRecent)
{
    KelvoraApp& app = main.app;
    ArrUOpen how;
    how.slot = slot;
    how.path = base;
    how.readOnly = readOnly;
    how.autoChain = true;
    how.fromMenu = fromMenu;
    frmArrU::openInSlot(main, how);
    if (app.settings.DBArrAutoUpdate) {
        app.db.ArrFileDir = DirOf(base);
        app.db.ArrFileName = NameOf(base);
        DBArrAddFile(app.db, app.notices, &main);
    }
    if (addRecent) {
        AddRecentFile(app.settings.RecentFiles, base + arrfile::kExtension);
        RebuildRecentMenu(main, app.settings.RecentFiles);
    }
}

} // namespace

// --- File ---
// New arrangement file: the window reads its templates and claims a new-file slot.
void frmMain::mnuNewArr_Click() { frmArrNew::open(*this); }

void frmMain::mnuNewPcg_Click()
{
    // The window blanks the factory program file i5Pcg; it disables mnuNewPcg with the
    // last free slot.
    if (FreePcgSlot(app.registry) != 0)
        openPcgWindow(KindPcgNew, std::string(), false);
}

void frmMain::mnuOpenArrU_Click()
{
    const int slot = FreeArrSlot(app.registry);
    if (slot == 0)
        return;
    std::string path;
    if (!ChooseFile(*this, kDialogArr, path))
        return;
    openArrWindow(*this, slot, withoutExtension(path), app.LastOpenReadOnly, true, true);
}

void frmMain::mnuOpenPcgU_Click()
{
    if (FreePcgSlot(app.registry) == 0)
        return;
    std::string path;
    if (!ChooseFile(*this, kDialogPcg, path))
        return;
    if (!openPcgWindow(KindPcgUser, path, app.LastOpenReadOnly))
        return;
    AddRecentFile(app.settings.RecentFiles, path);
    RebuildRecentMenu(*this, app.settings.RecentFiles);
}

void frmMain::mnuSalva_Click()
{
    ChildWindow* child = activeChild();
    if (!child || child->kind() < KindArrA || child->kind() > KindPcgNew)
        return;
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

void frmMain::mnuRecentFile_Click(int index)
{
    if (index < 0 || index >= kRecentCount)
        return;
    const std::string path = rtrim(app.settings.RecentFiles[std::size_t(index)]);
    app.notices.StatusText = app.notices.text(kOpeningTextId) + NameOf(path);
    switch (RecentFileKind(path)) {
    case kDialogArr: {
        const int slot = FreeArrSlot(app.registry);
        if (slot == 0)
            return;
        const std::string base = withoutExtension(path);
        if (arrFileOpen(*this, base)) {
            app.notices.ShowNotice(kNoticeAlreadyOpen, kNoticeTitle, NameOf(path));
            return;
        }
        app.settings.ArrFolder = DirOf(path);
        if (readArr(app, path) != OpenedOk)
            return;
        openArrWindow(*this, slot, base, app.settings.ReadOnly, false, false);
        return;
    }
    case kDialogPcg:
        if (FreePcgSlot(app.registry) == 0)
            return;
        if (IsPcgFileOpen(app.settings, path)) {
            app.notices.ShowNotice(kNoticeAlreadyOpen, kNoticeTitle, NameOf(path));
            return;
        }
        app.settings.PcgFolder = DirOf(path);
        openPcgWindow(KindPcgUser, path, app.settings.ReadOnly);
        return;
    default:
        return;
    }
}

// --- Edit ---
// Cut: the database editor deletes its selected entry; the document windows cut to the
// clipboard.
void frmMain::mnuTaglia_Click()
{
    ChildWindow* child = activeChild();
    if (!child)
        return;
    if (child->kind() == KindEditDBArr) {
        if (auto* editor = qobject_cast<frmEditDBArr*>(child))
            editor->CommDelete_Click();
        return;
    }
    ClipboardCut(*this, *child);
}
// Find arrangement by ID (also TimerAuto_14).
void frmMain::mnuWFindID_Click() { frmFindID::open(*this); }

// Database clean-up, run deferred through Timer_0.
void frmMain::mnuAggArr_Click() { aggArr_->start(app.notices, 8, "i5DBArr"); }
void frmMain::AggArrRun() { DBArrUpdate(app.db, app.notices); }

// --- View ---
void frmMain::mnuWArrA_Click() { frmArrAB::openBank(*this, KindArrA); }   // also TimerAuto_1
void frmMain::mnuWArrB_Click() { frmArrAB::openBank(*this, KindArrB); }   // also TimerAuto_2
// Program bank, drum and percussion windows, kinds 5..11 (also TimerAuto_5..11): one
// window per kind, its menu item disabled while it is open.
void frmMain::OpenProgramBank(int kind)
{
    if (kind < 5 || kind > 11)
        return;
    if (ChildWindow* open = childOfKind(kind)) {
        mdi_->setActiveSubWindow(open->subWindow());
        return;
    }
    setEnabled(ProgramBankMenuItem(kind), false);
    setEnabled("mnuWindow", true);
    BankWindow* w = kind <= 9 ? static_cast<BankWindow*>(new frmPcgAE(*this, kind))
                              : static_cast<BankWindow*>(new frmDrum(*this, kind));
    w->open();
}

// User program window: kind 12 a file opened from disk, 13 a new program file.
ChildWindow* frmMain::openPcgWindow(int kind, const std::string& path, bool readOnly)
{
    return frmPcgUN::open(*this, kind, path, readOnly);
}
void frmMain::mnuGlobalParam_Click() { frmGlobalParam::Open(*this); }
void frmMain::mnuMsgEx_Click() { frmMsgEx::open(*this); }
void frmMain::mnuWEditDBArr_Click() { frmEditDBArr::open(*this); }
void frmMain::mnuTastiera_Click() { frmTastiera::Open(*this); }

// --- Start-up restore ---

// TimerArrU_k: the file of slot record `slot` reopens in the lowest free window slot (its
// record moves there), at its stored position, without the automatic loading chain.
void frmMain::RestoreArrSlot(int slot)
{
    if (slot < 1 || slot > kSlotCount)
        return;
    auto& records = app.settings.ArrSlots;
    const FileSlot stored = records[std::size_t(slot - 1)];
    records[std::size_t(slot - 1)].Open = 0;
    const int target = FreeArrSlot(app.registry);
    if (target == 0 || stored.Path.empty())
        return;
    if (arrFileOpen(*this, stored.Path))
        return;
    if (readArr(app, stored.Path + arrfile::kExtension) != OpenedOk)
        return;
    FileSlot& record = records[std::size_t(target - 1)];
    record = stored;
    record.Open = stored.Open;
    app.registry.ArrSlotUsed[std::size_t(target - 1)] = true;
    for (const char* item : {"mnuWindow", "mnuChiudi", "mnuSalva", "mnuSalvaAs"})
        setEnabled(item, true);
    ArrUOpen how;
    how.slot = target;
    how.path = stored.Path;
    how.readOnly = app.settings.ReadOnly;
    frmArrU* w = frmArrU::open(*this, how);
    record.Open = 1;
    if (QMdiSubWindow* sub = w->subWindow()) {
        w->placeFrame(stored.Left, stored.Top);
        if (stored.Open == 2)
            sub->showMinimized();
    }
    if (FreeArrSlot(app.registry) == 0)
        setEnabled("mnuOpenArrU", false);
}

// The program files open at exit, each into the lowest free program slot.
void frmMain::RestorePcgSlots()
{
    for (FileSlot& record : app.settings.PcgSlots) {
        if (record.Open == 0 || record.Path.empty())
            continue;
        const std::string path = record.Path;
        record.Open = 0;
        if (!IsPcgFileOpen(app.settings, path))
            openPcgWindow(KindPcgUser, path, app.settings.ReadOnly);
    }
}

// Clipboard item of the arrangement and program windows.
std::optional<int> frmMain::ClipboardKind() const
{
    if (app.clipboard.ClipImage.empty())
        return std::nullopt;
    return app.clipboard.ClipKind;
}


} // namespace kelvora
