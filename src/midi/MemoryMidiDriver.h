// In-memory MidiDriver for tests: fake port names, every message sent recorded in order,
// and failures on request. In queue mode messages wait until the test lets their bytes out,
// so a transfer can be followed, cancelled, failed, interrupted or lose its port.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "midi/MidiDriver.h"

namespace kelvora {

class MemoryMidiDriver : public MidiDriver {
public:
    MemoryMidiDriver(std::vector<std::string> outputs = {"Memory Out"},
                     std::vector<std::string> inputs = {"Memory In"})
        : outputs(std::move(outputs)), inputs(std::move(inputs)) {}

    // Every call, in order ("openOutput 2", "thruConnect", "closeOutput", ...).
    std::vector<std::string> calls;

    // --- Opening ---
    // Ports offered.
    std::vector<std::string> outputs;
    std::vector<std::string> inputs;
    int openOut = -1;     // open output index, -1 none
    int openIn = -1;
    bool thru = false;
    bool inputStarted = false;
    // Failures: a nonzero value is returned by the next matching calls (4 = in use).
    int failOpenOutput = 0;
    int failOpenInput = 0;
    int failCloseOutput = 0;
    int failCloseInput = 0;
    int failThru = 0;

    std::vector<std::string> portNames(MidiDirection direction) override { return side(direction).ports; }
    int open(MidiDirection direction, int index) override;
    // Closing the output lets its queue out first (a port that is gone takes nothing).
    int close(MidiDirection direction, int timeoutMs) override;
    int setInputRunning(bool on) override;
    int setThru(bool on) override;

    // --- Sending ---
    // Every message sent, in order: short messages as their 1..3 bytes, long ones whole.
    std::vector<std::string> sent;
    // Failures of the next sends, as above.
    int failSendShort = 0;
    int failSendLong = 0;
    // A nonzero value makes the next long message fail while streaming: it is not
    // recorded and the error is kept for takeStreamError().
    int failStream = 0;

    int sendShort(uint32_t packed) override;
    int sendLong(const std::string& message) override;
    int takeStreamError() override;

    // --- Transfers ---
    // A transfer still streaming, as a test sets it; cancelTransfer() ends it and
    // answers cancelReport.
    TransferState streaming;
    CancelReport cancelReport;

    TransferState transferState() override;
    CancelReport cancelTransfer() override;
    // Lets the whole queue out (queue mode).
    bool waitIdle(int) override;

    // --- Queue mode ---
    // Long and short messages wait in the queue; a message joins `sent` once its last byte
    // was let out. Closing the output and waitIdle let everything out.
    bool queueing = false;
    // Lets up to bytes of the queue out, in order.
    void deliver(std::size_t bytes = std::numeric_limits<std::size_t>::max());
    // The transfer fails: the queue is dropped; error and failure go to the transfer report.
    void failTransfer(int error, StreamFailure failure = StreamFailure::None, int systemError = 0);
    // The server reports interruptions during the transfer.
    void interrupt(std::size_t count = 1) { interruptions_ += count; }
    // Messages queued and not yet out, whole, front first (the front one may be partly out).
    const std::deque<std::string>& queued() const { return queue_; }

    // The error, failure and interruptions since the last call.
    TransferReport takeTransferReport() override;

    // --- Ports ---
    // What each output index carries whole (missing entries: any length).
    std::vector<OutputLimit> limits;
    // Replaces the port lists; the generation moves, and an open output whose name is gone
    // is no longer alive.
    void setPorts(std::vector<std::string> outputs, std::vector<std::string> inputs);
    std::uint64_t generation = 0;
    bool alive = true;

    // --- Listening ---
    // The wish to listen (setListening), kept across input changes as a system driver does.
    bool listening = false;
    // An event arrives on the open input: kept while listening, else lost as on a real port.
    void receive(std::string bytes, std::int64_t timeUs = 0);
    int setListening(bool on) override;
    ReceivedEvents takeReceived() override;

    OutputLimit outputLimit(int index) override;
    std::uint64_t portsGeneration() override { return generation; }
    bool outputAlive() override { return openOut >= 0 && alive; }

private:
    // The fields of one direction, and its word in `calls` ("openOutput", "closeInput").
    struct Side {
        const char* word;
        std::vector<std::string>& ports;
        int& open;
        int& failOpen;
        int& failClose;
    };
    Side side(MidiDirection direction);
    std::size_t queuedBytes() const;
    int queueMessage(const std::string& message);
    int streamError_ = 0;
    StreamFailure failure_ = StreamFailure::None;
    int systemError_ = 0;
    std::size_t interruptions_ = 0;
    std::deque<std::string> queue_;
    std::size_t frontOut_ = 0;        // bytes of the front message already out
    std::size_t transferTotal_ = 0;   // bytes queued since the queue was last empty
    std::string openName_;            // name of the open output
    std::vector<MidiEvent> received_;
};

} // namespace kelvora
