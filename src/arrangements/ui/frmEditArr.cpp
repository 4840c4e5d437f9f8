/*
 * Builds the single arrangement editor window, whose controls are created from EditorControlTable
 * and edit the shared record state().edit. Each control handler runs through recorded, which
 * snapshots the record before and after the handler and pushes the difference onto a QUndoStack as
 * an EditorCommand. A press-and-release on a scroll bar is collapsed into one step by
 * scrollGesture. Parameter changes are sent as SysEx only while the editor is live. FillEditor
 * loads the record into the controls with EditorFilling set, so no steps are recorded, and then
 * clears the undo history. Closing with changes asks whether to commit the record back to the
 * window it came from.
 */
#include "arrangements/ui/frmEditArr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include "arrangements/ui/ArrWindowBase.h"
#include "base/Bytes.h"
#include "base/CatalogueIds.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/MdiHost.h"
#include "uikit/Latin1.h"
#include "uikit/UpScrollBar.h"
#include "uikit/ToolWindow.h"
#include "midi/SysEx.h"
#include "uikit/MidiLink.h"
#include "arrangements/ProgramAssign.h"

namespace kelvora {

namespace {

using namespace editorctl;

constexpr int kCommitQuestion = 2;
constexpr int kTracks = arrrecord::kTrackCount;
// Ctrl+Z stays the main window's cut.
const QKeySequence kUndoKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
const QKeySequence kRedoKeys(Qt::CTRL | Qt::Key_Y);

// The group box of each track: object name and caption. The first kFirstTabTracks sit on
// the first tab beside the general frame, the others side by side on the second.
struct TrackFrame {
    const char* name;
    const char* caption;
};
// The position in this array is the track index t: entries 0 to 2 go on the first tab and the rest
// on the second. The object names of the ACC frames do not follow their caption order; they are
// kept as they stand.
constexpr TrackFrame kTrackFrames[kTracks] = {
    {"Drum", "Drum"},   {"Percussion", "Percussion"}, {"Bass", "Bass"}, {"Frame1_2", "ACC1"},
    {"Frame1_0", "ACC2"}, {"Frame1_1", "ACC3"},         {"KBD1", "KBD1"}, {"KBD2", "KBD2"},
};
constexpr int kFirstTabTracks = 3;

// The object name is the control array's name, then "_", then the binding's index. Each control of
// the table therefore gets a distinct name per array.
template <class W> W* named(W* w, const ControlBinding& b)
{
    w->setObjectName(QString::fromLatin1(ControlArrayName(b.control)) + "_" + QString::number(b.index));
    return w;
}

QString captionOf(const ControlBinding& b) { return QString::fromLatin1(b.caption); }

QGroupBox* frame(const QString& name, const QString& caption)
{
    auto* box = new QGroupBox(caption);
    box->setObjectName(name);
    return box;
}

// One editor step on the stack. The change has been made when it is pushed, so the first
// redo (run by the push) does nothing.
class EditorCommand : public QUndoCommand {
public:
    EditorCommand(frmEditArr& editor, EditStep step) : editor_(editor), step_(std::move(step)) {}
    void undo() override { editor_.replayStep(step_, false); }
    void redo() override
    {
        // QUndoStack::push calls redo at once, but the change has already been applied by then.
        // The first call only sets pushed_; every later redo replays the step forward.
        if (pushed_)
            editor_.replayStep(step_, true);
        pushed_ = true;
    }
    // Name steps share id 1, so the stack offers each new name step to the previous one through
    // mergeWith and a run of typing can become one step. The id -1 is never merged.
    int id() const override { return step_.kind == StepKind::Name ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        if (!MergeSteps(step_, static_cast<const EditorCommand*>(other)->step_))
            return false;
        // A merged step that changes nothing any more is made obsolete, and the stack then drops
        // it instead of keeping a no-op entry.
        setObsolete(step_.empty());
        return true;
    }

private:
    frmEditArr& editor_;
    EditStep step_;
    bool pushed_ = false;
};

bool isMouseGestureButton(QEvent* event)
{
    // The static_cast expects a mouse event. scrollGesture calls this only after checking for a
    // press or release, because the && stops before the call otherwise.
    const Qt::MouseButton b = static_cast<QMouseEvent*>(event)->button();
    return b == Qt::LeftButton || b == Qt::MiddleButton;
}

} // namespace

QColor frmEditArr::muteColour() { return QColor(255, 255, 0); }
QColor frmEditArr::soloColour() { return QColor(0, 255, 255); }
QColor frmEditArr::highlightColour() { return QColor(0, 255, 255); }

// The argument is ignored. The record is reloaded before the frame is shown, so the editor shows
// the current state().edit, and FillEditor also empties the undo history.
void frmEditArr::bringToFront(int)
{
    FillEditor();
    showInFrame();
}

frmEditArr* frmEditArr::open(MdiHost& main)
{
    // Only one editor exists: an open one is refilled and raised instead of a second being built.
    if (auto* editor = main.windows().first<frmEditArr>()) {
        editor->bringToFront(-1);
        return editor;
    }
    auto* editor = new frmEditArr(main);
    editor->showInFrame();
    // fitFirstSize needs the frame that showInFrame creates, because it measures the decoration
    // from it. Form_Load comes after that and fills the controls.
    editor->fitFirstSize();
    editor->Form_Load();
    return editor;
}

frmEditArr::frmEditArr(MdiHost& main) : ChildWindow(main, Family::Tool, "frmEditArr")
{
    image = std::string(1, char(KindEditArr));
    build();
}

frmEditArr::~frmEditArr() = default;

// The editor state lives in the application, not in the window, so the record and its flags
// outlive the window.
ArrEditorState& frmEditArr::state() const { return app().arrEditor; }

// These lookups return nullptr for an index the control table did not create.
QComboBox* frmEditArr::combo(int i) const { auto it = combo_.find(i); return it == combo_.end() ? nullptr : it->second; }
QScrollBar* frmEditArr::vscroll(int i) const { auto it = vscroll_.find(i); return it == vscroll_.end() ? nullptr : it->second; }
QScrollBar* frmEditArr::hscroll(int i) const { auto it = hscroll_.find(i); return it == hscroll_.end() ? nullptr : it->second; }
QLabel* frmEditArr::label(int i) const { auto it = label_.find(i); return it == label_.end() ? nullptr : it->second; }
QLineEdit* frmEditArr::text(int i) const { auto it = text_.find(i); return it == text_.end() ? nullptr : it->second; }

// ---------------------------------------------------------------- controls

QComboBox* frmEditArr::makeCombo(const ControlBinding& b)
{
    const int i = b.index;
    auto* c = named(new QComboBox(this), b);
    for (std::string_view entry : ComboEntries(i))
        c->addItem(Latin1(entry));
    // The list is editable so a typed text can pick an entry through Combo1_Change. NoInsert and
    // the missing completer keep typing from adding entries or completing on its own.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    c->installEventFilter(this); // the list passes the undo keys to its edit field
    c->lineEdit()->installEventFilter(this);
    // currentIndexChanged also fires for setCurrentIndex calls made in code, as in Combo1_Change
    // and showControl. recorded decides whether such a change becomes a step.
    connect(c, &QComboBox::currentIndexChanged, this, [this, i](int index) { Combo1_Click(i, index); });
    connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, i](const QString& t) { Combo1_Change(i, t); });
    combo_[i] = c;
    return c;
}

