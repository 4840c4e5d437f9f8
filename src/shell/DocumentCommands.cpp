#include "shell/DocumentCommands.h"

#include "base/Bytes.h"
#include "base/FileIo.h"
#include "formats/ArrFile.h"
#include "formats/DBArr.h"
#include "newfile/ui/frmArrNew.h"
#include "printing/ui/PrintCommands.h"
#include "session/App.h"
#include "session/Documents.h"
#include "session/Registry.h"
#include "shell/WindowManager.h"
#include "shell/frmMain.h"
#include "uikit/DeferredRun.h"

namespace kelvora {

namespace {

constexpr const char* kOpenFilter =
    "Arrangements (*.arr)|*.arr|Programs (*.pcg;*.pcc)|*.pcg;*.pcc| All files (*.*)|*.*|";

// OpenFileDialog results.
enum { OpenedOk = 0, OpenCancelled = 1, OpenAlreadyOpen = 2, OpenFailed = 3 };

// A file chosen in the open dialog, with the dialog's read-only answer.
struct ChosenFile {
    std::string path;
    bool readOnly = false;
};

// The open dialog of an arrangement kind (KindArrA..KindArrUser) or KindPcgUser; file
// receives the chosen file, which is read when it opens.
int OpenFileDialog(frmMain& main, int kind, ChosenFile& file)
{
    KelvoraApp& app = main.app;
    const bool arrangements = kind >= KindArrA && kind <= KindArrUser;
    const int filterIndex = arrangements ? 1 : kind == KindPcgUser ? 2 : 3;

    FileDialogRequest req;
    req.filter = kOpenFilter;
    req.filterIndex = filterIndex;
    req.initialDir = OpenDialogFolder(kind, app.settings);
    req.title = std::string(kNoticeTitle) + "- " + app.notices.text(TextId::OpenFile);
    req.showReadOnly = true;
    req.readOnly = app.settings.ReadOnly;
    const auto chosen = app.prompts.openFile(req);
    if (!chosen || chosen->path.empty())
        return OpenCancelled;
    const std::string& path = chosen->path;
    file = {path, chosen->readOnly};

    const WindowKind type = OpenedFileKind(path);
    if (type == KindArrUser)
        app.settings.ArrFolder = DirOf(path);
    else if (type == KindPcgUser)
        app.settings.PcgFolder = DirOf(path);

    // A window of one kind shows only files of its kind.
    if (type != (arrangements ? KindArrUser : KindPcgUser)) {
        app.notices.ShowNotice(Notice::ErrorReading, kNoticeTitle, NameOf(path));
        return OpenFailed;
    }
    if (arrangements ? main.windowManager().arrFileOpen(ArrFileBase(path)) : IsPcgFileOpen(app.settings, path))
        return OpenAlreadyOpen;
    return OpenedOk;
}

// The open dialog with its "File already open" notice: true when a file was chosen.
bool ChooseFile(frmMain& main, int kind, ChosenFile& file)
{
    switch (OpenFileDialog(main, kind, file)) {
    case OpenedOk: return true;
    case OpenAlreadyOpen: main.app.notices.ShowNotice(Notice::AlreadyOpen, kNoticeTitle, NameOf(file.path)); return false;
    default: return false;
    }
}

// The active window's list or table on the printer.
void print(frmMain& main, Printout what)
{
    KelvoraApp& app = main.app;
    if (ChildWindow* child = main.activeChild())
        PrintWindowImage(what, child->image, app.names, app.notices, &main);
}

} // namespace

DocumentCommands::DocumentCommands(frmMain& main)
    : main_(main),
      databaseUpdate_(new DeferredRun(&main, "Timer_0", [this] { DBArrUpdate(main_.app.db, main_.app.notices); }))
{
}

// New arrangement file: the window reads its templates and claims a new-file slot.
void DocumentCommands::newArrangementFile() { frmArrNew::open(main_); }

void DocumentCommands::newProgramFile()
{
    // The window blanks the factory program file i5Pcg.
    if (FreePcgSlot(main_.app.registry) != 0)
        main_.windowManager().openPcgFile(KindPcgNew, std::string(), false);
}

void DocumentCommands::openArrangementFile()
{
    KelvoraApp& app = main_.app;
    const int slot = FreeArrSlot(app.registry);
    if (slot == 0)
        return;
    ChosenFile file;
    if (!ChooseFile(main_, KindArrUser, file))
        return;
    main_.windowManager().openArrFileInSlot(slot, file.path, file.readOnly, true, true);
}

void DocumentCommands::openProgramFile()
{
    KelvoraApp& app = main_.app;
    if (FreePcgSlot(app.registry) == 0)
        return;
    ChosenFile file;
    if (!ChooseFile(main_, KindPcgUser, file))
        return;
    if (!main_.windowManager().openPcgFile(KindPcgUser, file.path, file.readOnly))
        return;
    AddRecentFile(app.settings.RecentFiles, file.path);
    main_.updateMenus();
}

void DocumentCommands::save()
{
    ChildWindow* child = main_.activeChild();
    if (!child || child->kind() < KindArrA || child->kind() > KindPcgNew)
        return;
    if (child->untitled()) {
        saveAs();
        return;
    }
    DocContext ctx = DocContextFor(*child);
    Bytes w = child->image;
    DocSave(w, ctx);
}

void DocumentCommands::saveAs()
{
    ChildWindow* child = main_.activeChild();
    if (!child || child->kind() < KindArrA || child->kind() > KindPcgNew)
        return;
    DocContext ctx = DocContextFor(*child);
    Bytes w = child->image;
    if (DocSaveAs(w, ctx) != 0)
        return;
    main_.app.settings.PcgFolder = ctx.pcgDir;
}

void DocumentCommands::printList() { print(main_, Printout::List); }

void DocumentCommands::printTable() { print(main_, Printout::Table); }

// Database clean-up, run deferred through Timer_0.
void DocumentCommands::updateDatabase() { databaseUpdate_->start(main_.app.notices, Status::Update, "i5DBArr"); }

void DocumentCommands::cancelDatabaseUpdate() { databaseUpdate_->cancel(); }

} // namespace kelvora
