// The on-screen keyboard of the real program, on the system MIDI driver, played into an
// independent peer on the JACK dummy server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <unistd.h>

#include <algorithm>

#include "base/Prompts.h"
#include "session/App.h"
#include "shell/frmMain.h"
#include "keyboard/ui/frmTastiera.h"
#include "midi/DeviceLayer.h"
#include "midi/MidiBytes.h"
#include "midi/backends/SystemMidiDriver.h"
#include "support/TempDir.h"
#include "support/MidiPeer.h"

using namespace kelvora;
using namespace kelvora::e2e;

TEST(KeyboardWindowE2E, ClickedKeyReachesThePeerAsNoteOnAndOff)
{
    // The offscreen platform lets the window run with no display. It must be set before
    // QApplication is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "keyboard_window_e2e";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);

    MidiPeer peer("kelvora_peer_kbd_" + std::to_string(getpid()));
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
    auto driver = makeSystemMidiDriver("KelvoraKbd");
    const auto outs = driver->outputNames();
    const auto it = std::find(outs.begin(), outs.end(), peer.inPort());
    ASSERT_NE(it, outs.end()) << "peer port missing from the output list";

    ScriptedPrompts prompts;
    test::TempDir dir;
    KelvoraApp app(prompts, *driver, dir.dir());
    // OpenMidiOut opens the output whose index is in MidiOutDevice, so that index is set first to
    // the peer's position in the driver's list.
    app.midi.MidiOutDevice = int(it - outs.begin());
    ASSERT_EQ(OpenMidiOut(app.midi, *driver, app.notices), 0);

    {
        frmMain main(app);
        main.resize(1100, 750);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.windows().show(KindKeyboard);
        QWidget* key = main.findChild<QWidget*>("Key_0");   // C2, note 36 at the stored octave
        ASSERT_NE(key, nullptr);
        // A click is a press and a release. It sends a note on, then a note off.
        QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(key->width() / 2, key->height() * 9 / 10));
        ASSERT_TRUE(driver->waitIdle(10000));
        // No prompt may appear. On failure, the first prompt's text is printed.
        ASSERT_TRUE(prompts.shown.empty()) << prompts.shown.front().text;
    }

    // Loading sent the nine controller sliders and the split point first.
    const auto got = peer.waitReceived(12, 10000);
    ASSERT_EQ(got.size(), 12u);
    EXPECT_EQ(hexBytes(got[0]), hexBytes(std::string("\xB0\x07\x64", 3)));
    EXPECT_EQ(hexBytes(got[9]), hexBytes(std::string("\xF0\x42\x30\x3C\x41\x02\x3C\x00\xF7", 9)));
    // A note on and a note off for note 0x24, which is 36, each with velocity 0x40 (64). These are
    // the C2 of the clicked key.
    EXPECT_EQ(hexBytes(got[10]), hexBytes(std::string("\x90\x24\x40", 3)));
    EXPECT_EQ(hexBytes(got[11]), hexBytes(std::string("\x80\x24\x40", 3)));
    // The output is closed on the driver directly, after the window is gone.
    EXPECT_EQ(driver->closeOutput(), MidiOk);
}
