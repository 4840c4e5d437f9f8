/*
 * The main window owns the MDI area, builds its menu bar from the kMenus table and its status bar,
 * and hands menu commands to helper objects that each hold a reference back to it. Menu state is
 * recomputed as a whole by updateMenus from menuInputs and applied through the set* methods.
 * Start-up runs through load, showAsStored and OpenDevicesAfterFirstFrame. A 100 ms timer polls
 * the MIDI queue and keeps the transfer progress in the status bar current. Closing goes through
 * queryClose, which may refuse, and then unloadMain, which waits for the MIDI output and writes
 * the settings.
 */
#include "shell/frmMain.h"

#include "shell/ClipboardCommands.h"
#include "shell/DeviceMenus.h"
#include "shell/DocumentCommands.h"
#include "shell/IdentifyCommand.h"
#include "shell/RecentFilesMenu.h"
#include "shell/SyxCommands.h"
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
#include "session/MenuState.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/DeferredRun.h"
#include "uikit/QtPrompts.h"
#include "shell/frmAbout.h"
#include "shell/frmHelp.h"
#include "shell/frmMsgEx.h"
#include "base/Catalogue.h"
#include "base/CatalogueIds.h"
#include "midi/DeviceLayer.h"
#include "midi/Trace.h"
#include "midi/Transfer.h"

