/*
 * Shared base of the arrangement windows. It shows a list of arrangement lines, a style combo, a
 * read-only text box and a button column, and keeps the window image: a byte string of header,
 * file content and state bytes from which the list, caption, edit records and exports are read. A
 * list click runs in two passes. List1_Click checks the editor, shows the status and name and arms
 * a deferred timer. List1_ClickRun then shows the row and either closes the editor for an empty
 * row or sends the record. Edit opens the arrangement editor on the selected row. Closing first
 * closes an editor showing this window, then may save a modified image through saveOnClose_.
 */
#include "arrangements/ui/ArrWindowBase.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Bytes.h"
#include "base/FileIo.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/DeferredRun.h"
#include "uikit/MdiHost.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"
#include "formats/ArrWindowImage.h"
#include "formats/NameTables.h"
#include "uikit/MidiLink.h"
#include "formats/PcgImage.h"
#include "midi/SyxExport.h"

namespace kelvora {

namespace {
constexpr int kListRowsHigh = 17;   // list height in letters "A"
constexpr int kListColumnsWide = 64; // list width in letters "A"
constexpr std::size_t kNumberWidth = 2;
// A list line starts with the two-digit number and a marker; the status label shows the rest of
// the line.
constexpr std::size_t kLinePrefix = 4; // two digits and the marker
constexpr const char* kPcgMagic = "KORG";
constexpr std::size_t kHeaderZeros = 20;
constexpr std::size_t kHeaderSpaces = 250;
constexpr std::size_t kGapSpaces = 960;
// Written into the kContent byte of a newly built image.
constexpr int kContentPresent = 2;
constexpr uint8_t kLastFactoryStyle = 79;
constexpr uint8_t kUserBank = 1;
// A track counts as a user program only with bank byte 1 and a program byte from 64 through 127.
constexpr uint8_t kFirstUserProgram = 64, kLastUserProgram = 127;
constexpr const char* kUserText = "User";
} // namespace

DocContext DocContextFor(ChildWindow& window)
{
    KelvoraApp& app = window.app();
    DocContext ctx{app.notices, ResolvePath(app.paths.ArrA), ResolvePath(app.paths.ArrB), app.settings.ArrFolder, app.settings.PcgFolder,
                   {}, {}};
    // Stores a saved image. An arrangement window also refills its list and caption and reports
    // the saved path: the fixed paths for the A and B kinds, and its own document path otherwise.
    ctx.storeWindow = [&window, &app](const Bytes& w) {
        window.image = w;
        if (auto* arr = qobject_cast<ArrWindowBase*>(&window)) {
            arr->setWindowImage(w);
            const int kind = WindowKindOf(w);
            emit window.host().events().arrangementsSaved(kind == KindArrA   ? app.paths.ArrA
                                                          : kind == KindArrB ? app.paths.ArrB
                                                                             : arr->documentPath());
        } else
            window.showModified();
    };
    ctx.renamed = [&window, &app](const Bytes& w) {
        const int kind = WindowKindOf(w);
        const int slot = byteAt(w, arrimage::kSlot);
        const std::string path = rtrim(bytesAt(w, arrimage::kPath, arrimage::kPathSize));
        // A slot outside 1..kSlotCount leaves the settings alone; the caption is still rebuilt.
        if (slot >= 1 && slot <= kSlotCount) {
            // A new file's slot counts the new-file windows, not the arrangement file slots.
            if (kind == KindArrUser)
                app.settings.ArrSlots[slot - 1].Path = path;
            else if (IsProgramFileKind(kind))
                app.settings.PcgSlots[slot - 1].Path =
                    path + (bytesAt(w, arrimage::kArrFile, 4) == kPcgMagic ? ".pcg" : ".pcc");
        }
        window.setDocumentCaption(Latin1(MakeWindowCaption(w, app.notices)));
    };
    return ctx;
}

ArrWindowBase::ArrWindowBase(MdiHost& main, const QString& objectName)
    : ChildWindow(main, Family::Arrangement, objectName)
{
}

WindowFacts ArrWindowBase::menuFacts() const
{
    WindowFacts f = ChildWindow::menuFacts();
    const int k = selectedIndex();
    // held needs both a name and the instrument's arrangement matching the selected row; with no
    // selection instrumentHolds gets -1 and answers false.
    f.held = f.named && instrumentHolds(k);
    return f;
}

void ArrWindowBase::transferEnded(SequenceEnd how)
{
    Notices& notices = app().notices;
    // A cancelled sequence clears the status, except when the status already shows the
    // transfer-cancelled text, which is left in view.
    if (how == SequenceEnd::Cancelled && notices.LastStatus != notices.text(TextId::TransferCancelled))
        notices.SetStatus(Status::Clear);
}

bool ArrWindowBase::instrumentHolds(int index) const
{
    // The instrument's arrangement bytes must equal this record's kRecordSize bytes exactly.
    return index >= 0
           && ArrangementOnInstrument(app().midi) == bytesAt(image, arrimage::recordOffset(index), arrimage::kRecordSize);
}

void ArrWindowBase::menusDrawn(const MenuInputs& in) { CommEdit->setEnabled(EditorOffered(in, menuFacts())); }

bool ArrWindowBase::editorOffered() const { return EditorOffered(host().menuInputs(), menuFacts()); }

void ArrWindowBase::buildControls(const QString& closeCaption)
{
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    row->addLayout(left);

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    QFont font("Courier New", 11);
    font.setStyleHint(QFont::Monospace);
    font.setWeight(QFont::Normal);
    List1->setFont(font);
    const QFontMetrics metrics(font);
    // The width is half of kListColumnsWide letter widths (32 "A" advances), and the height is
    // kListRowsHigh text lines.
    List1->setFixedSize(metrics.horizontalAdvance('A') * kListColumnsWide / 2, metrics.height() * kListRowsHigh);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection); // the clipboard takes several rows
    List1->installEventFilter(this);
    left->addWidget(List1);

