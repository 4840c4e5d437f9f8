// kelvora-tool send: the dumps the program builds reach an independent peer byte for byte.
#include <gtest/gtest.h>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "../tool/ToolRun.h"
#include "formats/NameTables.h"
#include "formats/Factory.h"
#include "midi/MidiBytes.h"
#include "midi/SyxFile.h"
#include "support/MidiPeer.h"
#include "support/XSession.h"

using namespace kelvora;
using namespace kelvora::tooltest;
using kelvora::e2e::MidiPeer;

namespace {

std::string summary(const std::vector<std::string>& messages)
{
    std::string s;
    for (const auto& m : messages)
        s += hexBytes(m.substr(0, 8)) + " ... (" + std::to_string(m.size()) + " bytes)\n";
    return s;
}

} // namespace

TEST(ToolSendE2E, ArrangementStyleAndProgramDumpsArriveByteExact)
{
    ASSERT_FALSE(toolPath().empty()) << "KELVORA_TOOL is not set";
    MidiPeer peer("kelvora_peer_tool_" + std::to_string(getpid()));
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";

    Folder f;
    const NameTables tables = BuildNameTables();
    spit(f.file("SONG.arr"), factory::MakeArrangementFile(tables, 0));
    // Four large styles: a style dump of more than 60 KB.
    spit(f.file("SONG.sty"), factory::MakeStyleFile({"Big 1", "Big 2", "Big 3", "Big 4"}, {14000, 13000, 14500, 12000}, 3));

    ASSERT_EQ(runTool({"syx", "-o", f.file("arr.syx"), "--channel", "2", "arr", f.file("SONG.arr")}).status, 0);
    ASSERT_EQ(runTool({"syx", "-o", f.file("sty.syx"), "--channel", "2", "sty", f.file("SONG.sty")}).status, 0);
    // A program dump ends with the three short messages that select the first user program.
    spit(f.file("SONG.pcg"), factory::MakeProgramFile(tables));
    ASSERT_EQ(runTool({"syx", "-o", f.file("pcg.syx"), "--channel", "2", "pcg", f.file("SONG.pcg"), "0", "4"}).status, 0);
    const std::string arrDump = slurp(f.file("arr.syx"));
    const std::string styDump = slurp(f.file("sty.syx"));
    ASSERT_EQ(arrDump.size(), 9588u);
    ASSERT_GE(styDump.size(), 60000u);

    // The tool lists the peer among the outputs, and sends to it by part of its name.
    const ToolResult ports = runTool({"ports"});
    ASSERT_EQ(ports.status, 0) << ports.err;
    EXPECT_NE(ports.out.find(peer.inPort()), std::string::npos) << ports.out;

    for (const char* file : {"arr.syx", "sty.syx", "pcg.syx"}) {
        const ToolResult sent = runTool({"send", "--port", peer.inPort(), f.file(file)});
        EXPECT_EQ(sent.status, 0) << file << ": " << sent.err;
        // The bytes must arrive whole all the same (checked below); xruns on a loaded machine
        // are only reported.
        EXPECT_TRUE(e2e::quietOrInterrupted(sent.err)) << file << ": " << sent.err;
    }
    const SyxContent pcg = SplitSyx(slurp(f.file("pcg.syx")));
    ASSERT_EQ(pcg.messages.size(), 4u);
    std::vector<std::string> want{arrDump, styDump};
    want.insert(want.end(), pcg.messages.begin(), pcg.messages.end());
    const auto got = peer.waitReceived(want.size(), 20000);
    EXPECT_EQ(summary(got), summary(want));
    EXPECT_TRUE(got == want) << "bytes differ";
}

TEST(ToolSendE2E, MissingPortIsAFailure)
{
    Folder f;
    spit(f.file("mode.syx"), std::string("\xF0\x42\x30\x39\x4E\x0A\xF7", 7));
    const ToolResult r = runTool({"send", "--port", "no such port here", f.file("mode.syx")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errLines(), std::vector<std::string>{"kelvora-tool: Output MIDI Device not found"});
}

// A port of the test's own JACK client that counts the events it receives; it leaves with
// its client.
struct LeavingPort {
    jack_client_t* client = jack_client_open("kelvora_leaving", JackNoStartServer, nullptr);
    jack_port_t* port = client ? jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0) : nullptr;
    std::atomic<int> events{0};

    LeavingPort()
    {
        if (!port)
            return;
        jack_set_process_callback(client, &LeavingPort::process, this);
        jack_activate(client);
    }
    ~LeavingPort() { leave(); }
    void leave()
    {
        if (client)
            jack_client_close(client);
        client = nullptr;
    }
    static int process(jack_nframes_t n, void* arg)
    {
        auto* self = static_cast<LeavingPort*>(arg);
        self->events += int(jack_midi_get_event_count(jack_port_get_buffer(self->port, n)));
        return 0;
    }
};

TEST(ToolSendE2E, PortThatLeavesMidTransferFailsWithTheReason)
{
    ASSERT_FALSE(toolPath().empty()) << "KELVORA_TOOL is not set";
    LeavingPort sink;
    ASSERT_NE(sink.port, nullptr);
    const std::string sinkName = jack_port_name(sink.port);

    Folder f;
    spit(f.file("long.syx"), e2e::makeSysEx(60000, 7));   // about 19 s on the wire
    ToolResult sent;
    std::thread tool([&] { sent = runTool({"send", "--port", sinkName, f.file("long.syx")}); });
    const bool flowing = e2e::waitUntil([&] { return sink.events > 2; }, 30);
    sink.leave();
    tool.join();
    ASSERT_TRUE(flowing) << "nothing arrived: " << sent.err;
    EXPECT_EQ(sent.status, 1) << sent.err;
    EXPECT_NE(sent.err.find("the output port has gone"), std::string::npos) << sent.err;
}