namespace kelvora {

namespace {

// The menu layout, in order: item, parent menu (mnuNone = the menu bar), catalogue text
// (kFixedCaption when the caption is fixed), fixed caption, shortcut, what the row is, and
// how many items of consecutive MenuItem values it stands for (the recent files, the MIDI
// devices).
enum class Row { Submenu, Action, Checkable, Separator };
// One past the last MenuItem, so it names no item; a row with this parent hangs on the menu bar.
constexpr MenuItem mnuNone = MenuItem(kMenuItemCount);

// Rows with this id keep their fixed caption or get their text elsewhere, and applyCaptions skips
// them.
constexpr TextId kFixedCaption{};

struct MenuRow {
    MenuItem item;
    MenuItem parent;
    TextId id;
    const char* fixed;
    const char* shortcut;
    Row row;
    // A counted row stands for consecutive MenuItem values starting at item. For example, the
    // device rows build kMenuDeviceItems items starting at mnuDevMIDIOut_0.
    int count = 1;
};

#define M(x) MenuItem::x
// Rows are built in order, and a parent's row must come before its children's rows, because add
// looks up the parent menu in menus_.
constexpr MenuRow kMenus[] = {
    {M(mnuFile), mnuNone, TextId::MenuFile, nullptr, nullptr, Row::Submenu},
    {M(mnuNewArr), M(mnuFile), TextId::MenuNewArr, nullptr, "Ctrl+N", Row::Action},
    {M(mnuNewPcg), M(mnuFile), TextId::MenuNewPcg, nullptr, nullptr, Row::Action},
    {M(mnuOpenArrU), M(mnuFile), TextId::MenuOpenArr, nullptr, "Ctrl+O", Row::Action},
    {M(mnuOpenPcgU), M(mnuFile), TextId::MenuOpenPcg, nullptr, nullptr, Row::Action},
    {M(mnuChiudi), M(mnuFile), TextId::Close, nullptr, nullptr, Row::Action},
    {M(mnuSalva), M(mnuFile), TextId::MenuSave, nullptr, nullptr, Row::Action},
    {M(mnuSalvaAs), M(mnuFile), TextId::SaveFileAs, nullptr, nullptr, Row::Action},
    {M(mnuExportSyx), M(mnuFile), TextId::ExportSyx, nullptr, nullptr, Row::Action},
    {M(mnuImportSyx), M(mnuFile), TextId::ImportSyx, nullptr, nullptr, Row::Action},
    {M(mnuStampa), M(mnuFile), TextId::Print, nullptr, nullptr, Row::Submenu},
    {M(mnuStampaLista), M(mnuStampa), TextId::PrintList, nullptr, nullptr, Row::Action},
    {M(mnuStampaTabella), M(mnuStampa), TextId::PrintTable, nullptr, nullptr, Row::Action},
    {M(mnuExit), M(mnuFile), TextId::MenuExit, nullptr, "Ctrl+X", Row::Action},
    // The recent files follow Exit, under their separator.
    {M(mnuSep16), M(mnuFile), kFixedCaption, nullptr, nullptr, Row::Separator},
    {M(mnuRecentFile_0), M(mnuFile), kFixedCaption, nullptr, nullptr, Row::Action, kMenuRecentItems},
    {M(mnuModifica), mnuNone, TextId::MenuEdit, nullptr, nullptr, Row::Submenu},
    {M(mnuTaglia), M(mnuModifica), TextId::Cut, nullptr, "Ctrl+Z", Row::Action},
    {M(mnuCopia), M(mnuModifica), TextId::Copy, nullptr, "Ctrl+C", Row::Action},
    {M(mnuIncolla), M(mnuModifica), TextId::Paste, nullptr, "Ctrl+V", Row::Action},
    {M(mnuCompare), M(mnuModifica), TextId::Compare, nullptr, nullptr, Row::Action},
    {M(mnuWFindID), M(mnuModifica), TextId::MenuFindId, nullptr, nullptr, Row::Action},
    {M(mnuAggArr), M(mnuModifica), TextId::MenuUpdateDBArr, nullptr, nullptr, Row::Action},
    {M(mnuView), mnuNone, TextId::MenuView, nullptr, nullptr, Row::Submenu},
    {M(mnuWArrA), M(mnuView), kFixedCaption, "Arrangement &A", "Ctrl+A", Row::Action},
    {M(mnuWArrB), M(mnuView), kFixedCaption, "Arrangement &B", "Ctrl+B", Row::Action},
    {M(mnuWProgA), M(mnuView), kFixedCaption, "&Program A", nullptr, Row::Action},
    {M(mnuWProgB), M(mnuView), kFixedCaption, "P&rogram B", nullptr, Row::Action},
    {M(mnuWProgC), M(mnuView), kFixedCaption, "Program &C", nullptr, Row::Action},
    {M(mnuWProgD), M(mnuView), kFixedCaption, "Program &D", nullptr, Row::Action},
    {M(mnuWProgE), M(mnuView), kFixedCaption, "Program &E", nullptr, Row::Action},
    {M(mnuWDrum), M(mnuView), kFixedCaption, "Drum", nullptr, Row::Action},
    {M(mnuWPerc), M(mnuView), kFixedCaption, "Percussion", nullptr, Row::Action},
    {M(mnuGlobalParam), M(mnuView), kFixedCaption, "Global Parameters", nullptr, Row::Action},
    {M(mnuMsgEx), M(mnuView), TextId::MenuMidiMessages, nullptr, nullptr, Row::Action},
    {M(mnuWEditDBArr), M(mnuView), kFixedCaption, "i5DBArr", nullptr, Row::Action},
    {M(mnuTastiera), M(mnuView), TextId::Keyboard, nullptr, nullptr, Row::Action},
    {M(mnuWSearchArr), M(mnuView), TextId::MenuSearchArrangements, nullptr, "Ctrl+F", Row::Action},
    {M(mnuReceiveSyx), M(mnuView), TextId::ReceiveSyx, nullptr, nullptr, Row::Action},
    {M(mnuPreferenze), mnuNone, TextId::MenuPreferences, nullptr, nullptr, Row::Submenu},
    {M(mnuLingua), M(mnuPreferenze), TextId::Language, nullptr, nullptr, Row::Submenu},
    {M(mnuItaliano), M(mnuLingua), TextId::Italian, nullptr, nullptr, Row::Checkable},
    {M(mnuInglese), M(mnuLingua), TextId::English, nullptr, nullptr, Row::Checkable},
    {M(mnuMIDIOut), M(mnuPreferenze), TextId::MenuMidiOut, nullptr, nullptr, Row::Submenu},
    {M(mnuMIDIIn), M(mnuPreferenze), TextId::MenuMidiIn, nullptr, nullptr, Row::Submenu},
    {M(mnuDevMIDIOut_0), M(mnuMIDIOut), kFixedCaption, nullptr, nullptr, Row::Checkable, kMenuDeviceItems},
    {M(mnuDevMIDIIn_0), M(mnuMIDIIn), kFixedCaption, nullptr, nullptr, Row::Checkable, kMenuDeviceItems},
    {M(mnuNoAlsaOut), M(mnuMIDIOut), TextId::NoAlsaLibrary, nullptr, nullptr, Row::Action},
    {M(mnuNoJackOut), M(mnuMIDIOut), TextId::NoJackLibrary, nullptr, nullptr, Row::Action},
    {M(mnuNoAlsaIn), M(mnuMIDIIn), TextId::NoAlsaLibrary, nullptr, nullptr, Row::Action},
    {M(mnuNoJackIn), M(mnuMIDIIn), TextId::NoJackLibrary, nullptr, nullptr, Row::Action},
    {M(mnuMIDIThru), M(mnuPreferenze), kFixedCaption, "MIDI Thru", nullptr, Row::Checkable},
    {M(mnuIdentify), M(mnuPreferenze), TextId::IdentifyInstrument, nullptr, nullptr, Row::Action},
    {M(mnuCaricaArr), M(mnuPreferenze), TextId::LoadArrangement, nullptr, nullptr, Row::Checkable},
    {M(mnuCaricaStiliArr), M(mnuPreferenze), TextId::LoadStyles, nullptr, nullptr, Row::Checkable},
    {M(mnuCaricaStiliNuovoArr), M(mnuPreferenze), TextId::LoadStylesNewArr, nullptr, nullptr, Row::Checkable},
    {M(mnuVisualizzaPrograms), M(mnuPreferenze), TextId::ShowPrograms, nullptr, nullptr, Row::Checkable},
    {M(mnuCaricaPrograms), M(mnuPreferenze), TextId::LoadPrograms, nullptr, nullptr, Row::Checkable},
    {M(mnuChangeProgram), M(mnuPreferenze), kFixedCaption, "Change Program", nullptr, Row::Checkable},
    {M(mnuRdOnly), M(mnuPreferenze), TextId::ReadOnlyFile, nullptr, nullptr, Row::Checkable},
    {M(mnuVisBarraStato), M(mnuPreferenze), TextId::ShowStatusBar, nullptr, nullptr, Row::Checkable},
    {M(mnuAddi5DBArr), M(mnuPreferenze), TextId::UpdateDBArrAutomatically, nullptr, nullptr, Row::Checkable},
    {M(mnuWindow), mnuNone, TextId::MenuWindow, nullptr, nullptr, Row::Submenu},
    {M(mnuWCascade), M(mnuWindow), TextId::MenuCascade, nullptr, nullptr, Row::Action},
    {M(mnuHelp), mnuNone, kFixedCaption, "&?", nullptr, Row::Submenu},
    {M(mnuGuida), M(mnuHelp), TextId::UsersGuide, nullptr, nullptr, Row::Action},
    {M(mnuInfo), M(mnuHelp), TextId::AboutKelvora, nullptr, nullptr, Row::Action},
};
#undef M

// Options whose setting is flipped by optionTriggered; updateMenus then redraws their checkmark
// from the settings.
constexpr MenuItem kOptions[] = {
    MenuItem::mnuCaricaArr,      MenuItem::mnuCaricaStiliArr, MenuItem::mnuCaricaStiliNuovoArr,
    MenuItem::mnuVisualizzaPrograms, MenuItem::mnuCaricaPrograms, MenuItem::mnuChangeProgram,
    MenuItem::mnuRdOnly,         MenuItem::mnuVisBarraStato,  MenuItem::mnuAddi5DBArr,
};

// Interval between polls of the MIDI queue, in milliseconds.
constexpr int kMidiPollMs = 100;
constexpr int kProgressWidth = 230;
constexpr int kCancelDrainMs = 1000;     // time the F7 of a cancelled message gets to leave
constexpr int kDevicesAtLatestMs = 500;  // device step of a start whose window never paints
constexpr int kRestoreWaitMs = 100;      // files of the command line wait for the restore chain

} // namespace

// The helper objects receive *this in the initialiser list, before the menus, status bar and
// timers below exist.
frmMain::frmMain(KelvoraApp& app)
    : QMainWindow(nullptr), MdiHost(app), windows_(std::make_unique<WindowManager>(*this)),
      devices_(std::make_unique<DeviceMenus>(*this)), documents_(std::make_unique<DocumentCommands>(*this)),
      syx_(std::make_unique<SyxCommands>(*this)), recent_(std::make_unique<RecentFilesMenu>(*this)),
      clipboard_(std::make_unique<ClipboardCommands>(*this)), identify_(new IdentifyCommand(*this))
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
    // picture_ exists only after buildStatusBar, so it is added under the MDI area here.
    layout->addWidget(picture_);
    // Timers come last; the restore run and the poll are started later, by load.
    buildTimers();

