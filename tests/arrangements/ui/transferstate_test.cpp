// A style counts as loaded only once its last byte has left; Cancel stops every step of a
// transfer, also while one of its notices is up; a bridged output refuses what it cannot
// carry before a byte leaves. The in-memory driver holds the messages until the test lets
// their bytes out.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "arrangements/ui/ArrWindowFixture.h"
#include "shell/Startup.h"
#include "shell/frmMsgEx.h"
#include "support/MenuClicks.h"
#include "uikit/QtPrompts.h"

namespace kelvora::test {
namespace {

QPushButton* cancelButton(frmMain& main) { return main.findChild<QPushButton*>("CommCancelTransfer"); }

void clickRow(ArrWindowBase& w, int row)
{
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, {}, w.List1->visualItemRect(w.List1->item(row)).center());
}

std::vector<std::string> queuedDumps(const MemoryMidiDriver& driver)
{
    return UnpackedDumps(std::vector<std::string>(driver.queued().begin(), driver.queued().end()));
}

class TransferState : public ArrWindows {
protected:
    void SetUp() override
    {
        ArrWindows::SetUp();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        driver->queueing = true;
    }
    std::string styleLabel() const { return main->statusLabel(StatusPanel::StyleFile)->text().toStdString(); }
};

TEST_F(TransferState, CancelledStyleIsNotLoadedAndTheNextClickSendsItAgain)
{
    const std::string arr = MakeArrFile("SONG", 10, {1, 4});
    const std::string sty = MakeStyFile("MYSTYLE", 3000);
    dir.write("SONG1.arr", arr);
    dir.write("SONG1.sty", sty);
    ClickMenuPath(*main, {"mnuPreferenze", "mnuCaricaStiliArr"});
    ASSERT_TRUE(app->settings.LoadStylesArr);

    // The loading chain queues the styles: not loaded while they stream.
    openThroughDialog("SONG1.arr");
    frmArrU* w = arrWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(queuedDumps(*driver), (std::vector<std::string>{StyleDumpOf(sty), kArrPlay}));
    driver->deliver(1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelButton(*main)->isVisible(); }));
    EXPECT_EQ(styleLabel(), "");

    // Cancel: the style being streamed ends with F7, the mode change is dropped, nothing is loaded.
    QTest::mouseClick(cancelButton(*main), Qt::LeftButton);
    EXPECT_TRUE(driver->queued().empty());
    ASSERT_EQ(driver->sent.size(), 1u);
    EXPECT_EQ(driver->sent[0].size(), 1501u);
    EXPECT_EQ(byteAt(driver->sent[0], 1500), 0xF7);
    settle();
    EXPECT_EQ(app->settings.LoadedStyleName, "");
    EXPECT_EQ(styleLabel(), "");

    // The next click sends the style again; a click while it still streams does not repeat it.
    clickRow(*w, 1);
    settle();
    EXPECT_EQ(queuedDumps(*driver),
              (std::vector<std::string>{DumpMessage(0x64, Record(arr, 1)), kArrPlay, StyleDumpOf(sty), kArrPlay}));
    clickRow(*w, 4);
    settle();
    EXPECT_EQ(driver->queued().size(), 6u);
    EXPECT_EQ(styleLabel(), "");

    // Loaded once its last byte has left.
    driver->deliver();
    ASSERT_TRUE(QTest::qWaitFor([&] { return styleLabel() == "SONG1.sty"; })) << styleLabel();
    EXPECT_EQ(app->settings.LoadedStyleName, "SONG1");
    EXPECT_EQ(main->statusLabel(StatusPanel::Mode)->text().toStdString(), "Mode: ARR PLAY");
    clickRow(*w, 4);
    settle();
    EXPECT_EQ(queuedDumps(*driver), (std::vector<std::string>{DumpMessage(0x64, Record(arr, 4)), kArrPlay}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(TransferState, CancelBetweenTheStepsOfLoadAllStopsTheStepsNotYetQueued)
{
    const std::string arr = MakeArrFile("SONG", 10, {0});
    const std::string sty = MakeStyFile("MYSTYLE", 400);
    dir.write("SONG1.sty", sty);
    dir.write("SONG1.pcg", MakePcgFile(6));
    frmArrU* w = openFile("SONG1.arr", arr);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->CommLoadAll, Qt::LeftButton);
    // The arrangements and the style are queued; the programs follow on a later step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->queued().size() >= 2; }));
    const std::vector<std::string> queued = queuedDumps(*driver);
    ASSERT_EQ(queued.at(1), StyleDumpOf(sty));
    // The arrangements leave whole and the style begins: cancelled there, the style is not
    // loaded, and the programs never follow.
    const std::size_t arrangements = driver->queued().front().size();
    driver->deliver(arrangements + 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelButton(*main)->isVisible(); }));
    EXPECT_EQ(app->settings.LoadedStyleName, "");   // not while it streams
    EXPECT_EQ(styleLabel(), "");
    QTest::mouseClick(cancelButton(*main), Qt::LeftButton);
    settle();
    EXPECT_TRUE(driver->queued().empty());
    ASSERT_EQ(driver->sent.size(), 2u);
    EXPECT_EQ(driver->sent[0].size(), arrangements);
    EXPECT_EQ(driver->sent[1].size(), 101u);
    EXPECT_EQ(byteAt(driver->sent[1], 100), 0xF7);
    // The Cancel's own text stays once the steps have stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->findChild<QTimer*>("TimerLoad")->isActive(); }));
    EXPECT_EQ(main->statusLabel(StatusPanel::Text)->text().toStdString(), "Transfer cancelled");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(app->settings.LoadedStyleName, "");
    EXPECT_EQ(styleLabel(), "");
}