QScrollBar* frmEditArr::makeScroll(const ControlBinding& b)
{
    const int i = b.index;
    const bool vertical = b.control == EditorControl::VScroll1;
    QScrollBar* bar = vertical ? new UpScrollBar(this) : new QScrollBar(Qt::Horizontal, this);
    auto* s = named(bar, b);
    s->setRange(b.minimum, b.maximum);
    // The filter lets scrollGesture see this bar's presses and releases, and lets eventFilter keep
    // the undo keys for the editor.
    s->installEventFilter(this);
    if (vertical) {
        s->setMinimumHeight(120);
        vscroll_[i] = s;
        connect(s, &QScrollBar::valueChanged, this, [this, i](int v) { VScroll1_Change(i, v); });
    } else {
        s->setMinimumWidth(120);
        hscroll_[i] = s;
        connect(s, &QScrollBar::valueChanged, this, [this, i](int v) { HScroll1_Change(i, v); });
    }
    return s;
}

QLabel* frmEditArr::makeLabel(int i)
{
    auto* l = new QLabel(this);
    l->setObjectName("Label1_" + QString::number(i));
    l->setMinimumWidth(30);
    label_[i] = l;
    return l;
}

QLineEdit* frmEditArr::makeText(const ControlBinding& b)
{
    const int i = b.index;
    auto* t = named(new QLineEdit(this), b);
    // Only the name box takes typing. The program, bank and style boxes are set by the code, for
    // example by AssignProgram.
    t->setReadOnly(i != kNameBox);
    // The filter turns a click on a box, or focus arriving in it, into Text1_Click, which moves
    // the program box highlight.
    t->installEventFilter(this);
    // Every edit of the name reaches the record (typed, pasted or deleted).
    if (i == kNameBox)
        connect(t, &QLineEdit::textEdited, this, [this] { Text1_KeyUp(); });
    text_[i] = t;
    return t;
}

