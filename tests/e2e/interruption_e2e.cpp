// The interruption notice at the end of a transfer, with the JACK driver on the dummy
// server: a client that overruns the server's cycle forces the xrun.
#include <gtest/gtest.h>

#include <jack/jack.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "midi/DeviceLayer.h"
#include "midi/SysEx.h"
#include "midi/backends/JackMidiDriver.h"
#include "support/MidiPeer.h"

using namespace kelvora;
using namespace kelvora::e2e;

namespace {

using namespace std::chrono_literals;

// A JACK client that, when asked, spends longer than a period (85 ms on the test server) in
// its process callback: the server's cycle overruns and every client hears of an xrun.
class Staller {
public:
    Staller() : client_(jack_client_open("kelvora_staller", JackNoStartServer, nullptr))
    {
        if (!client_)
            return;
        jack_set_process_callback(client_, &Staller::process, this);
        jack_activate(client_);
    }
    ~Staller()
    {
        if (client_) {
            jack_deactivate(client_);
            jack_client_close(client_);
        }
    }
    bool ready() const { return client_ != nullptr; }
    // Overruns the next cycle and waits until it did.
    void stall()
    {
        pending_ = 1;
        while (pending_ > 0)
            std::this_thread::sleep_for(5ms);
    }

private:
    static int process(jack_nframes_t, void* arg)
    {
        auto* self = static_cast<Staller*>(arg);
        if (self->pending_ > 0) {
            std::this_thread::sleep_for(150ms);
            --self->pending_;
        }
        return 0;
    }
    jack_client_t* client_;
    std::atomic<int> pending_{0};
};

// The program's device layer over the real JACK driver, its output on the peer.
struct Rig {
    explicit Rig(const MidiPeer& peer)
    {
        midi.MidiOutDevice = -1;
        EnumerateMidiDevices(midi, driver);
        for (int i = 0; i < midi.outputCount; ++i)
            if (midi.MidiOutCaps[i] == peer.inPort())
                midi.MidiOutDevice = i;
        opened = midi.MidiOutDevice >= 0 && OpenMidiOut(midi, driver, notices) == MidiOk;
    }
    // An arrangement dump of the whole bank (9588 bytes, about three seconds at the wire rate).
    void sendBank()
    {
        midi.SysExBuffer = std::string("\xF0\x42\x30\x3C\x64", 5) + makeSysEx(9582, 3).substr(1, 9582) + "\xF7";
        SysExSend(link);
    }
    // Polls as the program does until the queue is empty and the end was judged.
    void settleToTheEnd()
    {
        driver.waitIdle(20000);
        SettleMidiTransfers(midi, driver, notices);
    }
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (const auto& s : prompts.shown)
            out.push_back(s.text + (s.modeless ? "" : " (modal)"));
        return out;
    }

    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
    MidiState midi;
    JackMidiDriver driver{"KelvoraXrun"};
    SysExLink link{midi, &driver, notices, {}, {}, {}, {}};
    bool opened = false;
};

const std::string kInterrupted = "The MIDI server reported interruptions during the transfer: the instrument may "
                                 "have missed data. Send again: Arrangement";

} // namespace

TEST(InterruptionE2E, ToldOnceWithoutABoxOnlyWhenATransferMayHaveLostData)
{
    MidiPeer peer("kelvora_peer_xrun_" + std::to_string(getpid()));
    ASSERT_TRUE(peer.ready());
    Staller staller;
    ASSERT_TRUE(staller.ready());
    struct Case {
        const char* name;
        std::function<void(Rig&)> road;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"overrun while a dump streams", [&](Rig& r) {
             r.sendBank();
             std::this_thread::sleep_for(500ms);
             staller.stall();
         }, {kInterrupted}},
        {"overrun while idle", [&](Rig&) { staller.stall(); }, {}},
        {"overrun, then the dump cancelled", [&](Rig& r) {
             r.sendBank();
             std::this_thread::sleep_for(500ms);
             staller.stall();
             CancelMidiTransfer(r.midi, r.driver);
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig run(peer);
        ASSERT_TRUE(run.opened);
        c.road(run);
        run.settleToTheEnd();
        run.settleToTheEnd();   // told once
        EXPECT_EQ(run.shown(), c.shown);
        CloseMidiOut(run.midi, run.driver, run.notices, 0);
    }
}
