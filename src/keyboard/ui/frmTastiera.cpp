/*
 * Builds the keyboard tool window and keeps it a thin shell around KeyboardCore. Each user event
 * from the channel list, check boxes, command buttons, scroll bars or the keys of the KeyboardView
 * goes through run(), which calls one core handler and then has refresh() copy the core's whole
 * state back into the widgets. Events are dropped until load() has run Form_Load, and again after
 * unload(). refresh() blocks each control's signals while setting it, so values written from the
 * core never come back as user events. The window also implements KeyboardOutput: the core's short
 * MIDI messages, SysEx parameter changes and mode switches go out through the application's MIDI
 * layer and this window's SysEx link, while placeCaptions() lines the octave captions and split
 * marker up with the laid-out keys.
 */
#include "keyboard/ui/frmTastiera.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "session/Registry.h"
#include "session/App.h"
#include "uikit/ButtonTable.h"
#include "uikit/MdiHost.h"
#include "uikit/ToolWindow.h"
#include "uikit/UpScrollBar.h"
#include "midi/DeviceLayer.h"
#include "uikit/MidiLink.h"

namespace kelvora {

using namespace keyboard;

namespace {

// Default size handed to OpenToolWindow when the keyboard window is opened.
constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 480;
constexpr int kCaptionHeight = 15;      // octave captions, with the split marker below them
constexpr int kMarkerHeight = 10;
// The strip holds the 15-pixel caption row, the 10-pixel marker below it and one spare pixel: 26
// pixels in all.
constexpr int kCaptionStripHeight = kCaptionHeight + kMarkerHeight + 1;
constexpr int kMarkerWidth = 10;
// One list row per MIDI channel, shown as 1 to 16, so row r stands for channel r+1.
constexpr int kChannels = 16;
// Indexes into label1_ for the three fixed labels; the lower indexes of label1_ hold the octave
// captions that placeCaptions positions.
constexpr int kChannelLabel = 6, kNoteLabel = 7, kSplitLabel = 8;

// The split marker: a small red triangle pointing down at the split key.
class SplitMarker : public QWidget {
public:
    explicit SplitMarker(QWidget* parent) : QWidget(parent) { setObjectName("Picture1"); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Red while the split applies, grey once refresh() disables the marker because the core's
        // splitEnabled is false.
        p.setBrush(isEnabled() ? QColor(200, 0, 0) : QColor(150, 150, 150));
        // Vertices at the top-left and top-right corners and the middle of the bottom edge, so the
        // tip points down at the key below; the triangle fills whatever geometry placeCaptions
        // gives the widget.
        const QPointF tri[3] = {{0, 0}, {double(width()), 0}, {width() / 2.0, double(height())}};
        p.drawPolygon(tri, 3);
    }
};

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, Qt::Alignment align = Qt::AlignCenter)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(align);
    return label;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The check boxes and the command column, in building order.
enum Check { ClickKey, HoldNote };
// One check box: its object name, its caption and the KeyboardCore handler that is called with the
// new checked state.
struct CheckRow {
    const char* name;
    const char* caption;
    void (KeyboardCore::*click)(bool);
};
// The order must match the Check enum, since refresh() indexes checks_ with ClickKey and HoldNote;
// buildControls asserts only that the counts agree.
constexpr CheckRow kCheckRows[] = {
    {"CheckClickKey", "Click Key", &KeyboardCore::CheckClickKey_Click},
    {"CheckHoldNote", "Hold Note", &KeyboardCore::CheckHoldNote_Click},
};

// Indexes into commands_ in the order of kCommandRows; refresh() uses HoldChord to enable or
// disable that button.
enum Command { HoldChord, AllNoteOff, ArrPlay, SongPlay, Chiudi };
// The last row has no caption or core handler here; connectControls hands ConnectButtons a second
// callback, which closes the window.
constexpr ButtonRow<KeyboardCore> kCommandRows[] = {
    {"CommHoldChord", "Hold Chord", &KeyboardCore::CommHoldChord_Click},
    {"CommAllNoteOff", "All Notes Off", &KeyboardCore::CommAllNoteOff_Click},
    {"CommArrPlay", "&ARR PLAY", &KeyboardCore::CommArrPlay_Click},
    {"CommSongPlay", "&SONG PLAY", &KeyboardCore::CommSongPlay_Click},
    {"CommChiudi", nullptr, nullptr},
};

} // namespace

