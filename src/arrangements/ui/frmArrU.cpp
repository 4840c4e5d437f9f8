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
constexpr uint8_t kFirstUserStyle = 48, kLastUserStyle = 51;
constexpr std::size_t kLoadedStyleNameSize = 24;
constexpr std::size_t kNumberWidth = 2;
constexpr int kLoadAllFirstStep = 10;     // TimerLoadAll's interval is the step: 10..13
constexpr int kLoadAllLastStep = 13;

bool isUserStyle(uint8_t style, uint8_t bank) { return style >= kFirstUserStyle && style <= kLastUserStyle && bank == 0; }
} // namespace

frmArrU* frmArrU::open(MdiHost& main, const ArrUOpen& how, const Bytes& file)
{
    auto* w = new frmArrU(main, how, file);
    w->showInFrame();
    return w;
}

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
    saveOnClose_ = &ArrSaveOnClose;
    Form_Load(how, file);
}

QTimer* frmArrU::makeTimer(const QString& name, void (frmArrU::*handler)())
{
    return MakeOneShotTimer(this, name, handler);
}

void frmArrU::buildButtons()
{
    static constexpr ArrButtonRow<frmArrU> kButtons[] = {
        {{"CommLoad", "&Load Arr", &frmArrU::CommLoad_Click}, &frmArrU::CommLoad},
        {{"CommLoadAll", "Load All", nullptr}, &frmArrU::CommLoadAll},
        {{"CommLS", "Load &Styles", &frmArrU::CommLS_Click}, &frmArrU::CommLS},
        {{"CommLoadPcg", "Load &Pcg/c", &frmArrU::CommLoadPcg_Click}, &frmArrU::CommLoadPcg},
        {{"CommAdd", "Add i5DBArr", &frmArrU::CommAdd_Click}, &frmArrU::CommAdd},
    };
    AddArrButtons(*this, *buttonColumn(), kButtons, app().notices);
    connect(CommLoadAll, &QPushButton::clicked, this, [this] {
        // A click while the sequence runs does not start it twice.
        if (!TimerLoadAll->isActive() && TimerLoadAll->interval() == kLoadAllFirstStep)
            CommLoadAll_Click();
    });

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

    timer_[0] = Timer0;
    timer_[1] = new DeferredRun(this, "Timer_1", [this] {
        if (transferCancelled())
            return endSequence();
        app().TraceMessage({});
        dumpFirst_ = sysex::kArrDumpFirst;
        dumpLast_ = sysex::kArrDumpLast;
        SysExLink l = link();
        ArrDump(l, image, dumpFirst_, dumpLast_);
        app().notices.SetStatus(Status::Clear);
    }, [this] {
        if (!transferCancelled())
            TimerCaricaSty[0]->start();
    });
    timer_[2] = new DeferredRun(this, "Timer_2", [this] {
        if (transferCancelled())
            return endSequence();
        SysExLink l = link();
        StyTransmit(l, image, LoadedStyleCommit(host(), fileName()));
        app().notices.SetStatus(Status::Clear);
        if (autoChain_)
            TimerCaricaPcg->start();
    }, [this] {
        if (!transferCancelled() && app().settings.LoadPrograms)
            TimerCaricaPcg->start();
    });
    timer_[3] = new DeferredRun(this, "Timer_3", [this] {
        if (transferCancelled())
            return endSequence();
        app().TraceMessage({});
        if (ChildWindow* programs = companionWindow()) {
            dumpUsedPrograms(*programs);
            app().notices.SetStatus(Status::Clear);
        } else {
            std::string p = documentPath();
            FileBuffers read;
            if (PcgCompanionOpen(p, read, app().notices, programOpener()) != 0)
                app().notices.SetStatus(Status::Clear);
            else
                Timer5->start();
        }
        if (!autoChain_)
            endAutoChain(); // after the program window the chain opened
    });
    timer_[4] = new DeferredRun(this, "Timer_4", [this] {
        DBArrState& db = app().db;
        DBArrAddFile(db, app().notices, DirOf(documentPath()), NameOf(documentPath()));
        host().updateMenus(); // a database the add made
        fileID_ = DBArrFindFileID(db, documentPath());
        app().notices.SetStatus(Status::Clear);
    });

    TimerCaricaSty[0] = makeTimer("TimerCaricaSty_0", &frmArrU::TimerCaricaSty_Timer);
    TimerCaricaSty[1] = makeTimer("TimerCaricaSty_1", &frmArrU::TimerCaricaSty_Timer);
    TimerLoadAll = makeTimer("TimerLoadAll", &frmArrU::TimerLoadAll_Timer);
    TimerCaricaArr = makeTimer("TimerCaricaArr", &frmArrU::TimerCaricaArr_Timer);
    TimerCaricaPcg = makeTimer("TimerCaricaPcg", &frmArrU::TimerCaricaPcg_Timer);
    Timer5 = makeTimer("Timer5", &frmArrU::Timer5_Timer);
    TimerFindID = makeTimer("TimerFindID", &frmArrU::List1_Click);
}

