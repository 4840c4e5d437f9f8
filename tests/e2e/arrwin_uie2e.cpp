// The program on a JACK dummy server: opening an arrangement file and clicking an
// arrangement makes an independent MIDI peer receive its dump and ARR PLAY, byte-exact.

#include <algorithm>

#include "arrangements/ui/ArrWindowFixture.h"
#include "uikit/DeferredRun.h"
#include "support/ProgramOnPeer.h"

namespace kelvora::test {
namespace {

TEST(ArrangementWindowE2E, ClickedArrangementReachesThePeer)
{
    e2e::ProgramOnPeer run("arr", "KelvoraArrE2E");
    ASSERT_NO_FATAL_FAILURE(run.launch());
    auto& [peer, driver, dir, prompts, app, main] = run;
    const auto outs = driver->outputNames();
    const auto it = std::find(outs.begin(), outs.end(), peer.inPort());
    ASSERT_NE(it, outs.end()) << "peer port missing from the output list";
    const int index = int(it - outs.begin());
    ASSERT_LT(index, kMaxOutputs) << "the device menu lists only the first outputs";
    main->mnuDevMIDIOut_Click(index);
    ASSERT_TRUE(app.midi.MidiOutOpen);

    const std::string arr = MakeArrFile("SONG", 8);
    dir.write("SONG1.arr", arr);
    prompts.files.push_back(FileDialogResult{dir.file("SONG1.arr"), false});
    main->action(MenuItem::mnuOpenArrU)->trigger();
    auto* w = qobject_cast<frmArrU*>(main->windows().byArrSlot(1));
    ASSERT_NE(w, nullptr);
    w->clickArrangement(5);
    // The send follows on the window's 10 ms timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Timer0->pending(); }));
    ASSERT_TRUE(driver->waitIdle(20000));
    EXPECT_EQ(driver->takeStreamError(), 0);

    const std::vector<std::string> expected = {DumpMessage(0x64, Record(arr, 5)), kArrPlay};
    EXPECT_EQ(UnpackedDumps(peer.waitReceived(expected.size(), 10000)), expected);
    main->close();
}

} // namespace
} // namespace kelvora::test
