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

#include "base/CatalogueIds.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/MdiHost.h"
#include "uikit/UpScrollBar.h"
#include "midi/DeviceLayer.h"
#include "uikit/MidiLink.h"

namespace kelvora {

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 400;
constexpr int kTuneRange = 50;
constexpr int kChannelCombo = 9;

QString qs(const std::string& s) { return QString::fromStdString(s); }

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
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
    bar->setPageStep(10);
    bar->setTracking(false);            // Change when released, Scroll while dragged
    bar->setMinimumHeight(120);
    return bar;
}

// Column stored by each table-row copy, as the settings keep it.
void copyTable(const std::array<std::array<int, kGlobalColumns>, kGlobalRows>& from, GlobalParamTable& to)
{
    for (int r = 0; r < kGlobalRows; ++r)
        for (int c = 0; c < kGlobalColumns; ++c)
            to.set(r, c, from[std::size_t(r)][std::size_t(c)]);
}

} // namespace

// ---- opening ----

void frmGlobalParam::bringToFront(int findIndex)
{
    if (subWindow())
        subWindow()->showNormal();
    ChildWindow::bringToFront(findIndex);
}

frmGlobalParam* frmGlobalParam::open(MdiHost& main)
{
    auto* w = new frmGlobalParam(main);
    const ToolWindowRecord& pos = main.app.settings.ToolWindows[ToolGlobalParam];
    w->showInFrameAt(pos.Left, pos.Top, kWindowWidth, kWindowHeight);
    w->load();
    return w;
}

// ---- building ----

frmGlobalParam::frmGlobalParam(MdiHost& main)
    : ChildWindow(main, Family::Tool, "frmGlobalParam"),
      link_(MakeSysExLink(main))
{
    image = std::string(1, char(KindGlobalParam));
    setWindowTitle("Global Parameters");
    copyTable(main.app.settings.GlobalParamTable, table_);
    form_ = std::make_unique<GlobalParamForm>(table_, main.app.midi, static_cast<GlobalParamOutput&>(*this), &main);
    buildControls();
    connectControls();
}

frmGlobalParam::~frmGlobalParam() = default;