QCheckBox* frmEditArr::makeCheck(const ControlBinding& b)
{
    const int k = b.index;
    auto* c = named(new QCheckBox(captionOf(b), this), b);
    connect(c, &QCheckBox::toggled, this, [this, k] { Check1_Click(k); });
    // Unlike the maps used by combo and text, check_ and command_ are indexed directly by the
    // binding's index, so that index must be within their size.
    check_[std::size_t(k)] = c;
    return c;
}

QPushButton* frmEditArr::makeCommand(const ControlBinding& b)
{
    const int i = b.index;
    auto* c = named(new QPushButton(captionOf(b), this), b);
    c->setAutoFillBackground(true);
    connect(c, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    command_[std::size_t(i)] = c;
    return c;
}

QWidget* frmEditArr::makeControl(const ControlBinding& b)
{
    switch (b.control) {
    case EditorControl::Combo1: return makeCombo(b);
    case EditorControl::VScroll1:
    case EditorControl::HScroll1: return makeScroll(b);
    case EditorControl::Check1: return makeCheck(b);
    case EditorControl::Text1: return makeText(b);
    case EditorControl::Command1: return makeCommand(b);
    }
    // Reached only for a control value outside the handled enumerators.
    return nullptr;
}

// Puts a row's control, its title and its value label into the frame's grid. Rows in a
// row of buttons share one box at their cell (row: the box of the current cell, if any).
void frmEditArr::placeControl(QGridLayout* grid, const ControlBinding& b, QBoxLayout*& row)
{
    QWidget* control = makeControl(b);
    switch (b.placement) {
    // Stacked: the caption sits above the control, and the value label below it when b.label is 0
    // or more. All three form one column in the binding's cell.
    case Placement::Stacked: {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(captionOf(b)));
        column->addWidget(control);
        if (b.label >= 0)
            column->addWidget(makeLabel(b.label));
        grid->addLayout(column, b.cell.row, b.cell.col, b.cell.rowSpan, b.cell.colSpan);
        return;
    }
    case Placement::InRow:
        // The first InRow binding of a cell creates the shared box; following bindings for the
        // same cell and track are added to it. build resets row whenever the cell or track
        // changes.
        if (!row) {
            row = new QHBoxLayout;
            grid->addLayout(row, b.cell.row, b.cell.col, b.cell.rowSpan, b.cell.colSpan);
        }
        row->addWidget(control);
        return;
    case Placement::Grid: break;
    }
    // Grid: the caption and the value label each get their own grid cell, but only when that
    // cell's row is 0 or more.
    if (b.captionCell.row >= 0)
        grid->addWidget(new QLabel(captionOf(b)), b.captionCell.row, b.captionCell.col);
    grid->addWidget(control, b.cell.row, b.cell.col, b.cell.rowSpan, b.cell.colSpan);
    if (b.labelCell.row >= 0)
        grid->addWidget(makeLabel(b.label), b.labelCell.row, b.labelCell.col);
}

