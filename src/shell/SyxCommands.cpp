/*
 * Carries out the Compare, Export SysEx and Import SysEx commands on the main window's open child
 * windows. Compare gathers every arrangement window's selected rows and lets PickComparison choose
 * two rows, then opens the comparison window on their records. Export asks the active window for
 * its bytes and writes them to the path the save dialog returns. Import reads a file under a size
 * cap, parses it with ReadSyxDumps and passes the dumps to OpenImportedDumps. Each refusal ends in
 * a bare notice built from a catalogue text, with the file name filled in where one applies.
 */
#include "shell/SyxCommands.h"

#include "arrangements/Compare.h"
#include "arrangements/ui/ArrWindowBase.h"
#include "arrangements/ui/frmCompare.h"
#include "base/Bytes.h"
#include "base/Catalogue.h"
#include "base/CatalogueIds.h"
#include "base/FileErrors.h"
#include "base/FileIo.h"
#include "formats/NameTables.h"
#include "midi/SyxDumps.h"
#include "newfile/NewArr.h"
#include "newfile/ui/frmArrNew.h"
#include "programs/ui/frmPcgUN.h"
#include "session/App.h"
#include "session/Documents.h"
#include "session/Registry.h"
#include "shell/WindowManager.h"
#include "shell/frmMain.h"

namespace kelvora {

namespace {

constexpr const char* kSyxExtension = ".syx";
// A .syx of Kelvora's dumps is at most 64 record dumps, a style dump and a program dump.
constexpr std::size_t kImportLimit = 1 << 20;

// "SONG1 12 Ballad": the window's file name, the place and the arrangement's name.
std::string sideTitle(const ArrWindowBase& w, int row)
{
    // The same row is both the place number shown and the index used to ask the window for the
    // arrangement's name.
    return NameOf(w.documentPath()) + " " + TwoDigits(row) + " " + w.arrangementName(row);
}

void showBare(KelvoraApp& app, TextId id, const std::string& detail = {})
{
    // detail fills the placeholder of the catalogue text, so one text id serves every file name.
    app.notices.ShowNotice(Notice::Bare, kNoticeTitle, fillPlaceholder(app.notices.text(id), detail));
}

} // namespace

void SyxCommands::compare()
{
    KelvoraApp& app = main_.app;
    QList<ArrWindowBase*> windows = main_.windowManager().allOf<ArrWindowBase>();
    std::vector<std::vector<int>> selections;
    // Stays -1 when no arrangement window is the active child; otherwise it holds that window's
    // index in selections.
    int active = -1;
    for (ArrWindowBase* w : windows) {
        if (w == main_.activeChild())
            active = int(selections.size());
        // selections grows in step with windows, so index i in one refers to the same window in
        // the other.
        selections.push_back(w->selectedRows());
    }
    // The window indexes in the pick therefore index windows directly. No pick means the
    // selections do not give two arrangements to compare.
    const std::optional<ComparePick> pick = PickComparison(selections, active);
    if (!pick) {
        showBare(app, TextId::PickTwoArrangements);
        return;
    }
    auto side = [&app, &windows](int window, int row) {
        const ArrWindowBase& w = *windows[window];
        // A side carries its title and the record that editRecord returns for that row.
        return frmCompare::Side{sideTitle(w, row), w.editRecord(row)};
    };
    frmCompare::open(main_, side(pick->firstWindow, pick->firstRow), side(pick->secondWindow, pick->secondRow));
}

void SyxCommands::exportSyx()
{
    KelvoraApp& app = main_.app;
    ChildWindow* child = main_.activeChild();
    // Kind 0 stands in for no active window, so the program test on the next line is false for it.
    const int kind = child ? child->kind() : 0;
    const bool programs = kind == KindPcgUser || kind == KindPcgNew;
    // Only arrangement windows and program file windows (user or new) can export; any other active
    // window, or none, gets the notice.
    if (!qobject_cast<ArrWindowBase*>(child) && !programs) {
        showBare(app, TextId::NoArrangementWindow);
        return;
    }
    // An empty export means there is nothing to write, and then the save dialog is not shown.
    const Bytes out = child->exportSysEx(app.midi.MidiChannel);
    if (out.empty())
        return;

    FileDialogRequest req;
    req.title = StripEllipsis(app.notices.text(TextId::ExportSyx));
    req.filter = kSyxFilter;
    // Program windows start the dialog in the program folder, and arrangement windows in the
    // arrangement folder.
    req.initialDir = programs ? app.settings.PcgFolder : app.settings.ArrFolder;
    req.initialName = NameOf(child->documentPath()) + kSyxExtension;
    const auto path = app.prompts.saveFile(req);
    // A cancelled dialog or an empty path writes nothing.
    if (!path || path->empty())
        return;
    // WriteReported gets the notices and a Saving caption that names the chosen file.
    WriteReported(*path, out, app.notices, app.notices.text(TextId::Saving) + NameOf(*path));
}

void SyxCommands::importSyx()
{
    KelvoraApp& app = main_.app;
    FileDialogRequest req;
    req.title = StripEllipsis(app.notices.text(TextId::ImportSyx));
    req.filter = kSyxFilter;
    req.initialDir = app.settings.ArrFolder;
    const auto chosen = app.prompts.openFile(req);
    if (!chosen || chosen->path.empty())
        return;
    importSyx(chosen->path);
}

void SyxCommands::importSyx(const std::string& path)
{
    KelvoraApp& app = main_.app;
    bool failed = false;
    // One byte past the limit is asked for, so an oversized file shows as a size above
    // kImportLimit and is not cut to a length that would pass. For example, a file of exactly 1 <<
    // 20 bytes is parsed, while a longer one is read as 1 << 20 + 1 bytes and refused.
    const fileio::ReadOutcome read =
        ReadReported(path, kImportLimit + 1, app.notices, app.notices.text(TextId::Opening) + NameOf(path), failed);
    // The read has already reported its own failure.
    if (failed)
        return;
    if (read.missing) {
        app.notices.ShowNotice(Notice::NamedFileNotFound, kNoticeTitle, NameOf(path));
        return;
    }
    // A file that is too large and a file that ReadSyxDumps cannot parse end in the same notice.
    const std::optional<SyxDumps> dumps = read.size > kImportLimit ? std::nullopt : ReadSyxDumps(read.data);
    if (!dumps) {
        showBare(app, TextId::NotKelvoraSyx, NameOf(path));
        return;
    }
    OpenImportedDumps(main_, *dumps);
}

std::string StripEllipsis(std::string text)
{
    const std::string ellipsis = "…";
    // Only a trailing mark is removed. For example, "Export SysEx…" becomes "Export SysEx", and
    // text shorter than the mark comes back unchanged.
    if (text.size() >= ellipsis.size() && text.compare(text.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
        text.resize(text.size() - ellipsis.size());
    return text;
}

void OpenImportedDumps(MdiHost& main, const SyxDumps& dumps)
{
    // Styles alone are enough to open the new arrangement window.
    if (!dumps.arrangements.empty() || !dumps.styles.empty())
        frmArrNew::openImported(main, dumps);
    // Programs open only when FreePcgSlot finds a slot (0 means none); otherwise they are dropped
    // with no notice.
    if (!dumps.programs.empty() && FreePcgSlot(main.app.registry) != 0)
        frmPcgUN::open(main, KindPcgNew, std::string(), false, &dumps.programs);
}

} // namespace kelvora
