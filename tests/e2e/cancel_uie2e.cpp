// The real program on the JACK dummy server: a long dump cancelled with the status bar's
// button reaches the peer ended with F7, nothing queued after it follows, and the next
// send arrives.
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "midi/SysEx.h"
#include "uikit/MidiLink.h"
#include "shell/frmMsgEx.h"
#include "support/ProgramOnPeer.h"

using namespace kelvora;
using namespace kelvora::e2e;

TEST(CancelE2E, CancelledDumpEndsWithF7AndTheNextSendArrives)
{
    ProgramOnPeer run("cancel");
    run.start();
    if (HasFatalFailure())
        return;
    auto& [peer, driver, dir, prompts, app, main] = run;
    main->action(MenuItem::mnuMsgEx)->trigger();
    auto* monitor = main->findChild<frmMsgEx*>("frmMsgEx");
    ASSERT_NE(monitor, nullptr);

    // A 60 KB style dump: about 19 s on the wire.
    std::string dump = makeSysEx(60000, 3);
    const std::string head("\xF0\x42\x30\x3C\x65", 5);
    dump.replace(0, head.size(), head);
    SysExLink link = MakeSysExLink(*main);
    app.midi.SysExBuffer = dump;
    ASSERT_EQ(SysExSend(link), 0);
    app.midi.SysExBuffer = makeSysEx(500, 4);   // queued behind it: must never arrive
    ASSERT_EQ(SysExSend(link), 0);

    // Cancelled once a few kilobytes have left (about 1 s at 3125 B/s), as the bar shows them.
    auto* bar = main->findChild<QProgressBar*>("MidiProgress");
    auto* cancel = main->findChild<QPushButton*>("CommCancelTransfer");
    constexpr int kOutBeforeCancel = 3000;
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->value() >= kOutBeforeCancel; }, 15000));
    EXPECT_EQ(bar->text().left(6).toStdString(), "Style ");
    EXPECT_LT(bar->value(), int(dump.size()));
    ASSERT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The monitor shows both messages as they were handed over, then the cancel.
    EXPECT_TRUE(monitor->Text1->toPlainText().trimmed().endsWith(
        "Transfer cancelled: message being sent ended with F7, queued messages dropped: 1 (500 B)"))
        << monitor->Text1->toPlainText().right(200).toStdString();

    ASSERT_EQ(ModeArrPlay(link), 0);
    ASSERT_TRUE(driver->waitIdle(5000));
    EXPECT_EQ(driver->takeStreamError(), 0);
    const std::string arrPlay("\xF0\x42\x30\x39\x4E\x0A\xF7", 7);
    const auto got = peer.waitReceived(2, 10000);
    ASSERT_EQ(got.size(), 2u);
    const std::string& cut = got[0];
    ASSERT_GE(cut.size(), std::size_t(kOutBeforeCancel));
    ASSERT_LT(cut.size(), dump.size());
    EXPECT_EQ(cut.substr(0, cut.size() - 1), dump.substr(0, cut.size() - 1)) << "the part sent is the dump's start";
    EXPECT_EQ(uint8_t(cut.back()), 0xF7);
    EXPECT_EQ(got[1], arrPlay);
    // Nothing more comes before the next message sent.
    ASSERT_EQ(ModeArrPlay(link), 0);
    const auto then = peer.waitReceived(3, 10000);
    ASSERT_EQ(then.size(), 3u);
    EXPECT_EQ(then[2], arrPlay);
}
