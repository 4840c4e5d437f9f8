/*
 * Checks how judgeJackPort decides whether a JACK port is a bridge onto an ALSA sequencer port,
 * using the server version string, the port name, its aliases, its flags and its type.
 * pipewireVersion takes the three numbers after "using PipeWire" and gives an empty vector for a
 * plain JACK2 version or an empty string. Every verdict that says bridge also limits messages to
 * 1024 bytes, and it may name the ALSA port to use instead.
 */
#include <gtest/gtest.h>

#include "midi/backends/BridgedPorts.h"

using namespace kelvora;

namespace {

// Port flag bits and type strings in the form a JACK server reports them; kIn marks a port this
// program writes to.
constexpr unsigned long kIn = 0x1, kOut = 0x2, kPhysical = 0x4, kTerminal = 0x10;
const std::string kMidi = "8 bit raw midi";
const std::string kAudio = "32 bit float mono audio";

// what labels the row in failure output; alsaPort is the name the verdict should carry, empty
// where none can be derived.
struct Case {
    const char* what;
    JackPortFacts port;
    bool bridge;
    std::string alsaPort;
};

} // namespace

TEST(BridgedPorts, PipeWireVersionFromTheServerString)
{
    EXPECT_EQ(pipewireVersion("3.0.0.0 (using PipeWire 0.3.65)"), (std::vector<int>{0, 3, 65}));
    EXPECT_EQ(pipewireVersion("3.0.0.0 (using PipeWire 1.2.0)"), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(pipewireVersion("1.9.21"), std::vector<int>{});
    EXPECT_EQ(pipewireVersion(""), std::vector<int>{});
}

// Under PipeWire before 1.2.0, a Midi-Bridge playback port is a bridge named by its client and
// port text, as "UM-ONE:UM-ONE MIDI 1"; from 1.2.0 on, the same port is not a bridge. A client
// with another name but an alsa:seq alias is still a bridge, though it names no port. Capture
// ports, audio ports and ordinary clients are never bridges. Under JACK2, a system playback port
// with an alsa_pcm alias is a bridge named by the alias client, as "UM-ONE", while a Midi-Bridge
// name alone counts for nothing.
TEST(BridgedPorts, TableOfServersAndPorts)
{
    const std::string pw065 = "3.0.0.0 (using PipeWire 0.3.65)";
    const std::string pw105 = "3.0.0.0 (using PipeWire 1.0.5)";
    const std::string pw120 = "3.0.0.0 (using PipeWire 1.2.0)";
    const std::string pw127 = "3.0.0.0 (using PipeWire 1.2.7)";
    const std::string jack2 = "1.9.21";
    const std::string bridgeName = "Midi-Bridge:UM-ONE:(playback_0) UM-ONE MIDI 1";
    const std::vector<std::string> bridgeAliases = {"alsa:seq:default:client_20:playback_0", "UM-ONE:UM-ONE MIDI 1"};
    const unsigned long hw = kIn | kPhysical | kTerminal;
    const std::vector<Case> cases = {
        {"pipewire 0.3.65 bridge", {pw065, bridgeName, bridgeAliases, hw, kMidi}, true, "UM-ONE:UM-ONE MIDI 1"},
        {"pipewire 1.0.5 bridge", {pw105, bridgeName, bridgeAliases, hw, kMidi}, true, "UM-ONE:UM-ONE MIDI 1"},
        {"pipewire 1.2.0 fixed", {pw120, bridgeName, bridgeAliases, hw, kMidi}, false, ""},
        {"pipewire 1.2.7 fixed", {pw127, bridgeName, bridgeAliases, hw, kMidi}, false, ""},
        {"pipewire Midi Through",
         {pw065, "Midi-Bridge:Midi Through:(playback_0) Midi Through Port-0", {"alsa:seq:default:client_14:playback_0"}, kIn, kMidi},
         true, "Midi Through:Midi Through Port-0"},
        {"pipewire client with an alsa:seq alias",
         {pw065, "kelvora_pw:bridge", {"alsa:seq:default:client_24:playback_0"}, kIn, kMidi}, true, ""},
        {"pipewire ordinary client", {pw065, "peer:in", {}, kIn, kMidi}, false, ""},
        {"pipewire bridge capture side",
         {pw065, "Midi-Bridge:UM-ONE:(capture_0) UM-ONE MIDI 1", {"alsa:seq:default:client_20:capture_0"},
          kOut | kPhysical | kTerminal, kMidi},
         false, ""},
        {"pipewire audio port", {pw065, "Midi-Bridge:x", {"alsa:seq:default:client_20:playback_0"}, kIn, kAudio}, false, ""},
        {"jack2 -X seq", {jack2, "system:midi_playback_1", {"alsa_pcm:UM-ONE/midi_capture_1", "UM-ONE:midi/capture_1"}, hw, kMidi},
         true, "UM-ONE"},
        {"jack2 -X seq, client with spaces",
         {jack2, "system:midi_playback_2", {"alsa_pcm:Midi-Through/midi_capture_1", "Midi-Through:midi/capture_1"}, kIn, kMidi},
         true, "Midi-Through"},
        {"jack2 system port without alias", {jack2, "system:midi_playback_1", {}, hw, kMidi}, false, ""},
        {"jack2 ordinary client", {jack2, "kelvora_peer:in", {}, kIn, kMidi}, false, ""},
        {"jack2 Midi-Bridge lookalike", {jack2, bridgeName, bridgeAliases, hw, kMidi}, false, ""},
    };
    for (const Case& c : cases) {
        const BridgeVerdict v = judgeJackPort(c.port);
        EXPECT_EQ(v.bridge, c.bridge) << c.what;
        // maxMessage is 1024 exactly when the verdict is bridge, and 0 otherwise.
        EXPECT_EQ(v.maxMessage, c.bridge ? 1024u : 0u) << c.what;
        EXPECT_EQ(v.alsaPort, c.alsaPort) << c.what;
    }
}
