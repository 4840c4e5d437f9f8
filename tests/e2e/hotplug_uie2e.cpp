// The real program on the JACK dummy server: the port of the open output leaves (its client
// ends) and comes back under the same name; the program tells it lost, reopens it by itself,
// and the next arrangement clicked reaches the port whole.
#include <algorithm>
#include <optional>

#include "arrangements/ui/ArrWindowFixture.h"
#include "support/ProgramOnPeer.h"
#include "uikit/DeferredRun.h"

namespace kelvora::test {
namespace {

using e2e::MidiPeer;

TEST(HotPlugE2E, OutputThatLeavesAndReturnsIsReopenedAndTheNextClickArrivesWhole)
{
    e2e::ProgramOnPeer run("hotplug", "KelvoraHotPlugE2E");
    ASSERT_NO_FATAL_FAILURE(run.launch());
    auto& [peer, driver, dir, prompts, app, main] = run;
    const std::string client = "kelvora_plugged_" + std::to_string(getpid());
    std::optional<MidiPeer> plugged(std::in_place, client);
    ASSERT_TRUE(plugged->ready()) << "the python-rtmidi peer did not start";
    const std::string port = plugged->inPort();
    // The index of the port among the outputs the menu lists, once the poll has listed it.
    auto listed = [&] {
        const auto first = app.midi.MidiOutCaps.begin(), last = first + app.midi.outputCount;
        const auto it = std::find(first, last, port);
        return it == last ? -1 : int(it - first);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed() >= 0; }, 10000)) << "the port is not listed";
    main->mnuDevMIDIOut_Click(listed());
    ASSERT_TRUE(app.midi.MidiOutOpen);

    // An arrangement clicked with the mouse reaches the port whole.
    const std::string arr = MakeArrFile("SONG", 8);
    dir.write("SONG1.arr", arr);
    prompts.files.push_back(FileDialogResult{dir.file("SONG1.arr"), false});
    main->action(MenuItem::mnuOpenArrU)->trigger();
    auto* w = qobject_cast<frmArrU*>(main->windows().byArrSlot(1));
    ASSERT_NE(w, nullptr);
    auto click = [&](int row) {
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(w->List1->item(row)).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->Timer0->pending(); }));
        EXPECT_TRUE(driver->waitIdle(20000));
        EXPECT_EQ(driver->takeStreamError(), 0);
        return std::vector<std::string>{DumpMessage(0x64, Record(arr, row)), kArrPlay};
    };
    const std::vector<std::string> first = click(5);
    EXPECT_EQ(UnpackedDumps(plugged->waitReceived(first.size(), 10000)), first);

    // Gone while idle: told (no transfer was under way), and the output closed.
    const std::size_t told = prompts.shown.size();
    plugged.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.midi.MidiOutOpen; }, 10000)) << "the lost output is still open";
    ASSERT_EQ(prompts.shown.size(), told + 1);
    EXPECT_EQ(prompts.shown.back().text, "The MIDI output device " + port + " is no longer available");

    // Back under the same name: reopened without being chosen again.
    plugged.emplace(client);
    ASSERT_TRUE(plugged->ready()) << "the python-rtmidi peer did not start again";
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.midi.MidiOutOpen; }, 10000)) << "the output was not reopened";
    EXPECT_EQ(app.midi.MidiOutCaps[std::size_t(app.midi.MidiOutDevice)], port);

    // The next click arrives whole at the port that came back.
    const std::vector<std::string> next = click(6);
    EXPECT_EQ(UnpackedDumps(plugged->waitReceived(next.size(), 10000)), next);
    EXPECT_EQ(prompts.shown.size(), told + 1);
    main->close();
}

} // namespace
} // namespace kelvora::test
