/*
 * Tests the program's main window from the outside. Each Shell test boots it with start(). It then
 * acts through menu triggers, TestChild windows or a settings file written beforehand, and
 * inspects main, app, driver, prompts and the folder dir. Settings made in one run reach the next
 * through the Kelvora.ini left in dir. restart() boots again on a fresh MemoryMidiDriver, so the
 * device names it is given decide which stored device indexes still exist. The Avviso2 test alone
 * builds its own owner widget.
 */
#include <QTest>
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <QMdiSubWindow>

#include "ShellFixture.h"
#include "uikit/frmAvviso2.h"
#include "midi/DeviceLayer.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {
// The items that need an active child window; with no child every one of them must be disabled,
// checked at start and after each row of the rules table closes its child.
const MenuRef kDocumentItems[] = {"mnuWindow", "mnuChiudi", "mnuSalva", "mnuSalvaAs",
                               "mnuTaglia", "mnuCopia", "mnuIncolla"};
}

TEST_F(Shell, FirstRunAsksTheLanguageOnceAndShowsTheMainWindow)
{
    start();
    ASSERT_TRUE(main);
    // Exactly one language window on the first run, when no Kelvora.ini exists yet; the restart
    // below finds the file this run wrote and asks nothing.
    EXPECT_EQ(prompts.languageWindows, 1);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(dir.exists("Kelvora.ini"));
    EXPECT_EQ(main->statusLabel(StatusPanel::Program)->text(), "Kelvora Console v 3.1 - 2004");
    // English captions with their access keys and shortcuts.
    EXPECT_EQ(main->action("mnuOpenArrU")->text(), "&Open Arr");
    EXPECT_EQ(main->action("mnuOpenArrU")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(main->action("mnuTaglia")->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(main->action("mnuHelp")->text(), "&?");
    EXPECT_TRUE(main->isChecked("mnuInglese"));
    EXPECT_FALSE(main->isChecked("mnuItaliano"));

    restart(std::make_unique<MemoryMidiDriver>());
    EXPECT_EQ(prompts.languageWindows, 0);
}

TEST_F(Shell, LanguageWindowClosedWithoutChoiceEndsWithoutAFile)
{
    // A language of 0 is the window closed without a choice: the start must abort, write no
    // settings file and never call the driver.
    prompts.language = 0;
    start();
    EXPECT_FALSE(main);
    EXPECT_TRUE(app->StartupAbort);
    EXPECT_FALSE(dir.exists("Kelvora.ini"));
    EXPECT_TRUE(driver->calls.empty());
}

TEST_F(Shell, NoChildWindowLeavesTheDocumentItemsDisabled)
{
    start();
    for (MenuRef item : kDocumentItems)
        EXPECT_FALSE(main->isEnabled(item)) << item;
    // The timers of the previous run's windows and of the database update exist under their names.
    EXPECT_TRUE(main->findChild<QTimer*>("TimerAuto"));
    EXPECT_TRUE(main->findChild<QTimer*>("Timer_0"));
    EXPECT_FALSE(main->restoring());
}

TEST_F(Shell, MenuRulesFollowTheActiveChildWindow)
{
    // One row of the rules table: the child's kind, read-only flag, List1 selection and clipboard,
    // then the expected state of Save (also Save As), Cut, Copy and Paste.
    struct Case {
        const char* what;
        int kind;
        bool readOnly;
        const char* selected; // List1 text selected, nullptr for none
        int clipKind;         // kind of the clipboard item, 0 for an empty clipboard
        bool save, cut, copy, paste;
    };
    // In these rows Cut is expected only on a writable kind 3 or 12 with a selection. Paste is
    // expected only on an empty slot ("12") whose clipboard kind falls in the same band as the
    // window kind, by the bands used for family below: 1 and 3 are both at most 4, 5 and 13 both 5
    // to 13, while 12 on kind 3 crosses bands.
    const Case cases[] = {
        {"user file, arrangement selected", 3, false, "11  SONG", 0, true, true, true, false},
        {"read-only user file", 3, true, "11  SONG", 0, true, false, true, false},
        {"factory bank", 1, false, "11  POP", 0, true, false, true, false},
        {"user program file", 12, false, "11  PIANO", 0, true, true, true, false},
        {"nothing selected", 3, false, nullptr, 3, true, false, false, false},
        {"empty slot, arrangement on the clipboard", 3, false, "12", 1, true, false, false, true},
        {"empty slot, program on the clipboard", 3, false, "12", 12, true, false, false, false},
        {"empty program slot, program on the clipboard", 13, false, "12", 5, true, false, false, true},
        {"find window", 14, false, nullptr, 0, false, false, false, false},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clipboard image is one byte whose value is the clip kind, e.g. 12 gives a single
        // byte of value 12; for kind 0 it stays empty so there is nothing to paste.
        app->clipboard.ClipImage = c.clipKind ? std::string(1, char(c.clipKind)) : std::string();
        app->clipboard.ClipKind = c.clipKind;
        // Kinds up to 4 make an arrangement window, 5 to 13 a program window, higher ones a tool
        // window: 3 is Arrangement, 13 Program, 14 Tool.
        const auto family = c.kind <= 4 ? ChildWindow::Family::Arrangement
                            : c.kind <= 13 ? ChildWindow::Family::Program : ChildWindow::Family::Tool;
        auto* child = new TestChild(*main, c.kind, family, c.readOnly);
        if (c.selected) {
            child->list->addItem(c.selected);
            child->list->setCurrentRow(0);
        }
        child->showInFrame();
        EXPECT_EQ(main->activeChild(), child);
        EXPECT_TRUE(main->isEnabled("mnuWindow"));
        EXPECT_TRUE(main->isEnabled("mnuChiudi"));
        EXPECT_EQ(main->isEnabled("mnuSalva"), c.save);
        EXPECT_EQ(main->isEnabled("mnuSalvaAs"), c.save);
        EXPECT_EQ(main->isEnabled("mnuTaglia"), c.cut);
        EXPECT_EQ(main->isEnabled("mnuCopia"), c.copy);
        EXPECT_EQ(main->isEnabled("mnuIncolla"), c.paste);
        // Closing must remove the child from the registry and disable all document items again, so
        // every row starts from the same empty state.
        child->closeWindow();
        for (MenuRef item : kDocumentItems)
            EXPECT_FALSE(main->isEnabled(item)) << item;
        EXPECT_EQ(app->registry.total(), 0);
    }
}

TEST_F(Shell, ArrangementEditorKeepsCloseAndDisablesSaveAndPrint)
{
    start();
    auto* file = new TestChild(*main, 3, ChildWindow::Family::Arrangement);
    file->showInFrame();
    ASSERT_TRUE(main->isEnabled("mnuSalva"));
    ASSERT_TRUE(main->isEnabled("mnuStampa"));
    // Kind 16 as a tool window: while it is active Close stays on but Save, Save As and Print go
    // off, though the file window under it had them on.
    auto* editor = new TestChild(*main, 16, ChildWindow::Family::Tool);
    editor->showInFrame();
    EXPECT_TRUE(main->isEnabled("mnuChiudi"));
    EXPECT_FALSE(main->isEnabled("mnuSalva"));
    EXPECT_FALSE(main->isEnabled("mnuSalvaAs"));
    EXPECT_FALSE(main->isEnabled("mnuStampa"));
    // Closing one window of two keeps Window and Close.
    editor->closeWindow();
    EXPECT_TRUE(main->isEnabled("mnuWindow"));
    EXPECT_TRUE(main->isEnabled("mnuChiudi"));
    // Only the arrangement file remains, counted among arrangement windows and not among open
    // windows.
    EXPECT_EQ(app->registry.ArrWindowCount, 1);
    EXPECT_EQ(app->registry.OpenWindowCount, 0);
}

TEST_F(Shell, SettingsRoundTripThroughARealStartAndClose)
{
    start();
    // Each trigger changes a setting the restart must bring back: output 1, input 0, thru,
    // read-only, loading programs, hidden status bar and Italian.
    trigger("mnuDevMIDIOut_1");
    ASSERT_EQ(driver->openOut, 1);
    EXPECT_TRUE(main->isChecked("mnuDevMIDIOut_1"));
    trigger("mnuDevMIDIIn_0");
    ASSERT_EQ(driver->openIn, 0);
    trigger("mnuMIDIThru");
    EXPECT_TRUE(driver->thru);
    trigger("mnuRdOnly");
    trigger("mnuCaricaPrograms"); // also checks mnuVisualizzaPrograms
    trigger("mnuVisBarraStato");  // hides the status bar
    EXPECT_FALSE(main->statusBarPicture()->isVisible());
    trigger("mnuItaliano");
    ASSERT_TRUE(prompts.last());
    EXPECT_EQ(prompts.last()->text, "The change will take place next time you will run the programme");
    EXPECT_EQ(prompts.last()->title, "Kelvora - Kelvora Console v 3.1  - Change language");
    EXPECT_TRUE(main->isChecked("mnuItaliano"));
    EXPECT_FALSE(main->isChecked("mnuInglese"));

    // Two outputs and one input, so the stored output 1 and input 0 both exist again and are
    // reopened.
    restart(std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"Out A", "Out B"},
                                               std::vector<std::string>{"In A"}));
    EXPECT_EQ(prompts.languageWindows, 0);
    EXPECT_EQ(app->settings.LanguageCode, 1);
    EXPECT_EQ(main->action("mnuModifica")->text(), "&Modifica");
    EXPECT_TRUE(main->isChecked("mnuItaliano"));
    EXPECT_TRUE(main->isChecked("mnuRdOnly"));
    EXPECT_TRUE(main->isChecked("mnuCaricaPrograms"));
    EXPECT_TRUE(main->isChecked("mnuVisualizzaPrograms"));
    EXPECT_FALSE(main->isChecked("mnuVisBarraStato"));
    EXPECT_FALSE(main->statusBarPicture()->isVisible());
    EXPECT_EQ(driver->openOut, 1);
    EXPECT_EQ(driver->openIn, 0);
    EXPECT_TRUE(driver->thru);
    EXPECT_TRUE(main->isChecked("mnuDevMIDIOut_1"));
    EXPECT_FALSE(main->isChecked("mnuDevMIDIOut_0"));
    EXPECT_TRUE(main->isChecked("mnuMIDIThru"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Shell, StoredDeviceThatNoLongerExistsOpensNothing)
{
    start();
    // Output 2 exists in the fixture's default driver but not in the one-output driver given to
    // restart.
    trigger("mnuDevMIDIOut_2");
    ASSERT_EQ(driver->openOut, 2);
    restart(std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"Out A"}, std::vector<std::string>{"In A"}));
    for (const std::string& call : driver->calls)
        EXPECT_NE(call.rfind("openOutput", 0), 0u) << call;
    EXPECT_FALSE(app->midi.MidiOutOpen);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(main->isChecked("mnuDevMIDIOut_0"));
    EXPECT_TRUE(main->isVisible());
}