void frmEditArr::build()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("SSTab1");

    // The frames, then every control of the table in its frame.
    QGroupBox* general = frame("General", "General");
    auto* generalGrid = new QGridLayout(general);
    QGroupBox* switches = frame("Switches", "Switches");
    auto* switchColumn = new QVBoxLayout(switches);
    QGroupBox* chord = frame("ChordST", "Chord Scanning Type");
    auto* chordColumn = new QVBoxLayout(chord);
    std::array<QGroupBox*, kTracks> tracks{};
    std::array<QGridLayout*, kTracks> trackGrids{};
    for (int t = 0; t < kTracks; ++t) {
        tracks[std::size_t(t)] = frame(kTrackFrames[t].name, kTrackFrames[t].caption);
        trackGrids[std::size_t(t)] = new QGridLayout(tracks[std::size_t(t)]);
    }
    QBoxLayout* row = nullptr;
    GridCell rowCell;
    int rowTrack = -1;
    for (const ControlBinding& b : EditorControlTable()) {
        // For example, two buttons with the same cell and track share one horizontal box. A next
        // binding in another cell, in another track or with another placement starts afresh, so
        // the boxes of different cells never mix.
        if (b.placement != Placement::InRow || !(b.cell == rowCell) || b.track != rowTrack)
            row = nullptr;
        rowCell = b.cell;
        rowTrack = b.track;
        switch (b.frame) {
        case EditorFrame::General: placeControl(generalGrid, b, row); break;
        // Switches and chord scanning stack their controls in one column and ignore the table's
        // cells. Each control there carries its own caption, as a check box does.
        case EditorFrame::Switches: switchColumn->addWidget(makeControl(b)); break;
        case EditorFrame::ChordScan: chordColumn->addWidget(makeControl(b)); break;
        // b.track indexes trackGrids, so a Track binding needs a track from 0 to kTracks - 1.
        case EditorFrame::Track: placeControl(trackGrids[std::size_t(b.track)], b, row); break;
        }
    }

    // First tab: general settings, switches, chord scanning, Drum, Percussion, Bass.
    auto* page1 = new QWidget;
    auto* page1Layout = new QGridLayout(page1);
    // Row 0 holds the general frame across columns 0 and 1, with switches and chord scanning
    // stacked in column 2. Row 1 holds Drum, Percussion and Bass in columns 0 to 2.
    page1Layout->addWidget(general, 0, 0, 1, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(switches);
    side->addWidget(chord);
    page1Layout->addLayout(side, 0, 2);
    for (int t = 0; t < kFirstTabTracks; ++t)
        page1Layout->addWidget(tracks[std::size_t(t)], 1, t);
    tabs_->addTab(page1, "General, Drum, Percussion, Bass");

    // Second tab: the accompaniment and keyboard tracks.
    auto* page2 = new QWidget;
    auto* page2Layout = new QHBoxLayout(page2);
    for (int t = kFirstTabTracks; t < kTracks; ++t)
        page2Layout->addWidget(tracks[std::size_t(t)]);
    tabs_->addTab(page2, "ACC1, ACC2, ACC3, KBD1, KBD2");

    // The controls keep their layout; the window scrolls over them when it is smaller.
    auto* content = new QWidget;
    content->setObjectName("EditorContent");
    (new QVBoxLayout(content))->addWidget(tabs_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("EditorScroll");
    // A resizable widget follows the viewport's size. When the viewport is smaller than the
    // content's minimum size, the area shows scroll bars instead of squeezing the controls.
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // buildUndo creates commUndo_ and commRedo_, so it must run before they are added to the
    // button row.
    buildUndo();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(commUndo_);
    buttons->addWidget(commRedo_);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(scroll_);
}

// The undo stack, its buttons and its keys.
void frmEditArr::buildUndo()
{
    undo_ = new QUndoStack(this);
    auto makeButton = [this](const char* name, TextId caption, void (QUndoStack::*run)()) {
        auto* b = new QPushButton(QString::fromStdString(app().notices.text(caption)), this);
        b->setObjectName(name);
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, run] {
            // While a scroll bar is held, its step is not on the stack until the release. Undo and
            // redo are ignored until then, and the keys are included because they click these same
            // buttons.
            if (!gestureBar_)
                (undo_->*run)();
        });
        return b;
    };
    commUndo_ = makeButton("CommUndo", TextId::Undo, &QUndoStack::undo);
    commRedo_ = makeButton("CommRedo", TextId::Redo, &QUndoStack::redo);
    // The buttons are enabled only when the stack can undo or redo, starting disabled for an empty
    // stack.
    connect(undo_, &QUndoStack::canUndoChanged, commUndo_, &QPushButton::setEnabled);
    connect(undo_, &QUndoStack::canRedoChanged, commRedo_, &QPushButton::setEnabled);
    // Undone back to where the stack started: the record is the one loaded or committed.
    connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (clean)
            state().flags.EditorChanged = false;
    });
    for (auto [keys, button] : {std::pair{kUndoKeys, commUndo_}, std::pair{kRedoKeys, commRedo_}}) {
        auto* shortcut = new QShortcut(keys, this);
        // The keys act whenever focus is anywhere inside the editor. eventFilter stops the line
        // edits from claiming them first.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
}

// The first size shows the whole editor when the frame's visible area allows it, and
// never more than that area.
void frmEditArr::fitFirstSize()
{
    QMdiSubWindow* sub = subWindow();
    if (!sub)
        return;
    // The title bar and borders are measured as the difference between the frame's size and this
    // widget's size.
    const QSize decoration = sub->size() - size();
    const int border = 2 * scroll_->frameWidth();
    // The whole editor is the content's preferred size, plus the scroll area's frame on both
    // sides, plus the frame's decoration.
    const QSize whole = scroll_->widget()->sizeHint() + QSize(border, border) + decoration;
    const QSize area = host().mdiArea()->viewport()->size();
    // boundedTo takes the smaller value in each dimension: a whole size of 900x700 in an area of
    // 800x600 gives 800x600. An empty area, one not yet laid out, leaves the whole size.
    sub->resize(area.isEmpty() ? whole : whole.boundedTo(area));
}

// ---------------------------------------------------------------- loading and filling

