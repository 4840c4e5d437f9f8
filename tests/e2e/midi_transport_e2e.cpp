// The real MIDI driver against an independent peer on a JACK dummy server.
#include <gtest/gtest.h>

#include <jack/jack.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include <algorithm>

#include "midi/MidiBytes.h"
#include "midi/backends/SystemMidiDriver.h"
#include "support/MidiPeer.h"

using namespace kelvora;
using namespace kelvora::e2e;

namespace {

// Position of name in names, or -1 when it is absent.
int indexOf(const std::vector<std::string>& names, const std::string& name)
{
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// Client name with the process id appended. For example, "rx" in process 1234 gives
// kelvora_peer_rx_1234.
std::string peerName(const char* what)
{
    return std::string("kelvora_peer_") + what + "_" + std::to_string(getpid());
}

// A plain JACK client to look at connections from outside the driver. JACK may give it
// another name than the one asked for: the tests use the names it reports.
struct JackObserver {
    // The client is opened with JackNoStartServer, so it is null when no server is running. The
    // tests assert on that.
    jack_client_t* client = jack_client_open("kelvora_observer", JackNoStartServer, nullptr);
    ~JackObserver()
    {
        if (client)
            jack_client_close(client);
    }
    // True when the port named from exists and is connected to the port named to. A port that does
    // not exist gives false.
    bool connected(const std::string& from, const std::string& to)
    {
        jack_port_t* p = jack_port_by_name(client, from.c_str());
        return p && jack_port_connected_to(p, to.c_str());
    }
};

// Messages over 40 bytes become their first 20 bytes in hex plus their size. For example, an
// 80000-byte SysEx becomes "F0 ... ... (80000)". This keeps a failed comparison readable.
std::vector<std::string> hexLines(const std::vector<std::string>& messages)
{
    std::vector<std::string> out;
    for (const auto& m : messages)
        out.push_back(m.size() > 40 ? hexBytes(m.substr(0, 20)) + " ... (" + std::to_string(m.size()) + ")" : hexBytes(m));
    return out;
}

} // namespace

TEST(MidiTransportE2E, ShortAndLongMessagesArriveWholeInOrder)
{
    MidiPeer peer(peerName("rx"));
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
    auto driver = makeSystemMidiDriver("KelvoraE2E");

    const auto outs = driver->outputNames();
    const int index = indexOf(outs, peer.inPort());
    ASSERT_GE(index, 0) << "peer port missing from the output list";
    // The peer's input port is found by name in the driver's output list, and its index is what
    // openOutput takes.
    ASSERT_EQ(driver->openOutput(index), MidiOk);
    // Kelvora's own port is never offered.
    for (const auto& n : driver->inputNames())
        EXPECT_EQ(n.rfind("KelvoraE2E", 0), std::string::npos) << n;

    // The third send is one long send of three messages. The peer receives them as three separate
    // messages, which is why want lists seven entries for five sends.
    const std::vector<std::string> expected = {
        std::string("\x90\x3C\x64", 3),
        makeSysEx(9588, 1),
        std::string("\xB0\x00\x00\xB0\x20\x01\xC0\x40", 8),   // three messages in one long send
        makeSysEx(80000, 2),
        std::string("\x80\x3C\x00", 3),
    };
    // A short message is packed low byte first: 0x643C90 goes out as 90 3C 64, the same bytes as
    // expected[0].
    ASSERT_EQ(driver->sendShort(0x643C90), MidiOk);
    ASSERT_EQ(driver->sendLong(expected[1]), MidiOk);
    ASSERT_EQ(driver->sendLong(expected[2]), MidiOk);
    ASSERT_EQ(driver->sendLong(expected[3]), MidiOk);
    ASSERT_EQ(driver->sendShort(0x003C80), MidiOk);
    // All five sends have returned while more than 80000 bytes still wait in the driver. The
    // 80000-byte SysEx alone is more than that.
    EXPECT_GT(driver->pendingBytes(), 80000u);   // sends return before the bytes go out

    // Waits up to 50 s for the queue to drain. Then the driver must have recorded no stream error.
    ASSERT_TRUE(driver->waitIdle(50000));
    EXPECT_EQ(driver->takeStreamError(), MidiOk);
    std::vector<std::string> want = {expected[0], expected[1], std::string("\xB0\x00\x00", 3),
                                     std::string("\xB0\x20\x01", 3), std::string("\xC0\x40", 2), expected[3],
                                     expected[4]};
    const auto got = peer.waitReceived(want.size(), 10000);
    EXPECT_EQ(driver->closeOutput(), MidiOk);
    // The shortened lines give a readable difference, and the byte comparison that follows catches
    // any change they hide.
    EXPECT_EQ(hexLines(got), hexLines(want));
    EXPECT_TRUE(got == want) << "bytes differ";
}

TEST(MidiTransportE2E, ThruIsAJackConnectionFromInputToOutput)
{
    MidiPeer peer(peerName("thru"));
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
    auto driver = makeSystemMidiDriver("KelvoraThru");
    JackObserver observer;
    ASSERT_NE(observer.client, nullptr);

    const int out = indexOf(driver->outputNames(), peer.inPort());
    const int in = indexOf(driver->inputNames(), peer.outPort());
    ASSERT_GE(out, 0);
    ASSERT_GE(in, 0);
    ASSERT_EQ(driver->openOutput(out), MidiOk);
    ASSERT_EQ(driver->openInput(in), MidiOk);
    // Opening both devices makes no connection from the peer's output to its input.
    EXPECT_FALSE(observer.connected(peer.outPort(), peer.inPort()));

    // thruConnect links the peer's output port to its input port inside JACK. The observer, a
    // client apart from the driver, sees the link.
    ASSERT_EQ(driver->thruConnect(), MidiOk);
    ASSERT_EQ(driver->startInput(), MidiOk);
    EXPECT_TRUE(observer.connected(peer.outPort(), peer.inPort()));

    // What the source plays reaches the output through the system, not through Kelvora.
    const std::string note("\x91\x40\x7F", 3);
    peer.send(note);
    // The peer receives its own note back, carried by the JACK connection alone.
    EXPECT_EQ(peer.waitReceived(1, 5000), std::vector<std::string>{note});

    ASSERT_EQ(driver->thruDisconnect(), MidiOk);
    EXPECT_FALSE(observer.connected(peer.outPort(), peer.inPort()));

    // Closing a device takes a routing it made with it.
    ASSERT_EQ(driver->thruConnect(), MidiOk);
    EXPECT_TRUE(observer.connected(peer.outPort(), peer.inPort()));
    // Closing the input removes the thru link made while that input was open.
    EXPECT_EQ(driver->closeInput(), MidiOk);
    EXPECT_FALSE(observer.connected(peer.outPort(), peer.inPort()));
    EXPECT_EQ(driver->closeOutput(), MidiOk);
}

TEST(MidiTransportE2E, VanishedPortIsABadDevice)
{
    JackObserver observer;
    ASSERT_NE(observer.client, nullptr);
    // The port's client is never activated; the driver still lists the port by its full name.
    jack_port_t* sink = jack_port_register(observer.client, "sink", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    ASSERT_NE(sink, nullptr);
    auto driver = makeSystemMidiDriver("KelvoraGone");
    const int index = indexOf(driver->outputNames(), jack_port_name(sink));
    ASSERT_GE(index, 0);
    // The port is unregistered after listing and before opening, so the index the driver gave now
    // names a port that is gone.
    jack_port_unregister(observer.client, sink);
    EXPECT_EQ(driver->openOutput(index), MidiBadDevice);
    // A failed open leaves no output open, so a send reports MidiNotOpen.
    EXPECT_EQ(driver->sendShort(0x643C90), MidiNotOpen);
}

namespace {

// Waits up to timeoutMs for done(), polling.
template <class Done>
bool waitFor(Done done, int timeoutMs)
{
    // waited counts the 10 ms sleeps, not clock time. A done() that is slow itself makes the real
    // wait longer than timeoutMs.
    for (int waited = 0; !done(); waited += 10) {
        if (waited >= timeoutMs)
            return false;
        usleep(10000);
    }
    return true;
}

} // namespace

TEST(MidiTransportE2E, OutputThatLeavesMidTransferEndsItWithAReason)
{
    JackObserver observer;
    ASSERT_NE(observer.client, nullptr);
    jack_port_t* sink = jack_port_register(observer.client, "leaving", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    ASSERT_NE(sink, nullptr);
    ASSERT_EQ(jack_activate(observer.client), 0);
    auto driver = makeSystemMidiDriver("KelvoraLeave");
    const int index = indexOf(driver->outputNames(), jack_port_name(sink));
    ASSERT_GE(index, 0);
    // This port reports 0 as its maxMessage.
    EXPECT_EQ(driver->outputLimit(index).maxMessage, 0u);
    ASSERT_EQ(driver->openOutput(index), MidiOk);
    // The generation is read after opening, so a later increase comes from the port leaving.
    const std::uint64_t generation = driver->portsGeneration();
    ASSERT_EQ(driver->sendLong(makeSysEx(60000, 3)), MidiOk);
    // The port is removed only after more than 1000 bytes of the 60000 have gone out, so the
    // transfer is cut in the middle.
    ASSERT_TRUE(waitFor([&] { return driver->transferState().sent > 1000; }, 10000));
    EXPECT_TRUE(driver->outputAlive());

    jack_port_unregister(observer.client, sink);
    // Nothing waits for a queue that cannot drain.
    EXPECT_TRUE(driver->waitIdle(5000));
    // The report names why the transfer ended: a nonzero error and PortGone.
    const TransferReport report = driver->takeTransferReport();
    EXPECT_NE(report.error, 0);
    EXPECT_EQ(report.failure, StreamFailure::PortGone);
    EXPECT_FALSE(driver->outputAlive());
    // Losing the port raises the ports generation.
    EXPECT_TRUE(waitFor([&] { return driver->portsGeneration() > generation; }, 5000));
    // A send to the dead output fails with MidiError. closeOutput after it still succeeds.
    EXPECT_EQ(driver->sendLong(makeSysEx(10, 4)), MidiError);
    EXPECT_EQ(driver->closeOutput(), MidiOk);
}

TEST(MidiTransportE2E, ServerThatStopsEndsTheTransferAndItsPortsComeBack)
{
    // A server name unique to this process. It is set as JACK_DEFAULT_SERVER, so clients opened
    // while it is set (the driver's, the sink's) use the server this test starts and stops.
    const std::string server = "kelvora_restart_" + std::to_string(getpid());
    const std::string previous = std::getenv("JACK_DEFAULT_SERVER") ? std::getenv("JACK_DEFAULT_SERVER") : "";
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    // The child starts jackd with the dummy backend under that name and sends its output to
    // /dev/null. If exec fails, the child exits with 127.
    auto startServer = [&] {
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            execlp("jackd", "jackd", "--no-realtime", "-n", server.c_str(), "-d", "dummy", "-r", "48000", "-p", "1024",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    };
    // The server just started may not accept clients yet, so opening is retried for up to 10 s. A
    // client that never opens is returned as null.
    auto openClient = [&](const char* name) {
        jack_client_t* c = nullptr;
        waitFor([&] { return (c = jack_client_open(name, JackNoStartServer, nullptr)) != nullptr; }, 10000);
        return c;
    };
    pid_t jackd = -1;
    // Ends the server with SIGTERM and reaps it, then marks that no server is running.
    auto stopServer = [&jackd](pid_t pid) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        jackd = -1;
    };
    // A failed assertion still stops the test's server and gives back the run's.
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{[&] {
        if (jackd > 0)
            stopServer(jackd);
        setenv("JACK_DEFAULT_SERVER", previous.c_str(), 1);
    }};

    jackd = startServer();
    jack_client_t* sinkClient = openClient("kelvora_restart_sink");
    ASSERT_NE(sinkClient, nullptr);
    jack_port_t* sink = jack_port_register(sinkClient, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    ASSERT_EQ(jack_activate(sinkClient), 0);
    const std::string sinkName = jack_port_name(sink);

    auto driver = makeSystemMidiDriver("KelvoraRestart");
    const int index = indexOf(driver->outputNames(), sinkName);
    ASSERT_GE(index, 0);
    ASSERT_EQ(driver->openOutput(index), MidiOk);
    const std::uint64_t generation = driver->portsGeneration();
    ASSERT_EQ(driver->sendLong(makeSysEx(60000, 5)), MidiOk);
    // The server is stopped only after more than 1000 bytes of the 60000 have gone out, so the
    // transfer is cut mid-stream.
    ASSERT_TRUE(waitFor([&] { return driver->transferState().sent > 1000; }, 10000));

    stopServer(jackd);
    EXPECT_TRUE(waitFor([&] { return !driver->outputAlive(); }, 5000));
    EXPECT_TRUE(driver->waitIdle(5000));
    const TransferReport report = driver->takeTransferReport();
    EXPECT_NE(report.error, 0);
    // A server that stops is reported as ServerGone, apart from the PortGone of a single port
    // leaving.
    EXPECT_EQ(report.failure, StreamFailure::ServerGone);
    EXPECT_GT(driver->portsGeneration(), generation);
    EXPECT_EQ(driver->closeOutput(), MidiOk);   // does not hang on the dead server
    // The port is no longer listed after the server stops.
    EXPECT_EQ(indexOf(driver->outputNames(), sinkName), -1);
    // The test's own client of the dead server is left as it is: libjack (JACK2) frees what
    // its clients share when the driver's client closes, and closing a second one crashes.

    // The server is back: a new client, and the port is listed again.
    const std::uint64_t down = driver->portsGeneration();
    jackd = startServer();
    sinkClient = openClient("kelvora_restart_sink");
    ASSERT_NE(sinkClient, nullptr);
    sink = jack_port_register(sinkClient, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    ASSERT_EQ(jack_activate(sinkClient), 0);
    int again = -1;
    EXPECT_TRUE(waitFor(
        [&] {
            // The new index is taken only once the generation has passed the value read while the
            // server was down. Until then, again stays -1 and the wait goes on.
            again = driver->portsGeneration() > down ? indexOf(driver->outputNames(), jack_port_name(sink)) : -1;
            return again >= 0;
        },
        10000));
    ASSERT_GE(again, 0);
    ASSERT_EQ(driver->openOutput(again), MidiOk);
    EXPECT_TRUE(driver->outputAlive());
    // A note on packed low byte first, sent as 90 3C 40 over the client of the restarted server.
    EXPECT_EQ(driver->sendShort(0x403C90), MidiOk);
    EXPECT_TRUE(driver->waitIdle(5000));
    EXPECT_EQ(driver->closeOutput(), MidiOk);
    // The driver is destroyed before the second sink client is closed.
    driver.reset();
    jack_client_close(sinkClient);
}
