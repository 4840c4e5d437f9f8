/*
 * Builds the Qt window for the global parameters as an MDI tool window: a tab widget holding the
 * tune, scale, pedal, curve, damper and channel controls and the user scale bars, beside a list of
 * the nine setups and the GLOBAL and Close buttons. The window owns a copy of the settings' table,
 * hands it to a GlobalParamForm and serves as that form's GlobalParamOutput, sending through its
 * system-exclusive link. Every widget signal passes through run. run does nothing before load or
 * after unload; otherwise it calls the form handler, copies the table back into the settings and
 * redraws the widgets from the form with their signals blocked.
 */
#include "globalparams/ui/frmGlobalParam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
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

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 400;
// Range of every tune bar, matching the -50..50 the form clamps to.
constexpr int kTuneRange = 50;
constexpr int kChannelCombo = 9;

QString qs(const std::string& s) { return QString::fromStdString(s); }

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // An empty name leaves the label without an object name, as for the fixed scale captions.
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QScrollBar* makeTuneBar(QWidget* parent, const QString& name)
{
    auto* bar = new UpScrollBar(parent);   // +50 at the top
    bar->setObjectName(name);
    bar->setRange(-kTuneRange, kTuneRange);
    // One page click moves the value by 10.
    bar->setPageStep(10);
    bar->setTracking(false);            // Change when released, Scroll while dragged
    bar->setMinimumHeight(120);
    return bar;
}

// The push buttons, in the order of buttons_.
enum Button { ResetMT, ResetUS, Global, Close };
// Rows follow the Button enum, which indexes buttons_. The Close row has no form member; its click
// goes to the closeWindow callback passed in connectControls.
constexpr ButtonRow<GlobalParamForm> kButtonRows[] = {
    {"CommResetMT", "Reset", &GlobalParamForm::CommResetMT},
    {"CommResetUS", "Reset", &GlobalParamForm::CommResetUS},
    {"CommGlobal", "GLOBAL", &GlobalParamForm::CommGlobal},
    {"CommClose", nullptr, nullptr},
};

// What each Combo1 box lists, by index.
enum class Entries { KeyTranspose, Curve, ScaleType, ScaleKey, Pedal, Channel };
// Both scale pairs share the type and key lists, and combos 1 and 2 both list curves.
constexpr Entries kComboEntries[] = {
    Entries::KeyTranspose, Entries::Curve, Entries::Curve, Entries::ScaleType, Entries::ScaleKey,
    Entries::ScaleType, Entries::ScaleKey, Entries::Pedal, Entries::Pedal, Entries::Channel,
};
// Keeps exactly one list kind for each Combo1 index 0..9.
static_assert(std::size(kComboEntries) == kChannelCombo + 1);

template <typename List> QStringList toStrings(const List& list)
{
    QStringList out;
    for (const auto& e : list)
        out << QString::fromStdString(std::string(e));
    return out;
}

QStringList entries(Entries kind)
{
    switch (kind) {
    case Entries::KeyTranspose: return toStrings(keyTransposeEntries());
    case Entries::Curve: return toStrings(curveEntries());
    case Entries::ScaleType: return toStrings(kScaleTypes);
    case Entries::ScaleKey: return toStrings(kScaleKeys);
    case Entries::Pedal: return toStrings(kPedalFunctions);
    case Entries::Channel: return toStrings(channelEntries());
    }
    // Reached only for a value outside the enum; it gives no entries.
    return {};
}

// The frames of the first tab beside "Master Tune", in building order: title, shape, cell of
// the tab's grid, the Combo1 boxes they hold and the captions before them (Captioned).
enum class Frame { Single, Pair, Captioned, Polarity };
struct FrameRow {
    const char* title;
    Frame shape;
    int row, column;
    std::array<int, 2> combos;
    std::array<const char*, 2> captions;
};
constexpr FrameRow kFrames[] = {
    {"Key Transpose", Frame::Single, 0, 1, {0, -1}, {}},
    {"Main Scale", Frame::Pair, 0, 2, {3, 4}, {}},
    {"Sub Scale", Frame::Pair, 1, 2, {5, 6}, {}},
    {"Assignable Pedal", Frame::Captioned, 2, 2, {7, 8}, {"1", "2"}},
    {"Curve", Frame::Captioned, 1, 1, {1, 2}, {"Velocity", "After Touch"}},
    {"Damper Polarity", Frame::Polarity, 2, 1, {-1, -1}, {}},
    {"Global Channel", Frame::Single, 3, 1, {kChannelCombo, -1}, {}},
};