TEST_F(TransferState, BridgedOutputRefusesLoadAllBeforeAByteLeavesAndTheMonitorSaysSo)
{
    driver->limits = {{1024, "USB MIDI Interface MIDI 1"}};
    const std::string arr = MakeArrFile("SONG", 10, {0});
    dir.write("SONG1.sty", MakeStyFile("MYSTYLE", 2000));
    frmArrU* w = openFile("SONG1.arr", arr);
    ASSERT_NE(w, nullptr);
    ClickMenuPath(*main, {"mnuView", "mnuMsgEx"});
    auto* monitor = main->findChild<frmMsgEx*>("frmMsgEx");
    ASSERT_NE(monitor, nullptr);

    QTest::mouseClick(w->CommLoadAll, Qt::LeftButton);
    settle();
    const std::string text = "Dump of 9588 bytes not sent: the chosen MIDI output port carries only short messages "
                             "whole. Choose the port USB MIDI Interface MIDI 1";
    EXPECT_EQ(noticesShown(), std::vector<std::string>{text});
    EXPECT_TRUE(driver->queued().empty());
    EXPECT_NE(monitor->Text1->toPlainText().toStdString().find(text), std::string::npos);

    // One arrangement fits whole: it goes, with its mode change.
    clickRow(*w, 2);
    settle();
    EXPECT_EQ(queuedDumps(*driver), (std::vector<std::string>{DumpMessage(0x64, Record(arr, 2)), kArrPlay}));
    EXPECT_EQ(prompts.shown.size(), 1u);

    // With its styles to follow (2320 bytes), not even the arrangement goes.
    ClickMenuPath(*main, {"mnuPreferenze", "mnuCaricaStiliArr"});
    driver->deliver();
    clickRow(*w, 0);
    settle();
    EXPECT_TRUE(driver->queued().empty());
    EXPECT_EQ(prompts.shown.back().text, "Dump of 2320 bytes not sent: the chosen MIDI output port carries only short "
                                         "messages whole. Choose the port USB MIDI Interface MIDI 1");
}

// The desktop prompts with scripted file dialogs and language: the notices are real boxes.
class BoxPrompts : public QtPrompts {
public:
    std::vector<std::string> files;
    int chooseLanguage() override { return 2; }
    std::optional<FileDialogResult> openFile(const FileDialogRequest&) override
    {
        if (files.empty())
            return std::nullopt;
        FileDialogResult r{files.front(), false};
        files.erase(files.begin());
        return r;
    }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
};

class LiveNotices : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<KelvoraApp>(prompts, driver, dir.dir());
        main = Startup(*app);
        ASSERT_TRUE(main);
        main->OpenStartupDevices();
        main->mnuDevMIDIOut_Click(0);
        ASSERT_TRUE(app->midi.MidiOutOpen);
    }
    void TearDown() override
    {
        for (QMessageBox* box : main->findChildren<QMessageBox*>())
            box->close();
        driver.queueing = false;
        main->close();
        main.reset();
    }
    QMessageBox* noticeShowing() const
    {
        for (QMessageBox* box : main->findChildren<QMessageBox*>())
            if (box->isVisible())
                return box;
        return nullptr;
    }
    // No step of the program waits on a timer (the MIDI poll always runs).
    bool idle() const
    {
        for (QTimer* t : main->findChildren<QTimer*>())
            if (t->isActive() && t->objectName() != "TimerMidiQueue")
                return false;
        return true;
    }

    TempDir dir;
    BoxPrompts prompts;
    MemoryMidiDriver driver{{"Out A"}, {"In A"}};
    std::unique_ptr<KelvoraApp> app;
    std::unique_ptr<frmMain> main;
};

TEST_F(LiveNotices, LoadAllCancelledWhileItsFileNotFoundNoticeIsUpSendsNothingMore)
{
    const std::string arr = MakeArrFile("SONG", 10, {0});
    const std::string sty = MakeStyFile("MYSTYLE", 400);
    dir.write("SONG1.arr", arr);
    dir.write("SONG1.sty", sty);   // no program file
    prompts.files.push_back(dir.file("SONG1.arr"));
    main->action(MenuItem::mnuOpenArrU)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->windows().byArrSlot(1) != nullptr; }));
    auto* w = qobject_cast<frmArrU*>(main->windows().byArrSlot(1));
    ASSERT_NE(w, nullptr);

    // A modal box would block the test: it is closed after a while, and the test fails.
    QTimer::singleShot(5000, main.get(), [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    driver.queueing = true;
    QTest::mouseClick(w->CommLoadAll, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShowing(); }));
    QMessageBox* box = noticeShowing();
    EXPECT_EQ(box->text().toStdString(), "File not found");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(UnpackedDumps(std::vector<std::string>(driver.queued().begin(), driver.queued().end())),
              (std::vector<std::string>{DumpMessage(0x64, arr.substr(672, 64 * 131)), StyleDumpOf(sty), kArrPlay}));

    // While the notice is up the dump streams, and its Cancel button is pressed.
    driver.deliver(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelButton(*main)->isVisible(); }));
    QTest::mouseClick(cancelButton(*main), Qt::LeftButton);
    EXPECT_TRUE(driver.queued().empty());
    ASSERT_EQ(driver.sent.size(), 1u);
    EXPECT_EQ(driver.sent[0].size(), 1001u);
    EXPECT_TRUE(box->isVisible());

    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle(); }));
    EXPECT_EQ(driver.sent.size(), 1u);
    EXPECT_TRUE(driver.queued().empty());
    EXPECT_EQ(app->settings.LoadedStyleName, "");
}

} // namespace
} // namespace kelvora::test