// ---------------------------------------------------------------- Form_Load

void frmArrU::Form_Load(const ArrUOpen& how, const Bytes& file)
{
    KelvoraApp& a = app();
    Notices& notices = a.notices;
    // Controls.
    loading_ = true;
    buildControls("&Close");
    buildButtons();

    // The image: header, the file, the companion files' areas.
    Bytes w = BuildArrWindowImage(file, {}, {}, 0, KindArrUser, how.path);
    setByte(w, arrimage::kReadOnly, how.readOnly ? 1 : 0);
    setByte(w, arrimage::kSlot, uint8_t(how.slot));
    if (how.slot >= 1 && how.slot <= kSlotCount)
        setByte(w, arrimage::kState, a.settings.ArrSlots[how.slot - 1].Open);
    image = w;

    // Database ID.
    fileID_ = DBArrFindFileID(a.db, how.path);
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
    CommAdd->setEnabled(!a.settings.DBArrAutoUpdate);

    // Find request or the automatic loading chain (counting and menus follow when the
    // window is shown: showInFrame, activation).
    autoChain_ = how.autoChain;
    fromMenu_ = how.fromMenu;
    if (how.findIndex >= 0) {
        findIndex_ = how.findIndex;
        selectFindRequest();
        if (how.findSends)
            TimerFindID->start();
    } else if (autoChain_) {
        beginTransfer();
        TimerCaricaArr->start();
    }
    loading_ = false;
}

std::string frmArrU::listLine(int k) const { return fileLine(k); }

std::string frmArrU::fileName() const { return rtrim(NameOf(documentPath()).substr(0, kLoadedStyleNameSize)); }

bool frmArrU::styleNotSent() const
{
    const std::string loaded = rtrim(StyleOnInstrument(host()));
    return loaded.empty() || loaded != fileName();
}

std::size_t frmArrU::styleDumpBytes() const { return hasStyles() ? StyDumpSize(app().midi, image) : 0; }

std::size_t frmArrU::programDumpBytes() const
{
    if (byteAt(image, arrimage::kPcgLoaded) != 1)
        return 0;
    // Up to the last program with a name, as Load Pcg/c dumps them.
    std::size_t used = 0;
    for (std::size_t u = 0; u < std::size_t(pcgimage::kPrograms); ++u)
        if (!rtrim(bytesAt(image, arrimage::kPcgNames + pcgimage::kNameSize * u, pcgimage::kNameSize)).empty())
            used = u + 1;
    constexpr std::size_t kFrame = 6;   // header and F7
    constexpr std::size_t kGroup = 7;   // 7-in-8 packing: one flag byte per 7 data bytes
    const std::size_t data = pcgimage::kRecordSize * used;
    return used == 0 ? 0 : kFrame + data + (data + kGroup - 1) / kGroup;
}

void frmArrU::beginTransfer() { serial_ = app().midi.TransferSerial; }

bool frmArrU::transferCancelled() const { return app().midi.TransferSerial != serial_; }

void frmArrU::endSequence()
{
    endAutoChain();   // a cancelled opening chain still ends with this window in front
    TimerLoadAll->setInterval(kLoadAllFirstStep);
    app().notices.SetStatus(Status::Clear);
}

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

void frmArrU::CommLoad_Click()
{
    if (timer_[1]->pending())
        return;
    beginTransfer();
    app().notices.SetStatus(Status::LoadingArrangement);
    timer_[1]->arm();
}

void frmArrU::CommLoadAll_Click()
{
    Notices& notices = app().notices;
    app().TraceMessage({});
    SysExLink l = link();
    const int step = TimerLoadAll->interval();
    if (step != kLoadAllFirstStep && transferCancelled())
        return endSequence();
    switch (step) {
    case 10:
        // Every message of the sequence must fit the output before the first one goes.
        if (SysExRefuseLonger(l, std::max({kArrBlockDumpBytes, styleDumpBytes(), programDumpBytes()})) != 0)
            return;
        beginTransfer();
        notices.SetStatus(Status::LoadingArrangement);
        TimerLoadAll->start();
        break;
    case 11:
        dumpFirst_ = sysex::kArrDumpFirst;
        dumpLast_ = sysex::kArrDumpLast;
        ArrDump(l, image, dumpFirst_, dumpLast_);
        notices.SetStatus(Status::Clear);
        TimerLoadAll->start();
        break;
    case 12:
        notices.SetStatus(Status::LoadingStyles);
        TimerLoadAll->start();
        break;
    default:
        TimerLoadAll->setInterval(kLoadAllFirstStep);
        // Without a style file there is no style data to send: only the mode change.
        if (hasStyles()) {
            StyTransmit(l, image, LoadedStyleCommit(host(), fileName()));
        } else {
            ModeArrPlay(l);
        }
        notices.SetStatus(Status::Clear);
        CommLoadPcg_Click();
        break;
    }
}

