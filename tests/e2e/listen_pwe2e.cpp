// Listening on a headless PipeWire through pipewire-jack: kelvora-tool identify gets the
// peer's literal reply, and a dump the peer echoes is captured byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "../tool/ToolRun.h"
#include "midi/Listener.h"
#include "midi/backends/SystemMidiDriver.h"
#include "support/MidiPeer.h"

using namespace kelvora;
using namespace kelvora::e2e;
using namespace kelvora::tooltest;

namespace {

// The same reply as the JACK test's except the third byte, 10. The tool reports it as device id
// 10.
const char* const kReply = "F0 7E 10 06 02 42 19 00 05 00 01 02 03 04 F7";

} // namespace

TEST(ListenPipeWire, IdentifyGetsTheReply)
{
    const std::string client = "kelvora_pwpeer_identify_" + std::to_string(getpid());
    MidiPeer peer(client, 60000, {"--identity", kReply});
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
    // The client name serves as the port to search for, as on JACK.
    const ToolResult r = runTool({"identify", "--port", client, "--timeout", "10000"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "reply on " + peer.outPort()
                         + ": manufacturer KORG (42), family 25 (19 00), member 5 (05 00), version 01 02 03 04, device id 10\n");
}

TEST(ListenPipeWire, AnEchoedDumpIsCapturedByteForByte)
{
    const std::string client = "kelvora_pwpeer_echo_" + std::to_string(getpid());
    MidiPeer peer(client, 60000, {"--echo"});
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
    // The same system MIDI driver as on the JACK server, here running through pipewire-jack.
    auto driver = makeSystemMidiDriver("Kelvora_pwlisten");
    ASSERT_EQ(openPeerPorts(*driver, peer), MidiOk);
    InputListener listener(*driver);
    Capture capture;
    listener.addSink([&](const ReceivedMessage& m) { capture.add(m); });
    ASSERT_EQ(listener.listenResult(), MidiOk);
    // A single 9588-byte SysEx message in one send, echoed back by the peer.
    const std::string dump = makeSysEx(9588, 5);
    ASSERT_EQ(driver->sendLong(dump), MidiOk);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Up to 60 s: each turn sleeps 20 ms, then polls, which hands what arrived to the capture.
    while (capture.entries().empty() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        listener.poll();
    }
    ASSERT_EQ(capture.entries().size(), 1u);
    // The bytes are compared with == so a mismatch does not print them all.
    EXPECT_TRUE(capture.entries()[0].bytes == dump);
    EXPECT_TRUE(capture.entries()[0].complete);
}