// One frame of the first tab around its boxes of combos (the damper frame makes the options).
QGroupBox* buildFrame(QWidget* tab, const FrameRow& f, const std::array<QComboBox*, kChannelCombo + 1>& combo1,
                      QRadioButton*& option1, QRadioButton*& option2)
{
    auto* box = new QGroupBox(f.title, tab);
    // A slot of -1 is never read: Single reads only slot 0 and Polarity reads none.
    auto combo = [&](int k) { return combo1[std::size_t(f.combos[std::size_t(k)])]; };
    switch (f.shape) {
    case Frame::Single:
        (new QVBoxLayout(box))->addWidget(combo(0));
        break;
    case Frame::Pair: {
        auto* pair = new QHBoxLayout(box);
        pair->addWidget(combo(0), 1);
        pair->addWidget(combo(1));
        break;
    }
    case Frame::Captioned: {
        auto* rows = new QGridLayout(box);
        for (int k = 0; k < 2; ++k) {
            rows->addWidget(new QLabel(f.captions[std::size_t(k)], box), k, 0);
            rows->addWidget(combo(k), k, 1);
        }
        break;
    }
    case Frame::Polarity: {
        auto* options = new QHBoxLayout(box);
        // The two radio buttons share the frame as parent, so Qt makes them mutually exclusive.
        option1 = new QRadioButton("+", box);
        option1->setObjectName("Option1");
        option2 = new QRadioButton("-", box);
        option2->setObjectName("Option2");
        options->addWidget(option1);
        options->addWidget(option2);
        break;
    }
    }
    return box;
}

// Column stored by each table-row copy, as the settings keep it.
void copyTable(const std::array<std::array<int, kGlobalColumns>, kGlobalRows>& from, GlobalParamTable& to)
{
    // Values are cut to their low 8 bits by GlobalParamTable::set.
    for (int r = 0; r < kGlobalRows; ++r)
        for (int c = 0; c < kGlobalColumns; ++c)
            to.set(r, c, from[std::size_t(r)][std::size_t(c)]);
}

} // namespace

// ---- opening ----

void frmGlobalParam::bringToFront(int findIndex)
{
    // A minimized or maximized subwindow is restored to normal size before it is raised.
    if (subWindow())
        subWindow()->showNormal();
    ChildWindow::bringToFront(findIndex);
}

frmGlobalParam* frmGlobalParam::open(MdiHost& main)
{
    return OpenToolWindow<frmGlobalParam>(main, ToolGlobalParam, kWindowWidth, kWindowHeight);
}

// ---- building ----

frmGlobalParam::frmGlobalParam(MdiHost& main)
    : ChildWindow(main, Family::Tool, "frmGlobalParam"),
      link_(MakeSysExLink(main))
{
    // The window's image is a single byte naming its kind.
    image = std::string(1, char(KindGlobalParam));
    setWindowTitle("Global Parameters");
    // The form edits this copy; storeTable writes it back into the settings after each handler.
    copyTable(main.app.settings.GlobalParamTable, table_);
    // The form holds references to table_ and the app's MidiState, and reports to this window as
    // its GlobalParamOutput.
    form_ = std::make_unique<GlobalParamForm>(table_, main.app.midi, static_cast<GlobalParamOutput&>(*this));
    buildControls();
    // Connected only after building, since the lambdas need the widgets; signals that arrive
    // before load are dropped by run.
    connectControls();
}

frmGlobalParam::~frmGlobalParam() = default;

QPushButton* frmGlobalParam::makeButton(QWidget* parent, int button)
{
    // buttons_ is filled by Button value, so button must be 0..3.
    buttons_[std::size_t(button)] = MakeButton(parent, kButtonRows[button], host().app.notices);
    return buttons_[std::size_t(button)];
}