void frmEditArr::Form_Load()
{
    // The frame returns to the position stored for this tool window in the settings.
    const ToolWindowRecord& pos = app().settings.ToolWindows[ToolEditArr];
    placeFrame(pos.Left, pos.Top);
    ArrEditorState& s = state();
    s.flags.EditorOpen = true;
    s.flags.EditorChanged = false;
    s.EffectLevelsChanged = false;
    // This is the program box palette before any highlight. setHighlight rebuilds both states from
    // it, so it must be captured before the first highlight.
    normalBox_ = text(ProgramBox(0))->palette();
    // No box starts selected, so the updateAssignHook call that follows clears the program window
    // hook.
    s.SelectedProgramBox = kNoProgramBox;
    s.ProgramBoxSelected = false;
    updateAssignHook();
    image = std::string(1, char(KindEditArr));
    FillEditor();
    paintMuteSolo();
    host().updateMenus();
}

void frmEditArr::FillEditor()
{
    ArrEditorState& s = state();
    // With EditorFilling set, the handlers fired by setting the controls run without recording
    // steps.
    s.flags.EditorFilling = true;
    showView(DecodeEditRecord(app().names, s.edit), true);
    s.flags.EditorFilling = false;
    // The record just loaded becomes the baseline: no change is pending, a half-finished scroll
    // press is forgotten, and the stack is empty.
    s.flags.EditorChanged = false;
    gestureBar_ = nullptr;
    undo_->clear();
}

// Sets the controls to the view (the caller guards the handlers with EditorFilling). Unless
// whole, the program boxes are left alone and the name box only follows a different name.
void frmEditArr::showView(const EditorView& v, bool whole)
{
    QString typed = text(kNameBox)->text();
    // Trailing spaces are trimmed before comparing, so "Rock  " being typed matches the name
    // "Rock" and the box is not rewritten under the typing.
    while (typed.endsWith(' '))
        typed.chop(1);
    if (whole || typed != Latin1(v.name)) {
        setWindowTitle(Latin1(v.caption));
        text(kNameBox)->setText(Latin1(v.name));
    }
    text(kStyleBox)->setText(Latin1(v.style));
    for (const ControlBinding& b : EditorControlTable())
        showControl(v, b);
    // A partial show leaves the program and bank boxes alone. replayStep sets them itself when the
    // step touched one.
    if (!whole)
        return;
    for (int t = 0; t < kTracks; ++t) {
        const TrackView& tv = v.tracks[std::size_t(t)];
        text(ProgramBox(t))->setText(Latin1(tv.programName));
        text(BankBox(t))->setText(Latin1(tv.bankText));
    }
}

// Sets one control of the table to the view; an effect's level control is off with its effect.
void frmEditArr::showControl(const EditorView& v, const ControlBinding& b)
{
    const int value = ShownValue(v, b);
    switch (b.control) {
    case EditorControl::Combo1:
        // A negative value leaves the list's current entry as it is.
        if (value >= 0)
            combo(b.index)->setCurrentIndex(value);
        return;
    case EditorControl::Check1: check(b.index)->setChecked(value != 0); return;
    case EditorControl::VScroll1:
    case EditorControl::HScroll1: break;
    case EditorControl::Text1:
    case EditorControl::Command1: return;
    }
    QScrollBar* bar = b.control == EditorControl::VScroll1 ? vscroll(b.index) : hscroll(b.index);
    QLabel* valueLabel = label(b.label);
    if (b.encoding == Encoding::EffectLevel) {
        // kNotShown means the effect is off: the level bar is disabled, its label is hidden and
        // its value is left unchanged.
        const bool on = value != kNotShown;
        bar->setEnabled(on);
        valueLabel->setVisible(on);
        if (!on)
            return;
    }
    valueLabel->setText(Latin1(ShownLabel(v, b)));
    bar->setValue(value);
}

// ---------------------------------------------------------------- undo and redo

void frmEditArr::replayStep(const EditStep& step, bool redo)
{
    ArrEditorState& s = state();
    const ReplayOutcome r = ReplayStep(app().names, s, step, redo);
    // The previous EditorFilling value is restored rather than cleared. Setting it meanwhile keeps
    // the control changes made by showView from pushing new steps while a step is being undone or
    // redone.
    const bool filling = s.flags.EditorFilling;
    s.flags.EditorFilling = true;
    showView(r.view, false);
    if (r.programBox >= 0) {
        text(r.programBox)->setText(Latin1(r.boxTexts[0]));
        text(BankBox(ProgramBoxTrack(r.programBox)))->setText(Latin1(r.boxTexts[1]));
    }
    s.flags.EditorFilling = filling;
    // The messages go out after the controls show the replayed record. A split marker of 0 or more
    // is also announced to the other windows.
    send(r.messages);
    if (r.splitMarker >= 0)
        emit host().events().editorSplitChanged(r.splitMarker);
}

