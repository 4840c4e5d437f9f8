/*
 * Runs a window on a user program file, either read from disk or a new untitled file built from
 * the factory template. open and openRead claim one of the registry's file slots. openOn builds
 * the window image (a header, the program file image and trailing zeros), ties it to the slot's
 * settings record and shows the window; unload writes the frame position and open state back and
 * frees the slot. Row clicks and the Load button run in two passes: the first starts a
 * DeferredRun, and its callback reruns the work with secondPass set to send the SysEx. Save and
 * Save As go through a DocContext whose callbacks write the image back.
 */
#include "programs/ui/frmPcgUN.h"

#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/CatalogueIds.h"
#include "base/Bytes.h"
#include "session/Documents.h"
#include "base/FileErrors.h"
#include "base/FileIo.h"
#include "session/Registry.h"
#include "formats/Settings.h"
#include "session/App.h"
#include "uikit/DeferredRun.h"
#include "uikit/MdiHost.h"
#include "formats/PcgFile.h"
#include "midi/SyxDumps.h"
#include "midi/SyxExport.h"
#include "formats/PcgImage.h"

namespace kelvora {

namespace {
constexpr std::size_t kHeaderZeros = 20;
constexpr std::size_t kHeaderSpaces = 250;
constexpr std::size_t kTrailingZeros = 960;
constexpr uint8_t kUserContent = 2;          // byte 5
constexpr int kQuestionModified = 1;         // "Il file è stato modificato" / "Salvare le modifiche ?"
constexpr std::size_t kNumberLength = 2;     // an empty slot shows only its number
constexpr std::size_t kRowPrefix = 4;
constexpr const char* kSeparator = "  ";
constexpr const char* kReferenceSeparator = " +";

// A place whose record starts with the reference marker points at a factory program; its row shows
// the " +" separator, and selecting it always sends a program change.
bool isReference(std::string_view w, int p)
{
    return byteAt(w, pcgimage::userRecordOffset(p)) == sysex::kReferenceRecord;
}

// The program file path with the extension its magic gives.
std::string filePath(std::string_view w)
{
    // The path field is stored without extension and padded with spaces, so trimming gives the
    // base name.
    const std::string base = rtrim(bytesAt(w, pcgimage::kPath, pcgimage::kPathSize));
    const bool korg = pcgfile::IsPcgMagic(bytesAt(w, pcgimage::kPcgFile, pcgfile::kMagicSize));
    return base + (korg ? pcgfile::kExtensionPcg : pcgfile::kExtensionPcc);
}

// A free slot, preferring the one whose record holds the same file; 0 when none is free.
int claimSlot(const Registry& reg, const SettingsData& data, const std::string& path)
{
    // An empty path (a new file) skips the search for a matching record. Slots are returned
    // 1-based (i + 1), so 0 can mean that none is free.
    for (int i = 0; i < kSlotCount && !path.empty(); ++i)
        if (!reg.PcgSlotUsed[std::size_t(i)] && data.PcgSlots[std::size_t(i)].Path == path)
            return i + 1;
    return FreePcgSlot(reg);
}
} // namespace

std::string UserProgramWindowImage(int kind, const std::string& pcgFile, const std::string& pathField, bool readOnly,
                                   int slot, int channel)
{
    // The buffer is built to its full length first, and the header fields are then written over
    // it.
    std::string w(kHeaderZeros, '\0');
    w += std::string(kHeaderSpaces, ' ');
    w += padded(pcgFile, pcgfile::kSize, '\0');
    w += std::string(kTrailingZeros, '\0');
    setByte(w, pcgimage::kKind, uint8_t(kind));
    setByte(w, pcgimage::kReadOnly, readOnly ? 1 : 0);
    setByte(w, pcgimage::kFlag5, kUserContent);
    setByte(w, pcgimage::kModified, 0);
    setByte(w, pcgimage::kSlot, uint8_t(slot));
    setByte(w, pcgimage::kChannel, uint8_t(channel));
    setByte(w, pcgimage::kUntitled, kind == KindPcgNew ? 1 : 0);
    putBytes(w, pcgimage::kPath, padded(pathField, pcgimage::kPathSize));
    return w;
}

std::string BlankProgramFile(std::string image)
{
    // Each place is blanked: names become spaces and records become zero bytes, and the rest of
    // the template stays as it was read.
    for (int i = 0; i < pcgimage::kPrograms; ++i) {
        putBytes(image, pcgfile::kNames + pcgfile::kNameSize * std::size_t(i), std::string(pcgfile::kNameSize, ' '));
        putBytes(image, pcgfile::kRecords + pcgfile::kRecordSize * std::size_t(i),
                 std::string(pcgfile::kRecordSize, '\0'));
    }
    return image;
}

frmPcgUN* frmPcgUN::open(MdiHost& main, int kind, const std::string& path, bool readOnly,
                         const std::vector<std::string>* programs)
{
    KelvoraApp& app = main.app;
    // Any other kind returns nullptr before a slot is claimed.
    if (kind != KindPcgUser && kind != KindPcgNew)
        return nullptr;
    const bool isNew = kind == KindPcgNew;
    // A new file searches with an empty path, so it never reuses a record by matching a named
    // file's path.
    const int slot = claimSlot(app.registry, app.settings, isNew ? std::string() : path);
    if (slot == 0)
        return nullptr;

    FileBuffers buffers;
    // A new file is read from the factory template path, and an opened file is read from its own
    // path.
    const std::string source = ResolvePath(isNew ? app.paths.Pcg : path);
    const int r = PcgFileRead(source, buffers, app.notices);
    // Only a missing file gets a notice here, and any result other than kReadOk returns nullptr.
    // The slot is only marked used in openOn, so this early return leaves nothing to release.
    if (r == kReadMissing)
        app.notices.ShowNotice(Notice::FileNotFound, OpeningTitle(app.notices, source), NameOf(source));
    if (r != kReadOk)
        return nullptr;
    return openOn(main, kind, slot, path, buffers.PcgFileImage, readOnly, programs);
}

frmPcgUN* frmPcgUN::openRead(MdiHost& main, const std::string& path, const Bytes& file, bool readOnly)
{
    KelvoraApp& app = main.app;
    const int slot = claimSlot(app.registry, app.settings, path);
    if (slot == 0)
        return nullptr;
    return openOn(main, KindPcgUser, slot, path, file, readOnly, nullptr);
}

frmPcgUN* frmPcgUN::openOn(MdiHost& main, int kind, int slot, const std::string& path, const Bytes& pcgFile,
                           bool readOnly, const std::vector<std::string>* programs)
{
    KelvoraApp& app = main.app;
    const bool isNew = kind == KindPcgNew;
    std::string pathField;
    if (isNew) {
        pathField = app.notices.text(TextId::Untitled);
    } else {
        pathField = StripProgramExtension(path);
        // The path field holds 240 characters: a longer path could not be saved back.
        if (pathField.size() > pcgimage::kPathSize) {
            app.notices.ShowNotice(Notice::Bare, kNoticeTitle, app.notices.text(TextId::FileNameNotValid));
            return nullptr;
        }
    }

    // Slot numbers are 1-based: the settings record of slot s is PcgSlots[s - 1].
    FileSlot& rec = app.settings.PcgSlots[std::size_t(slot - 1)];
    // When the record already belongs to this path, its channel, position and other fields are
    // kept. Otherwise it is reset and given the new path, which is empty for a new file.
    const bool sameFile = !isNew && rec.Path == path;
    if (!sameFile) {
        rec = FileSlot{};
        rec.Path = isNew ? std::string() : path;
    }
    rec.Open = isNew ? 0 : 1;
    app.registry.PcgSlotUsed[std::size_t(slot - 1)] = true;

    // The channel is the low four bits of the record's FlagD, which storeChannel writes; for
    // example, FlagD 0x23 gives channel 3. A new file starts on channel 0.
    const int channel = isNew ? 0 : (rec.FlagD & 0x0F);
    auto* w = new frmPcgUN(main, slot);
    // Loading stays set while the channel, caption and list are built, so selection events raised
    // by the filling are ignored by List1_Click.
    w->beginLoading();
    std::string file = isNew ? BlankProgramFile(pcgFile) : pcgFile;
    // Imported SysEx programs are merged into the blank template, and the image is then marked
    // modified, so closing the window asks to save.
    if (isNew && programs)
        file = PcgFileFromDumps(file, *programs);
    // readOnly applies only to an opened file; a new file is always writable.
    w->image = UserProgramWindowImage(kind, file, pathField, !isNew && readOnly, slot, channel);
    if (isNew && programs)
        setByte(w->image, pcgimage::kModified, 1);
    w->selectChannel(channel);
    w->updateCaption();
    w->fillList();
    w->endLoading();
    w->showInFrame();
    // A window reopening the same file goes back to the position stored at its last unload.
    if (sameFile)
        w->moveTo(rec.Top, rec.Left);
    return w;
}

frmPcgUN::frmPcgUN(MdiHost& main, int slot) : ProgramWindow(main, "frmPcgUN"), slot_(slot)
{
    buildControls(false);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection); // the clipboard takes several rows
    CommLoad = new QPushButton("&Load Pcg/c", this);
    CommLoad->setObjectName("CommLoad");
    side()->addWidget(CommLoad);
    CommSongPlay = new QPushButton("&SONG PLAY", this);
    CommSongPlay->setObjectName("CommSongPlay");
    side()->addWidget(CommSongPlay);
    auto* label2 = new QLabel(this);
    label2->setObjectName("Label2");
    side()->addWidget(label2);
    finishControls();