void frmGlobalParam::buildControls()
{
    static_assert(std::tuple_size_v<decltype(buttons_)> == std::size(kButtonRows));
    auto* root = new QHBoxLayout(this);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("SSTab1");
    root->addWidget(tabs_, 1);

    // Tab 0: master tune, key transpose, scales, pedals, curves, damper, channel.
    auto* tune = new QWidget;
    tune->setObjectName("SSTab1_0");
    auto* grid = new QGridLayout(tune);
    tabs_->addTab(tune, kTabTuneCaption);

    auto* mtBox = new QGroupBox("Master Tune", tune);
    auto* mt = new QVBoxLayout(mtBox);
    mt->addWidget(makeLabel(mtBox, "", "+50"));
    vscrollMT_ = makeTuneBar(mtBox, "VScrollMT");
    mt->addWidget(vscrollMT_, 1, Qt::AlignHCenter);
    mt->addWidget(makeLabel(mtBox, "", "-50"));
    labelMT_ = makeLabel(mtBox, "LabelMT", "0");
    mt->addWidget(labelMT_);
    mt->addWidget(makeButton(mtBox, ResetMT));
    // The Master Tune box spans rows 0..2 of column 0, beside the frames in columns 1 and 2.
    grid->addWidget(mtBox, 0, 0, 3, 1);

    for (int i = 0; i <= kChannelCombo; ++i) {
        // Created with the tab as parent; buildFrame's layouts then move each box into its frame.
        combo1_[i] = new QComboBox(tune);
        combo1_[i]->setObjectName("Combo1_" + QString::number(i));
        combo1_[i]->addItems(entries(kComboEntries[i]));
    }
    for (const FrameRow& f : kFrames)
        grid->addWidget(buildFrame(tune, f, combo1_, option1_, option2_), f.row, f.column);

    // Tab 1: the user scale.
    auto* user = new QWidget;
    user->setObjectName("SSTab1_1");
    auto* ug = new QGridLayout(user);
    tabs_->addTab(user, kTabUserScaleCaption);
    // Captions for the top, middle and bottom of the bars, which span rows 1..3.
    ug->addWidget(makeLabel(user, "", "50"), 1, 0);
    ug->addWidget(makeLabel(user, "", "0"), 2, 0);
    ug->addWidget(makeLabel(user, "", "-50"), 3, 0);
    for (int k = 0; k < 12; ++k) {
        const auto n = QString::number(k);
        ug->addWidget(makeLabel(user, "LabelNote_" + n, kUserScaleNotes[std::size_t(k)]), 0, k + 1);
        vscroll1_[k] = makeTuneBar(user, "VScroll1_" + n);
        // Each bar fills rows 1..3 of its note's column, below the note name in row 0 and above
        // its value label in row 4.
        ug->addWidget(vscroll1_[k], 1, k + 1, 3, 1, Qt::AlignHCenter);
        label1_[k] = makeLabel(user, "Label1_" + n, "0");
        ug->addWidget(label1_[k], 4, k + 1);
    }
    ug->addWidget(makeButton(user, ResetUS), 5, 1, 1, 3);
    // The middle bar row takes the spare height.
    ug->setRowStretch(2, 1);

    // Beside the tabs: setups, GLOBAL, Close.
    auto* side = new QVBoxLayout;
    root->addLayout(side);
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    for (const auto& name : setupNames())
        list1_->addItem(qs(name));
    list1_->setFixedWidth(110);
    side->addWidget(list1_, 1);
    side->addWidget(makeButton(this, Global));
    side->addWidget(makeButton(this, Close));
}

void frmGlobalParam::connectControls()
{
    for (int i = 0; i <= kChannelCombo; ++i)
        connect(combo1_[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            // currentIndexChanged reports -1 when a box is cleared, and that value is not passed
            // on.
            if (index >= 0)
                run([&] { form_->Combo1_Click(i, index); });
        });
    connect(option1_, &QRadioButton::clicked, this, [this] { run([&] { form_->Option1_Click(); }); });
    connect(option2_, &QRadioButton::clicked, this, [this] { run([&] { form_->Option2_Click(); }); });
    connect(vscrollMT_, &QScrollBar::valueChanged, this, [this](int v) { run([&] { form_->VScrollMT_Change(v); }); });
    connect(vscrollMT_, &QScrollBar::sliderMoved, this, [this](int v) { run([&] { form_->VScrollMT_Scroll(v); }); });
    for (int k = 0; k < 12; ++k) {
        connect(vscroll1_[k], &QScrollBar::valueChanged, this, [this, k](int v) { run([&] { form_->VScroll1_Change(k, v); }); });
        connect(vscroll1_[k], &QScrollBar::sliderMoved, this, [this, k](int v) { run([&] { form_->VScroll1_Scroll(k, v); }); });
    }
    onListClick(list1_, [this] {
        // A click that leaves the current item unselected sends nothing.
        if (const int row = list1_->currentRow(); row >= 0 && list1_->currentItem()->isSelected())
            run([&] {
                // Only an accepted row sets setupPicked_; menuFacts then stops holding the View
                // item, and the menus are rebuilt.
                if (form_->List1_Click(row)) {
                    setupPicked_ = true;
                    host().updateMenus();
                }
            });
    });
    // Each form button's member pointer is called on the form through run, while Close goes
    // straight to closeWindow.
    ConnectButtons(this, buttons_, kButtonRows, [this](auto click) { run([&] { (*form_.*click)(); }); },
                   [this] { closeWindow(); });
}