void frmEditArr::recorded(const std::function<void()>& handler, StepKind kind)
{
    // No separate step is made while filling, while a scroll press is open (the press pushes one
    // step on release), or while another recorded handler is running. For example, the level that
    // chooseListEntry sets on an effect type change runs HScroll1_Change with stepDepth_ at 1, so
    // the type and its level form one step.
    if (state().flags.EditorFilling || stepDepth_ > 0 || gestureBar_) {
        handler();
        return;
    }
    EditStep step;
    step.kind = kind;
    // Only the before snapshot is taken here. pushStep adds the after state once the handler has
    // run.
    step.before = state().edit;
    ++stepDepth_;
    handler();
    --stepDepth_;
    pushStep(std::move(step));
}

void frmEditArr::pushStep(EditStep step)
{
    step.after = state().edit;
    // A handler that left the record unchanged pushes nothing, so the stack never holds no-op
    // steps.
    if (!step.empty())
        undo_->push(new EditorCommand(*this, std::move(step)));
}

// A press on a scroll bar (arrow, track or thumb) up to its release is one step.
void frmEditArr::scrollGesture(QScrollBar* bar, QEvent* event)
{
    // A left or middle press starts a gesture only when none is open and the editor is not
    // filling. Every value change during it then runs unrecorded.
    if (event->type() == QEvent::MouseButtonPress && !gestureBar_ && isMouseGestureButton(event)
        && !state().flags.EditorFilling) {
        gestureBar_ = bar;
        gestureBefore_ = state().edit;
    } else if (event->type() == QEvent::MouseButtonRelease && gestureBar_ == bar && isMouseGestureButton(event)) {
        gestureBar_ = nullptr;
        EditStep step;
        step.before = gestureBefore_;
        pushStep(std::move(step));
    }
}

// ---------------------------------------------------------------- handlers

void frmEditArr::send(const std::vector<ParamChange>& changes)
{
    // Nothing is sent for an empty list of changes or while the editor is not live.
    if (changes.empty() || !live())
        return;
    SysExLink link = MakeSysExLink(host());
    SendChanges(link, changes);
}

bool frmEditArr::live()
{
    ArrEditorState& s = state();
    if (EditorLive(s, app().midi))
        return true;
    // When the editor is offline and the notice is owed, OfflineNoticeShown is set before
    // notifying.
    if (EditorOwesOfflineNotice(s, app().midi)) {
        s.OfflineNoticeShown = true;
        app().notices.Notify(kNoticeTitle, app().notices.text(TextId::EditsNotSent));
    }
    return false;
}

void frmEditArr::apply(const EditorOutcome& out)
{
    if (!out.handled)
        return;
    // A cleared program box loses its highlight, and the assignment hook is then recomputed.
    if (out.clearedBox >= 0)
        restoreHighlight(out.clearedBox);
    // The label is written only when the outcome names one, with out.label at 0 or more, and
    // carries a non-empty text.
    if (QLabel* l = out.label >= 0 && out.labelText.size() ? label(out.label) : nullptr)
        l->setText(Latin1(out.labelText));
    send(out.messages);
    if (out.splitMarker >= 0)
        emit host().events().editorSplitChanged(out.splitMarker);
}

void frmEditArr::Combo1_Click(int i, int listIndex)
{
    recorded([&] { chooseListEntry(i, listIndex); });
}

void frmEditArr::chooseListEntry(int i, int listIndex)
{
    const EditorOutcome out = ComboClick(state(), app().settings.EffectLevelDefaults, i, listIndex);
    apply(out);
    // Only an effect type change carries an effect index of 0 or more; every other list returns
    // here.
    if (!out.handled || out.effect < 0)
        return;
    // Effect type: the level control follows, proposing the type's remembered level.
    QScrollBar* level = hscroll(kFxLevelScroll[out.effect]);
    QLabel* levelLabel = label(kFxLevelLabel[out.effect]);
    if (!out.levelEnabled) {
        level->setEnabled(false);
        levelLabel->setVisible(false);
        return;
    }
    level->setEnabled(true);
    levelLabel->setVisible(true);
    // The level bar's setValue runs HScroll1_Change inside this recorded handler, so the proposed
    // level joins the type change's step.
    level->setValue(out.proposedLevel);
    levelLabel->setText(Latin1(out.labelText));
}

void frmEditArr::Combo1_Change(int i, const QString& typed)
{
    const int found = FindComboEntry(i, typed.toLatin1().toStdString());
    // A typed text matching an entry selects it. The index change then runs Combo1_Click, which
    // records the step. Text with no match changes nothing.
    if (found >= 0)
        combo(i)->setCurrentIndex(found);
}

void frmEditArr::VScroll1_Change(int i, int value)
{
    recorded([&] {
        apply(ScrollChange(state(), app().settings.EffectLevelDefaults, EditorControl::VScroll1, i, value));
    });
}