TEST_F(Shell, DeviceThatFailsToOpenShowsItsNoticeAndTheProgramRuns)
{
    start();
    trigger("mnuDevMIDIOut_0");
    ASSERT_EQ(driver->openOut, 0);
    auto failing = std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"Out A"}, std::vector<std::string>{"In A"});
    // The new driver fails every output open with MidiError, so the stored device 0 is tried at
    // start and reported.
    failing->failOpenOutput = MidiError;
    restart(std::move(failing));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Error opening Output MIDI Device (Cod Err: 601)");
    EXPECT_EQ(prompts.shown[0].title, kNoticeTitle);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(app->midi.MidiOutOpen);
    EXPECT_EQ(driver->openOut, -1);
    // Short messages to the closed device are dropped without a further notice.
    SendShortMsg(app->midi, *driver, app->notices, 0x90 | 60 << 8 | 100 << 16);
    EXPECT_TRUE(driver->sent.empty());
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(Shell, StatusLineShowsTheTextAndTheHourglass)
{
    start();
    // A status with a text shows the status word before the file name plus the wait cursor; Clear
    // empties the panel and restores the arrow.
    app->notices.SetStatus(Status::Opening, "SONG1.ARR");
    EXPECT_EQ(main->statusLabel(StatusPanel::Text)->text(), "Opening SONG1.ARR");
    EXPECT_EQ(main->cursor().shape(), Qt::WaitCursor);
    app->notices.SetStatus(Status::Clear);
    EXPECT_EQ(main->statusLabel(StatusPanel::Text)->text(), "");
    EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Shell, StreamingErrorShowsItsNoticeAndStopsSending)
{
    start();
    trigger("mnuDevMIDIOut_0");
    // The stream fails on the next transfer; sendLong still returns 0 and the failure only
    // surfaces at the queue poll.
    driver->failStream = 5;
    ASSERT_EQ(driver->sendLong(std::string("\xF0\x42\x30\xF7", 4)), 0);
    main->pollMidiQueue();
    ASSERT_TRUE(prompts.last());
    // The failed transfer, why (the driver gave no reason: the device-access text), code 05.
    EXPECT_EQ(prompts.last()->text, "MIDI transfer failed: Error accessing MIDI output device (Cod Err: 305)");
    EXPECT_FALSE(app->midi.SysExEnabled);
    // Reported once.
    main->pollMidiQueue();
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(Shell, ClosingUnloadsTheWindowsClosesTheDevicesAndWritesTheSettings)
{
    start();
    trigger("mnuDevMIDIOut_0");
    auto* child = new TestChild(*main, 3, ChildWindow::Family::Arrangement);
    child->showInFrame();
    int unloads = 0;
    // Counts the child's destruction, proving close() unloads it exactly once.
    QObject::connect(child, &QObject::destroyed, [&] { ++unloads; });
    // Read before close, so the byte stored at start can be compared with the one written at exit.
    const std::string before = dir.read("Kelvora.ini");
    main->close();
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(driver->openOut, -1);
    // MidiOutDevice, record 1 byte 46: none (99) before, device 0 stored at exit.
    EXPECT_EQ(byteAt(before, 46), 99);
    EXPECT_EQ(byteAt(dir.read("Kelvora.ini"), 46), 0);
    main.reset();
}

TEST_F(Shell, AWindowThatRefusesToCloseKeepsTheProgramAndItsSlots)
{
    start();
    // Nonzero slot flags that a refused close must leave untouched.
    app->settings.ArrSlots[0].Open = 1;
    app->settings.PcgSlots[3].Open = 2;
    auto* keep = new TestChild(*main, 3, ChildWindow::Family::Arrangement);
    keep->refuse = true;
    keep->showInFrame();
    // close() returns false while a child refuses; the window, the Closing flag and the child stay
    // as they were until the child allows it.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(app->registry.Closing);
    EXPECT_EQ(keep->unloads, 0);
    EXPECT_EQ(app->settings.ArrSlots[0].Open, 1);
    EXPECT_EQ(app->settings.PcgSlots[3].Open, 2);
    keep->refuse = false;
    EXPECT_TRUE(main->close());
}

TEST_F(Shell, WindowsOfThePreviousRunAreScheduled)
{
    SettingsData data = DefaultSettings();
    data.LanguageCode = 2;
    data.BankWindows[1].Initialised = 1;
    data.ProgramWindows[2].Initialised = 1; // program bank C, kind 7
    // Written before start, so this start reads it instead of asking the language; two windows are
    // marked initialised.
    ASSERT_TRUE(WriteFileAtomically(dir.file("Kelvora.ini"), BuildSettingsImage(data, "", false)));
    start();
    EXPECT_TRUE(main->restoring());
    EXPECT_EQ(app->registry.RestoreCount, 2);
    EXPECT_TRUE(prompts.shown.empty()); // nothing opens before the window is shown
    // Bank B (its file is missing here) and program bank C reopen, and no other window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->restoring(); }));
    ASSERT_EQ(prompts.shown.size(), 1u);
    // Bank B's missing file gives one notice and no window, so program bank C is the only window
    // while both restores count as done.
    EXPECT_EQ(prompts.shown[0].text, "File i5ArrB not found");
    EXPECT_NE(main->windows().byKind(KindPcgC), nullptr);
    EXPECT_EQ(main->windows().all().size(), 1);
    EXPECT_EQ(app->registry.RestoreDone, 2);
}

TEST_F(Shell, ChildWindowCaptionAndStateForTheSlotFlags)
{
    start();
    auto* child = new TestChild(*main, 3, ChildWindow::Family::Arrangement);
    // 300 spaces, the value 2 at offset 14 and the folder path plus "/SONG1" at offset 20; the
    // expected caption carries "SONG1.arr" and "(2)".
    child->image.resize(300, ' ');
    child->image[14] = 2;
    const std::string path = dir.dir() + "/SONG1";
    child->image.replace(20, path.size(), path);
    child->refreshCaption();
    child->showInFrame();
    EXPECT_EQ(child->subWindow()->windowTitle(), "File Arrangement SONG1.arr (2)");
    // windowState is 0 for a normal subwindow, 1 when minimized, 2 when maximized.
    EXPECT_EQ(child->windowState(), 0);
    child->subWindow()->showMinimized();
    EXPECT_EQ(child->windowState(), 1);
    child->subWindow()->showMaximized();
    EXPECT_EQ(child->windowState(), 2);
}

TEST(Avviso2, CentresOnTheMainWindow)
{
    // Owner at 100,80 sized 800 by 600 has its centre at 500,380; the notice's top left must be
    // that centre minus half its own size.
    QWidget owner;
    owner.setGeometry(100, 80, 800, 600);
    owner.show();
    frmAvviso2 notice(&owner);
    notice.setText("Processing");
    notice.show();
    EXPECT_EQ(notice.x(), 100 + 800 / 2 - notice.width() / 2);
    EXPECT_EQ(notice.y(), 80 + 600 / 2 - notice.height() / 2);
    EXPECT_EQ(notice.findChild<QLabel*>("Label1")->text(), "Processing");
    EXPECT_TRUE(notice.findChild<QPushButton*>("CommClose"));
}

TEST_F(Shell, BankWindowsClosedByTheUserStayClosedAtTheNextStart)
{
    start();
    // Opens program windows A, B and C; A and C are closed by two routes below, B stays open until
    // exit.
    for (MenuItem item : {MenuItem::mnuWProgA, MenuItem::mnuWProgB, MenuItem::mnuWProgC})
        trigger(item);
    ASSERT_NE(main->windows().byKind(5), nullptr);
    ASSERT_NE(main->windows().byKind(7), nullptr);
    // Left 40 and Top 30 are what the settings must hold for A after restart.
    main->windows().byKind(5)->subWindow()->move(40, 30);
    // Program A by its Close button, Program C by File > Close; Program B is open at exit.
    QTest::mouseClick(main->windows().byKind(5)->findChild<QPushButton*>("CommClose"), Qt::LeftButton);
    main->mdiArea()->setActiveSubWindow(main->windows().byKind(7)->subWindow());
    trigger("mnuChiudi");
    // Closing deletes windows later; flushing deferred deletes lets byKind return nullptr.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main->windows().byKind(5), nullptr);
    ASSERT_EQ(main->windows().byKind(7), nullptr);

    restart(std::make_unique<MemoryMidiDriver>());
    // Waits for B, stored open at exit, to reopen; the extra 50 ms lets any other scheduled window
    // appear before A and C are checked absent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->windows().byKind(6) != nullptr; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(main->windows().byKind(5), nullptr);
    EXPECT_EQ(main->windows().byKind(7), nullptr);
    // The closed window keeps its position for when it is opened again.
    EXPECT_EQ(app->settings.ProgramWindows[0].Initialised, kWindowClosedByUser);
    EXPECT_EQ(app->settings.ProgramWindows[0].Top, 30);
    EXPECT_EQ(app->settings.ProgramWindows[0].Left, 40);
    EXPECT_EQ(app->settings.ProgramWindows[1].Initialised, kWindowOpenAtExit);
    trigger("mnuWProgA");
    ASSERT_NE(main->windows().byKind(5), nullptr);
    EXPECT_EQ(main->windows().byKind(5)->subWindow()->pos(), QPoint(40, 30));
}

TEST_F(Shell, WindowsStoredOutOfReachOpenInsideTheFrame)
{
    SettingsData data = DefaultSettings();
    data.LanguageCode = 2;
    data.ProgramWindows[0] = {0, -16000, kWindowOpenAtExit, 1};   // zero bytes: Left -16000
    data.ProgramWindows[1] = {50, 60, kWindowOpenAtExit, 1};      // within reach
    data.ToolWindows[ToolKeyboard] = {0, -16000};
    data.ToolWindows[ToolGlobalParam] = {20000, 30};               // below the frame
    ASSERT_TRUE(WriteFileAtomically(dir.file("Kelvora.ini"), BuildSettingsImage(data, "", false)));
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->windows().byKind(5) && main->windows().byKind(6); }, 2000));
    trigger("mnuTastiera");
    trigger("mnuGlobalParam");
    const QRect area = main->mdiArea()->viewport()->rect();
    for (int kind : {5, 17, 18}) {
        SCOPED_TRACE(kind);
        ChildWindow* w = main->windows().byKind(kind);
        ASSERT_NE(w, nullptr);
        // Title bar and close button inside, the frame no larger than the area.
        const QRect frame = w->subWindow()->geometry();
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
    // B's stored {50, 60} is Top 50, Left 60, used unchanged, so its position is 60,50.
    EXPECT_EQ(main->windows().byKind(6)->subWindow()->pos(), QPoint(60, 50));
    // The stored values are kept as they were read.
    EXPECT_EQ(app->settings.ProgramWindows[0].Left, -16000);
    EXPECT_EQ(app->settings.ToolWindows[ToolKeyboard].Left, -16000);
}

