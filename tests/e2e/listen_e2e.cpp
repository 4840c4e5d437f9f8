// Listening on the JACK dummy server: the identity request answered by an independent peer,
// dumps the peer echoes captured byte for byte, and kelvora-tool identify and receive.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "../tool/ToolRun.h"
#include "formats/Factory.h"
#include "formats/NameTables.h"
#include "midi/Listener.h"
#include "midi/MidiBytes.h"
#include "midi/backends/SystemMidiDriver.h"
#include "support/MidiPeer.h"

using namespace kelvora;
using namespace kelvora::tooltest;
using kelvora::e2e::MidiPeer;

namespace {

// The tool's decoded line in the first test comes from these bytes. 42 is the manufacturer. 19 00
// gives family 0x19 = 25, and 05 00 gives member 5. 01 02 03 04 is the version. The third byte,
// 00, is the device id.
const char* const kReply = "F0 7E 00 06 02 42 19 00 05 00 01 02 03 04 F7";

// Turns hex tokens separated by spaces into raw bytes, one byte per token. For example, "F0 7E 7F"
// gives the three bytes 0xF0 0x7E 0x7F.
std::string hex(const std::string& text)
{
    std::string out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(static_cast<char>(std::stoi(w, nullptr, 16)));
    return out;
}

// Appends the process id to the client name. For example, peerName("echo") in process 1234 gives
// kelvora_peer_echo_1234. Each test passes its own what.
std::string peerName(const std::string& what)
{
    return "kelvora_peer_" + what + "_" + std::to_string(getpid());
}

// A JACK port of a client whose name starts with client (the server may add "-01") and
// whose name ends with port, as jack_lsp lists them.
bool portListed(const std::string& client, const std::string& port)
{
    std::string out;
    // Reads all of jack_lsp's output and discards its errors. If popen fails, the text stays empty
    // and no port is found.
    if (FILE* p = popen("jack_lsp 2>/dev/null", "r")) {
        char buf[512];
        while (std::size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    std::istringstream lines(out);
    // A line matches when it starts with client and ends with port. For example,
    // "kelvora-tool-01:in" matches client "kelvora-tool" and port ":in".
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(client, 0) == 0 && line.size() >= port.size() && line.compare(line.size() - port.size(), port.size(), port) == 0)
            return true;
    return false;
}

// Polls done every 20 ms until it holds or the seconds have passed. done is tested before the
// deadline, so a condition met on the last turn still counts.
bool waitFor(const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// kelvora-tool started in the background, its standard output in a file; ended by a signal.
class BackgroundTool {
public:
    // The tool path is put first as argv[0], and posix_spawn also takes it as the program to run,
    // with no PATH search. The child's standard output goes to outFile, which is created or
    // truncated. pid_ stays -1 when the spawn fails.
    BackgroundTool(std::vector<std::string> args, std::string outFile) : outFile_(std::move(outFile))
    {
        args.insert(args.begin(), toolPath());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A tool that stop did not end is killed and reaped here, so a failed assertion leaves no
    // child process behind.
    ~BackgroundTool()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string out() const { return slurp(outFile_); }
    // Sends signal and returns the exit code (-1 when it did not exit normally).
    int stop(int signal)
    {
        // A child ended by a signal is not WIFEXITED, so stop returns -1 for it. Setting pid_ to
        // -1 keeps the destructor from signalling the reaped pid again.
        int status = 0;
        kill(pid_, signal);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::string outFile_;
    pid_t pid_ = -1;
};

} // namespace

// The peer answers the identity request with kReply. The tool must print the decoded reply, and
// the peer must have received exactly one message: the request itself.
TEST(ListenE2E, IdentifyDecodesThePeersReplyAndSendsOnlyTheRequest)
{
    MidiPeer peer(peerName("identify"), 60000, {"--identity", kReply});
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
    // --port is given the peer's client name, not a full port name.
    const ToolResult r = runTool({"identify", "--port", peerName("identify"), "--timeout", "10000"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "reply on " + peer.outPort()
                         + ": manufacturer KORG (42), family 25 (19 00), member 5 (05 00), version 01 02 03 04, device id 00\n");
    EXPECT_EQ(peer.waitReceived(1, 5000), (std::vector<std::string>{hex("F0 7E 7F 06 01 F7")}));
}

TEST(ListenE2E, ASilentPeerIsNoAnswerAndExitOne)
{
    // Started without --identity, this peer answers nothing.
    MidiPeer peer(peerName("silent"));
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
    // No --timeout is given, so the tool waits the default 1000 ms that its error message names.
    const ToolResult r = runTool({"identify", "--port", peerName("silent")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("no answer to the identity request within 1000 ms"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Some instruments never answer this request"), std::string::npos) << r.err;
    EXPECT_EQ(peer.waitReceived(1, 5000), (std::vector<std::string>{hex("F0 7E 7F 06 01 F7")}));

    // A port that does not exist exits with 2, apart from the 1 for no answer.
    const ToolResult none = runTool({"identify", "--port", "no such port here"});
    EXPECT_EQ(none.status, 2);
}

TEST(ListenE2E, DumpsTheInstrumentSendsBackAreCapturedByteForByte)
{
    // With --echo, the peer sends back each message it receives, so the dumps return on the
    // driver's input.
    MidiPeer peer(peerName("echo"), 60000, {"--echo"});
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
    Folder f;
    const NameTables tables = BuildNameTables();
    spit(f.file("SONG.arr"), factory::MakeArrangementFile(tables, 0));
    spit(f.file("SONG.sty"), factory::MakeStyleFile({"Big 1", "Big 2", "Big 3", "Big 4"}, {15000, 15000, 15000, 14500}, 3));
    ASSERT_EQ(runTool({"syx", "-o", f.file("arr.syx"), "arr", f.file("SONG.arr"), "11"}).status, 0);
    ASSERT_EQ(runTool({"syx", "-o", f.file("sty.syx"), "sty", f.file("SONG.sty")}).status, 0);
    const std::string arrDump = slurp(f.file("arr.syx"));
    const std::string styDump = slurp(f.file("sty.syx"));
    // The arrangement dump made from the factory file is 156 bytes. The style dump is at least
    // 68000 bytes.
    ASSERT_EQ(arrDump.size(), 156u);
    ASSERT_GE(styDump.size(), 68000u);

    auto driver = makeSystemMidiDriver("Kelvora_listen");
    // Both of the peer's ports are opened: the output to send, the input to hear the echo.
    ASSERT_EQ(openPeerPorts(*driver, peer), MidiOk);
    InputListener listener(*driver);
    Capture capture;
    // Each message the listener delivers is added to the capture, in order of arrival.
    listener.addSink([&](const ReceivedMessage& m) { capture.add(m); });
    ASSERT_EQ(listener.listenResult(), MidiOk);

    ASSERT_EQ(driver->sendLong(arrDump), MidiOk);
    ASSERT_EQ(driver->sendLong(styDump), MidiOk);
    // poll is what hands received messages to the sink. The test polls for up to 150 s until both
    // dumps have arrived.
    ASSERT_TRUE(waitFor(
        [&] {
            listener.poll();
            return capture.entries().size() >= 2;
        },
        150))
        << "captured " << capture.entries().size() << " messages";
    ASSERT_EQ(capture.entries().size(), 2u);
    EXPECT_EQ(capture.entries()[0].bytes, arrDump);
    EXPECT_EQ(capture.entries()[1].bytes.size(), styDump.size());
    // The bytes are compared with == inside EXPECT_TRUE, so a mismatch does not print tens of
    // thousands of bytes.
    EXPECT_TRUE(capture.entries()[1].bytes == styDump);
    EXPECT_EQ(capture.entries()[0].kind, ReceivedKind::ArrangementDump);
    EXPECT_EQ(capture.entries()[1].kind, ReceivedKind::StyleDump);
    EXPECT_TRUE(capture.entries()[1].complete);
    // No received data was dropped.
    EXPECT_EQ(listener.lost(), 0u);
    // Opened as Import SysEx opens the file of the same bytes.
    const auto document = capture.document();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->arrangements.size(), 1u);
    EXPECT_FALSE(document->styles.empty());
    EXPECT_EQ(driver->closeOutput(), MidiOk);
    EXPECT_EQ(driver->closeInput(), MidiOk);
}

TEST(ListenE2E, ReceiveWritesWhatArrivedAndExitsOneWhenNothingDid)
{
    MidiPeer peer(peerName("receive"));
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
    Folder f;
    const std::string file = f.file("got.syx");
    // runTool blocks until the tool exits, so it runs on another thread while this one sends.
    // --count 2 ends it after two SysEx messages, and --timeout 60 bounds the wait.
    auto run = std::async(std::launch::async, [&] {
        return runTool({"receive", "--out", file, "--port", peerName("receive"), "--count", "2", "--timeout", "60"});
    });
    // The tool listens once its input port is connected to the peer.
    ASSERT_TRUE(waitFor([&] { return portListed("kelvora-tool", ":in"); }, 30));
    // Seeing the port listed is not yet the connection the tool listens on. The half second gives
    // the connection time before anything is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string first = e2e::makeSysEx(3000, 1);
    const std::string second = hex("F0 42 30 39 4E 0A F7");
    // The note on is sent before the two SysEx messages. The file and the output lines show it was
    // not kept.
    peer.send(hex("90 3C 40"));   // not SysEx: not kept
    peer.send(first);
    peer.send(second);
    const ToolResult r = run.get();
    EXPECT_EQ(r.status, 0) << r.err;
    // The file holds the two SysEx messages back to back, in the order they arrived.
    EXPECT_EQ(slurp(file), first + second);
    const auto lines = r.outLines();
    ASSERT_EQ(lines.size(), 2u) << r.out;
    // The tool prints one line per kept message, with its size and its kind.
    EXPECT_NE(lines[0].find("3000 bytes, system exclusive"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("7 bytes, mode change"), std::string::npos) << lines[1];

    const std::string none = f.file("none.syx");
    // Nothing is sent within the one-second timeout. The tool exits with 1 and creates no file.
    const ToolResult silent = runTool({"receive", "--out", none, "--port", peerName("receive"), "--timeout", "1"});
    EXPECT_EQ(silent.status, 1);
    EXPECT_NE(silent.err.find("no complete SysEx message arrived"), std::string::npos) << silent.err;
    EXPECT_FALSE(std::filesystem::exists(none));
}

TEST(ListenE2E, CtrlCEndsReceiveWithTheFileSaved)
{
    MidiPeer peer(peerName("interrupt"));
    ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
    Folder f;
    const std::string file = f.file("got.syx");
    // This receive has no --count or --timeout, so it runs until it gets a signal.
    BackgroundTool tool({"receive", "--out", file, "--port", peerName("interrupt")}, f.file("out.txt"));
    ASSERT_TRUE(waitFor([&] { return portListed("kelvora-tool", ":in"); }, 30));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string message = e2e::makeSysEx(500, 2);
    peer.send(message);
    // The tool's printed "500 bytes" shows the message was received before SIGINT is sent.
    ASSERT_TRUE(waitFor([&] { return tool.out().find("500 bytes") != std::string::npos; }, 30)) << tool.out();
    // SIGINT ends the tool with exit code 0, and the message already received is in the file.
    EXPECT_EQ(tool.stop(SIGINT), 0);
    EXPECT_EQ(slurp(file), message);
}