    // Each DeferredRun carries the second pass of a two-pass action. The first pass only starts it
    // with a loading status, and the SysEx work runs when it fires.
    timer0_ = new DeferredRun(this, "Timer_0", [this] { loadPass(true); });
    // The second pass uses the current row at the moment the timer fires, not the row that was
    // clicked.
    timer1_ = new DeferredRun(this, "Timer_1", [this] { selectionPass(List1->currentRow(), true); });
    connect(CommLoad, &QPushButton::clicked, this, [this] { CommLoad_Click(); });
    connect(CommSongPlay, &QPushButton::clicked, this, [this] { CommSongPlay_Click(); });
}

int frmPcgUN::slot() const { return slot_; }

FileSlot& frmPcgUN::slotRecord() const { return app().settings.PcgSlots[std::size_t(slot_ - 1)]; }

void frmPcgUN::fillList()
{
    // The loading flag is saved and restored, so a caller that is already loading (openOn) keeps
    // it set after the refill.
    const bool was = loading();
    beginLoading();
    // The current row is kept across the clear and restored if it still exists.
    const int current = List1->currentRow();
    List1->clear();
    // A new file's empty places show the number and two spaces only; places pasted into
    // it show their names like those of a file.
    const bool isNew = kind() == KindPcgNew;
    for (int p = 0; p < pcgimage::kPrograms; ++p) {
        const std::string name = bytesAt(image, pcgimage::userNameOffset(p), pcgimage::kNameSize);
        const bool reference = isReference(image, p);
        // Only a new file blanks its empty places; an opened file shows each name, even one made
        // of spaces.
        const bool empty = isNew && !reference && rtrim(name).empty();
        // Reference places take the " +" separator. For example, place 0 pointing at a factory
        // program gives a row that starts with "11 +".
        const std::string row = ProgramRowText(p, reference ? kReferenceSeparator : kSeparator, empty ? "" : name);
        List1->addItem(QString::fromLatin1(row));
    }
    if (current >= 0 && current < List1->count())
        List1->setCurrentRow(current);
    if (!was)
        endLoading();
}