void frmEditArr::HScroll1_Change(int i, int value)
{
    const ControlBinding* b = FindBinding(EditorControl::HScroll1, i);
    const int effect = b ? EffectOf(*b) : -1;
    // typeIndex is the current type of the effect whose level this bar sets, or -1 when the bar is
    // no effect level.
    const int typeIndex = effect >= 0 ? combo(kFxTypeCombo[effect])->currentIndex() : -1;
    recorded([&] {
        apply(ScrollChange(state(), app().settings.EffectLevelDefaults, EditorControl::HScroll1, i, value, typeIndex));
    });
}

void frmEditArr::Check1_Click(int i)
{
    recorded([&] { apply(CheckClick(state(), i, check(i)->isChecked())); });
}

void frmEditArr::Command1_Click(int i)
{
    // Mute and solo are not wrapped in recorded, so they never make an undo step. The buttons are
    // repainted before the outcome is applied.
    const EditorOutcome out = MuteSoloClick(state(), i);
    paintMuteSolo();
    apply(out);
}

void frmEditArr::paintMuteSolo()
{
    const auto& ms = state().MuteSoloState;
    for (int i = 0; i < kMuteSoloButtons; ++i) {
        QPushButton* b = command(i);
        QPalette p = QApplication::palette(b);
        if (ms[std::size_t(i)] == 1)
            p.setColor(QPalette::Button, IsSoloButton(i) ? soloColour() : muteColour());
        b->setPalette(p);
    }
}

void frmEditArr::setHighlight(int box, bool on)
{
    QLineEdit* t = text(box);
    if (!t)
        return;
    if (!on) {
        t->setPalette(normalBox_);
        return;
    }
    // The highlight starts from the normal palette, so only the base and text colours differ from
    // an unselected box.
    QPalette p = normalBox_;
    p.setColor(QPalette::Base, highlightColour());
    p.setColor(QPalette::Text, Qt::black);
    t->setPalette(p);
}

void frmEditArr::restoreHighlight(int box)
{
    setHighlight(box, false);
    updateAssignHook();
}

void frmEditArr::Text1_Click(int i)
{
    // ProgramBoxClick names the box to restore and the box to highlight, each -1 when there is
    // none.
    const HighlightChange h = ProgramBoxClick(state(), i);
    if (h.restore >= 0)
        setHighlight(h.restore, false);
    if (h.highlight >= 0)
        setHighlight(h.highlight, true);
    updateAssignHook();
}

void frmEditArr::Text1_KeyUp()
{
    // StepKind::Name gives the step id 1, so consecutive edits of the name merge into one undo
    // step.
    recorded(
        [&] {
            const std::string caption = NameTyped(state(), text(kNameBox)->text().toLatin1().toStdString());
            setWindowTitle(Latin1(caption));
        },
        StepKind::Name);
}

bool frmEditArr::eventFilter(QObject* watched, QEvent* event)
{
    // The editor's undo keys win over the undo of the name box and the lists' edit fields.
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
        if (keys == kUndoKeys || keys == kRedoKeys) {
            // Ignoring the override and consuming it keeps the line edit from taking the keys, so
            // the editor's QShortcut fires instead.
            event->ignore();
            return true;
        }
    }
    // Every watched scroll bar, vertical or horizontal, passes its mouse events to the gesture
    // tracking.
    if (auto* bar = qobject_cast<QScrollBar*>(watched))
        scrollGesture(bar, event);
    // The watched object is looked up among the text boxes; at most one matches, hence the break
    // after it.
    for (const auto& [i, box] : text_) {
        if (box != watched)
            continue;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn: Text1_Click(i); break;
        case QEvent::FocusOut:
            // The name box is not tracked as a program box: leaving it restores its colours.
            if (i == kNameBox)
                setHighlight(kNameBox, false);
            break;
        default: break;
        }
        break;
    }
    // Apart from the undo keys, every event still reaches its widget.
    return ChildWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- program assignment

// While a program box is highlighted, a click in a program window assigns its program.
void frmEditArr::updateAssignHook()
{
    MdiHost& main = host();
    // The hook captures this window. It is installed only while a box is selected, and unload
    // calls updateAssignHook so the hook can be removed when the window goes.
    if (state().ProgramBoxSelected && state().SelectedProgramBox != kNoProgramBox)
        main.events().assignProgram = [this](int index, const std::string& window) { AssignProgram(index, window); };
    else
        main.events().assignProgram = nullptr;
}