    side_ = new QVBoxLayout;
    left->addLayout(side_);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    // Editable but with a read-only line edit, so setEditText can show a style name that is not
    // among the entries without letting the user type.
    Combo1->setEditable(true);
    Combo1->lineEdit()->setReadOnly(true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);

    buttons_ = new QVBoxLayout;
    row->addLayout(buttons_);
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons_->addWidget(b);
        return b;
    };
    CommArrPlay = button("CommArrPlay", "&ARR PLAY");
    CommEdit = button("CommEdit", "&Edit");
    CommEdit->setEnabled(false);
    CommClose = button("CommClose", closeCaption);

    // The click's second pass runs from this deferred timer, so List1_Click returns before the
    // record is sent.
    Timer0 = new DeferredRun(this, "Timer_0", [this] { List1_ClickRun(); });

    onListClick(List1, [this] { List1_Click(); });
    List1->viewport()->installEventFilter(this); // after the clicks' filter: it sees the release first
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(CommArrPlay, &QPushButton::clicked, this, &ArrWindowBase::CommArrPlay_Click);
    connect(CommEdit, &QPushButton::clicked, this, &ArrWindowBase::CommEdit_Click);
    connect(CommClose, &QPushButton::clicked, this, &ArrWindowBase::CommClose_Click);
}

void ArrWindowBase::deleteRows()
{
    // A read-only window only shows the notice; otherwise the host cuts from the active window.
    if (readOnly())
        app().notices.ShowNotice(Notice::ReadOnly, kNoticeTitle);
    else
        host().cutActive();
}