// ---- opening ----

frmTastiera* frmTastiera::open(MdiHost& main)
{
    // Passes the ToolKeyboard slot and the default 900 by 480 size to the shared tool-window
    // helper.
    return OpenToolWindow<frmTastiera>(main, ToolKeyboard, kWindowWidth, kWindowHeight);
}

// ---- building ----

frmTastiera::frmTastiera(MdiHost& main)
    : ChildWindow(main, Family::Tool, "frmTastiera"),
      link_(MakeSysExLink(main)),
      settings_(main.app.settings.Keyboard)
{
    // The split point follows the arrangement editor even while the window is unloaded: showSplit
    // always updates the core, but it redraws only once the window is loaded.
    connect(&main.events(), &WindowEvents::editorSplitChanged, this, &frmTastiera::showSplit);
    image = std::string(1, char(KindKeyboard));
    setWindowTitle(qs(main.app.notices.text(TextId::Keyboard)));
    // Mouse tracking lets moves without a pressed button reach mouseMoveEvent, which then reports
    // the pointer as off the keys.
    setMouseTracking(true);
    // The core is created before buildControls because placeCaptions reads core_ during layout,
    // and it takes this window as its output. link_ and settings_ are declared before core_, so
    // both are ready when the core is built.
    core_ = std::make_unique<KeyboardCore>(static_cast<KeyboardOutput&>(*this), settings_);
    buildControls();
    // Connections are made only after every control exists; signals raised while building are
    // ignored in any case, because loaded_ is still false.
    connectControls();
}

frmTastiera::~frmTastiera() = default;

