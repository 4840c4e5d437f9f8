// The independent MIDI peer of the end-to-end tests: a python-rtmidi process on the test
// JACK server with an input port that records what it receives and an output port that
// sends on command.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kelvora {
class MidiDriver;
}

namespace kelvora::e2e {

// Folder for the files of one test (KELVORA_E2E_DIR, or the system temporary folder).
std::string workDir();

class MidiPeer {
public:
    // Starts the peer as JACK client `client`; waits up to timeoutMs for its ports (what
    // the peer printed goes to <client>.log in workDir(), and to stderr when it is not ready).
    // extraArgs: more words for the peer ("--identity F0 ... F7", "--echo").
    explicit MidiPeer(std::string client, int timeoutMs = 60000, std::vector<std::string> extraArgs = {});
    ~MidiPeer();
    MidiPeer(const MidiPeer&) = delete;
    MidiPeer& operator=(const MidiPeer&) = delete;

    bool ready() const { return ready_; }
    std::string inPort() const { return client_ + ":in"; }       // Kelvora's output goes here
    std::string outPort() const { return client_ + "_src:out"; } // a source for thru
    // Sends one message on outPort().
    void send(const std::string& bytes);
    // Messages received so far, whole and in order.
    std::vector<std::string> received() const;
    // Waits until at least count messages arrived; returns what arrived.
    std::vector<std::string> waitReceived(std::size_t count, int timeoutMs) const;

private:
    std::string client_;
    std::string outFile_;
    std::string readyFile_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    bool ready_ = false;
};

// Opens the peer's ports on driver: the output to inPort(), the input from outPort().
// MidiOk, MidiBadDevice when either is not listed, or the driver's answer.
int openPeerPorts(MidiDriver& driver, const MidiPeer& peer);

// True when the standard error of a kelvora-tool send holds nothing, or only its warning
// that the MIDI server reported interruptions (xruns: a loaded machine) while it sent.
bool quietOrInterrupted(const std::string& err);

// 7-bit SysEx message of n bytes (F0, data, F7); seed varies the data.
std::string makeSysEx(std::size_t n, int seed = 0);

} // namespace kelvora::e2e