void frmEditArr::AssignProgram(int index, const std::string& window)
{
    ArrEditorState& s = state();
    // The selection is checked again, so a program picked after the selection has changed assigns
    // nothing.
    if (!s.ProgramBoxSelected || !IsProgramBox(s.SelectedProgramBox))
        return;
    const int box = s.SelectedProgramBox;
    SysExLink link = MakeSysExLink(host());
    EditStep step;
    step.kind = StepKind::Program;
    step.before = s.edit;
    step.programBox = box;
    QLineEdit* bankBox = text(BankBox(ProgramBoxTrack(box)));
    // The box texts are kept with the record so that undo and redo can restore the program and
    // bank boxes too.
    step.boxBefore = {text(box)->text().toLatin1().toStdString(), bankBox->text().toLatin1().toStdString()};
    // The sending link is passed only while live; otherwise nullptr is passed. When nothing is
    // assigned, the boxes, the flag and the stack stay untouched.
    const auto assigned = AssignProgramToEditor(live() ? &link : nullptr, app().names, s.edit, box, index, window);
    if (!assigned)
        return;
    text(box)->setText(Latin1(assigned->name));
    bankBox->setText(Latin1(assigned->bankText));
    s.flags.EditorChanged = true;
    // The step is pushed directly, not through recorded, because it also carries the box texts
    // before and after.
    step.boxAfter = {assigned->name, assigned->bankText};
    pushStep(std::move(step));
}

// ---------------------------------------------------------------- commit and closing

ArrWindowBase* frmEditArr::sourceWindow() const
{
    const EditRecord& edit = state().edit;
    for (ArrWindowBase* window : host().windows().allOf<ArrWindowBase>()) {
        const int kind = window->kind();
        if (kind != edit.kind())
            continue;
        // An A or B arrangement window of the record's kind is the source. A user arrangement
        // window is the source only when its slot matches the record's slot.
        if (kind == KindArrA || kind == KindArrB)
            return window;
        if (kind == KindArrUser && window->slot() == edit.slot())
            return window;
    }
    return nullptr;
}

bool frmEditArr::Commit()
{
    ArrEditorState& s = state();
    ArrWindowBase* source = sourceWindow();
    const CommitResult r =
        source ? source->updateRecord(s.edit, s.flags) : CommitEditRecord(s.edit, s.flags, nullptr, app().notices);
    // A read-only target keeps the undo history and reports failure. Any other result empties the
    // stack, making the committed record the new baseline.
    if (r.result == CommitResult::ReadOnly)
        return false;
    undo_->clear();
    return true;
}

bool frmEditArr::AskCommit()
{
    ArrEditorState& s = state();
    if (!s.flags.EditorChanged)
        return true;
    // The cancel flag is cleared first and set again only when the close does not go ahead.
    s.EditorCloseCancelled = false;
    const int answer = app().notices.AskYesNoCancel(kCommitQuestion, windowTitle().toLatin1().toStdString());
    // A Yes whose commit fails falls through like Cancel: the window stays open and
    // EditorCloseCancelled is set.
    if (answer == AnswerYes && Commit())
        return true;
    if (answer == AnswerNo) {
        s.flags.EditorChanged = false;
        s.flags.EditNameChanged = false;
        undo_->clear();
        return true;
    }
    s.EditorCloseCancelled = true;
    return false;
}

// The veto covers the next close only: queryUnload consumes it and returns false once.
void frmEditArr::vetoNextClose() { closeVetoed_ = true; }

bool frmEditArr::queryUnload()
{
    if (closeVetoed_) {
        closeVetoed_ = false;
        return false;
    }
    if (!state().flags.EditorChanged) {
        // With nothing to commit, the close goes ahead and any highlighted program box gets its
        // normal colours back.
        restoreHighlight(ClearProgramHighlight(state()));
        return true;
    }
    return AskCommit();
}

void frmEditArr::unload()
{
    ArrEditorState& s = state();
    if (int box = ClearProgramHighlight(s); box >= 0)
        setHighlight(box, false);
    // updateAssignHook reads the selection again after the highlight is cleared, so it can remove
    // the hook that points at this window.
    updateAssignHook();
    s.EditorCloseCancelled = false;
    s.flags.EditorOpen = false;
    StoreToolPosition(*this, ToolEditArr);
    // Closed in front: the window of the edited arrangement takes the front again once the
    // frame has gone (the frame itself would activate the next window in its order).
    ArrWindowBase* source = sourceWindow();
    const bool inFront = subWindow() && host().mdiArea()->activeSubWindow() == subWindow();
    // Only when this editor was the active frame, its source window is still open with a frame,
    // and the application is not closing. The zero-delay timer runs after the frame's own
    // activation of the next window, and the QPointer skips the activation if the source frame has
    // gone by then.
    if (inFront && source && !source->unloaded() && source->subWindow() && !app().registry.Closing)
        QTimer::singleShot(0, source, [area = host().mdiArea(), sub = QPointer<QMdiSubWindow>(source->subWindow())] {
            if (sub)
                area->setActiveSubWindow(sub);
        });
}

} // namespace kelvora