    connect(mdi_, &QMdiArea::subWindowActivated, this, &frmMain::subWindowActivated);
    // Status texts from the notices reach this window from here on; the destructor takes the
    // pointer back if it still points here.
    app.notices.status = this;
    // A transfer cancelled, failed or cut off: the instrument may hold no whole style and no
    // arrangement the program knows.
    app.midi.ledger.lost = [this] {
        this->app.settings.LoadedStyleName.clear();
        showStyleName({});
        // The style name is cleared in the settings and in the status bar before the menus are
        // redrawn.
        ForgetArrangement(this->app.midi);
        updateMenus();
    };
    // A notice raised while a transfer streams leaves its Cancel button usable; a transfer
    // that has ended leaves no progress behind a notice.
    if (auto* prompts = dynamic_cast<QtPrompts*>(&app.prompts)) {
        prompts->setModelessWhile([this] { return transferUnderWay(); });
        prompts->setBeforeNotice([this] { showTransfer(); });
    }
}

frmMain::~frmMain()
{
    // Children first, while the registry they lower is still whole.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        delete sub;
    // The status pointer is cleared only if nothing else has taken it since.
    if (app.notices.status == this)
        app.notices.status = nullptr;
    // Commits still waiting name this window: they go with it.
    app.midi.ledger.lost = nullptr;
    app.midi.ledger.abandon(0);
    if (auto* prompts = dynamic_cast<QtPrompts*>(&app.prompts)) {
        prompts->setModelessWhile({});
        prompts->setBeforeNotice({});
    }
}

// ---------------------------------------------------------------- building

