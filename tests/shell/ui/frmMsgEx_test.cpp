// The MIDI message monitor window.
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

#include "arrangements/ui/ArrWindowFixture.h"
#include "shell/frmMsgEx.h"

namespace kelvora::test {
namespace {

class MsgEx : public ArrWindows {
protected:
    frmMsgEx* monitor() const { return main->findChild<frmMsgEx*>("frmMsgEx"); }
    std::string text() const { return monitor()->Text1->toPlainText().toStdString(); }
    // The frame geometry the settings keep for the next opening.
    QRect storedGeometry() const
    {
        const ToolWindowRecord& pos = app->settings.ToolWindows[ToolMsgEx];
        return QRect(pos.Left, pos.Top, app->settings.MsgExWidth, app->settings.MsgExHeight);
    }
};

TEST_F(MsgEx, ShowsTheHexOfWhatWasSentWhileOpen)
{
    // Record 1: its name, zeros, 0x85 at 12 and 0xFF at 130 (high bits in two groups).
    std::string arr = MakeArrFile("SONG", 4);
    std::string record = name10("SONG1") + std::string(121, '\0');
    record[12] = char(0x85);
    record[130] = char(0xFF);
    arr.replace(672 + 131, 131, record);
    dir.write("SONG1.arr", arr);
    openThroughDialog("SONG1.arr");
    frmArrU* w = arrWindow();
    ASSERT_NE(w, nullptr);

    trigger("mnuMsgEx");
    ASSERT_NE(monitor(), nullptr);
    EXPECT_FALSE(main->isEnabled("mnuMsgEx"));
    EXPECT_EQ(monitor()->windowTitle().toStdString(), "MIDI messages");

    w->clickArrangement(1);
    settle();
    // The click clears the monitor, then shows the dump and ARR PLAY in the order sent.
    std::string zeroGroups;
    for (int g = 0; g < 16; ++g)
        zeroGroups += "00 00 00 00 00 00 00 00 ";
    EXPECT_EQ(text(), "F0 42 30 3C 64 "
                      "00 53 4F 4E 47 31 20 20 "
                      "20 20 20 20 00 00 05 00 "
                      + zeroGroups
                      + "10 00 00 00 00 7F "
                        "F7 \n\n"
                        "F0 42 30 39 4E 0A F7 \n\n");

    QTest::mouseClick(w->CommArrPlay, Qt::LeftButton);
    EXPECT_EQ(text(), "F0 42 30 39 4E 0A F7 \n\n");

    // Closed, the monitor no longer traces, though it was open before.
    monitor()->closeWindow();
    settle();
    EXPECT_TRUE(main->isEnabled("mnuMsgEx"));
    EXPECT_TRUE(app->monitor.MonitorActive);
    const std::string before = app->monitor.Text1;
    w->clickArrangement(2);
    settle();
    EXPECT_EQ(app->monitor.Text1, before);
}

TEST_F(MsgEx, TracesModeChangesAndShortMessagesOfTheKeyboard)
{
    trigger("mnuMsgEx");
    ASSERT_NE(monitor(), nullptr);
    main->windows().show(KindKeyboard);
    auto* keyboard = main->findChild<QWidget*>("frmTastiera");
    ASSERT_NE(keyboard, nullptr);
    settle();
    QTest::mouseClick(keyboard->findChild<QPushButton*>("CommSongPlay"), Qt::LeftButton);
    // The mode change, then the All Notes Off that follows it.
    EXPECT_EQ(text().substr(text().size() - 34), "F0 42 30 39 4E 06 F7 \n\nB0 7B 00 \n\n");
    QTest::mouseClick(keyboard->findChild<QPushButton*>("CommArrPlay"), Qt::LeftButton);
    EXPECT_EQ(text().substr(text().size() - 34), "F0 42 30 39 4E 0A F7 \n\nB0 7B 00 \n\n");
}

TEST_F(MsgEx, SizeAndPositionArePersistedInPixels)
{
    EXPECT_EQ(frmMsgEx::StoredToPixels(6550, 200, 1600), 436);   // the original twips default
    EXPECT_EQ(frmMsgEx::StoredToPixels(3100, 120, 1200), 206);
    EXPECT_EQ(frmMsgEx::StoredToPixels(500, 200, 1600), 500);
    EXPECT_EQ(frmMsgEx::StoredToPixels(50, 200, 1600), 200);

    trigger("mnuMsgEx");
    ASSERT_NE(monitor(), nullptr);
    QMdiSubWindow* sub = monitor()->subWindow();
    EXPECT_EQ(sub->width(), 436);
    sub->setGeometry(25, 35, 520, 300);
    monitor()->closeWindow();
    settle();
    EXPECT_EQ(storedGeometry(), QRect(25, 35, 520, 300));

    trigger("mnuMsgEx");
    ASSERT_NE(monitor(), nullptr);
    EXPECT_EQ(monitor()->subWindow()->geometry(), QRect(25, 35, 520, 300));
}

// Closed maximised or minimised, it reopens where and as large as it was shown normal.
TEST_F(MsgEx, ClosedMaximisedOrMinimisedReopensAtItsNormalGeometry)
{
    main->resize(1000, 800);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    for (bool maximise : {true, false}) {
        SCOPED_TRACE(maximise ? "maximised" : "minimised");
        trigger("mnuMsgEx");
        ASSERT_NE(monitor(), nullptr);
        QMdiSubWindow* sub = monitor()->subWindow();
        sub->setGeometry(25, 35, 520, 300);
        settle();
        if (maximise)
            sub->showMaximized();
        else
            sub->showMinimized();
        settle();
        ASSERT_TRUE(maximise ? sub->isMaximized() : sub->isMinimized());
        monitor()->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        EXPECT_EQ(storedGeometry(), QRect(25, 35, 520, 300));
    }
    trigger("mnuMsgEx");
    ASSERT_NE(monitor(), nullptr);
    EXPECT_EQ(monitor()->subWindow()->geometry(), QRect(25, 35, 520, 300));
}

} // namespace
} // namespace kelvora::test