bool ArrWindowBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on a row opens the editor, as a double click does.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            List1_DblClick();
            return true;
        }
        if (key == Qt::Key_Delete && IsArrFileKind(kind()))
            deleteRows();
    }
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a right-button release opens the pop-up and is consumed; other releases go on to
        // the base filter.
        if (mouse->button() == Qt::RightButton) {
            List1_MouseUp(mouse->position().toPoint());
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

SysExLink ArrWindowBase::link() { return MakeSysExLink(host()); }

// ---------------------------------------------------------------- list

void ArrWindowBase::fillList()
{
    const bool was = loading_;
    // Setting loading_ keeps the setCurrentRow of the refill from running List1_Click; the old
    // value is restored so nested fills stay guarded.
    loading_ = true;
    const int row = List1->currentRow();
    List1->clear();
    for (int k = 0; k < arrimage::kArrangements; ++k)
        List1->addItem(Latin1(listLine(k)));
    // The current row is put back by number after the list is rebuilt with kArrangements lines.
    if (row >= 0)
        List1->setCurrentRow(row);
    loading_ = was;
}

std::string ArrWindowBase::programSource(int k) const
{
    std::string text;
    const std::size_t rec = arrimage::recordOffset(k);
    for (int t = 0; t < arrrecord::kTrackCount; ++t) {
        const uint8_t program = byteAt(image, rec + arrrecord::trackOffset(t) + arrrecord::kTrackProgram);
        const uint8_t bank = byteAt(image, rec + arrrecord::trackOffset(t) + arrrecord::kTrackBank);
        const bool user = bank == kUserBank && program >= kFirstUserProgram && program <= kLastUserProgram;
        text = user ? std::string(kUserText) : app().notices.text(TextId::Internal);
    }
    return text;
}

std::string ArrWindowBase::fileLine(int k) const
{
    return ArrListLine(k, bytesAt(image, arrimage::nameOffset(k), arrimage::kNameSize), recordStyle(k),
                       recordStyleBank(k));
}

Bytes ArrWindowBase::baseImage(int kind, const std::string& path, const Bytes& file)
{
    // Layout: kHeaderZeros zero bytes, kHeaderSpaces spaces, the file padded with zeros to
    // kArrFileSize, then kGapSpaces spaces; kind, content flag and path are then written at their
    // fixed offsets.
    Bytes w(kHeaderZeros, '\0');
    w += std::string(kHeaderSpaces, ' ');
    w += padded(file, arrimage::kArrFileSize, '\0');
    w += std::string(kGapSpaces, ' ');
    setByte(w, arrimage::kKind, uint8_t(kind));
    setByte(w, arrimage::kContent, kContentPresent);
    putBytes(w, arrimage::kPath, padded(path, arrimage::kPathSize));
    return w;
}

void ArrWindowBase::addFactoryStyles(bool unique)
{
    for (int k = 0; k < arrimage::kArrangements; ++k) {
        const uint8_t s = recordStyle(k);
        // Only factory styles are added: style number at most 79 and style bank byte 0.
        if (s > kLastFactoryStyle || recordStyleBank(k) != 0)
            continue;
        const QString name = Latin1(rtrim(app().names.StyleNameTable[s]));
        // With unique set, a name already in the combo is not added a second time.
        if (!unique || Combo1->findText(name) < 0)
            Combo1->addItem(name);
    }
    Combo1->setEditText(QString());
}

namespace {
// Combo1 shows style names right-trimmed; the clipboard core names factory styles by their
// 10 characters and user styles right-trimmed.
std::string comboEntryForClipboard(const std::string& entry, const NameTables& names)
{
    // A right-trimmed entry is padded back to kNameSize to test it against the factory names; a
    // match keeps the full 10 characters, anything else stays trimmed.
    const std::string full = padded(entry, arrimage::kNameSize);
    for (const std::string& factory : names.StyleNameTable)
        if (factory == full)
            return full;
    return entry;
}
} // namespace

ClipWindow ArrWindowBase::clipDocument() const
{
    ClipWindow w = ChildWindow::clipDocument();
    for (int i = 0; i < Combo1->count(); ++i)
        w.combo.push_back(comboEntryForClipboard(Latin1Bytes(Combo1->itemText(i)), app().names));
    w.comboText = Latin1Bytes(Combo1->currentText());
    w.text1 = Latin1Bytes(Text1->text());
    // Windows without these buttons record false.
    w.commLoad = CommLoad && CommLoad->isEnabled();
    w.commLS = CommLS && CommLS->isEnabled();
    return w;
}

void ArrWindowBase::showClipDocument(const ClipWindow& w)
{
    setWindowImage(w.image);
    restoreClipSelection(w);
    {
        // Signals are blocked so that clearing and refilling the combo runs no change handlers.
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        for (const std::string& entry : w.combo)
            Combo1->addItem(Latin1(rtrim(entry)));
        Combo1->setEditText(Latin1(w.comboText));
    }
    Text1->setText(Latin1(w.text1));
    if (CommLoad)
        CommLoad->setEnabled(w.commLoad);
    if (CommLS)
        CommLS->setEnabled(w.commLS);
}

void ArrWindowBase::setWindowImage(const std::string& w)
{
    image = w;
    fillList();
    updateCaption();
}

void ArrWindowBase::updateCaption() { setDocumentCaption(Latin1(MakeWindowCaption(image, app().notices))); }

bool ArrWindowBase::documentModified() const { return byteAt(image, arrimage::kModified) == 1; }

std::string ArrWindowBase::lineText(int index) const
{
    QListWidgetItem* item = List1->item(index);
    // An index with no item gives an empty line.
    return item ? item->text().toLatin1().toStdString() : std::string();
}

int ArrWindowBase::selectedIndex() const
{
    QListWidgetItem* item = List1->currentItem();
    // A current item that is not selected, as after clearSelection, counts as no selection.
    return item && item->isSelected() ? List1->row(item) : -1;
}

// A slot is empty when its trimmed line holds no more than the two-digit number, e.g. "07"
// followed only by spaces.
bool ArrWindowBase::isEmptySlot(int index) const { return rtrim(lineText(index)).size() <= kNumberWidth; }

std::vector<int> ArrWindowBase::selectedRows() const
{
    std::vector<int> rows;
    for (int k = 0; k < List1->count(); ++k)
        if (List1->item(k)->isSelected())
            rows.push_back(k);
    return rows;
}

bool ArrWindowBase::hasStyles() const { return byteAt(image, arrimage::kStyleState) == arrimage::kStylesPresent; }

std::string ArrWindowBase::arrangementName(int index) const
{
    return rtrim(bytesAt(image, arrimage::nameOffset(index), arrimage::kNameSize));
}

EditRecord ArrWindowBase::editRecord(int index) const { return BuildEditRecord(app().names, image, index); }

CommitResult ArrWindowBase::updateRecord(const EditRecord& edit, EditorFlags& flags)
{
    const CommitResult r = CommitEditRecord(edit, flags, &image, app().notices);
    if (r.renameListEntry)
        if (QListWidgetItem* item = List1->item(edit.index()))
            item->setText(Latin1(CommitListEntry(Latin1Bytes(item->text()), edit)));
    return r;
}

Bytes ArrWindowBase::exportSysEx(int channel) const
{
    // Both vectors run parallel to the list rows; the export takes its places from them.
    std::vector<bool> selected(std::size_t(List1->count()), false), empty;
    for (int k : selectedRows())
        selected[std::size_t(k)] = true;
    for (int k = 0; k < List1->count(); ++k)
        empty.push_back(isEmptySlot(k));
    return ExportArrangements(image, ExportPlaces(selected, empty), hasStyles(), channel, app().notices);
}

int ArrWindowBase::slot() const { return byteAt(image, arrimage::kSlot); }

void ArrWindowBase::clickArrangement(int index)
{
    if (index < 0 || index >= List1->count())
        return;
    // Setting the row that is already current emits no change, so the click is run directly.
    if (List1->currentRow() == index) {
        List1->item(index)->setSelected(true);
        List1_Click();
    } else {
        List1->setCurrentRow(index); // runs List1_Click
    }
}

uint8_t ArrWindowBase::recordStyle(int k) const { return byteAt(image, arrimage::recordOffset(k) + arrrecord::kStyle); }

uint8_t ArrWindowBase::recordStyleBank(int k) const
{
    return byteAt(image, arrimage::recordOffset(k) + arrrecord::kStyleBank);
}

void ArrWindowBase::showRecordStyle(int k)
{
    Combo1->setEditText(Latin1(rtrim(StyleRefName(app().names, recordStyle(k), recordStyleBank(k), image))));
}

void ArrWindowBase::selectFindRequest()
{
    if (findIndex_ < 0 || findIndex_ >= List1->count())
        return;
    // The row is selected without the click path, so a find shows the row but sends nothing; the
    // request is used once and marked consumed.
    const bool was = loading_;
    loading_ = true;
    List1->setCurrentRow(findIndex_);
    loading_ = was;
    findIndex_ = -1;
    openedByFind_ = true;
    showSelectedRow();
    host().updateMenus();
}

void ArrWindowBase::showSelectedRow()
{
    if (const int k = selectedIndex(); k >= 0)
        showRow(k, lineText(k));
}

void ArrWindowBase::showRow(int k, const std::string& line)
{
    // An empty slot clears the combo and the text box and skips the style lookup.
    if (rtrim(line).size() <= kNumberWidth) {
        Combo1->setEditText(QString());
        Text1->clear();
        return;
    }
    Text1->setText(text1Of(k, line));
    showRecordStyle(k);
}

// ---------------------------------------------------------------- handlers

void ArrWindowBase::List1_Click()
{
    // Clicks are ignored while the list is being filled and while a deferred pass is still waiting
    // to run.
    if (loading_ || Timer0->pending())
        return;
    const int k = selectedIndex();
    // editorLetsGo may keep the editor's pending changes and move the selection back, in which
    // case nothing happens.
    if (k < 0 || !editorLetsGo())
        return;
    clickedRow_ = k;
    const std::string line = lineText(k);
    // First pass: status text and the arrangement's name, then the timer.
    if (line.size() > kNumberWidth) {
        app().notices.SetStatus(Status::LoadingArrangement);
        if (QLabel* label = host().statusLabel(StatusPanel::Arrangement))
            label->setText(Latin1(line.size() > kLinePrefix ? line.substr(kLinePrefix) : std::string()));
    }
    Timer0->arm();
}

void ArrWindowBase::List1_ClickRun()
{
    const int k = selectedIndex();
    if (k < 0)
        return;
    const std::string line = lineText(k);
    showRow(k, line);
    // The same test as isEmptySlot, made on the line already read.
    if (rtrim(line).size() <= kNumberWidth)
        clickEmpty();
    else
        clickSend(k, line);
    // Edit follows what the instrument now holds.
    host().updateMenus();
}

void ArrWindowBase::clickEmpty()
{
    app().notices.SetStatus(Status::Clear);
    // An empty row ends any open editor session, asking about pending changes first.
    if (editorOpen()) {
        editorCommitOrDiscard();
        editorClose();
    }
}

void ArrWindowBase::sendRecord(int k)
{
    SysExLink l = link();
    app().TraceMessage({});
    // The record's first and last dump positions are kept in members before the dump is sent.
    dumpFirst_ = ArrRecordFirst(k);
    dumpLast_ = ArrRecordLast(k);
    ArrDump(l, image, dumpFirst_, dumpLast_);
}

bool ArrWindowBase::sendRecordAndStyles(int k, bool styles, std::optional<std::size_t> styleBytes,
                                        const std::function<void()>& sendStyles)
{
    Notices& notices = app().notices;
    SysExLink checked = link();
    // When a style size is given, the link is first asked to refuse messages longer than the
    // larger of the record dump and the styles; a refusal clears the status and sends nothing.
    if (styleBytes && SysExRefuseLonger(checked, std::max(kArrRecordDumpBytes, *styleBytes)) != 0) {
        notices.SetStatus(Status::Clear);
        return false;
    }
    sendRecord(k);
    notices.SetStatus(Status::Clear);
    // Styles go after the record, and the instrument is then put into arrangement play.
    if (styles)
        sendStyles();
    SysExLink l = link();
    ModeArrPlay(l);
    return true;
}

void ArrWindowBase::editorFollow(int k)
{
    if (editorOpen())
        editorRefresh(k);
}

void ArrWindowBase::List1_DblClick()
{
    const int k = selectedIndex();
    // A double click or Enter on an empty slot does nothing.
    if (k >= 0 && !isEmptySlot(k))
        CommEdit_Click();
}

void ArrWindowBase::List1_MouseUp(const QPoint& pos)
{
    // The pop-up offers what the selection allows now.
    if (isActiveChild())
        activate();
    // The edit menu pops up at the release point, mapped from the viewport to screen coordinates.
    if (QMenu* edit = host().menu(MenuItem::mnuModifica))
        edit->popup(List1->viewport()->mapToGlobal(pos));
}

void ArrWindowBase::CommArrPlay_Click()
{
    app().TraceMessage({});
    SysExLink l = link();
    ModeArrPlay(l);
}

void ArrWindowBase::CommEdit_Click()
{
    const int k = selectedIndex();
    // Edit does nothing without a selected, non-empty row or when the menus would not offer the
    // editor.
    if (k < 0 || isEmptySlot(k) || !editorOffered())
        return;
    openEditor(k);
}

void ArrWindowBase::CommClose_Click() { closeWindow(); }

// ---------------------------------------------------------------- closing

bool ArrWindowBase::queryUnload()
{
    // An editor showing this window must close first; if it refuses, this window stays open.
    if (editorShowsThisWindow() && !editorClose())
        return false;
    if (byteAt(image, arrimage::kModified) != 1)
        return true;
    // An unmodified image closes at once; otherwise the user is asked to save, discard or cancel.
    const int answer = app().notices.AskYesNoCancel(1, caption().toStdString());
    if (answer == AnswerCancel)
        return false;
    if (answer == AnswerYes) {
        // A failed save keeps the window and its changes.
        Bytes w = image;
        DocContext ctx = DocContextFor(*this);
        // The save runs on a copy of the image; the window closes only when a save handler exists
        // and returns 0.
        return saveOnClose_ && saveOnClose_(w, ctx) == 0;
    }
    return true;
}

} // namespace kelvora