TEST_F(Shell, DevicesOfThePreviousRunOpenOnceTheWindowIsShown)
{
    start();
    trigger("mnuDevMIDIOut_1");
    ASSERT_EQ(driver->openOut, 1);
    // stop() leaves output 1 stored; each pass then boots by hand, first with a working driver and
    // then with one whose output open fails.
    stop();
    for (const int failure : {0, int(MidiError)}) {
        driver = std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"Out A", "Out B"},
                                                    std::vector<std::string>{"In A"});
        driver->failOpenOutput = failure;
        prompts = CountingPrompts();
        app = std::make_unique<KelvoraApp>(prompts, *driver, dir.dir());
        main = Startup(*app);   // the program's own road: no device step before the window
        ASSERT_TRUE(main);
        EXPECT_TRUE(main->isVisible());
        // Right after Startup no device step has run: no output counted, no driver call, no
        // notice, the device item hidden.
        EXPECT_EQ(app->midi.outputCount, 0);
        EXPECT_TRUE(driver->calls.empty());
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_FALSE(main->action("mnuDevMIDIOut_1")->isVisible());

        // The program opens the devices by itself later, within 5 seconds; then both outputs are
        // listed by their driver names.
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->DevicesReady(); }, 5000));
        EXPECT_EQ(app->midi.outputCount, 2);
        EXPECT_TRUE(main->action("mnuDevMIDIOut_1")->isVisible());
        EXPECT_EQ(main->action("mnuDevMIDIOut_1")->text(), "Out B");
        if (failure == 0) {
            EXPECT_EQ(driver->openOut, 1);
            EXPECT_TRUE(app->midi.MidiOutOpen);
            EXPECT_TRUE(prompts.shown.empty());
        } else {
            // The failing device still shows its notice, now over the shown window.
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, "Error opening Output MIDI Device (Cod Err: 601)");
            EXPECT_FALSE(app->midi.MidiOutOpen);
        }
        stop();
    }
}
