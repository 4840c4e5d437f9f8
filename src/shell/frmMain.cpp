#include "shell/frmMain.h"

#include "shell/WindowManager.h"
#include "shell/WindowTypes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <QListWidget>
#include <algorithm>

#include "base/Version.h"
#include "base/Bytes.h"
#include "session/Documents.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/DeferredRun.h"
#include "uikit/QtPrompts.h"
#include "shell/frmAbout.h"
#include "shell/frmHelp.h"
#include "base/Catalogue.h"
#include "midi/DeviceLayer.h"
#include "midi/Trace.h"
#include "midi/Transfer.h"

namespace kelvora {

namespace {

// One menu item: objectName, parent menu ("" = menu bar), catalogue id or fixed caption.
struct MenuDef {
    const char* name;
    const char* parent;
    int id;              // Italian catalogue id, 0 when the caption is fixed
    const char* fixed;   // fixed caption
    const char* shortcut;
    bool submenu;
    bool checkable;
};

constexpr MenuDef kMenus[] = {
    {"mnuFile", "", 2, nullptr, nullptr, true, false},
    {"mnuNewArr", "mnuFile", 86, nullptr, "Ctrl+N", false, false},
    {"mnuNewPcg", "mnuFile", 87, nullptr, nullptr, false, false},
    {"mnuOpenArrU", "mnuFile", 6, nullptr, "Ctrl+O", false, false},
    {"mnuOpenPcgU", "mnuFile", 85, nullptr, nullptr, false, false},
    {"mnuChiudi", "mnuFile", 8, nullptr, nullptr, false, false},
    {"mnuSalva", "mnuFile", 54, nullptr, nullptr, false, false},
    {"mnuSalvaAs", "mnuFile", 75, nullptr, nullptr, false, false},
    {"mnuExportSyx", "mnuFile", 160, nullptr, nullptr, false, false},
    {"mnuImportSyx", "mnuFile", 161, nullptr, nullptr, false, false},
    {"mnuStampa", "mnuFile", 122, nullptr, nullptr, true, false},
    {"mnuStampaLista", "mnuStampa", 126, nullptr, nullptr, false, false},
    {"mnuStampaTabella", "mnuStampa", 127, nullptr, nullptr, false, false},
    {"mnuExit", "mnuFile", 7, nullptr, "Ctrl+X", false, false},
    {"mnuModifica", "", 71, nullptr, nullptr, true, false},
    {"mnuTaglia", "mnuModifica", 73, nullptr, "Ctrl+Z", false, false},
    {"mnuCopia", "mnuModifica", 72, nullptr, "Ctrl+C", false, false},
    {"mnuIncolla", "mnuModifica", 74, nullptr, "Ctrl+V", false, false},
    {"mnuCompare", "mnuModifica", 162, nullptr, nullptr, false, false},
    {"mnuWFindID", "mnuModifica", 38, nullptr, nullptr, false, false},
    {"mnuAggArr", "mnuModifica", 39, nullptr, nullptr, false, false},
    {"mnuView", "", 3, nullptr, nullptr, true, false},
    {"mnuWArrA", "mnuView", 0, "Arrangement &A", "Ctrl+A", false, false},
    {"mnuWArrB", "mnuView", 0, "Arrangement &B", "Ctrl+B", false, false},
    {"mnuWProgA", "mnuView", 0, "&Program A", nullptr, false, false},
    {"mnuWProgB", "mnuView", 0, "P&rogram B", nullptr, false, false},
    {"mnuWProgC", "mnuView", 0, "Program &C", nullptr, false, false},
    {"mnuWProgD", "mnuView", 0, "Program &D", nullptr, false, false},
    {"mnuWProgE", "mnuView", 0, "Program &E", nullptr, false, false},
    {"mnuWDrum", "mnuView", 0, "Drum", nullptr, false, false},
    {"mnuWPerc", "mnuView", 0, "Percussion", nullptr, false, false},
    {"mnuGlobalParam", "mnuView", 0, "Global Parameters", nullptr, false, false},
    {"mnuMsgEx", "mnuView", 108, nullptr, nullptr, false, false},
    {"mnuWEditDBArr", "mnuView", 0, "i5DBArr", nullptr, false, false},
    {"mnuTastiera", "mnuView", 106, nullptr, nullptr, false, false},
    {"mnuWSearchArr", "mnuView", 191, nullptr, "Ctrl+F", false, false},
    {"mnuPreferenze", "", 62, nullptr, nullptr, true, false},
    {"mnuLingua", "mnuPreferenze", 63, nullptr, nullptr, true, false},
    {"mnuItaliano", "mnuLingua", 64, nullptr, nullptr, false, true},
    {"mnuInglese", "mnuLingua", 65, nullptr, nullptr, false, true},
    {"mnuMIDIOut", "mnuPreferenze", 121, nullptr, nullptr, true, false},
    {"mnuMIDIIn", "mnuPreferenze", 128, nullptr, nullptr, true, false},
    {"mnuMIDIThru", "mnuPreferenze", 0, "MIDI Thru", nullptr, false, true},
    {"mnuCaricaArr", "mnuPreferenze", 102, nullptr, nullptr, false, true},
    {"mnuCaricaStiliArr", "mnuPreferenze", 68, nullptr, nullptr, false, true},
    {"mnuCaricaStiliNuovoArr", "mnuPreferenze", 107, nullptr, nullptr, false, true},
    {"mnuVisualizzaPrograms", "mnuPreferenze", 69, nullptr, nullptr, false, true},
    {"mnuCaricaPrograms", "mnuPreferenze", 70, nullptr, nullptr, false, true},
    {"mnuChangeProgram", "mnuPreferenze", 0, "Change Program", nullptr, false, true},
    {"mnuRdOnly", "mnuPreferenze", 90, nullptr, nullptr, false, true},
    {"mnuVisBarraStato", "mnuPreferenze", 103, nullptr, nullptr, false, true},
    {"mnuAddi5DBArr", "mnuPreferenze", 95, nullptr, nullptr, false, true},
    {"mnuWindow", "", 4, nullptr, nullptr, true, false},
    {"mnuWCascade", "mnuWindow", 9, nullptr, nullptr, false, false},
    {"mnuHelp", "", 0, "&?", nullptr, true, false},
    {"mnuGuida", "mnuHelp", 47, nullptr, nullptr, false, false},
    {"mnuInfo", "mnuHelp", 30, nullptr, nullptr, false, false},
};

constexpr const char* kOptions[] = {
    "mnuCaricaArr", "mnuCaricaStiliArr", "mnuCaricaStiliNuovoArr", "mnuVisualizzaPrograms", "mnuCaricaPrograms",
    "mnuChangeProgram", "mnuRdOnly", "mnuVisBarraStato", "mnuAddi5DBArr",
};

constexpr int kDeviceItems = 8;
constexpr int kRecentItems = 8;
constexpr int kMidiPollMs = 100;
constexpr int kProgressWidth = 230;
constexpr int kCancelTextId = 23;      // "Cancella" / "Cancel"
constexpr int kCancelDrainMs = 1000;
constexpr int kDevicesAtLatestMs = 500;   // device step of a start whose window never paints   // time the F7 of a cancelled message gets to leave

std::string indexed(const char* base, int i) { return std::string(base) + "_" + std::to_string(i); }

} // namespace

frmMain::frmMain(KelvoraApp& app) : QMainWindow(nullptr), MdiHost(app), windows_(std::make_unique<WindowManager>(*this))
{
    setObjectName("frmMain");
    setWindowTitle(QString::fromLatin1(kNoticeTitle).trimmed());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName("MDIArea");
    layout->addWidget(mdi_, 1);
    setCentralWidget(central);

    buildMenus();
    buildStatusBar();
    layout->addWidget(picture_);
    buildTimers();

    connect(mdi_, &QMdiArea::subWindowActivated, this, &frmMain::subWindowActivated);
    app.notices.status = this;
    // A transfer cancelled, failed or cut off: the instrument may hold no whole style.
    app.midi.ledger.lost = [this] {
        this->app.settings.LoadedStyleName.clear();
        showStyleName({});
    };
    // A notice raised while a transfer streams leaves its Cancel button usable.
    if (auto* prompts = dynamic_cast<QtPrompts*>(&app.prompts))
        prompts->setModelessWhile([this] { return transferUnderWay(); });
}

frmMain::~frmMain()
{
    // Children first, while the registry they lower is still whole.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        delete sub;
    if (app.notices.status == this)
        app.notices.status = nullptr;
    // Commits still waiting name this window: they go with it.
    app.midi.ledger.lost = nullptr;
    app.midi.ledger.abandon(0);
    if (auto* prompts = dynamic_cast<QtPrompts*>(&app.prompts))
        prompts->setModelessWhile({});
}

// ---------------------------------------------------------------- building

void frmMain::buildMenus()
{
    for (const MenuDef& def : kMenus) {
        QMenu* parent = *def.parent ? menus_.at(def.parent) : nullptr;
        QAction* act = nullptr;
        if (def.submenu) {
            auto* m = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
            m->setObjectName(def.name);
            menus_[def.name] = m;
            act = m->menuAction();
        } else {
            act = parent->addAction(QString());
            if (def.shortcut)
                act->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
            act->setCheckable(def.checkable);
        }
        act->setObjectName(def.name);
        if (def.fixed)
            act->setText(QString::fromLatin1(def.fixed));
        else
            captionIds_[def.name] = def.id;
        actions_[def.name] = act;

        if (std::string(def.name) == "mnuExit") {
            // The recent files follow Exit, under their separator.
            QAction* sep = parent->addSeparator();
            sep->setObjectName("mnuSep16");
            sep->setVisible(false);
            actions_["mnuSep16"] = sep;
            for (int i = 0; i < kRecentItems; ++i) {
                QAction* r = parent->addAction(QString());
                r->setObjectName(QString::fromStdString(indexed("mnuRecentFile", i)));
                r->setVisible(false);
                actions_[indexed("mnuRecentFile", i)] = r;
                connect(r, &QAction::triggered, this, [this, i] { mnuRecentFile_Click(i); });
            }
        }
        if (std::string(def.name) == "mnuMIDIOut" || std::string(def.name) == "mnuMIDIIn") {
            const bool out = std::string(def.name) == "mnuMIDIOut";
            QMenu* m = menus_.at(def.name);
            for (int i = 0; i < kDeviceItems; ++i) {
                QAction* d = m->addAction(QString());
                const std::string name = indexed(out ? "mnuDevMIDIOut" : "mnuDevMIDIIn", i);
                d->setObjectName(QString::fromStdString(name));
                d->setCheckable(true);
                d->setVisible(i == 0);
                actions_[name] = d;
                connect(d, &QAction::triggered, this, [this, d, out, i](bool checked) {
                    d->setChecked(!checked); // the device layer decides the mark
                    if (out)
                        mnuDevMIDIOut_Click(i);
                    else
                        mnuDevMIDIIn_Click(i);
                });
            }
            if (!out)
                actions_.at(indexed("mnuDevMIDIIn", 0))->setText("(empty)");
        }
    }

    auto on = [this](const char* name, auto handler) {
        connect(actions_.at(name), &QAction::triggered, this, handler);
    };
    on("mnuNewArr", [this] { mnuNewArr_Click(); });
    on("mnuNewPcg", [this] { mnuNewPcg_Click(); });
    on("mnuOpenArrU", [this] { mnuOpenArrU_Click(); });
    on("mnuOpenPcgU", [this] { mnuOpenPcgU_Click(); });
    on("mnuChiudi", [this] { mnuChiudi_Click(); });
    on("mnuSalva", [this] { mnuSalva_Click(); });
    on("mnuSalvaAs", [this] { mnuSalvaAs_Click(); });
    on("mnuStampaLista", [this] { mnuStampaLista_Click(); });
    on("mnuStampaTabella", [this] { mnuStampaTabella_Click(); });
    on("mnuExit", [this] { close(); });
    on("mnuTaglia", [this] { mnuTaglia_Click(); });
    on("mnuCopia", [this] { mnuCopia_Click(); });
    on("mnuIncolla", [this] { mnuIncolla_Click(); });
    on("mnuCompare", [this] { mnuCompare_Click(); });
    on("mnuExportSyx", [this] { mnuExportSyx_Click(); });
    on("mnuImportSyx", [this] { mnuImportSyx_Click(); });
    on("mnuAggArr", [this] { mnuAggArr_Click(); });
    on("mnuMsgEx", [this] { mnuMsgEx_Click(); });
    for (const WindowType& type : WindowTypes())
        if (*type.menuItem)
            on(type.menuItem, [this, kind = type.kind] { windows_->show(kind); });
    on("mnuWCascade", [this] { mnuWCascade_Click(); });
    on("mnuGuida", [this] { mnuGuida_Click(); });
    on("mnuInfo", [this] { mnuInfo_Click(); });

    // Checkable items whose mark is decided by their handler, not by the click.
    auto manual = [this](const char* name, auto handler) {
        QAction* act = actions_.at(name);
        connect(act, &QAction::triggered, this, [act, handler](bool checked) {
            act->setChecked(!checked);
            handler();
        });
    };
    manual("mnuItaliano", [this] { mnuItaliano_Click(); });
    manual("mnuInglese", [this] { mnuInglese_Click(); });
    manual("mnuMIDIThru", [this] { mnuMIDIThru_Click(); });
    for (const char* name : kOptions)
        manual(name, [this, name] { optionTriggered(name); });

    connect(menus_.at("mnuWindow"), &QMenu::aboutToShow, this, &frmMain::rebuildWindowMenu);
}

void frmMain::buildStatusBar()
{
    picture_ = new QWidget(this);
    picture_->setObjectName("Picture1");
    auto* row = new QHBoxLayout(picture_);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    // Label1 status text, Label2 program, Label3 instrument mode, Label4 style file,
    // Label5 and Label6 free for the windows.
    const int widths[7] = {0, 0, 170, 90, 110, 80, 80};
    for (int i = 1; i <= 6; ++i) {
        auto* label = new QLabel(picture_);
        label->setObjectName(QString("Label%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (widths[i])
            label->setMinimumWidth(widths[i]);
        labels_[i] = label;
        row->addWidget(label, i == 1 ? 1 : 0);
        if (i == 1) {
            // A transfer still streaming: what and how much, and the button that stops it.
            progress_ = new QProgressBar(picture_);
            progress_->setObjectName("MidiProgress");
            progress_->setMinimumWidth(kProgressWidth);
            progress_->setTextVisible(true);
            progress_->setVisible(false);
            row->addWidget(progress_);
            cancelTransfer_ = new QPushButton(picture_);
            cancelTransfer_->setObjectName("CommCancelTransfer");
            cancelTransfer_->setVisible(false);
            connect(cancelTransfer_, &QPushButton::clicked, this, &frmMain::CommCancelTransfer_Click);
            row->addWidget(cancelTransfer_);
        }
    }
    labels_[2]->setText(kProgramLine);
}

void frmMain::buildTimers()
{
    auto make = [this](const QString& name, auto handler) { return MakeOneShotTimer(this, name, handler); };
    for (int k = 0; k < int(timerAuto_.size()); ++k)
        timerAuto_[k] = make(QString("TimerAuto_%1").arg(k), [this, k] { timerAutoTick(k); });
    for (int k = 1; k < int(timerArrU_.size()); ++k)
        timerArrU_[k] = make(QString("TimerArrU_%1").arg(k), [this, k] { timerArrUTick(k); });
    aggArr_ = new DeferredRun(this, "Timer_0", [this] { AggArrRun(); });

    midiPoll_ = new QTimer(this);
    midiPoll_->setObjectName("TimerMidiQueue");
    midiPoll_->setInterval(kMidiPollMs);
    connect(midiPoll_, &QTimer::timeout, this, &frmMain::pollMidiQueue);
}

void frmMain::applyCaptions()
{
    for (const auto& [name, id] : captionIds_)
        actions_.at(name)->setText(QString::fromStdString(app.notices.text(id)));
    cancelTransfer_->setText(QString::fromStdString(app.notices.text(kCancelTextId)));
}

// ---------------------------------------------------------------- loading

void frmMain::load()
{
    SettingsData& s = app.settings;

    // 1. Captions.
    applyCaptions();
    // 2. Items without a window to act on.
    for (const char* name : {"mnuTaglia", "mnuCopia", "mnuIncolla", "mnuChiudi", "mnuSalva", "mnuSalvaAs",
                             "mnuStampa", "mnuModifica", "mnuWindow"})
        setEnabled(name, false);
    for (const char* name : {"mnuWArrB", "mnuWProgB", "mnuWProgC", "mnuWProgD", "mnuWProgE"})
        setEnabled(name, true);
    // 3. Language.
    setChecked("mnuItaliano", s.LanguageCode == 1);
    setChecked("mnuInglese", s.LanguageCode != 1);
    // 4. Options and status bar.
    ApplyOptionChecks(*this, s);
    picture_->setVisible(s.StatusBarShown);
    showStyleName(s.LoadedStyleName);
    RebuildRecentMenu(*this, s.RecentFiles);
    // 5. Device menus.
    FillDeviceMenus(app.midi, *this, &app.notices);
    // 6. Database.
    const bool db = DBArrCheckFile(app.db, app.notices, app.StartingUp) == DBArrOk;
    for (const char* name : {"mnuWEditDBArr", "mnuAggArr", "mnuWFindID", "mnuModifica"})
        setEnabled(name, db);
    // 7. Windows of the previous run.
    const std::vector<int> scheduled = ScheduleRestore(app.registry, s);
    for (int k : scheduled)
        timerAuto_[k]->start();
    // With no arrangement file to reopen the chain has nothing to do: no timer at all.
    if (scheduled.empty() && !ArrSlotsToReopen(s).empty())
        timerArrU_[1]->start();
    windows_->restorePcgFiles();
    // 8. Window state: see showAsStored().
    midiPoll_->start();
}

void frmMain::OpenStartupDevices()
{
    // Once: the first paint and the timer both ask, and a notice of the opening runs the
    // event loop while it is up.
    if (devicesReady_ || devicesOpening_)
        return;
    devicesOpening_ = true;
    app.notices.StatusText = app.notices.text(kTextOpeningDevice);
    StartupOpenMidi(app.midi, app.driver, app.notices, *this);
    FillDeviceMenus(app.midi, *this, &app.notices);
    devicesReady_ = true;
}

void frmMain::OpenDevicesAfterFirstFrame()
{
    menuBar()->installEventFilter(this);
    QTimer::singleShot(kDevicesAtLatestMs, this, &frmMain::OpenStartupDevices);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == menuBar() && event->type() == QEvent::Paint) {
        menuBar()->removeEventFilter(this);
        // Behind the paint, so the frame reaches the screen first.
        QMetaObject::invokeMethod(this, &frmMain::OpenStartupDevices, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::showAsStored()
{
    const MainWindowRecord& w = app.settings.MainWindow;
    if (w.State == 0 && w.Width > 0 && w.Height > 0)
        setGeometry(w.Left, w.Top, w.Width, w.Height);
    else if (w.State == 0)
        resize(900, 650);
    switch (w.State) {
    case 1: showMinimized(); break;
    case 2: showMaximized(); break;
    default: show(); break;
    }
    // Windows placed while the frame was hidden (the program files of the previous run).
    QTimer::singleShot(0, this, [this] {
        for (ChildWindow* child : windows_->all())
            child->keepReachable();
    });
}

void frmMain::showStyleName(const std::string& name)
{
    const std::string trimmed = rtrim(name);
    labels_[4]->setText(trimmed.empty() ? QString() : QString::fromStdString(trimmed + ".sty"));
}

QTimer* frmMain::Timer0() const { return &aggArr_->timer(); }

QLabel* frmMain::statusLabel(int n) const { return n >= 1 && n <= 6 ? labels_[n] : nullptr; }

// ---------------------------------------------------------------- MenuModel

QAction* frmMain::action(const std::string& item) const
{
    auto it = actions_.find(item);
    if (it == actions_.end()) {
        qWarning("frmMain: no menu item %s", item.c_str());
        return nullptr;
    }
    return it->second;
}

QMenu* frmMain::menu(const std::string& item) const
{
    auto it = menus_.find(item);
    return it == menus_.end() ? nullptr : it->second;
}

void frmMain::setEnabled(const std::string& item, bool on)
{
    if (QAction* a = action(item))
        a->setEnabled(on);
}

bool frmMain::isEnabled(const std::string& item) const
{
    QAction* a = action(item);
    return a && a->isEnabled();
}

void frmMain::setChecked(const std::string& item, bool on)
{
    if (QAction* a = action(item))
        a->setChecked(on);
}

bool frmMain::isChecked(const std::string& item) const
{
    QAction* a = action(item);
    return a && a->isChecked();
}

void frmMain::setVisible(const std::string& item, bool on)
{
    if (QAction* a = action(item))
        a->setVisible(on);
}

void frmMain::setCaption(const std::string& item, const std::string& caption)
{
    if (QAction* a = action(item))
        a->setText(QString::fromStdString(caption));
}

// ---------------------------------------------------------------- status line

void frmMain::showStatus(const std::string& text, bool busy)
{
    labels_[1]->setText(QString::fromStdString(text));
    if (busy != busy_) {
        busy_ = busy;
        if (busy)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    }
}

// ---------------------------------------------------------------- options

void frmMain::optionTriggered(const std::string& item)
{
    ToggleOption(*this, app.settings, item);
    if (item == "mnuVisBarraStato")
        picture_->setVisible(isChecked(item));
    if (item == "mnuAddi5DBArr") {
        // The arrangement windows offer their add button only without auto-update.
        app.db.DBArrAutoUpdate = app.settings.DBArrAutoUpdate;
        for (ChildWindow* child : windows_->all())
            child->optionsChanged();
    }
}

// ---------------------------------------------------------------- language

void frmMain::mnuItaliano_Click()
{
    if (app.settings.LanguageCode == 1)
        return;
    app.settings.LanguageCode = 1;
    setChecked("mnuInglese", false);
    setChecked("mnuItaliano", true);
    app.notices.ShowNotice(Notice::NextRun, std::string(kNoticeTitle) + " - " + app.notices.text(84));
}

void frmMain::mnuInglese_Click()
{
    if (app.settings.LanguageCode == 2)
        return;
    app.settings.LanguageCode = 2;
    setChecked("mnuItaliano", false);
    setChecked("mnuInglese", true);
    app.notices.ShowNotice(Notice::NextRun, std::string(kNoticeTitle) + " - " + app.notices.text(84));
}

// ---------------------------------------------------------------- help and about

void frmMain::mnuGuida_Click()
{
    frmHelp::Open(*this);
}

void frmMain::mnuInfo_Click()
{
    if (!about_) {
        about_ = new frmAbout(this, app.notices.LangOffset, QString::fromStdString(app.CurrentDir));
        // Closing the window, not its destruction with the main window, enables the item again.
        connect(about_, &QDialog::finished, this, [this] { setEnabled("mnuInfo", true); });
    }
    setEnabled("mnuInfo", false);
    about_->show();
    about_->raise();
}

// ---------------------------------------------------------------- windows

void frmMain::mnuChiudi_Click()
{
    if (QMdiSubWindow* sub = mdi_->activeSubWindow())
        sub->close();
}

void frmMain::mnuWCascade_Click() { mdi_->cascadeSubWindows(); }

void frmMain::rebuildWindowMenu()
{
    QMenu* m = menus_.at("mnuWindow");
    for (QAction* a : m->actions())
        if (a->property("windowListEntry").toBool())
            m->removeAction(a), a->deleteLater();
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    if (subs.isEmpty())
        return;
    QAction* sep = m->addSeparator();
    sep->setProperty("windowListEntry", true);
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        ++n;
        // The caption as the frame shows it: the mark of unsaved changes as "*".
        QString title = sub->windowTitle();
        title.replace(QStringLiteral("[*]"), sub->isWindowModified() ? QStringLiteral("*") : QString());
        QAction* a = m->addAction(QString("&%1 %2").arg(n).arg(title));
        a->setProperty("windowListEntry", true);
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] { mdi_->setActiveSubWindow(sub); });
    }
}

void frmMain::subWindowActivated(QMdiSubWindow* sub)
{
    if (!sub || app.registry.Closing)
        return;
    if (auto* child = qobject_cast<ChildWindow*>(sub->widget()))
        child->activate();
}

ChildWindow* frmMain::activeChild() const
{
    // The current window stays the one the commands act on while another program or a
    // pop-up menu has the focus (the frame then reports no active window).
    QMdiSubWindow* sub = mdi_->currentSubWindow();
    return sub ? qobject_cast<ChildWindow*>(sub->widget()) : nullptr;
}

WindowDirectory& frmMain::windows() { return *windows_; }

void frmMain::raiseCounter(WindowFamily family)
{
    Registry& r = app.registry;
    (family == WindowFamily::Arrangement ? r.ArrWindowCount
     : family == WindowFamily::Program  ? r.PcgWindowCount
                                               : r.OpenWindowCount) += 1;
}

void frmMain::lowerCounter(WindowFamily family)
{
    Registry& r = app.registry;
    int& count = family == WindowFamily::Arrangement ? r.ArrWindowCount
                 : family == WindowFamily::Program   ? r.PcgWindowCount
                                                            : r.OpenWindowCount;
    if (count > 0)
        --count;
}

void frmMain::MenusAfterClose() { kelvora::MenusAfterClose(app.registry, *this); }

void frmMain::MenusOnActivate()
{
    ActiveWindowInfo info;
    ChildWindow* child = activeChild();
    if (child) {
        info.image = child->image;
        if (QListWidget* list = child->list1()) {
            if (QListWidgetItem* item = list->currentItem(); item && item->isSelected()) {
                info.listSelected = true;
                info.selectedText = item->text().toStdString();
            }
        }
    }
    info.clipKind = ClipboardKind();
    const ActivateResult result = kelvora::MenusOnActivate(app.registry, *this, info);
    if (child && result.enableCommEdit)
        child->setEditButtonEnabled(true);
}

// ---------------------------------------------------------------- devices

void frmMain::mnuDevMIDIOut_Click(int k) { ChooseMidiOut(app.midi, app.driver, app.notices, *this, k); }

void frmMain::mnuDevMIDIIn_Click(int k) { ChooseMidiIn(app.midi, app.driver, app.notices, *this, k); }

void frmMain::mnuMIDIThru_Click() { ClickMidiThru(app.midi, app.driver, *this); }

// ---------------------------------------------------------------- restore timers

void frmMain::timerAutoTick(int k)
{
    if (windows_->restoreTool(k))
        timerArrU_[1]->start();
}

void frmMain::timerArrUTick(int k)
{
    // TimerArrU(k) reopens the k-th arrangement file that was open at exit.
    if (windows_->restoreArrFile(k))
        timerArrU_[k + 1]->start();
}

// ---------------------------------------------------------------- MIDI queue

void frmMain::pollMidiQueue()
{
    // A notice shown by the poll runs the event loop: the poll does not enter itself.
    if (polling_)
        return;
    polling_ = true;
    const MonitorNote note = [this](const std::string& line) { TraceNote(app.monitor, *this, line); };
    // The ports are followed once the start-up has enumerated them.
    if (devicesReady_)
        PollMidiDevices(app.midi, app.driver, app.notices, *this, note);
    else
        SettleMidiTransfers(app.midi, app.driver, app.notices, note);
    polling_ = false;
    showTransfer();
}

bool frmMain::transferUnderWay()
{
    return app.midi.MidiOutOpen && (app.driver.transferState().total > 0 || app.midi.ledger.waiting());
}

void frmMain::showTransfer()
{
    const TransferState t = app.driver.transferState();
    const bool streaming = app.midi.MidiOutOpen && t.total > 0;
    progress_->setVisible(streaming);
    cancelTransfer_->setVisible(streaming);
    if (!streaming)
        return;
    constexpr std::size_t kMaxRange = 1 << 30;
    progress_->setRange(0, int(std::min(t.total, kMaxRange)));
    progress_->setValue(int(std::min(t.sent, kMaxRange)));
    progress_->setFormat(QString::fromStdString(TransferProgressText(t)));
}

void frmMain::CommCancelTransfer_Click()
{
    const CancelReport report = CancelMidiTransfer(app.midi, app.driver);
    TraceNote(app.monitor, *this, CancelTraceText(report));
    showTransfer();
}

void frmMain::waitForMidiQueue()
{
    if (!app.midi.MidiOutOpen || app.driver.pendingBytes() == 0)
        return;
    const std::size_t total = app.driver.pendingBytes();
    QProgressDialog wait(QString::fromStdString(app.notices.text(114)), QString::fromStdString(app.notices.text(kCancelTextId)),
                         0, int(std::min<std::size_t>(total, 1 << 30)), this);
    wait.setObjectName("MidiQueueWait");
    wait.setWindowTitle(QString::fromLatin1(kNoticeTitle));
    wait.setWindowModality(Qt::WindowModal);
    wait.setMinimumDuration(200);
    while (!wait.wasCanceled()) {
        const std::size_t pending = app.driver.pendingBytes();
        if (pending == 0)
            return;
        wait.setValue(int(total - std::min(total, pending)));
        if (app.driver.waitIdle(50))
            return;
        QApplication::processEvents();
    }
    // Abandoned: the same cancel as the status bar's, then the F7 it queued goes out.
    CommCancelTransfer_Click();
    app.driver.waitIdle(kCancelDrainMs);
}

// ---------------------------------------------------------------- closing

void frmMain::closeEvent(QCloseEvent* event)
{
    if (unloadedMain_) {
        event->accept();
        return;
    }
    if (!queryClose()) {
        event->ignore();
        return;
    }
    unloadMain();
    event->accept();
}

bool frmMain::queryClose()
{
    app.registry.Closing = true;
    for (int kind : {14, 15})
        while (ChildWindow* tool = windows_->byKind(kind)) {
            tool->finishUnload();
            delete tool->subWindow();
        }
    // Every document window marks its slot again while it unloads.
    auto& arr = app.settings.ArrSlots;
    auto& pcg = app.settings.PcgSlots;
    const auto arrBefore = arr;
    const auto pcgBefore = pcg;
    ClearWasOpenFlags(app.settings);
    const QList<ChildWindow*> children = windows_->all();
    for (ChildWindow* child : children) {
        if (!child->queryUnload()) {
            // A window kept open: nothing unloads and the slots stay as they were.
            for (int i = 0; i < kSlotCount; ++i) {
                arr[i].Open = arrBefore[i].Open;
                pcg[i].Open = pcgBefore[i].Open;
            }
            app.registry.Closing = false;
            return false;
        }
    }
    for (ChildWindow* child : children) {
        child->finishUnload();
        delete child->subWindow();
    }
    return true;
}

void frmMain::unloadMain()
{
    unloadedMain_ = true;
    midiPoll_->stop();
    for (QTimer* t : timerAuto_)
        t->stop();
    for (QTimer* t : timerArrU_)
        if (t)
            t->stop();
    aggArr_->cancel();
    if (about_)
        about_->close();

    app.notices.StatusText = app.notices.text(114);
    waitForMidiQueue();
    // What left while the program waited is on the instrument (the style name is saved).
    SettleMidiTransfers(app.midi, app.driver, app.notices);
    // The queue has finished or the user abandoned it: close without waiting more.
    ExitCloseMidi(app.midi, app.driver, app.notices, 0);

    SettingsData& s = app.settings;
    MainWindowRecord& w = s.MainWindow;
    w.State = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    const QRect g = (w.State == 0) ? geometry() : normalGeometry();
    w.Top = g.top();
    w.Left = g.left();
    w.Height = g.height();
    w.Width = g.width();
    app.storeMidiState();
    WriteSettings(app.paths.Settings, s, &app.notices);
    emit unloaded();
}

} // namespace kelvora