WindowFacts frmGlobalParam::menuFacts() const
{
    WindowFacts f = ChildWindow::menuFacts();
    // Until a setup has been picked, the window holds the View item.
    f.holdsViewItem = !setupPicked_;
    return f;
}

template <typename F> void frmGlobalParam::run(F&& handler)
{
    // Signals before load or after unload reach no handler.
    if (!loaded_)
        return;
    handler();
    // The table is copied back after every handler, so the settings always hold it as edited.
    storeTable();
    // Redraws from the form, so values it clamps or resets, e.g. after CommResetMT, appear on the
    // widgets.
    refresh();
}

// ---- lifecycle ----

void frmGlobalParam::load()
{
    // Form_Load shows the selected setup and sends its dump before loaded_ lets any handler run.
    form_->Form_Load();
    loaded_ = true;
    // AggSSTab may have rewritten row r with the shown values, so the settings get the updated
    // table.
    storeTable();
    refresh();
}

void frmGlobalParam::unload()
{
    if (loaded_) {
        // Saves the controls into row r and the selection row before the table goes back to the
        // settings.
        form_->Form_QueryUnload();
        storeTable();
    }
    // Cleared even when the window was not loaded, so late signals are ignored; the position is
    // stored either way.
    loaded_ = false;
    StoreToolPosition(*this, ToolGlobalParam);
}

void frmGlobalParam::storeTable()
{
    auto& stored = host().app.settings.GlobalParamTable;
    for (int r = 0; r < kGlobalRows; ++r)
        for (int c = 0; c < kGlobalColumns; ++c)
            stored[std::size_t(r)][std::size_t(c)] = table_.at(r, c);
}

// Shows the form's controls (signals blocked: only the user's changes reach the form).
void frmGlobalParam::refresh()
{
    const GlobalParamControls& c = form_->controls;
    for (int i = 0; i <= kChannelCombo; ++i) {
        const QSignalBlocker b(combo1_[i]);
        combo1_[i]->setCurrentIndex(c.Combo1[std::size_t(i)]);
    }
    {
        const QSignalBlocker b1(option1_), b2(option2_);
        option1_->setChecked(c.Option1);
        option2_->setChecked(!c.Option1);
    }
    {
        const QSignalBlocker b(vscrollMT_);
        // During a drag, sliderMoved reaches refresh through run while the control still holds the
        // old value, so setting it would snap the thumb back; the label still shows the dragged
        // value.
        if (!vscrollMT_->isSliderDown())
            vscrollMT_->setValue(c.VScrollMT);
    }
    labelMT_->setText(qs(form_->LabelMT));
    for (int k = 0; k < 12; ++k) {
        const QSignalBlocker b(vscroll1_[k]);
        if (!vscroll1_[k]->isSliderDown())
            vscroll1_[k]->setValue(c.VScroll1[std::size_t(k)]);
        label1_[k]->setText(qs(form_->Label1[std::size_t(k)]));
    }
    {
        const QSignalBlocker b(list1_);
        list1_->setCurrentRow(form_->List1);
    }
}

// ---- output ----

int frmGlobalParam::SysExSend() { return kelvora::SysExSend(link_); }

void frmGlobalParam::TraceMessage(const std::string& message)
{
    host().app.TraceMessage(message);
}

void frmGlobalParam::ModeGlobal() { kelvora::ModeGlobal(link_); }

} // namespace kelvora