void frmMain::buildMenus()
{
    // Builds one item of a table row (a row with a count builds that many items in turn).
    auto add = [this](const MenuRow& def, MenuItem item) {
        const std::size_t i = menuIndex(item);
        const QString name = QString::fromLatin1(MenuObjectName(item).data(), int(MenuObjectName(item).size()));
        // Rows on the menu bar have no parent menu; any other row uses the QMenu that its parent
        // row created.
        QMenu* parent = def.parent == mnuNone ? nullptr : menus_[menuIndex(def.parent)];
        QAction* act = nullptr;
        switch (def.row) {
        case Row::Submenu: {
            QMenu* m = parent ? parent->addMenu(QString()) : menuBar()->addMenu(QString());
            m->setObjectName(name);
            menus_[i] = m;
            // A submenu is also reached through its menu action, so every item can be enabled or
            // hidden the same way.
            act = m->menuAction();
            break;
        }
        case Row::Separator:
            act = parent->addSeparator();
            // Separators start hidden.
            act->setVisible(false);
            break;
        case Row::Action:
        case Row::Checkable:
            act = parent->addAction(QString());
            if (def.shortcut)
                act->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
            // Action and Checkable rows differ only in this flag.
            act->setCheckable(def.row == Row::Checkable);
            break;
        }
        act->setObjectName(name);
        if (def.fixed)
            act->setText(QString::fromLatin1(def.fixed));
        // captionIds_ holds each item's catalogue id for applyCaptions; fixed captions are set
        // once, here.
        captionIds_[i] = def.id;
        actions_[i] = act;
    };
    for (const MenuRow& def : kMenus)
        for (int k = 0; k < def.count; ++k)
            add(def, MenuItem(int(def.item) + k));
    // connectMenus needs every action to exist first.
    connectMenus();
}

void frmMain::connectMenus()
{
    auto on = [this](MenuItem item, auto handler) {
        connect(action(item), &QAction::triggered, this, handler);
    };
    using enum MenuItem;
    on(mnuNewArr, [this] { documents_->newArrangementFile(); });
    on(mnuNewPcg, [this] { documents_->newProgramFile(); });
    on(mnuOpenArrU, [this] { documents_->openArrangementFile(); });
    on(mnuOpenPcgU, [this] { documents_->openProgramFile(); });
    on(mnuChiudi, [this] { mnuChiudi_Click(); });
    on(mnuSalva, [this] { documents_->save(); });
    on(mnuSalvaAs, [this] { documents_->saveAs(); });
    on(mnuStampaLista, [this] { documents_->printList(); });
    on(mnuStampaTabella, [this] { documents_->printTable(); });
    on(mnuExit, [this] { close(); });
    on(mnuTaglia, [this] { clipboard_->mnuTaglia_Click(); });
    on(mnuCopia, [this] { clipboard_->mnuCopia_Click(); });
    on(mnuIncolla, [this] { clipboard_->mnuIncolla_Click(); });
    on(mnuCompare, [this] { syx_->compare(); });
    on(mnuExportSyx, [this] { syx_->exportSyx(); });
    on(mnuImportSyx, [this] { syx_->importSyx(); });
    on(mnuAggArr, [this] { documents_->updateDatabase(); });
    on(mnuMsgEx, [this] { frmMsgEx::open(*this); });
    on(mnuIdentify, [this] { identify_->start(); });
    // Each table row's menu item shows its window through the window manager, so a new window type
    // needs no handler of its own.
    for (const WindowType& type : WindowTypes())
        connect(action(type.menuItem), &QAction::triggered, this, [this, kind = type.kind] { windows_->show(kind); });
    on(mnuWCascade, [this] { mnuWCascade_Click(); });
    on(mnuGuida, [this] { mnuGuida_Click(); });
    on(mnuInfo, [this] { mnuInfo_Click(); });
    // Recent item i opens entry i of the recent list.
    for (int i = 0; i < kMenuRecentItems; ++i)
        on(RecentFileItem(i), [this, i] { recent_->open(i); });

    // Checkable items whose mark is decided by their handler, not by the click.
    auto manual = [this](MenuItem item, auto handler) {
        QAction* act = action(item);
        connect(act, &QAction::triggered, this, [act, handler](bool checked) {
            // The click has already flipped the mark; it is put back at once, and the handler
            // alone decides the state. For example, choosing the language already in use leaves
            // the mark as it was.
            act->setChecked(!checked);
            handler();
        });
    };
    manual(mnuItaliano, [this] { chooseLanguage(1); });
    manual(mnuInglese, [this] { chooseLanguage(2); });
    manual(mnuMIDIThru, [this] { mnuMIDIThru_Click(); });
    for (MenuItem item : kOptions)
        manual(item, [this, item] { optionTriggered(item); });
    for (int i = 0; i < kMenuDeviceItems; ++i) {
        manual(DevMidiOutItem(i), [this, i] { mnuDevMIDIOut_Click(i); });
        manual(DevMidiInItem(i), [this, i] { mnuDevMIDIIn_Click(i); });
        // Only the first device item of each list is visible until the device menus fill them.
        action(DevMidiOutItem(i))->setVisible(i == 0);
        action(DevMidiInItem(i))->setVisible(i == 0);
    }
    action(mnuDevMIDIIn_0)->setText("(empty)");
    for (int i = 0; i < kMenuRecentItems; ++i)
        action(RecentFileItem(i))->setVisible(false);

    // The window list is rebuilt each time the Window menu opens, so it always matches the open
    // sub-windows.
    connect(menu(mnuWindow), &QMenu::aboutToShow, this, &frmMain::rebuildWindowMenu);
}

