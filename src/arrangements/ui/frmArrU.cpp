/*
 * The window of a user arrangement file: its image holds the arrangement file together with the
 * companion style (.sty) and program (.pcg or .pcc) files, and a click on a row sends that
 * arrangement. Form_Load builds the controls, then the image and the list, reads the companion
 * files, and then either selects a find request or starts the automatic loading chain. Transfers
 * are lists of steps. transfer_ runs the ones started by buttons and chain_ runs the opening
 * chain, and each step reports Next, NextNow, Done or Failed. The image is the shared state:
 * read-only flag, registry slot, style area and program area. unload writes the frame position and
 * open state back to the slot record and frees the slot.
 */
#include "arrangements/ui/frmArrU.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "arrangements/ui/ArrButtons.h"
#include "base/Bytes.h"
#include "session/Documents.h"
#include "base/FileIo.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/DeferredRun.h"
#include "uikit/MdiHost.h"
#include "uikit/MidiLink.h"
#include "formats/ArrImage.h"
#include "formats/ArrWindowImage.h"
#include "formats/EditRecord.h"
#include "formats/NameTables.h"
#include "formats/DBArr.h"
#include "formats/PcgFile.h"
#include "formats/PcgImage.h"
#include "formats/StyFile.h"

namespace kelvora {

namespace {
// User styles are numbers 48..51 in bank 0, and isUserStyle needs both, so style 50 in bank 1 is
// not a user style.
constexpr uint8_t kFirstUserStyle = 48, kLastUserStyle = 51;
// fileName cuts the document name to this many characters before trimming, so it can be compared
// with the style name reported as loaded on the instrument.
constexpr std::size_t kLoadedStyleNameSize = 24;
constexpr std::size_t kNumberWidth = 2;

bool isUserStyle(uint8_t style, uint8_t bank) { return style >= kFirstUserStyle && style <= kLastUserStyle && bank == 0; }
} // namespace

// Creates and shows the window without touching any registry slot.
frmArrU* frmArrU::open(MdiHost& main, const ArrUOpen& how, const Bytes& file)
{
    auto* w = new frmArrU(main, how, file);
    w->showInFrame();
    return w;
}

// how.slot is 1-based (slot 3 uses index 2). The slot is marked used, and its settings record gets
// the path and Open = 1 before the window is built.
frmArrU* frmArrU::openInSlot(MdiHost& main, const ArrUOpen& how, const Bytes& file)
{
    KelvoraApp& app = main.app;
    app.registry.ArrSlotUsed[std::size_t(how.slot - 1)] = true;
    FileSlot& record = app.settings.ArrSlots[std::size_t(how.slot - 1)];
    record.Path = how.path;
    record.Open = 1;
    return open(main, how, file);
}

frmArrU::frmArrU(MdiHost& main, const ArrUOpen& how, const Bytes& file) : ArrWindowBase(main, "frmArrU")
{
    // The yes answer to the save question on closing goes through ArrSaveOnClose.
    saveOnClose_ = &ArrSaveOnClose;
    Form_Load(how, file);
}

void frmArrU::buildButtons()
{
    // Each row pairs a button's object name, caption and click handler with the member that
    // receives the created button. AddArrButtons adds them to the button column in this order.
    static constexpr ArrButtonRow<frmArrU> kButtons[] = {
        {{"CommLoad", "&Load Arr", &frmArrU::CommLoad_Click}, &frmArrU::CommLoad},
        {{"CommLoadAll", "Load All", &frmArrU::CommLoadAll_Click}, &frmArrU::CommLoadAll},
        {{"CommLS", "Load &Styles", &frmArrU::CommLS_Click}, &frmArrU::CommLS},
        {{"CommLoadPcg", "Load &Pcg/c", &frmArrU::CommLoadPcg_Click}, &frmArrU::CommLoadPcg},
        {{"CommAdd", "Add i5DBArr", &frmArrU::CommAdd_Click}, &frmArrU::CommAdd},
    };
    AddArrButtons(*this, *buttonColumn(), kButtons, app().notices);
    auto* program = new QLabel("Program", this);
    program->setObjectName("Label1_0");
    Text2 = new QLineEdit(this);
    Text2->setObjectName("Text2");
    Text2->setReadOnly(true);
    auto* style = new QLabel("Style", this);
    style->setObjectName("Label1_1");
    sideColumn()->addWidget(Text1);
    sideColumn()->addWidget(program);
    sideColumn()->addWidget(Text2);
    sideColumn()->addWidget(style);
    sideColumn()->addWidget(Combo1);

    // transfer_ serves button-started transfers and chain_ the opening chain, and both are built
    // on the same TransferSerial.
    transfer_ = new SequenceRun(this, "TimerLoad", app().midi.TransferSerial);
    chain_ = new SequenceRun(this, "TimerCaricaArr", app().midi.TransferSerial);
    // Deferred add: the file goes into the database, the menus are redrawn, and fileID_ is looked
    // up again from the database.
    addRun_ = new DeferredRun(this, "Timer_4", [this] {
        DBArrState& db = app().db;
        DBArrAddFile(db, app().notices, DirOf(documentPath()), NameOf(documentPath()));
        host().updateMenus(); // a database the add made
        fileID_ = DBArrFindFileID(db, documentPath());
        app().notices.SetStatus(Status::Clear);
    });
    // One-shot run of List1_Click, started when a find request must also send the selected
    // arrangement.
    TimerFindID = MakeOneShotTimer(this, "TimerFindID", &frmArrU::List1_Click);
}

// ---------------------------------------------------------------- Form_Load

void frmArrU::Form_Load(const ArrUOpen& how, const Bytes& file)
{
    KelvoraApp& a = app();
    Notices& notices = a.notices;
    // Controls.
    loading_ = true;
    buildControls("&Close");
    // buildButtons must follow buildControls: it places Text1 and Combo1, which buildControls
    // creates, into the side column.
    buildButtons();

    // The image: header, the file, the companion files' areas.
    Bytes w = BuildArrWindowImage(file, {}, {}, 0, KindArrUser, how.path);
    setByte(w, arrimage::kReadOnly, how.readOnly ? 1 : 0);
    setByte(w, arrimage::kSlot, uint8_t(how.slot));
    // The state byte comes from the slot record only for a valid slot number; otherwise it stays
    // as built.
    if (how.slot >= 1 && how.slot <= kSlotCount)
        setByte(w, arrimage::kState, a.settings.ArrSlots[how.slot - 1].Open);
    image = w;

    // Database ID.
    fileID_ = DBArrFindFileID(a.db, how.path);
    // An ID of 17 shows "17"; zero or a negative value (not in the database) leaves Text1 empty.
    Text1->setText(fileID_ > 0 ? QString::number(fileID_) : QString());

    // List and the factory styles used.
    fillList();
    addFactoryStyles(true);

    // Style file.
    const std::string caption = MakeWindowCaption(image, notices);
    const std::string styPath = ResolvePath(how.path + styfile::kExtension);
    FileBuffers companion;
    const int sty = StyFileRead(styPath, companion, notices);
    if (sty == 0) {
        PutArrWindowStyles(image, companion.StyleImage, companion.StyFileLength);
    } else {
        // Result 1 gives the reading-error notice and any other nonzero result gives the not-found
        // notice. In both cases the style state byte is cleared.
        notices.ShowNotice(sty == 1 ? Notice::ErrorReading : Notice::NamedFileNotFound, caption, NameOf(styPath));
        setByte(image, arrimage::kStyleState, 0);
    }

    // Program file: the ".pcg" companion, or the ".pcc" one.
    setByte(image, arrimage::kPcgLoaded, 0);
    if (PcgFileRead(PcgCompanionPath(how.path), companion, notices) == 0) {
        PutArrWindowPrograms(image, companion.PcgFileImage);
        CommLoadPcg->setEnabled(true);
    } else {
        CommLoadPcg->setEnabled(false);
    }

    // Caption.
    updateCaption();

    // User style names.
    if (hasStyles()) {
        // Blank style names are skipped. The edit text is then cleared so that no style shows
        // until a row is chosen.
        for (std::size_t e = 0; e < styfile::kStyles; ++e) {
            const std::string name = rtrim(bytesAt(image, arrimage::kStyleNames + arrimage::kNameSize * e, arrimage::kNameSize));
            if (!name.empty())
                Combo1->addItem(Latin1(name));
        }
        Combo1->setEditText(QString());
        CommLS->setEnabled(true);
    } else {
        CommLS->setEnabled(false);
    }
    // Add i5DBArr is disabled while the database updates automatically.
    CommAdd->setEnabled(!a.settings.DBArrAutoUpdate);

    // Find request or the automatic loading chain (counting and menus follow when the
    // window is shown: showInFrame, activation).
    fromMenu_ = how.fromMenu;
    // A find request takes precedence: the loading chain does not start even when autoChain is
    // set.
    if (how.findIndex >= 0) {
        findIndex_ = how.findIndex;
        selectFindRequest();
        if (how.findSends)
            TimerFindID->start();
    } else if (how.autoChain) {
        // The end handler runs however the chain ends, so endAutoChain follows a failure or a
        // Cancel too.
        chain_->start(openingChainSteps(), [this](SequenceEnd how) {
            transferEnded(how);
            endAutoChain(); // also a chain stopped early ends with this window in front
        });
    }
    loading_ = false;
}

std::string frmArrU::listLine(int k) const { return fileLine(k); }

std::string frmArrU::fileName() const { return rtrim(NameOf(documentPath()).substr(0, kLoadedStyleNameSize)); }

bool frmArrU::styleNotSent() const
{
    // True when the instrument reports no loaded style, or a name other than this file's.
    const std::string loaded = rtrim(StyleOnInstrument(host()));
    return loaded.empty() || loaded != fileName();
}

std::size_t frmArrU::styleDumpBytes() const { return hasStyles() ? StyDumpSize(app().midi, image) : 0; }

std::size_t frmArrU::programDumpBytes() const
{
    // The program area counts only when the loaded byte is exactly 1.
    if (byteAt(image, arrimage::kPcgLoaded) != 1)
        return 0;
    // Up to the last program with a name, as Load Pcg/c dumps them.
    std::size_t used = 0;
    // used becomes the position of the last named program plus one, so blank names before it still
    // count.
    for (std::size_t u = 0; u < std::size_t(pcgimage::kPrograms); ++u)
        if (!rtrim(bytesAt(image, arrimage::kPcgNames + pcgimage::kNameSize * u, pcgimage::kNameSize)).empty())
            used = u + 1;
    constexpr std::size_t kFrame = 6;   // header and F7
    constexpr std::size_t kGroup = 7;   // 7-in-8 packing: one flag byte per 7 data bytes
    const std::size_t data = pcgimage::kRecordSize * used;
    // For D data bytes the size is 6 + D + ceil(D / 7); for example D = 70 gives 6 + 70 + 10 = 86.
    return used == 0 ? 0 : kFrame + data + (data + kGroup - 1) / kGroup;
}

// Styles go only with the option set, a style file present and that style not already on the
// instrument.
bool frmArrU::stylesDue() const { return app().settings.LoadStylesArr && hasStyles() && styleNotSent(); }

// ---------------------------------------------------------------- List1_Click

QString frmArrU::text1Of(int, const std::string& line) const
{
    // ID of the arrangement.
    return fileID_ > 0 ? QString("%1 %2").arg(fileID_).arg(Latin1(line.substr(0, kNumberWidth))) : QString();
}

void frmArrU::showRow(int k, const std::string& line)
{
    // ID and style; program source: the verdict of the last track slot stays.
    ArrWindowBase::showRow(k, line);
    // Text2 is left empty on an empty slot; an occupied one shows User or Internal.
    Text2->setText(isEmptySlot(k) ? QString() : Latin1(programSource(k)));
}

void frmArrU::clickSend(int k, const std::string&)
{
    // The menus follow the send; the row is shown (showRow).
    // The record, unless the styles it needs cannot follow it whole.
    const bool styles = isUserStyle(recordStyle(k), recordStyleBank(k)) && app().settings.LoadStylesArr
                        && hasStyles() && styleNotSent();
    // The styles it needs, then ARR PLAY.
    if (!sendRecordAndStyles(k, styles, styles ? std::optional(styleDumpBytes()) : std::nullopt, [this] { CommLS_Click(); }))
        return;
    // The companion program file opens, or the editor follows.
    if (app().settings.ShowPrograms && openedByFind_)
        PcgCompanionAutoOpen();
    else
        editorFollow(k);
}

// ---------------------------------------------------------------- transfers

// Each transfer is a list of steps: a step shows what comes next on the status line or sends
// it. The first step runs at the click, each later one after the deferral of transfer_ (of
// chain_ for the automatic loading chain, which a click does not wait for).

void frmArrU::CommLoad_Click() { startTransfer(loadArrSteps()); }

void frmArrU::CommLoadAll_Click() { startTransfer(loadAllSteps()); }

void frmArrU::CommLS_Click()
{
    // Enabled only with a style file: without one there is nothing to send.
    if (hasStyles())
        startTransfer(loadStylesSteps());
}

void frmArrU::CommLoadPcg_Click() { startTransfer(programSteps(false)); }

// Whatever the end, transferEnded sets the status line.
void frmArrU::startTransfer(TransferSteps steps)
{
    // Refused while another transfer of the window runs.
    transfer_->start(std::move(steps), [this](SequenceEnd how) { transferEnded(how); });
}

TransferSteps frmArrU::openingChainSteps()
{
    // wanted skips the arrangement dump in the chain when LoadArr is off.
    TransferStep arrangements = sendArrangements();
    arrangements.wanted = [this] { return app().settings.LoadArr; };
    const TransferSteps checkAndArrangements{
        {[] { return StepResult::Next; }}, // the window is shown first
        {[this] {
            // The chain's messages must all fit the output before the first one goes.
            const bool arrangementsDue = app().settings.LoadArr;
            const bool styles = stylesDue();
            const bool programs = app().settings.LoadPrograms;
            SysExLink l = link();
            // Only the messages actually due are sized: with arrangements and programs off, only
            // the style dump is checked. A refusal clears the status and fails the chain before
            // anything is sent.
            if (SysExRefuseLonger(l, std::max({arrangementsDue ? kArrBlockDumpBytes : 0, styles ? styleDumpBytes() : 0,
                                               programs ? programDumpBytes() : 0}))
                != 0) {
                app().notices.SetStatus(Status::Clear);
                return StepResult::Failed;
            }
            if (arrangementsDue)
                app().notices.SetStatus(Status::LoadingArrangement);
            return StepResult::Next;
        }},
        arrangements,
    };
    return Joined(checkAndArrangements, stylesAndProgramsDue());
}

TransferSteps frmArrU::loadArrSteps()
{
    // Load Arr always sends the arrangements; styles and programs follow only when due and
    // enabled.
    return Joined({ShowStatus(app().notices, Status::LoadingArrangement), sendArrangements()}, stylesAndProgramsDue());
}

TransferSteps frmArrU::loadStylesSteps()
{
    // Load Styles always sends the styles; programs follow only when LoadPrograms is set.
    return Joined({ShowStatus(app().notices, Status::LoadingStyles), sendStyles()}, programSteps(true));
}

TransferSteps frmArrU::loadAllSteps()
{
    Notices& notices = app().notices;
    const TransferSteps arrangementsAndStyles{
        {[this, &notices] {
            app().TraceMessage({});
            // Every message of the sequence must fit the output before the first one goes.
            SysExLink l = link();
            // Unlike the opening chain, Load All sizes all three dumps whatever the options.
            if (SysExRefuseLonger(l, std::max({kArrBlockDumpBytes, styleDumpBytes(), programDumpBytes()})) != 0)
                return StepResult::Failed;
            notices.SetStatus(Status::LoadingArrangement);
            return StepResult::Next;
        }},
        sendArrangements(),
        {[this, &notices] {
            app().TraceMessage({});
            notices.SetStatus(Status::LoadingStyles);
            return StepResult::Next;
        }},
        {[this, &notices] {
            app().TraceMessage({});
            // Without a style file there is no style data to send: only the mode change.
            SysExLink l = link();
            if (hasStyles())
                StyTransmit(l, image, LoadedStyleCommit(host(), fileName()));
            else
                ModeArrPlay(l);
            notices.SetStatus(Status::Clear);
            return StepResult::NextNow; // the programs' check and status in the same tick
        }},
    };
    // programSteps(false): Load All sends the programs whatever LoadPrograms says.
    return Joined(arrangementsAndStyles, programSteps(false));
}

TransferSteps frmArrU::stylesAndProgramsDue()
{
    // This step only sets the status line; the send after it is skipped by its wanted test when
    // the styles are not due.
    TransferStep choose{[this] {
        if (stylesDue())
            app().notices.SetStatus(Status::LoadingStyles);
        return StepResult::Next;
    }};
    TransferStep styles = sendStyles();
    styles.wanted = [this] { return stylesDue(); };
    return Joined({choose, styles}, programSteps(true));
}

TransferSteps frmArrU::programSteps(bool onlyWithOption)
{
    Notices& notices = app().notices;
    TransferStep check{[this, &notices, onlyWithOption] {
        // Done ends the sequence quietly when the option is off; a failed companion read fails it.
        if (onlyWithOption && !app().settings.LoadPrograms)
            return StepResult::Done;
        // The file is only checked here: the programs go from its program window.
        std::string p = documentPath();
        FileBuffers checked;
        if (PcgCompanionRead(p, checked, notices) != 0)
            return StepResult::Failed;
        notices.SetStatus(Status::LoadingProgram);
        return StepResult::Next;
    }};
    TransferStep send{[this, &notices] {
        app().TraceMessage({});
        // With the program window already open, its used programs go now and the sequence ends.
        // Otherwise the file is opened, and the next step dumps from the new window. A failed open
        // ends the sequence with the status line cleared.
        if (ChildWindow* programs = companionWindow()) {
            dumpUsedPrograms(*programs);
            notices.SetStatus(Status::Clear);
            return StepResult::Done;
        }
        std::string p = documentPath();
        FileBuffers read;
        if (PcgCompanionOpen(p, read, notices, programOpener()) != 0) {
            notices.SetStatus(Status::Clear);
            return StepResult::Done;
        }
        return StepResult::Next; // from the window just opened
    }};
    TransferStep sendOpened{[this, &notices] {
        if (ChildWindow* programs = companionWindow())
            dumpUsedPrograms(*programs);
        notices.SetStatus(Status::Clear);
        return StepResult::Done;
    }};
    return {check, send, sendOpened};
}

TransferStep frmArrU::sendArrangements()
{
    return {[this] {
        app().TraceMessage({});
        // The whole arrangement range goes, and the range is recorded in dumpFirst_ and dumpLast_.
        dumpFirst_ = sysex::kArrDumpFirst;
        dumpLast_ = sysex::kArrDumpLast;
        SysExLink l = link();
        ArrDump(l, image, dumpFirst_, dumpLast_);
        app().notices.SetStatus(Status::Clear);
        return StepResult::Next;
    }};
}

TransferStep frmArrU::sendStyles()
{
    return {[this] {
        SysExLink l = link();
        // The style name committed is fileName(), the same value styleNotSent compares with.
        StyTransmit(l, image, LoadedStyleCommit(host(), fileName()));
        app().notices.SetStatus(Status::Clear);
        return StepResult::Next;
    }};
}

ChildWindow* frmArrU::companionWindow() const
{
    const std::string base = documentPath();
    // The first program window whose path equals this document's path, ignoring case, is returned.
    for (ChildWindow* child : host().windows().all())
        if (child->kind() == KindPcgUser && equalsIgnoringCase(child->documentPath(), base))
            return child;
    return nullptr;
}

void frmArrU::dumpUsedPrograms(ChildWindow& programWindow)
{
    // Nothing is sent when the program window reports no used programs.
    if (const int count = programWindow.usedProgramCount(); count > 0)
        programWindow.sendPrograms(count);
}

void frmArrU::CommAdd_Click()
{
    // A second click while the add is pending is ignored.
    if (addRun_->pending())
        return;
    app().notices.SetStatus(Status::Update, "i5DBArr");
    addRun_->arm();
}

void frmArrU::PcgCompanionAutoOpen()
{
    // Skipped when ShowPrograms is off or the program window is already open.
    if (!app().settings.ShowPrograms || companionWindow())
        return;
    std::string p = documentPath();
    FileBuffers read;
    PcgCompanionOpen(p, read, app().notices, programOpener());
}

ProgramWindowOpener frmArrU::programOpener() const
{
    MdiHost& main = host();
    // The first function allows an open only while a program slot is free (FreePcgSlot nonzero).
    // Both capture the host by reference.
    return {[&main] { return FreePcgSlot(main.app.registry) != 0; },
            [&main](const std::string& path, const Bytes& file) { main.windows().openPcgImage(path, file, false); }};
}

// ---------------------------------------------------------------- automatic loading chain

void frmArrU::endAutoChain()
{
    // Runs only for a window opened from the menu, and only once; it brings this window back to
    // the front.
    if (!fromMenu_)
        return;
    fromMenu_ = false;
    if (QMdiSubWindow* sub = subWindow())
        host().mdiArea()->setActiveSubWindow(sub);
}

// ---------------------------------------------------------------- activation and closing

void frmArrU::activate()
{
    ArrWindowBase::activate();
    // Activation re-reads the database option, which can change while other windows are active.
    CommAdd->setEnabled(!app().settings.DBArrAutoUpdate);
}

void frmArrU::unload()
{
    KelvoraApp& a = app();
    const int s = slot();
    // A slot number outside 1..kSlotCount leaves the settings and registry untouched.
    if (s < 1 || s > kSlotCount)
        return;
    FileSlot& record = a.settings.ArrSlots[s - 1];
    int state = 0;
    if (QMdiSubWindow* sub = subWindow()) {
        // State is 1 when minimized, 2 when maximized and 0 otherwise; WasOpenFlagOnUnload turns
        // it into the stored Open value.
        state = sub->isMinimized() ? 1 : sub->isMaximized() ? 2 : 0;
        record.Top = sub->y();
        record.Left = sub->x();
    }
    record.Open = uint8_t(WasOpenFlagOnUnload(a.registry, state));
    // The registry slot is freed for the next opened file.
    a.registry.ArrSlotUsed[s - 1] = false;
}

void frmArrU::optionsChanged() { CommAdd->setEnabled(!app().db.DBArrAutoUpdate); }

} // namespace kelvora
