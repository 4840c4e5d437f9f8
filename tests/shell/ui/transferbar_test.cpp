// The status bar's transfer progress and its Cancel button, and the cancel of the wait
// at exit.
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>

#include "arrangements/ui/ArrWindowFixture.h"
#include "shell/frmMsgEx.h"

namespace kelvora::test {
namespace {

// Head bytes shared by the streaming states and the long message below; the expected bar texts
// label such a transfer "Style".
const std::string kStyleHead("\xF0\x42\x30\x3C\x65", 5);

class TransferBar : public ArrWindows {
protected:
    QProgressBar* bar() const { return main->findChild<QProgressBar*>("MidiProgress"); }
    QPushButton* cancel() const { return main->findChild<QPushButton*>("CommCancelTransfer"); }
    QLabel* status() const { return main->findChild<QLabel*>("Label1"); }
    // Waits for the main window's queue poll to show (or hide) the bar.
    bool barShown(bool shown)
    {
        // Polls up to 200 times at 5 ms, about one second, because the bar changes only at the
        // main window's periodic queue poll.
        for (int i = 0; i < 200 && bar()->isVisible() != shown; ++i)
            QTest::qWait(5);
        return bar()->isVisible() == shown;
    }
};

TEST_F(TransferBar, ShowsWhatIsSentAndCancelEndsItWithATraceLine)
{
    ASSERT_FALSE(bar()->isVisible());
    ASSERT_FALSE(cancel()->isVisible());
    trigger("mnuMsgEx");
    auto* monitor = main->findChild<frmMsgEx*>("frmMsgEx");
    ASSERT_NE(monitor, nullptr);

    // 18200 of 61200 bytes sent: the bar's maximum is the total, its value the bytes sent, its
    // text 18.2 / 61.2 KB.
    driver->streaming = TransferState{kStyleHead, 18200, 61200};
    // The report's values reach the trace line: the message ended with F7, 1 queued message of 7
    // bytes dropped.
    driver->cancelReport = CancelReport{true, 1, 7};
    ASSERT_TRUE(barShown(true));
    EXPECT_EQ(bar()->text().toStdString(), "Style 18.2 / 61.2 KB \xE2\x80\x94 14 s");
    EXPECT_EQ(bar()->maximum(), 61200);
    EXPECT_EQ(bar()->value(), 18200);
    // The bar follows the bytes that left.
    driver->streaming.sent = 40000;
    for (int i = 0; i < 200 && bar()->value() != 40000; ++i)
        QTest::qWait(5);
    EXPECT_EQ(bar()->value(), 40000);
    EXPECT_EQ(bar()->text().toStdString(), "Style 40.0 / 61.2 KB \xE2\x80\x94 7 s");

    ASSERT_TRUE(cancel()->isVisible());
    EXPECT_EQ(cancel()->text().toStdString(), "Cancel");
    QTest::mouseClick(cancel(), Qt::LeftButton);
    // The click must reach the driver as cancelTransfer, hide both widgets and log the trace line
    // in the monitor opened above.
    EXPECT_EQ(driver->calls.back(), "cancelTransfer");
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_FALSE(cancel()->isVisible());
    EXPECT_EQ(monitor->Text1->toPlainText().toStdString(),
              "Transfer cancelled: message being sent ended with F7, queued messages dropped: 1 (7 B)\n\n");
    EXPECT_EQ(status()->text().toStdString(), "Transfer cancelled");
    // The F7 that ends the cancelled style is still to leave: nothing of the style is shown.
    driver->streaming = TransferState{kStyleHead, 0, 1, true};
    QTest::qWait(100);
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_TRUE(cancel()->isHidden());
    EXPECT_EQ(status()->text().toStdString(), "Transfer cancelled");
    driver->streaming = {};   // the F7 left
}

TEST_F(TransferBar, AnEndedTransferTakesItsProgressAwayBeforeItsNotice)
{
    frmArrU* w = openFile("SONG1.arr", MakeArrFile("S"));
    ASSERT_TRUE(w);
    driver->queueing = true;
    QListWidget* list = w->List1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    settle();
    ASSERT_TRUE(barShown(true));
    prompts.shown.clear();   // the missing style file of the open
    bool barAtNotice = true;
    bool cancelAtNotice = true;
    // Runs while the notice is up, recording whether the bar and Cancel were still showing at that
    // moment.
    prompts.duringNotice = [&] {
        barAtNotice = !bar()->isHidden();
        cancelAtNotice = !cancel()->isHidden();
    };
    // An interruption followed by delivery ends the transfer, which must give one modeless notice
    // asking to send the arrangement again.
    driver->interrupt();
    driver->deliver();
    QTRY_COMPARE(noticesShown().size(), std::size_t(1));
    EXPECT_FALSE(barAtNotice);
    EXPECT_FALSE(cancelAtNotice);
    EXPECT_TRUE(prompts.shown.back().modeless);
    EXPECT_EQ(prompts.shown.back().text, "The MIDI server reported interruptions during the transfer: the instrument "
                                         "may have missed data. Send again: Arrangement");
}

TEST_F(TransferBar, ExitAfterTheWholeStyleArrivedLeavesNoProgress)
{
    driver->queueing = true;
    // 5 head bytes, 20000 data bytes and F7, 20006 in all; delivering 10000 leaves the rest queued
    // so the bar shows, and close must drain the queue.
    ASSERT_EQ(driver->sendLong(kStyleHead + std::string(20000, '\x11') + "\xF7"), 0);
    driver->deliver(10000);
    ASSERT_TRUE(barShown(true));
    main->close();
    EXPECT_TRUE(driver->queued().empty());
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_TRUE(cancel()->isHidden());
    main.reset();
}

TEST_F(TransferBar, CancellingTheWaitAtExitCancelsTheTransferBeforeClosing)
{
    driver->streaming = TransferState{kStyleHead, 1000, 61200};
    bool pressed = false;
    // The wait dialog appears after its minimum duration; its Cancel is pressed as a user does.
    std::function<void()> press = [&] {
        auto* wait = main->findChild<QProgressDialog*>("MidiQueueWait");
        QPushButton* button = wait && wait->isVisible() ? wait->findChild<QPushButton*>() : nullptr;
        if (!button) {
            QTimer::singleShot(20, main.get(), press);
            return;
        }
        pressed = true;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    QTimer::singleShot(20, main.get(), press);
    main->close();
    EXPECT_TRUE(pressed);
    const auto& calls = driver->calls;
    const auto cancelAt = std::find(calls.begin(), calls.end(), "cancelTransfer");
    const auto closeAt = std::find(calls.begin(), calls.end(), "closeOutput");
    ASSERT_NE(cancelAt, calls.end());
    // The transfer must be cancelled before the output is closed.
    EXPECT_LT(cancelAt, closeAt);
    main.reset();
}

} // namespace
} // namespace kelvora::test
