/*
 * Implements the window directory over the main window's MDI area. Every lookup scans the
 * sub-windows again, so no list of windows is kept here. Arrangement files are read through
 * readArr, which reports a missing file, and are opened by frmArrU in a slot that FreeArrSlot
 * supplies; program files go to frmPcgUN. For start-up, restoreSteps builds a step list: a first
 * step that only moves on, one step for the tool windows, then one step per arrangement slot. The
 * first slot step fills arrSlotsToReopen_ and the later slot steps read it, so the steps must run
 * in order.
 */
#include "shell/WindowManager.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "arrangements/ui/ArrWindowBase.h"
#include "arrangements/ui/frmArrU.h"
#include "base/Bytes.h"
#include "base/FileIo.h"
#include "formats/ArrFile.h"
#include "formats/DBArr.h"
#include "programs/ui/frmPcgUN.h"
#include "session/App.h"
#include "session/Documents.h"
#include "session/Registry.h"
#include "shell/WindowTypes.h"
#include "shell/frmMain.h"

namespace kelvora {

namespace {

// base with the letter case of the file on disk (base itself when there is no such file).
std::string realBase(const std::string& base)
{
    // ResolvePath finds the file with its extension on disk, and ArrFileBase then takes the
    // extension off again.
    return ArrFileBase(ResolvePath(base + arrfile::kExtension));
}

bool isArrFileWindow(const ChildWindow* w) { return IsArrFileKind(w->kind()); }

} // namespace

WindowManager::WindowManager(frmMain& main) : main_(main) {}

QList<ChildWindow*> WindowManager::all() const
{
    QList<ChildWindow*> out;
    // Sub-windows whose widget is not a ChildWindow are left out.
    for (QMdiSubWindow* sub : main_.mdiArea()->subWindowList())
        if (auto* child = qobject_cast<ChildWindow*>(sub->widget()))
            out << child;
    return out;
}

ChildWindow* WindowManager::byKind(int kind) const
{
    // Returns the first window of the kind in sub-window order.
    for (ChildWindow* child : all())
        if (child->kind() == kind)
            return child;
    return nullptr;
}

ChildWindow* WindowManager::byPath(const std::string& path) const
{
    // Only arrangement file windows match. A window's document path is compared with base after
    // trailing blanks are stripped from base.
    const auto find = [this](const std::string& base) -> ChildWindow* {
        for (ArrWindowBase* w : allOf<ArrWindowBase>())
            if (isArrFileWindow(w) && w->documentPath() == rtrim(base))
                return w;
        return nullptr;
    };
    if (ChildWindow* w = find(path))
        return w;
    // When the path as given matches nothing, it is tried again with the letter case of the file
    // on disk. When resolving changes nothing, the second search is skipped.
    const std::string real = realBase(path);
    return real != path ? find(real) : nullptr;
}

ChildWindow* WindowManager::byArrSlot(int slot) const
{
    for (ArrWindowBase* w : allOf<ArrWindowBase>())
        if (isArrFileWindow(w) && w->slot() == slot)
            return w;
    return nullptr;
}

ChildWindow* WindowManager::show(int kind, int findIndex)
{
    const WindowType* type = WindowTypeOfKind(kind);
    if (!type)
        return nullptr;
    // An open window of this kind is raised with findIndex, and no second window is built.
    if (ChildWindow* open = byKind(kind)) {
        open->bringToFront(findIndex);
        return open;
    }
    // A kind missing from the table returned nullptr above, so type is non-null here.
    return type->create(main_, findIndex);
}

// ---------------------------------------------------------------- arrangement files

bool WindowManager::arrFileOpen(const std::string& base) const
{
    // A slot record naming the file counts as open even when no window holds it, and a window
    // counts even without a record.
    return IsArrFileOpen(main_.app.settings, base) || byPath(base) != nullptr;
}

std::optional<Bytes> WindowManager::readArr(const std::string& path)
{
    KelvoraApp& app = main_.app;
    // A missing or empty file, which the reader passes over silently, is reported here:
    // opening it must not fail without a word.
    FileBuffers read;
    const int r = ArrFileRead(ResolvePath(path), read, app.notices);
    if (r == kReadMissing)
        app.notices.ShowNotice(Notice::NamedFileNotFound, kNoticeTitle, NameOf(path));
    // Any result other than kReadOk gives no image, whether or not it was reported.
    if (r != kReadOk)
        return std::nullopt;
    // The image is moved out of the buffers, not copied.
    return std::move(read.ArrFileImage);
}

bool WindowManager::openArrFileInSlot(int slot, const std::string& path, bool readOnly, bool fromMenu, bool addRecent)
{
    const std::optional<Bytes> file = readArr(path);
    if (!file)
        return false;
    KelvoraApp& app = main_.app;
    // The slot and window keep the base without extension; the database entry and the recent list
    // get forms derived from it.
    const std::string base = ArrFileBase(path);
    ArrUOpen how;
    how.slot = slot;
    how.path = base;
    how.readOnly = readOnly;
    // The loading chain runs here, unlike the start-up restore in restoreArrSlot.
    how.autoChain = true;
    how.fromMenu = fromMenu;
    frmArrU::openInSlot(main_, how, *file);
    // The file is added to the database only while auto-update is on.
    if (app.settings.DBArrAutoUpdate)
        DBArrAddFile(app.db, app.notices, DirOf(base), NameOf(base));
    if (addRecent)
        AddRecentFile(app.settings.RecentFiles, ArrFileOnDisk(base));
    // The menus are redrawn after both the database add and the recent-file add.
    main_.updateMenus(); // a database made by the add, the recent file
    return true;
}

ChildWindow* WindowManager::openArrFile(const std::string& base, int findIndex)
{
    return openArrFileAt(base, findIndex, true);
}

ChildWindow* WindowManager::showArrangement(int fileID, const std::string& base, int index)
{
    KelvoraApp& app = main_.app;
    // Banks A and B are found by window kind, and any other file id is found by the base path of
    // its file.
    const bool bank = fileID == kBankAFileID || fileID == kBankBFileID;
    ChildWindow* open = bank ? byKind(fileID) : byPath(base);
    // FindInProgress is true only while this call raises or opens the window, so that the window
    // can see the index being sought.
    app.db.FindInProgress = true;
    app.db.FoundIndex = index;
    ChildWindow* w = open;
    if (auto* arr = qobject_cast<ArrWindowBase*>(open)) {
        arr->bringToFront(-1);
        // A window that is already open selects the arrangement and is not built again.
        arr->selectArrangement(index);
    } else {
        // A new bank window selects the arrangement without sending it.
        w = bank ? show(fileID, index) : openArrFileAt(base, index, false);
    }
    app.db.FindInProgress = false;
    // DBArrCurrentID changes only when a window was found or opened.
    if (w)
        app.db.DBArrCurrentID = fileID;
    return w;
}

ChildWindow* WindowManager::openArrFileAt(const std::string& base, int findIndex, bool send)
{
    KelvoraApp& app = main_.app;
    // 0 means every arrangement slot is taken; nothing is read then.
    const int slot = FreeArrSlot(app.registry);
    if (slot == 0)
        return nullptr;
    const std::string real = realBase(base);
    const std::optional<Bytes> file = readArr(real + arrfile::kExtension);
    if (!file)
        return nullptr;
    ArrUOpen how;
    how.slot = slot;
    how.path = real;
    how.readOnly = app.settings.ReadOnly;
    how.findIndex = findIndex;
    // openArrFile passes true and sends the found arrangement; showArrangement passes false.
    how.findSends = send;
    return frmArrU::openInSlot(main_, how, *file);
}

ChildWindow* WindowManager::openPcgFile(int kind, const std::string& path, bool readOnly)
{
    return frmPcgUN::open(main_, kind, path, readOnly);
}

ChildWindow* WindowManager::openPcgImage(const std::string& path, const Bytes& file, bool readOnly)
{
    return frmPcgUN::openRead(main_, path, file, readOnly);
}

// ---------------------------------------------------------------- restore at start

TransferSteps WindowManager::restoreSteps(const std::vector<int>& tools)
{
    // The first step only returns Next, so the tool windows wait for the run's first deferral.
    TransferSteps steps{{[] { return StepResult::Next; }}};
    TransferStep windows{[this, tools] {
        for (int k : tools)
            restoreTool(k);
        return StepResult::Next;
    }};
    // The tool step is skipped when there are no restore numbers.
    windows.wanted = [tools] { return !tools.empty(); };
    steps.push_back(windows);
    for (int k = 1; k <= kSlotCount; ++k)
        steps.push_back({[this, k] { return restoreArrFile(k) ? StepResult::Next : StepResult::Done; }});
    return steps;
}

void WindowManager::restoreTool(int k)
{
    // A restore number with no table row does nothing, and its step is not marked done.
    if (const WindowType* type = WindowTypeOfTimer(k)) {
        show(type->kind);
        RestoreStepDone(main_.app.registry, k);
    }
}

bool WindowManager::restoreArrFile(int k)
{
    // Only the first step reads the list from the settings; later steps use the copy it stored.
    if (k == 1)
        arrSlotsToReopen_ = ArrSlotsToReopen(main_.app.settings);
    if (k < 1 || k > int(arrSlotsToReopen_.size()))
        return false;
    // The list holds 0-based record indexes, and restoreArrSlot takes 1-based slots, hence the +
    // 1.
    restoreArrSlot(arrSlotsToReopen_[std::size_t(k - 1)] + 1);
    // For example, with two files to reopen, k = 1 returns true and k = 2 returns false, which
    // ends the run.
    return k < kSlotCount && k < int(arrSlotsToReopen_.size());
}

// The file of slot record `slot` reopens in the lowest free window slot (its record moves
// there), at its stored position, without the automatic loading chain.
void WindowManager::restoreArrSlot(int slot)
{
    if (slot < 1 || slot > kSlotCount)
        return;
    KelvoraApp& app = main_.app;
    auto& records = app.settings.ArrSlots;
    const FileSlot stored = records[std::size_t(slot - 1)];
    // The source record is copied and marked closed before any check. A file that cannot be
    // reopened therefore leaves its old record closed.
    records[std::size_t(slot - 1)].Open = 0;
    const int target = FreeArrSlot(app.registry);
    // target is the lowest free slot; the file moves there even if its stored slot was higher.
    if (target == 0 || stored.Path.empty())
        return;
    // A file already held by a record or a window is not opened a second time.
    if (arrFileOpen(stored.Path))
        return;
    const std::optional<Bytes> file = readArr(stored.Path + arrfile::kExtension);
    if (!file)
        return;
    FileSlot& record = records[std::size_t(target - 1)];
    record = stored;
    record.Open = stored.Open;
    // The target slot is marked used before the window is built.
    app.registry.ArrSlotUsed[std::size_t(target - 1)] = true;
    ArrUOpen how;
    how.slot = target;
    how.path = stored.Path;
    how.readOnly = app.settings.ReadOnly;
    frmArrU* w = frmArrU::open(main_, how, *file);
    // The record is marked open only after the window exists; the stored Open value is still kept
    // in stored.
    record.Open = 1;
    if (QMdiSubWindow* sub = w->subWindow()) {
        // The window goes back to its stored position, and a stored Open of 2 also minimizes it.
        w->placeFrame(stored.Left, stored.Top);
        if (stored.Open == 2)
            sub->showMinimized();
    }
}

void WindowManager::restorePcgFiles()
{
    KelvoraApp& app = main_.app;
    for (FileSlot& record : app.settings.PcgSlots) {
        // A record that was not open, or that has no path, is skipped.
        if (record.Open == 0 || record.Path.empty())
            continue;
        const std::string path = record.Path;
        // The record is cleared before the open, and a path already open through another record is
        // not opened again.
        record.Open = 0;
        if (!IsPcgFileOpen(app.settings, path))
            openPcgFile(KindPcgUser, path, app.settings.ReadOnly);
    }
}

} // namespace kelvora