void frmGlobalParam::buildControls()
{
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
    commResetMT_ = new QPushButton("Reset", mtBox);
    commResetMT_->setObjectName("CommResetMT");
    mt->addWidget(commResetMT_);
    grid->addWidget(mtBox, 0, 0, 3, 1);

    for (int i = 0; i <= kChannelCombo; ++i) {
        combo1_[i] = new QComboBox(tune);
        combo1_[i]->setObjectName("Combo1_" + QString::number(i));
    }
    for (const auto& e : keyTransposeEntries())
        combo1_[0]->addItem(qs(e));
    for (int i : {1, 2})
        for (const auto& e : curveEntries())
            combo1_[i]->addItem(qs(e));
    for (int i : {3, 5})
        for (const char* e : kScaleTypes)
            combo1_[i]->addItem(e);
    for (int i : {4, 6})
        for (const char* e : kScaleKeys)
            combo1_[i]->addItem(e);
    for (int i : {7, 8})
        for (const char* e : kPedalFunctions)
            combo1_[i]->addItem(e);
    for (const auto& e : channelEntries())
        combo1_[kChannelCombo]->addItem(qs(e));

    auto* keyBox = new QGroupBox("Key Transpose", tune);
    (new QVBoxLayout(keyBox))->addWidget(combo1_[0]);
    grid->addWidget(keyBox, 0, 1);

    auto* mainScale = new QGroupBox("Main Scale", tune);
    auto* ms = new QHBoxLayout(mainScale);
    ms->addWidget(combo1_[3], 1);
    ms->addWidget(combo1_[4]);
    grid->addWidget(mainScale, 0, 2);

    auto* subScale = new QGroupBox("Sub Scale", tune);
    auto* ss = new QHBoxLayout(subScale);
    ss->addWidget(combo1_[5], 1);
    ss->addWidget(combo1_[6]);
    grid->addWidget(subScale, 1, 2);

    auto* pedals = new QGroupBox("Assignable Pedal", tune);
    auto* pd = new QGridLayout(pedals);
    pd->addWidget(new QLabel("1", pedals), 0, 0);
    pd->addWidget(combo1_[7], 0, 1);
    pd->addWidget(new QLabel("2", pedals), 1, 0);
    pd->addWidget(combo1_[8], 1, 1);
    grid->addWidget(pedals, 2, 2);

    auto* curves = new QGroupBox("Curve", tune);
    auto* cv = new QGridLayout(curves);
    cv->addWidget(new QLabel("Velocity", curves), 0, 0);
    cv->addWidget(combo1_[1], 0, 1);
    cv->addWidget(new QLabel("After Touch", curves), 1, 0);
    cv->addWidget(combo1_[2], 1, 1);
    grid->addWidget(curves, 1, 1);

    auto* damper = new QGroupBox("Damper Polarity", tune);
    auto* dp = new QHBoxLayout(damper);
    option1_ = new QRadioButton("+", damper);
    option1_->setObjectName("Option1");
    option2_ = new QRadioButton("-", damper);
    option2_->setObjectName("Option2");
    dp->addWidget(option1_);
    dp->addWidget(option2_);
    grid->addWidget(damper, 2, 1);

    auto* channel = new QGroupBox("Global Channel", tune);
    (new QVBoxLayout(channel))->addWidget(combo1_[kChannelCombo]);
    grid->addWidget(channel, 3, 1);

    // Tab 1: the user scale.
    auto* user = new QWidget;
    user->setObjectName("SSTab1_1");
    auto* ug = new QGridLayout(user);
    tabs_->addTab(user, kTabUserScaleCaption);
    ug->addWidget(makeLabel(user, "", "50"), 1, 0);
    ug->addWidget(makeLabel(user, "", "0"), 2, 0);
    ug->addWidget(makeLabel(user, "", "-50"), 3, 0);
    for (int k = 0; k < 12; ++k) {
        const auto n = QString::number(k);
        ug->addWidget(makeLabel(user, "LabelNote_" + n, kUserScaleNotes[std::size_t(k)]), 0, k + 1);
        vscroll1_[k] = makeTuneBar(user, "VScroll1_" + n);
        ug->addWidget(vscroll1_[k], 1, k + 1, 3, 1, Qt::AlignHCenter);
        label1_[k] = makeLabel(user, "Label1_" + n, "0");
        ug->addWidget(label1_[k], 4, k + 1);
    }
    commResetUS_ = new QPushButton("Reset", user);
    commResetUS_->setObjectName("CommResetUS");
    ug->addWidget(commResetUS_, 5, 1, 1, 3);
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
    commGlobal_ = new QPushButton("GLOBAL", this);
    commGlobal_->setObjectName("CommGlobal");
    side->addWidget(commGlobal_);
    commClose_ = new QPushButton(qs(host().app.notices.text(kTextClose)), this);
    commClose_->setObjectName("CommClose");
    side->addWidget(commClose_);
}

void frmGlobalParam::connectControls()
{
    for (int i = 0; i <= kChannelCombo; ++i)
        connect(combo1_[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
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
    connect(commResetMT_, &QPushButton::clicked, this, [this] { run([&] { form_->CommResetMT(); }); });
    connect(commResetUS_, &QPushButton::clicked, this, [this] { run([&] { form_->CommResetUS(); }); });
    onListClick(list1_, [this] {
        if (const int row = list1_->currentRow(); row >= 0 && list1_->currentItem()->isSelected())
            run([&] { form_->List1_Click(row); });
    });
    connect(commGlobal_, &QPushButton::clicked, this, [this] { run([&] { form_->CommGlobal(); }); });
    connect(commClose_, &QPushButton::clicked, this, [this] { closeWindow(); });
}

template <typename F> void frmGlobalParam::run(F&& handler)
{
    if (!loaded_)
        return;
    handler();
    storeTable();
    refresh();
}

// ---- lifecycle ----

void frmGlobalParam::load()
{
    form_->Form_Load();
    loaded_ = true;
    storeTable();
    refresh();
}

void frmGlobalParam::unload()
{
    if (loaded_) {
        form_->Form_QueryUnload();
        form_->Form_Unload();
        storeTable();
    }
    loaded_ = false;
    if (QMdiSubWindow* sub = subWindow()) {
        ToolWindowRecord& pos = host().app.settings.ToolWindows[ToolGlobalParam];
        pos.Top = sub->y();
        pos.Left = sub->x();
    }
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
