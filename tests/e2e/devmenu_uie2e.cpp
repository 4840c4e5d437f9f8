// The real program on the JACK dummy server: the device menu lists an independent peer's
// port, its item opens it, and a SysEx message of the program's sender reaches the peer
// byte-exact.
#include <QAction>

#include "midi/SysEx.h"
#include "midi/MidiBytes.h"
#include "midi/MidiState.h"
#include "uikit/MidiLink.h"
#include "support/ProgramOnPeer.h"

using namespace kelvora;
using namespace kelvora::e2e;

TEST(DeviceMenuE2E, PeerPortIsListedOpenedAndReceivesSysExByteExact)
{
    ProgramOnPeer run("devmenu", "KelvoraDevMenuE2E");
    ASSERT_NO_FATAL_FAILURE(run.launch());
    auto& [peer, driver, dir, prompts, app, main] = run;

    // The peer's port among the visible output items of the device menu.
    QAction* item = nullptr;
    int index = -1;
    for (int k = 0; k < kMaxOutputs && !item; ++k) {
        QAction* a = main->action(DevMidiOutItem(k));
        ASSERT_NE(a, nullptr) << k;
        if (a->isVisible() && a->text().toStdString() == peer.inPort()) {
            item = a;
            index = k;
        }
    }
    ASSERT_NE(item, nullptr) << "peer port not among the mnuDevMIDIOut captions";

    item->trigger();
    ASSERT_TRUE(app.midi.MidiOutOpen);
    EXPECT_EQ(app.midi.MidiOutDevice, index);
    EXPECT_TRUE(item->isChecked());

    // A message of several hundred bytes, as the program sends it.
    const std::string message = makeSysEx(600, 7);
    app.midi.SysExBuffer = message;
    SysExLink link = MakeSysExLink(*main);
    ASSERT_EQ(SysExSend(link), 0);
    ASSERT_TRUE(driver->waitIdle(20000));
    EXPECT_EQ(driver->takeStreamError(), 0);

    const std::vector<std::string> got = peer.waitReceived(1, 10000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(hexBytes(got[0]), hexBytes(message));
    main->close();
}