void frmTastiera::buildControls()
{
    // The arrays are indexed in step with kCheckRows and kCommandRows, so their sizes must agree.
    static_assert(std::tuple_size_v<decltype(checks_)> == std::size(kCheckRows));
    static_assert(std::tuple_size_v<decltype(commands_)> == std::size(kCommandRows));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);

    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);

    // Channel, note, play modes and commands.
    auto* left = new QVBoxLayout;
    top->addLayout(left);
    label1_[kChannelLabel] = makeLabel(this, "Label1_6", "MIDI Channel", Qt::AlignLeft);
    left->addWidget(label1_[kChannelLabel]);
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    for (int c = 1; c <= kChannels; ++c)
        list1_->addItem(QString::number(c));
    list1_->setFixedSize(60, 80);
    left->addWidget(list1_);
    label1_[kNoteLabel] = makeLabel(this, "Label1_7", "Note (Number)", Qt::AlignLeft);
    left->addWidget(label1_[kNoteLabel]);
    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    // Read-only: the note text is written only by refresh(), from the core's Text1.
    text1_->setReadOnly(true);
    text1_->setFixedWidth(120);
    left->addWidget(text1_);
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        checks_[i] = new QCheckBox(kCheckRows[i].caption, this);
        checks_[i]->setObjectName(kCheckRows[i].name);
        left->addWidget(checks_[i]);
    }
    left->addStretch(1);

    auto* commands = new QVBoxLayout;
    top->addLayout(commands);
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        commands_[i] = MakeButton(this, kCommandRows[i], host().app.notices);
        commands->addWidget(commands_[i]);
    }
    commands->addStretch(1);

    // The eleven sliders: caption, top mark, bar, bottom mark, value.
    auto* sliders = new QGridLayout;
    sliders->setHorizontalSpacing(2);
    sliders->setVerticalSpacing(1);
    top->addLayout(sliders, 1);
    // Each slider fills one grid column with five rows: caption, top mark, bar, bottom mark, and
    // the sunken value panel that refresh() writes.
    for (int i = 0; i < kSliders; ++i) {
        const auto n = QString::number(i);
        label2_[i] = makeLabel(this, "Label2_" + n, kSliderTable[std::size_t(i)].caption);
        label4_[i] = makeLabel(this, "Label4_" + n, qs(sliderTopMark(i)));
        vscroll_[i] = new UpScrollBar(this);   // 127 at the top
        vscroll_[i]->setObjectName("VScroll_" + n);
        vscroll_[i]->setRange(0, kSliderMax);
        vscroll_[i]->setPageStep(kSliderPageStep);
        vscroll_[i]->setSingleStep(1);
        vscroll_[i]->setMinimumHeight(80);
        label5_[i] = makeLabel(this, "Label5_" + n, qs(sliderBottomMark(i)));
        label3_[i] = makeLabel(this, "Label3_" + n, "");
        label3_[i]->setFrameShape(QFrame::Panel);
        label3_[i]->setFrameShadow(QFrame::Sunken);
        label3_[i]->setMinimumWidth(30);
        sliders->addWidget(label2_[i], 0, i);
        sliders->addWidget(label4_[i], 1, i);
        sliders->addWidget(vscroll_[i], 2, i, Qt::AlignHCenter);
        sliders->addWidget(label5_[i], 3, i);
        sliders->addWidget(label3_[i], 4, i);
    }
    // Only the bar row grows, so extra height lengthens the scroll bars and not the labels.
    sliders->setRowStretch(2, 1);

    // Split point.
    auto* frame = new QFrame(this);
    frame->setObjectName("Picture2");
    frame->setFrameShape(QFrame::StyledPanel);
    picture2_ = frame;
    auto* split = new QVBoxLayout(frame);
    label1_[kSplitLabel] = makeLabel(frame, "Label1_8", "Split Point");
    split->addWidget(label1_[kSplitLabel]);
    vscroll1_ = new UpScrollBar(frame);              // 96 at the top
    vscroll1_->setObjectName("VScroll1");
    // The split scroll bar's value is a note; placeCaptions subtracts the core's octaveBase from
    // it to find the key under the marker.
    vscroll1_->setRange(kSplitLowest, kSplitHighest);
    vscroll1_->setPageStep(kSliderPageStep);
    split->addWidget(vscroll1_, 1, Qt::AlignHCenter);
    text3_ = new QLineEdit(frame);
    text3_->setObjectName("Text3");
    text3_->setReadOnly(true);
    text3_->setFixedWidth(50);
    split->addWidget(text3_, 0, Qt::AlignHCenter);
    top->addWidget(frame);

    // Octave position, captions with the split marker, keys.
    hscroll1_ = new QScrollBar(Qt::Horizontal, this);
    hscroll1_->setObjectName("HScroll1");
    // One value per octave position; a page click moves a single step.
    hscroll1_->setRange(0, kOctavePositions - 1);
    hscroll1_->setPageStep(1);
    root->addWidget(hscroll1_);

    // The strip has no layout: placeCaptions places its labels and marker by hand, so that they
    // line up with keys whose geometry only KeyboardView knows.
    captionStrip_ = new QWidget(this);
    captionStrip_->setObjectName("CaptionStrip");
    captionStrip_->setFixedHeight(kCaptionStripHeight);
    for (int i = 0; i < kOctaveCaptions; ++i)
        label1_[i] = makeLabel(captionStrip_, "Label1_" + QString::number(i), "", Qt::AlignLeft | Qt::AlignVCenter);
    picture1_ = new SplitMarker(captionStrip_);
    root->addWidget(captionStrip_);

    view_ = new KeyboardView(this);
    // Key presses, releases and hovers come back through this window's KeyboardHandler methods,
    // which pass them to the core through run().
    view_->setHandler(this);
    root->addWidget(view_, 1);
}