void frmPcgUN::List1_Click(int row) { selectionPass(row, false); }

void frmPcgUN::selectionPass(int row, bool secondPass)
{
    if (loading() || row < 0 || row >= List1->count())
        return;
    if (assignToEditor(row))
        return;
    MdiHost& m = host();
    const std::string text = rowText(row);
    // A row with only its two digits is an empty place, so nothing is selected or sent.
    if (text.size() <= kNumberLength)
        return;
    // The first pass starts the timer and shows the name at once; the send happens in the second
    // pass.
    if (!secondPass) {
        timer1_->start(app().notices, Status::LoadingProgram);
        m.statusLabel(StatusPanel::ProgramName)->setText(QString::fromLatin1(text.size() > kRowPrefix ? text.substr(kRowPrefix) : ""));
        return;
    }
    SysExLink l = link();
    // An empty trace message marks the start of an exchange for the MIDI monitor.
    trace({});
    // A program change is sent when the settings ask for one or when the place is a reference;
    // otherwise a dump of this one program is sent.
    if (app().settings.ChangeProgram || isReference(image, row))
        ProgramSelect(l, image, row);
    else
        PcgDump(l, image, row, 1);
}

void frmPcgUN::CommLoad_Click() { loadPass(false); }

void frmPcgUN::loadPass(bool secondPass)
{
    if (!secondPass) {
        timer0_->start(app().notices, Status::LoadingProgram);
        return;
    }
    // Places are sent from place 0 up to the last named row, and a file with no names sends
    // nothing.
    if (const int count = usedProgramCount(); count > 0)
        sendPrograms(count);
}

int frmPcgUN::usedProgramCount() const
{
    // The scan runs from the end to find the last row with a name, and empty rows before it still
    // count. For example, names only in rows 0 and 5 give 6.
    for (int k = List1->count() - 1; k >= 0; --k)
        if (rowText(k).size() > kNumberLength)
            return k + 1;
    return 0;
}