void frmArrU::TimerLoadAll_Timer()
{
    TimerLoadAll->stop();
    TimerLoadAll->setInterval(std::min(TimerLoadAll->interval() + 1, kLoadAllLastStep));
    CommLoadAll_Click();
}

void frmArrU::CommLS_Click()
{
    // Enabled only with a style file: without one there is nothing to send.
    if (!hasStyles() || timer_[2]->pending())
        return;
    beginTransfer();
    app().notices.SetStatus(Status::LoadingStyles);
    timer_[2]->arm();
}

void frmArrU::CommLoadPcg_Click()
{
    if (timer_[3]->pending())
        return;
    // The file is only checked here: Timer_3 dumps it from its program window.
    std::string p = documentPath();
    FileBuffers checked;
    if (PcgCompanionRead(p, checked, app().notices) != 0)
        return;
    beginTransfer();
    app().notices.SetStatus(Status::LoadingProgram);
    timer_[3]->arm();
}

void frmArrU::Timer5_Timer()
{
    if (transferCancelled())
        return endSequence();
    if (ChildWindow* programs = companionWindow())
        dumpUsedPrograms(*programs);
    app().notices.SetStatus(Status::Clear);
}

ChildWindow* frmArrU::companionWindow() const
{
    const std::string base = documentPath();
    for (ChildWindow* child : host().windows().all())
        if (child->kind() == KindPcgUser && equalsIgnoringCase(child->documentPath(), base))
            return child;
    return nullptr;
}

void frmArrU::dumpUsedPrograms(ChildWindow& programWindow)
{
    if (const int count = programWindow.usedProgramCount(); count > 0)
        programWindow.sendPrograms(count);
}

void frmArrU::CommAdd_Click()
{
    if (timer_[4]->pending())
        return;
    app().notices.SetStatus(Status::Update, "i5DBArr");
    timer_[4]->arm();
}

void frmArrU::PcgCompanionAutoOpen()
{
    if (!app().settings.ShowPrograms || companionWindow())
        return;
    std::string p = documentPath();
    FileBuffers read;
    PcgCompanionOpen(p, read, app().notices, programOpener());
}

ProgramWindowOpener frmArrU::programOpener() const
{
    MdiHost& main = host();
    return {[&main] { return FreePcgSlot(main.app.registry) != 0; },
            [&main](const std::string& path, const Bytes& file) { main.windows().openPcgImage(path, file, false); }};
}

// ---------------------------------------------------------------- automatic loading chain

void frmArrU::TimerCaricaArr_Timer()
{
    if (transferCancelled())
        return endSequence();
    // The chain's messages must all fit the output before the first one goes.
    const bool arrangements = app().settings.LoadArr;
    const bool styles = app().settings.LoadStylesArr && hasStyles() && styleNotSent();
    const bool programs = app().settings.LoadPrograms;
    SysExLink l = link();
    if (SysExRefuseLonger(l, std::max({arrangements ? kArrBlockDumpBytes : 0, styles ? styleDumpBytes() : 0,
                                       programs ? programDumpBytes() : 0}))
        != 0)
        return endSequence();
    if (arrangements)
        CommLoad_Click();
    else
        TimerCaricaSty[0]->start();
}

void frmArrU::TimerCaricaSty_Timer()
{
    if (transferCancelled())
        return endSequence();
    if (app().settings.LoadStylesArr && hasStyles() && styleNotSent())
        CommLS_Click();
    else
        TimerCaricaPcg->start();
}

void frmArrU::TimerCaricaPcg_Timer()
{
    if (transferCancelled())
        endSequence();
    else if (app().settings.LoadPrograms)
        CommLoadPcg_Click();
    autoChain_ = false;
    // A program window still to open comes first (Timer_3 ends the chain after it).
    if (!timer_[3]->pending())
        endAutoChain();
}

void frmArrU::endAutoChain()
{
    autoChain_ = false;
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
    CommAdd->setEnabled(!app().settings.DBArrAutoUpdate);
}

void frmArrU::unload()
{
    KelvoraApp& a = app();
    const int s = slot();
    if (s < 1 || s > kSlotCount)
        return;
    FileSlot& record = a.settings.ArrSlots[s - 1];
    int state = 0;
    if (QMdiSubWindow* sub = subWindow()) {
        state = sub->isMinimized() ? 1 : sub->isMaximized() ? 2 : 0;
        record.Top = sub->y();
        record.Left = sub->x();
    }
    record.Open = uint8_t(WasOpenFlagOnUnload(a.registry, state));
    a.registry.ArrSlotUsed[s - 1] = false;
}

void frmArrU::optionsChanged() { CommAdd->setEnabled(!app().db.DBArrAutoUpdate); }

} // namespace kelvora