void frmTastiera::connectControls()
{
    // A click that leaves no current row, or a current row that is not selected, is not forwarded
    // to the core.
    onListClick(list1_, [this] {
        if (const int row = list1_->currentRow(); row >= 0 && list1_->currentItem()->isSelected())
            run([&] { core_->List1_Click(row); });
    });
    // Only clicks of the user reach the core; values the core sets are mirrored.
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        const auto click = kCheckRows[i].click;
        // clicked is emitted for user clicks but not for setChecked, so refresh() writing the
        // state does not reach the core; the pointer-to-member picks the row's handler.
        connect(checks_[i], &QCheckBox::clicked, this, [this, click](bool on) { run([&] { (*core_.*click)(on); }); });
    }
    ConnectButtons(this, commands_, kCommandRows, [this](auto click) { run([&] { (*core_.*click)(); }); },
                   [this] { closeWindow(); });
    // valueChanged also fires on setValue, which is why refresh() blocks each scroll bar's signals
    // before writing it.
    connect(hscroll1_, &QScrollBar::valueChanged, this, [this](int v) { run([&] { core_->HScroll1_Change(v); }); });
    connect(vscroll1_, &QScrollBar::valueChanged, this, [this](int v) { run([&] { core_->VScroll1_Change(v); }); });
    for (int i = 0; i < kSliders; ++i)
        connect(vscroll_[i], &QScrollBar::valueChanged, this, [this, i](int v) { run([&] { core_->VScroll_Change(i, v); }); });
    // The view lays its keys out again when resized, so the captions and marker are moved each
    // time it does.
    connect(view_, &KeyboardView::layoutChanged, this, [this] { placeCaptions(); });
}

template <typename F> void frmTastiera::run(F&& handler)
{
    // Events that arrive before load() or after unload() are dropped, with no core call and no
    // redraw.
    if (!loaded_)
        return;
    handler();
    refresh();
}

// ---- lifecycle ----

void frmTastiera::load()
{
    // Form_Load runs before loaded_ is set, so any signal it causes is ignored; the single refresh
    // afterwards shows its result.
    core_->Form_Load();
    loaded_ = true;
    refresh();
}

void frmTastiera::unload()
{
    if (loaded_) {
        // The core's unload step runs only for a window that was loaded; the window position is
        // stored in either case.
        core_->Form_QueryUnload();
    }
    loaded_ = false;
    StoreToolPosition(*this, ToolKeyboard);
}

void frmTastiera::showSplit(int note)
{
    core_->SplitFromEditor(note);
    if (loaded_)
        refresh();
}

// ---- showing the core's state ----

void frmTastiera::refresh()
{
    const KeyboardCore& c = *core_;
    {
        // Each blocker lives only for its own block, so a control's signals come back on as soon
        // as it has been set.
        const QSignalBlocker b(list1_);
        list1_->setCurrentRow(c.List1);
    }
    {
        const QSignalBlocker b1(checks_[ClickKey]), b2(checks_[HoldNote]);
        checks_[ClickKey]->setChecked(c.CheckClickKey);
        checks_[HoldNote]->setChecked(c.CheckHoldNote);
        // The core can disable Hold Note while leaving its checked state as it is.
        checks_[HoldNote]->setEnabled(c.CheckHoldNoteEnabled);
    }
    commands_[HoldChord]->setEnabled(c.CommHoldChordEnabled);
    {
        const QSignalBlocker b(hscroll1_);
        hscroll1_->setValue(c.HScroll1);
    }
    for (int i = 0; i < kSliders; ++i) {
        const QSignalBlocker b(vscroll_[i]);
        vscroll_[i]->setValue(c.VScroll[std::size_t(i)]);
        label3_[i]->setText(qs(c.Label3[std::size_t(i)]));
    }
    {
        const QSignalBlocker b(vscroll1_);
        vscroll1_->setValue(c.VScroll1);
    }
    text3_->setText(qs(c.Text3));
    // The split controls and the marker are enabled together from one core flag; a disabled marker
    // draws grey.
    for (QWidget* w : {static_cast<QWidget*>(vscroll1_), static_cast<QWidget*>(text3_), picture1_, picture2_,
                       static_cast<QWidget*>(label1_[kSplitLabel])})
        w->setEnabled(c.splitEnabled);
    text1_->setText(qs(c.Text1));
    for (int i = 0; i < kOctaveCaptions; ++i)
        label1_[i]->setText(qs(c.Label1[std::size_t(i)]));
    for (int k = 0; k < kKeys; ++k)
        view_->setMarked(k, c.marked[std::size_t(k)]);
    // Called last, because a new VScroll1 or octaveBase may have moved the split key.
    placeCaptions();
}