void frmPcgUN::sendPrograms(int count)
{
    SysExLink l = link();
    PcgDump(l, image, 0, count);
}

Bytes frmPcgUN::exportSysEx(int channel) const { return ExportPrograms(image, channel, app().notices); }

void frmPcgUN::CommSongPlay_Click()
{
    SysExLink l = link();
    trace({});
    ModeSongPlay(l);
}

void frmPcgUN::List1_Delete()
{
    if (readOnly())
        app().notices.ShowNotice(Notice::ReadOnly, kNoticeTitle);
    else
        host().cutActive();
}

void frmPcgUN::List1_RightRelease()
{
    if (QMenu* edit = host().menu(MenuItem::mnuModifica))
        edit->popup(QCursor::pos());
}

void frmPcgUN::storeChannel(int channel) { slotRecord().FlagD = uint8_t(channel); }

DocContext frmPcgUN::docContext()
{
    KelvoraApp& a = app();
    DocContext ctx{a.notices, a.paths.ArrA, a.paths.ArrB, a.settings.ArrFolder, a.settings.PcgFolder, {}, {}};
    ctx.storeWindow = [this](const Bytes& w) {
        image = w;
        showModified();
    };
    ctx.renamed = [this](const Bytes&) { fileRenamed(); };
    return ctx;
}

int frmPcgUN::save()
{
    if (untitled())
        return saveAs();
    // A new file that has been saved as a named file is written like an opened one.
    const int kind = byteAt(image, pcgimage::kKind);
    DocContext ctx = docContext();
    // DocSave works on a copy that claims KindPcgUser. Its storeWindow callback may replace image,
    // so the window's own kind byte is written back afterwards.
    Bytes w = image;
    setByte(w, pcgimage::kKind, KindPcgUser);
    const int r = DocSave(w, ctx);
    setByte(image, pcgimage::kKind, uint8_t(kind));
    if (r == 0)
        fileRenamed();   // the magic decides the extension written
    return r;
}

int frmPcgUN::saveAs()
{
    DocContext ctx = docContext();
    Bytes w = image;
    const int r = DocSaveAs(w, ctx);
    // The folder where the dialog ended is remembered, whatever the result.
    app().settings.PcgFolder = ctx.pcgDir;
    return r;
}

void frmPcgUN::fileRenamed()
{
    FileSlot& rec = slotRecord();
    // The record follows the path field plus the extension chosen by the magic, so the next open
    // of that file matches this slot.
    rec.Path = filePath(image);
    rec.Open = 1;
    updateCaption();
}

bool frmPcgUN::queryUnload()
{
    // An unmodified image closes without asking.
    if (byteAt(image, pcgimage::kModified) == 0)
        return true;
    const std::string title = caption().toLatin1().toStdString();
    switch (app().notices.AskYesNoCancel(kQuestionModified, title)) {
    case AnswerNo: return true;
    // Yes closes only when the save wrote and the image is no longer modified; a cancelled or
    // failed save keeps the window open.
    case AnswerYes: return save() == 0 && byteAt(image, pcgimage::kModified) == 0;
    default: return false;
    }
}

void frmPcgUN::unload()
{
    // Pending second passes are cancelled first, so no timer callback runs on a window that is
    // unloading.
    timer0_->cancel();
    timer1_->cancel();
    KelvoraApp& a = app();
    FileSlot& rec = slotRecord();
    rec.Top = frameTop();
    rec.Left = frameLeft();
    const QMdiSubWindow* sub = subWindow();
    // Frame state is 0 for normal, 1 for minimized and 2 for maximized; with no sub-window it
    // counts as normal.
    const int state = sub && sub->isMinimized() ? 1 : sub && sub->isMaximized() ? 2 : 0;
    // An untitled window is never recorded as open, and the slot is then released for another
    // window.
    rec.Open = untitled() ? 0 : uint8_t(WasOpenFlagOnUnload(a.registry, state));
    a.registry.PcgSlotUsed[std::size_t(slot_ - 1)] = false;
}

ClipWindow frmPcgUN::clipDocument() const
{
    ClipWindow w = ChildWindow::clipDocument();
    // The clipboard view carries CommLoad's state, so a cut or paste can change it and
    // showClipDocument applies it back.
    w.commLoad = CommLoad->isEnabled();
    return w;
}

void frmPcgUN::showClipDocument(const ClipWindow& w)
{
    // The image is set first because the list and caption are rebuilt from it, and the rows must
    // exist before the selection is restored.
    image = w.image;
    fillList();
    updateCaption();
    restoreClipSelection(w);
    CommLoad->setEnabled(w.commLoad);
}

} // namespace kelvora
