/*
 * Runs an external python peer as a child process and gives tests a way to drive it and read what
 * it got. The constructor spawns the peer with a pipe as its standard input and a log file as its
 * standard error, then waits for the peer to create a ready file. send writes "send …" command
 * lines into that pipe. received reads the peer's output file, which holds one message per line as
 * hex words. The destructor writes "quit", closes the pipe and reaps the child. Free helpers pair
 * a driver's ports with the peer, accept a tool's stderr, and build SysEx test data.
 */
#include "MidiPeer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "midi/MidiBytes.h"
#include "midi/MidiDriver.h"

extern char** environ;

namespace kelvora::e2e {

namespace {

std::string envOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    // An empty variable counts as unset, so the fallback is used.
    return v && *v ? v : fallback;
}

bool fileExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Each word separated by whitespace is one hex byte, so "F0 7E F7" gives three bytes. std::stoi
// throws on a word that is not hex.
std::string parseHexLine(const std::string& line)
{
    std::string bytes;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        bytes.push_back(static_cast<char>(std::stoi(word, nullptr, 16)));
    return bytes;
}

} // namespace

std::string workDir()
{
    return envOr("KELVORA_E2E_DIR", "/tmp");
}

MidiPeer::MidiPeer(std::string client, int timeoutMs, std::vector<std::string> extraArgs) : client_(std::move(client))
{
    outFile_ = workDir() + "/" + client_ + ".received";
    readyFile_ = workDir() + "/" + client_ + ".ready";
    const std::string logFile = workDir() + "/" + client_ + ".log";
    // Leftover files from an earlier run are removed so that an old ready file is not taken as
    // readiness and old lines are not counted as received.
    std::remove(outFile_.c_str());
    std::remove(readyFile_.c_str());

    signal(SIGPIPE, SIG_IGN);   // a dead peer must not end the test
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads commands from the read end of the pipe. Its copy of the write end is closed
    // so that it sees end of input once the parent closes its own.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string python = envOr("KELVORA_E2E_PYTHON", "/usr/bin/python3");
    const std::string script = envOr("KELVORA_E2E_PEER", "midi_peer.py");
    std::vector<std::string> args = {python, script, "--client", client_, "--out", outFile_, "--ready", readyFile_};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // On success posix_spawn stores the child's id in pid_. The python path is executed as given,
    // with no PATH search.
    const int rc = posix_spawn(&pid_, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    if (rc != 0) {
        pid_ = -1;
        close(pipeFds[1]);
        return;
    }
    stdin_ = pipeFds[1];
    // Close-on-exec keeps processes spawned later from inheriting the write end, which would keep
    // the peer's input open after the destructor closes it.
    fcntl(stdin_, F_SETFD, FD_CLOEXEC);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (fileExists(readyFile_)) {
            ready_ = true;
            break;
        }
        int status;
        // If the child has already ended, pid_ is set to -1 so the destructor does not wait for it
        // again.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {   // the peer died
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ready_) {
        std::ifstream log(logFile);
        std::fprintf(stderr, "MIDI peer %s not ready after %d ms%s; its output:\n%s\n", client_.c_str(), timeoutMs,
                     pid_ < 0 ? " (it ended)" : "",
                     std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()).c_str());
    }
}

MidiPeer::~MidiPeer()
{
    // The peer receives the quit command and then end of input.
    if (stdin_ >= 0) {
        const char quit[] = "quit\n";
        [[maybe_unused]] auto n = write(stdin_, quit, sizeof quit - 1);
        close(stdin_);
    }
    if (pid_ > 0) {
        int status;
        // Polls up to 200 times at 50 ms each, about 10 s in total, and then kills and reaps the
        // child.
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
}

void MidiPeer::send(const std::string& bytes)
{
    if (stdin_ < 0)
        return;
    // The peer reads one command per line, so the newline ends the command.
    const std::string line = "send " + hexBytes(bytes) + "\n";
    [[maybe_unused]] auto n = write(stdin_, line.data(), line.size());
}

std::vector<std::string> MidiPeer::received() const
{
    std::vector<std::string> out;
    std::ifstream in(outFile_);
    std::string line;
    // Only whole lines count: the peer may be writing the last one.
    while (std::getline(in, line)) {
        // When getline stops at end of file, the line had no newline yet and is still being
        // written, so it is dropped.
        if (in.eof())
            break;
        out.push_back(parseHexLine(line));
    }
    return out;
}

std::vector<std::string> MidiPeer::waitReceived(std::size_t count, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // received() is read at least once, so a zero timeout still returns what is there. On timeout
    // the result may hold fewer than count messages.
    auto got = received();
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        got = received();
    }
    return got;
}

int openPeerPorts(MidiDriver& driver, const MidiPeer& peer)
{
    const std::vector<std::string> outputs = driver.outputNames();
    const std::vector<std::string> inputs = driver.inputNames();
    // The driver's output must connect to the peer's input, and the driver's input must take from
    // the peer's source port.
    const auto out = std::find(outputs.begin(), outputs.end(), peer.inPort());
    const auto in = std::find(inputs.begin(), inputs.end(), peer.outPort());
    if (out == outputs.end() || in == inputs.end())
        return MidiBadDevice;
    const int r = driver.openOutput(int(out - outputs.begin()));
    // The input is opened only after the output opened with MidiOk.
    return r != MidiOk ? r : driver.openInput(int(in - inputs.begin()));
}

bool quietOrInterrupted(const std::string& err)
{
    static const std::regex warning("kelvora-tool: The MIDI server reported interruptions during the transfer: "
                                    "the instrument may have missed data\\. Send again: [^\n]+\n");
    // regex_match must match the whole string, so the warning has to be all of stderr: exactly one
    // line, ending in a newline.
    return err.empty() || std::regex_match(err, warning);
}

std::string makeSysEx(std::size_t n, int seed)
{
    std::string s(n, '\0');
    s[0] = static_cast<char>(0xF0);
    // Every data byte is reduced modulo 128 and so stays below 0x80. For example, i=1 with seed 7
    // gives (31+49+0)%128 = 80. n must be at least 2 to hold F0 and F7.
    for (std::size_t i = 1; i + 1 < n; ++i)
        s[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(seed) * 7 + i / 128) % 128);
    s[n - 1] = static_cast<char>(0xF7);
    return s;
}

} // namespace kelvora::e2e