void frmMain::buildStatusBar()
{
    picture_ = new QWidget(this);
    picture_->setObjectName("Picture1");
    auto* row = new QHBoxLayout(picture_);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    // Label1..Label6, the StatusPanel values in turn.
    const int widths[7] = {0, 0, 170, 90, 110, 80, 80};
    // widths starts with an unused entry so that widths[i] belongs to Label i. An entry of 0
    // leaves that label without a minimum width.
    for (int i = 1; i <= 6; ++i) {
        auto* label = new QLabel(picture_);
        label->setObjectName(QString("Label%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (widths[i])
            label->setMinimumWidth(widths[i]);
        labels_[i] = label;
        const bool text = StatusPanel(i) == StatusPanel::Text;
        // Only the Text panel stretches.
        row->addWidget(label, text ? 1 : 0);
        // The progress bar and its Cancel button sit right after the Text panel, and both stay
        // hidden until showTransfer finds a transfer streaming.
        if (text) {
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
    // The Program panel is the one label with text at build time.
    statusLabel(StatusPanel::Program)->setText(kProgramLine);
}

void frmMain::buildTimers()
{
    // The step run used by load to restore the previous run's windows and arrangement files.
    restore_ = new SequenceRun(this, "TimerAuto");

    midiPoll_ = new QTimer(this);
    midiPoll_->setObjectName("TimerMidiQueue");
    midiPoll_->setInterval(kMidiPollMs);
    // The timer only connects here; load starts it.
    connect(midiPoll_, &QTimer::timeout, this, &frmMain::pollMidiQueue);
}

void frmMain::applyCaptions()
{
    // Called from load once the notices know the session's language; fixed captions keep their
    // text.
    for (std::size_t i = 0; i < kMenuItemCount; ++i)
        if (captionIds_[i] != kFixedCaption)
            actions_[i]->setText(QString::fromStdString(app.notices.text(captionIds_[i])));
    // The Cancel button is not a menu item, so it is captioned separately.
    cancelTransfer_->setText(QString::fromStdString(app.notices.text(TextId::Cancel)));
}

// ---------------------------------------------------------------- loading

void frmMain::load()
{
    SettingsData& s = app.settings;

    // Captions.
    applyCaptions();
    // Database.
    DBArrCheckFile(app.db, app.notices, app.StartingUp);
    // The menus drawn from the state: no window yet, the database items, language and
    // option marks, recent files, device menus; the status bar.
    updateMenus();
    // The status bar is shown or hidden as stored.
    picture_->setVisible(s.StatusBarShown);
    showStyleName(s.LoadedStyleName);
    // Windows and arrangement files of the previous run; with none the restore does not run.
    const std::vector<int> tools = ScheduleRestore(app.registry, s);
    if (!tools.empty() || !ArrSlotsToReopen(s).empty())
        restore_->start(windows_->restoreSteps(tools));
    // Program files reopen at once, outside the step run.
    windows_->restorePcgFiles();
    // The window state comes with showAsStored(); the MIDI poll starts.
    midiPoll_->start();
}

void frmMain::OpenStartupDevices()
{
    // Once: the first paint and the timer both ask, and a notice of the opening runs the
    // event loop while it is up.
    if (devicesReady_ || devicesOpening_)
        return;
    // The flag is set before the opening, because a notice raised during it runs the event loop,
    // where the paint or the timer could call again. Neither flag is cleared in this file.
    devicesOpening_ = true;
    devices_->openAtStartup();
    // From now on menuInputs reports the devices as enumerated.
    devicesReady_ = true;
    updateMenus();
}

void frmMain::OpenDevicesAfterFirstFrame()
{
    menuBar()->installEventFilter(this);
    // Two triggers: the first paint of the menu bar, or 500 ms for a window that never paints.
    // Whichever comes first opens the devices, and the other is turned away by the flags.
    QTimer::singleShot(kDevicesAtLatestMs, this, &frmMain::OpenStartupDevices);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == menuBar() && event->type() == QEvent::Paint) {
        // The filter is removed at the first paint, so later paints pass straight through.
        menuBar()->removeEventFilter(this);
        // Behind the paint, so the frame reaches the screen first.
        QMetaObject::invokeMethod(this, &frmMain::OpenStartupDevices, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::showAsStored()
{
    const MainWindowRecord& w = app.settings.MainWindow;
    // State 0 is a normal window: it gets the stored geometry when both sizes are positive, or 900
    // × 650 otherwise. States 1 and 2 are the minimized and maximized values that unloadMain
    // stores.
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
        // Each child is given the chance to bring itself back within reach now that the frame has
        // its size.
        for (ChildWindow* child : windows_->all())
            child->keepReachable();
    });
}

void frmMain::showStyleName(const std::string& name)
{
    const std::string trimmed = rtrim(name);
    // For example, "Ballad  " shows as "Ballad.sty", and a name that is blank after trimming
    // clears the panel.
    statusLabel(StatusPanel::StyleFile)->setText(trimmed.empty() ? QString() : QString::fromStdString(trimmed + ".sty"));
}

// labels_ is indexed by the StatusPanel value, matching the numbers 1 to 6 that buildStatusBar
// filled.
QLabel* frmMain::statusLabel(StatusPanel panel) const { return labels_[std::size_t(panel)]; }

// ---------------------------------------------------------------- menus

QAction* frmMain::action(MenuRef item) const { return actions_[menuIndex(item)]; }

QMenu* frmMain::menu(MenuItem item) const { return menus_[menuIndex(item)]; }

void frmMain::setEnabled(MenuRef item, bool on) { action(item)->setEnabled(on); }
bool frmMain::isEnabled(MenuRef item) const { return action(item)->isEnabled(); }
void frmMain::setChecked(MenuRef item, bool on) { action(item)->setChecked(on); }
bool frmMain::isChecked(MenuRef item) const { return action(item)->isChecked(); }
void frmMain::setVisible(MenuRef item, bool on) { action(item)->setVisible(on); }
void frmMain::setCaption(MenuRef item, const std::string& caption) { action(item)->setText(QString::fromStdString(caption)); }

MenuInputs frmMain::menuInputs() const
{
    MenuInputs in;
    in.midi = &app.midi;
    in.devicesEnumerated = devicesReady_;
    in.bridgeMark = app.notices.text(TextId::BridgeMark);
    in.alsaMissing = app.midiLibraries.alsaMissing;
    in.jackMissing = app.midiLibraries.jackMissing;
    in.settings = &app.settings;
    in.registry = &app.registry;
    // A window that is unloading no longer counts, though the frame may still show it active.
    if (ChildWindow* child = activeChild(); child && !child->unloaded())
        in.active = child->menuFacts();
    // Windows that are unloading are left out of the open list as well.
    for (ChildWindow* child : windows_->all())
        if (!child->unloaded())
            in.open.push_back(child->menuFacts());
    in.clipKind = clipboard_->itemKind();
    in.database = app.db.Usable;
    in.monitorOpen = app.monitor.WindowOpen;
    // About counts as open only while it is visible.
    in.aboutOpen = about_ && about_->isVisible();
    return in;
}

void frmMain::updateMenus()
{
    const MenuInputs in = menuInputs();
    // The whole menu state is computed from the inputs and applied in one pass, so commands never
    // adjust single items themselves.
    ApplyMenuState(ComputeMenus(in), *this);
    // Every change of a document is followed by this: its caption's mark follows its
    // modified flag from here.
    for (ChildWindow* child : windows_->all()) {
        if (child->unloaded())
            continue;
        child->showModified();
        // Each window receives the same inputs the menus were drawn from.
        child->menusDrawn(in);
    }
}

// ---------------------------------------------------------------- status line

void frmMain::showStatus(const std::string& text, bool busy)
{
    statusLabel(StatusPanel::Text)->setText(QString::fromStdString(text));
    // The cursor is touched only when busy changes, so repeated status texts leave it alone.
    if (busy != busy_) {
        busy_ = busy;
        if (busy)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    }
}

// ---------------------------------------------------------------- options

void frmMain::optionTriggered(MenuItem item)
{
    // The setting flips first, and updateMenus then draws the new mark from it.
    ToggleOption(app.settings, item);
    updateMenus();
    // The status bar option also shows or hides the bar at once.
    if (item == MenuItem::mnuVisBarraStato)
        picture_->setVisible(app.settings.StatusBarShown);
    if (item == MenuItem::mnuAddi5DBArr) {
        // The arrangement windows offer their add button only without auto-update.
        app.db.DBArrAutoUpdate = app.settings.DBArrAutoUpdate;
        // Every window is told of the change, whatever its kind.
        for (ChildWindow* child : windows_->all())
            child->optionsChanged();
    }
}

// ---------------------------------------------------------------- language

// The language is stored now and takes effect at the next run (code 1 Italian, 2 English).
void frmMain::chooseLanguage(int code)
{
    // Choosing the language already in use shows no notice.
    if (app.settings.LanguageCode == code)
        return;
    app.settings.LanguageCode = code;
    // The mark moves to the new language now, although the captions stay as they are for this run.
    updateMenus();
    app.notices.ShowNotice(Notice::NextRun, std::string(kNoticeTitle) + " - " + app.notices.text(TextId::ChangeLanguage));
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
        connect(about_, &QDialog::finished, this, [this] { updateMenus(); });
    }
    about_->show();
    about_->raise();
    // updateMenus then sees the dialog visible and draws the About item to match.
    updateMenus();
}

// ---------------------------------------------------------------- windows

void frmMain::openFiles(const std::vector<std::string>& paths)
{
    // The windows of the previous run take their slots first.
    if (restoring()) {
        // The paths are retried every 100 ms until the restore run ends.
        QTimer::singleShot(kRestoreWaitMs, this, [this, paths] { openFiles(paths); });
        return;
    }
    for (const std::string& path : paths) {
        // KindNone is reported as a read error, a .syx file is imported, and any other kind opens
        // the way a recent file does.
        switch (CommandLineFileKind(path)) {
        case KindNone: app.notices.ShowNotice(Notice::ErrorReading, kNoticeTitle, NameOf(path)); break;
        case kSyxFileKind: syx_->importSyx(path); break;
        default: recent_->open(path); break;
        }
    }
    updateMenus();
}

void frmMain::mnuChiudi_Click()
{
    // Closing the sub-window goes through the child's own close handling.
    if (QMdiSubWindow* sub = mdi_->activeSubWindow())
        sub->close();
}

void frmMain::mnuWCascade_Click() { mdi_->cascadeSubWindows(); }

void frmMain::rebuildWindowMenu()
{
    QMenu* m = menu(MenuItem::mnuWindow);
    // Only entries added here carry the windowListEntry property, so fixed items such as Cascade
    // stay. The removed entries are deleted later because the menu is about to show.
    for (QAction* a : m->actions())
        if (a->property("windowListEntry").toBool())
            m->removeAction(a), a->deleteLater();
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    if (subs.isEmpty())
        return;
    // The separator is added only when at least one window is open.
    QAction* sep = m->addSeparator();
    sep->setProperty("windowListEntry", true);
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        ++n;
        // The caption as the frame shows it: the mark of unsaved changes as "*".
        QString title = sub->windowTitle();
        // For example, "SONG1[*]" shows as "SONG1*" when modified and as "SONG1" otherwise.
        title.replace(QStringLiteral("[*]"), sub->isWindowModified() ? QStringLiteral("*") : QString());
        QAction* a = m->addAction(QString("&%1 %2").arg(n).arg(title));
        a->setProperty("windowListEntry", true);
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        // Choosing an entry activates its sub-window through the MDI area.
        connect(a, &QAction::triggered, this, [this, sub] { mdi_->setActiveSubWindow(sub); });
    }
}

void frmMain::subWindowActivated(QMdiSubWindow* sub)
{
    // While queryClose is closing the windows, activations are ignored.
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
    // Arrangement and program windows have counters of their own, and every other family counts in
    // OpenWindowCount.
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
    // The count never goes below 0; lowering at 0 leaves it at 0.
    if (count > 0)
        --count;
}

// ---------------------------------------------------------------- devices

void frmMain::mnuDevMIDIOut_Click(int k) { devices_->chooseOutput(k); }

void frmMain::mnuDevMIDIIn_Click(int k) { devices_->chooseInput(k); }

void frmMain::mnuMIDIThru_Click() { devices_->toggleThru(); }

// ---------------------------------------------------------------- clipboard

void frmMain::cutActive() { clipboard_->mnuTaglia_Click(); }

// ---------------------------------------------------------------- restore

bool frmMain::restoring() const { return restore_->running(); }

// ---------------------------------------------------------------- MIDI queue

void frmMain::pollMidiQueue()
{
    // A notice shown by the poll runs the event loop: the poll does not enter itself.
    if (polling_)
        return;
    // The flag is cleared before the second showTransfer.
    polling_ = true;
    // A transfer that has ended takes its progress away before its notice comes up.
    showTransfer();
    // The devices' poll is told whether the start-up opening has finished.
    devices_->poll(devicesReady_);
    // What the open input received goes to the windows that listen.
    app.listener.poll();
    polling_ = false;
    // A second update, because the poll may have queued or finished a transfer.
    showTransfer();
}

void frmMain::monitorNote(const std::string& line)
{
    TraceNote(app.monitor, app.monitor.WindowOpen, line);
}

bool frmMain::transferUnderWay()
{
    // Counts as under way only while the output is open and either the driver has a transfer with
    // bytes or the ledger is still waiting.
    return app.midi.MidiOutOpen && (app.driver.transferState().total > 0 || app.midi.ledger.waiting());
}

void frmMain::showTransfer()
{
    const TransferState t = app.driver.transferState();
    // The lone F7 that ends a cancelled message is no transfer to show.
    const bool streaming = app.midi.MidiOutOpen && t.total > 0 && !t.ending;
    // The bar and the Cancel button always show or hide together.
    progress_->setVisible(streaming);
    cancelTransfer_->setVisible(streaming);
    if (!streaming)
        return;
    // Both counts are capped at 2^30 so that they fit QProgressBar's int range.
    constexpr std::size_t kMaxRange = 1 << 30;
    progress_->setRange(0, int(std::min(t.total, kMaxRange)));
    progress_->setValue(int(std::min(t.sent, kMaxRange)));
    progress_->setFormat(QString::fromStdString(TransferProgressText(t)));
}

void frmMain::CommCancelTransfer_Click()
{
    const CancelReport report = CancelMidiTransfer(app.midi, app.driver);
    // The cancel is written to the MIDI monitor and announced in the status text.
    monitorNote(CancelTraceText(app.notices, report));
    showTransfer();
    app.notices.ShowStatusText(app.notices.text(TextId::TransferCancelled));
}

void frmMain::waitForMidiQueue()
{
    // With the output closed or nothing pending, no dialog appears.
    if (!app.midi.MidiOutOpen || app.driver.pendingBytes() == 0)
        return;
    const std::size_t total = app.driver.pendingBytes();
    QProgressDialog wait(QString::fromStdString(app.notices.text(TextId::ClosingOutputDevice)), QString::fromStdString(app.notices.text(TextId::Cancel)),
                         0, int(std::min<std::size_t>(total, 1 << 30)), this);
    wait.setObjectName("MidiQueueWait");
    wait.setWindowTitle(QString::fromLatin1(kNoticeTitle));
    wait.setWindowModality(Qt::WindowModal);
    // The dialog appears only if the wait lasts longer than 200 ms.
    wait.setMinimumDuration(200);
    // The status bar follows the queue to its end (the poll has stopped).
    while (!wait.wasCanceled()) {
        showTransfer();
        const std::size_t pending = app.driver.pendingBytes();
        // Each turn waits up to 50 ms for the driver, so the loop does not spin while bytes drain.
        if (pending == 0 || app.driver.waitIdle(50)) {
            showTransfer();
            return;
        }
        // The value is the number of bytes sent since the wait began; the min keeps it at 0 if
        // pending ever exceeds the starting total. For example, a total of 1000 with 300 pending
        // shows 700.
        wait.setValue(int(total - std::min(total, pending)));
        QApplication::processEvents();
    }
    // Abandoned: the same cancel as the status bar's, then the F7 it queued goes out.
    CommCancelTransfer_Click();
    // After the cancel the driver gets up to a second to send the closing byte.
    app.driver.waitIdle(kCancelDrainMs);
}

// ---------------------------------------------------------------- closing

void frmMain::closeEvent(QCloseEvent* event)
{
    // Once unloaded, any further close is accepted without asking again.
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
    // Set first so that subWindowActivated ignores activations while windows go away; it is
    // cleared again only if the close is refused.
    app.registry.Closing = true;
    // The two database tools unload without being asked, so they cannot hold up the close. Each
    // loop repeats until byKind finds none of that kind left.
    for (int kind : {KindFindID, KindEditDBArr})
        while (ChildWindow* tool = windows_->byKind(kind)) {
            tool->finishUnload();
            delete tool->subWindow();
        }
    // Every document window marks its slot again while it unloads.
    auto& arr = app.settings.ArrSlots;
    auto& pcg = app.settings.PcgSlots;
    // Copies of the slot records, so a refused close can put every Open flag back.
    const auto arrBefore = arr;
    const auto pcgBefore = pcg;
    ClearWasOpenFlags(app.settings);
    const QList<ChildWindow*> children = windows_->all();
    for (ChildWindow* child : children) {
        // Every window is asked before any of them unloads, so a single refusal leaves all of them
        // open.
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
        // Deleting the sub-window also takes the child with it.
        delete child->subWindow();
    }
    return true;
}

void frmMain::unloadMain()
{
    unloadedMain_ = true;
    // The poll and the restore run stop before the wait, so neither touches the queue or the slots
    // during it.
    midiPoll_->stop();
    restore_->stop();
    documents_->cancelDatabaseUpdate();
    if (about_)
        about_->close();

    // Either the queue drains or the user abandons the wait.
    waitForMidiQueue();
    // What left while the program waited is on the instrument (the style name is saved).
    SettleMidiTransfers(app.midi, app.driver, app.notices);
    // The queue has finished or the user abandoned it: close without waiting more.
    ExitCloseMidi(app.midi, app.driver, app.notices, 0);

    SettingsData& s = app.settings;
    MainWindowRecord& w = s.MainWindow;
    // The same 0/1/2 values that showAsStored reads at the next start.
    w.State = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    // A minimized or maximized window stores its normal geometry, so the next run gets back its
    // ordinary size.
    const QRect g = (w.State == 0) ? geometry() : normalGeometry();
    w.Top = g.top();
    w.Left = g.left();
    w.Height = g.height();
    w.Width = g.width();
    app.storeMidiState();
    // Settings go to disk after the window state and the MIDI state have been stored in them.
    WriteSettings(app.paths.Settings, s, &app.notices);
    // The signal ends RunProgram's event loop, after the settings are written.
    emit unloaded();
}

} // namespace kelvora