void frmTastiera::placeCaptions()
{
    // Guards against calls made before buildControls has created the strip and the view.
    if (!captionStrip_ || !view_)
        return;
    // Only the x part is used: key x positions are converted from view to strip coordinates, while
    // the labels and marker sit at fixed heights inside the strip.
    const QPoint offset = view_->mapTo(this, QPoint(0, 0)) - captionStrip_->mapTo(this, QPoint(0, 0));
    for (int i = 0; i < kOctaveCaptions; ++i) {
        // Caption i goes over key i*12, the first key of its octave: for i = 2 that is key 24, and
        // the label starts 2 pixels inside that key and is 40 wide.
        const QRect key = view_->keyGeometry(i * 12).translated(offset.x(), 0);
        label1_[i]->setGeometry(key.x() + 2, 0, 40, kCaptionHeight);
    }
    // The marker sits above the key that plays the split note at the current octave.
    const int key = core_->VScroll1 - core_->octaveBase;
    picture1_->setVisible(key >= 0 && key < kKeys);
    if (key >= 0 && key < kKeys) {
        const QRect r = view_->keyGeometry(key).translated(offset.x(), 0);
        // Centred on the key, 5 pixels either side of its middle, just under the caption row.
        picture1_->setGeometry(r.center().x() - kMarkerWidth / 2, kCaptionHeight, kMarkerWidth, kMarkerHeight);
    }
}

void frmTastiera::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    placeCaptions();
}

// ---- pointer ----

void frmTastiera::mouseMoveEvent(QMouseEvent* event)
{
    // A move with no button held that reaches the window itself, rather than a key widget, tells
    // the core the pointer has left the keys.
    if (event->buttons() == Qt::NoButton)
        pointerOffKeys();
    ChildWindow::mouseMoveEvent(event);
}

void frmTastiera::keyPressed(int key) { run([&] { core_->Key_MouseDown(key); }); }
void frmTastiera::keyReleased(int key) { run([&] { core_->Key_MouseUp(key); }); }
void frmTastiera::keyHovered(int key, int y) { run([&] { core_->Key_MouseMove(key, y); }); }
void frmTastiera::pointerOffKeys() { run([&] { core_->Form_MouseMove(); }); }

// ---- output ----

void frmTastiera::sendShort(uint32_t packed)
{
    KelvoraApp& app = host().app;
    // Short messages go out through the application's MIDI layer, together with its driver and
    // notices.
    SendShortMsg(app.midi, app.driver, app.notices, packed);
}

void frmTastiera::trace(const std::string& message)
{
    host().app.TraceMessage(message);
}

// Parameter changes go out as SysEx over the link that the constructor made for this window.
void frmTastiera::paramChange(int parameter, int value) { SysExParamChange(link_, parameter, value, 0); }

void frmTastiera::modeArrPlay() { ModeArrPlay(link_); }

void frmTastiera::modeSongPlay() { ModeSongPlay(link_); }

// Read from the application's MIDI state each time the core asks.
int frmTastiera::instrumentMode() const { return host().app.midi.InstrumentMode; }

} // namespace kelvora
