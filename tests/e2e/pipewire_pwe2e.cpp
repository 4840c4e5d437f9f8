// The real MIDI driver and kelvora-tool on a headless PipeWire through pipewire-jack, with
// the python-rtmidi peer and a test client whose port looks like a PipeWire MIDI bridge.
#include <gtest/gtest.h>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <mutex>

#include "../tool/ToolRun.h"
#include "formats/Factory.h"
#include "formats/NameTables.h"
#include "midi/MidiBytes.h"
#include "midi/backends/SystemMidiDriver.h"
#include "support/MidiPeer.h"

using namespace kelvora;
using namespace kelvora::e2e;
using namespace kelvora::tooltest;

namespace {

int indexOf(const std::vector<std::string>& names, const std::string& name)
{
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::string serverVersion()
{
    const char* v = jack_get_version_string();
    return v ? v : "";
}

// A JACK client that looks like PipeWire's MIDI bridge: the client "Midi-Bridge" with the
// port of an interface "UM-ONE" (pipewire-jack 0.3.65 shows an alias set with
// jack_port_set_alias only to the client that set it, so the name is what marks it here).
// It records every event it receives, one entry per event.
class BridgeLookalike {
public:
    BridgeLookalike()
    {
        client_ = jack_client_open("Midi-Bridge", jack_options_t(JackNoStartServer | JackUseExactName), nullptr);
        if (!client_)
            return;
        port_ = jack_port_register(client_, "UM-ONE:(playback_0) UM-ONE MIDI 1", JACK_DEFAULT_MIDI_TYPE,
                                   JackPortIsInput | JackPortIsPhysical | JackPortIsTerminal, 0);
        if (port_)
            jack_port_set_alias(port_, "alsa:seq:default:client_20:playback_0");
        jack_set_process_callback(client_, &BridgeLookalike::process, this);
        jack_activate(client_);
    }
    ~BridgeLookalike()
    {
        if (client_)
            jack_client_close(client_);
    }
    std::string portName() const { return port_ ? jack_port_name(port_) : std::string(); }
    std::vector<std::string> events()
    {
        std::lock_guard lock(m_);
        return events_;
    }

private:
    static int process(jack_nframes_t n, void* arg)
    {
        auto* self = static_cast<BridgeLookalike*>(arg);
        void* buf = jack_port_get_buffer(self->port_, n);
        const uint32_t count = jack_midi_get_event_count(buf);
        std::lock_guard lock(self->m_);   // the test reads rarely
        for (uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t ev;
            if (jack_midi_event_get(&ev, buf, i) == 0)
                self->events_.emplace_back(reinterpret_cast<const char*>(ev.buffer), ev.size);
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::mutex m_;
    std::vector<std::string> events_;
};

} // namespace

TEST(PipeWireE2E, ArrangementDumpArrivesWhole)
{
    const std::string version = serverVersion();
    std::cout << "JACK server version string: " << version << std::endl;
    ASSERT_NE(version.find("PipeWire"), std::string::npos) << version;
    ASSERT_FALSE(toolPath().empty()) << "KELVORA_TOOL is not set";
    MidiPeer peer("kelvora_pwpeer_" + std::to_string(getpid()));
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";

    Folder f;
    spit(f.file("SONG.arr"), factory::MakeArrangementFile(BuildNameTables(), 0));
    ASSERT_EQ(runTool({"syx", "-o", f.file("arr.syx"), "arr", f.file("SONG.arr")}).status, 0);
    const std::string arrDump = slurp(f.file("arr.syx"));
    ASSERT_EQ(arrDump.size(), 9588u);

    // The peer is no bridge: not marked.
    auto driver = makeSystemMidiDriver("KelvoraPW");
    const int index = indexOf(driver->outputNames(), peer.inPort());
    ASSERT_GE(index, 0);
    EXPECT_EQ(driver->outputLimit(index).maxMessage, 0u);
    driver.reset();

    // PipeWire drops the MIDI of a client that finishes a cycle late ("client too slow")
    // and tells nobody: on a loaded machine a 256-byte piece now and then never reaches the
    // peer. The driver reports the cycles it finished late itself as interruptions (the
    // peer's own lateness it cannot see). The dump is sent again (up to three times) and
    // one whole arrival is what the test asks; but an attempt that lost bytes must have
    // said so, on stderr or by its exit status.
    bool whole = false;
    for (int attempt = 1; attempt <= 3 && !whole; ++attempt) {
        const ToolResult sent = runTool({"send", "--port", peer.inPort(), f.file("arr.syx")});
        if (sent.status == 0)
            EXPECT_TRUE(quietOrInterrupted(sent.err)) << sent.err;
        const auto got = peer.waitReceived(std::size_t(attempt), 10000);
        ASSERT_EQ(got.size(), std::size_t(attempt));
        whole = got.back() == arrDump;
        const bool reported = sent.status != 0 || !sent.err.empty();
        if (!whole)
            std::cout << "attempt " << attempt << ": " << got.back().size() << " of " << arrDump.size()
                      << " bytes arrived; the tool exited " << sent.status << " and said: "
                      << (sent.err.empty() ? "nothing\n" : sent.err) << std::flush;
        EXPECT_TRUE(whole || reported) << "attempt " << attempt << " lost bytes and nobody reported it";
    }
    EXPECT_TRUE(whole) << "no attempt arrived byte-exact";
}

TEST(PipeWireE2E, BridgedPortCarriesWholeShortMessagesAndRefusesDumps)
{
    BridgeLookalike bridge;
    ASSERT_FALSE(bridge.portName().empty());
    auto driver = makeSystemMidiDriver("KelvoraPWBridge");
    // The alias reaches other clients a moment after the port.
    int index = -1;
    OutputLimit limit;
    for (int i = 0; i < 100 && limit.maxMessage == 0; ++i) {
        if (i)
            usleep(20000);
        index = indexOf(driver->outputNames(), bridge.portName());
        limit = driver->outputLimit(index);
    }
    ASSERT_GE(index, 0);
    EXPECT_EQ(limit.maxMessage, 1024u);
    EXPECT_EQ(limit.advice, "UM-ONE:UM-ONE MIDI 1");   // the ALSA port behind it

    ASSERT_EQ(driver->openOutput(index), MidiOk);
    const std::string dump = makeSysEx(9588, 1);
    EXPECT_EQ(driver->sendLong(dump), MidiTooLong);
    EXPECT_EQ(driver->sendLong(makeSysEx(1025, 3)), MidiTooLong);
    EXPECT_EQ(driver->pendingBytes(), 0u);
    // A message the bridge carries goes out as one event, whole: up to 1,024 bytes.
    const std::string param = makeSysEx(1024, 2);
    ASSERT_EQ(driver->sendLong(param), MidiOk);
    ASSERT_EQ(driver->sendShort(0x403C90), MidiOk);
    ASSERT_TRUE(driver->waitIdle(10000));
    EXPECT_EQ(driver->takeTransferReport().error, 0);
    std::vector<std::string> events;
    for (int i = 0; i < 200 && events.size() < 2; ++i) {
        usleep(10000);
        events = bridge.events();
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].size(), param.size());
    EXPECT_TRUE(events[0] == param) << "bytes differ";
    EXPECT_EQ(events[1], std::string("\x90\x3C\x40", 3));
    EXPECT_EQ(driver->closeOutput(), MidiOk);

    // kelvora-tool refuses the dump before a byte leaves, and says why.
    Folder f;
    spit(f.file("dump.syx"), dump);
    const ToolResult r = runTool({"send", "--port", bridge.portName(), f.file("dump.syx")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errLines(), std::vector<std::string>{"kelvora-tool: " + bridge.portName()
                                                     + " is a bridge that carries messages of up to 1024 bytes whole; the "
                                                       "file holds one of 9588 bytes: use the ALSA port UM-ONE:UM-ONE MIDI 1 instead"});
    EXPECT_EQ(bridge.events().size(), 2u);
    if (bridge.events().size() > 2u)
        for (const auto& e : bridge.events())
            std::cout << e.size() << ' ';
}
