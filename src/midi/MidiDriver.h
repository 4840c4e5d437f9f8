// The MIDI output/input interface of the device layer. Backends: ALSA sequencer,
// JACK, and an in-memory driver for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvora {

// A transfer: what the queue streams since it was last empty.
struct TransferState {
    std::string head;        // first bytes of the message being streamed ("" when idle)
    std::size_t sent = 0;    // bytes of the transfer that left the queue
    std::size_t total = 0;   // bytes of the transfer queued in all
    bool ending = false;     // only the F7 that ends a cancelled message is left
};

// What cancelling a transfer did.
struct CancelReport {
    bool endedMessage = false;     // a SysEx being streamed was ended with F7
    std::size_t droppedMessages = 0;
    std::size_t droppedBytes = 0;
};

// What the driver knows about an output port that a bridge puts between it and the
// hardware: how long a message the bridge carries whole, and the port to use instead.
struct OutputLimit {
    std::size_t maxMessage = 0;   // longest message carried whole; 0 = any length
    std::string advice;           // the port that carries dumps ("" when the driver cannot name it)
};

// Why a transfer failed, as the driver saw it; the device layer names it to the user.
enum class StreamFailure : int {
    None = 0,           // no failure, or none the driver can name
    PortGone,           // the output port has gone
    ServerGone,         // the JACK server stopped
    ServerBufferFull,   // the JACK server's MIDI buffer was full
    ServerRefused,      // the JACK server did not take the event (systemError)
    SequencerRefused,   // the ALSA sequencer did not take the event (systemError)
    DeviceRefused,      // the WinMM output device did not take the message (systemError)
};

// How the last transfer ended, beyond the error code: why it failed, and what the server
// reported while it streamed.
struct TransferReport {
    int error = 0;                  // as takeStreamError: 0 none, else the rest was dropped
    StreamFailure failure = StreamFailure::None;  // why it failed
    int systemError = 0;            // the error number of a refused event
    std::size_t interruptions = 0;  // xruns or drops the server reported during the transfer
};

// One event read from the input, as the backend delivered it: a short message, a real-time
// byte, or a SysEx message or a piece of one.
struct MidiEvent {
    std::string bytes;
    std::int64_t timeUs = 0;   // when it was read, on the steady clock
};

// What the input received since the last take, in order.
struct ReceivedEvents {
    std::vector<MidiEvent> events;
    std::size_t lost = 0;      // events dropped because nobody took them in time
};

// Result codes of the driver calls.
enum MidiResultCode : int {
    MidiOk = 0,
    MidiError = 1,        // any other failure
    MidiBadDevice = 2,    // no such device
    MidiAllocated = 4,    // device already in use
    MidiNotOpen = 5,      // call on a device that is not open
    MidiTooLong = 6,      // longer than the open output carries whole (see outputLimit); nothing sent
};

// The two sides of a driver: the port it sends to and the port it listens to.
enum class MidiDirection { Output, Input };

class MidiDriver {
public:
    virtual ~MidiDriver() = default;

    // Ports offered in the direction, in list order.
    virtual std::vector<std::string> portNames(MidiDirection direction) = 0;
    virtual int open(MidiDirection direction, int index) = 0;
    // The output first lets the outgoing queue finish (up to timeoutMs; < 0 waits for
    // ever); the input ignores timeoutMs.
    virtual int close(MidiDirection direction, int timeoutMs) = 0;
    // Starts or stops listening on the open input.
    virtual int setInputRunning(bool on) = 0;
    // Routes the open input to the open output through the system (MIDI thru), or removes
    // that routing.
    virtual int setThru(bool on) = 0;

    // The same calls by name.
    std::vector<std::string> outputNames() { return portNames(MidiDirection::Output); }
    std::vector<std::string> inputNames() { return portNames(MidiDirection::Input); }
    int openOutput(int index) { return open(MidiDirection::Output, index); }
    int closeOutput(int timeoutMs = -1) { return close(MidiDirection::Output, timeoutMs); }
    int openInput(int index) { return open(MidiDirection::Input, index); }
    int closeInput() { return close(MidiDirection::Input, -1); }
    int startInput() { return setInputRunning(true); }
    int stopInput() { return setInputRunning(false); }
    int thruConnect() { return setThru(true); }
    int thruDisconnect() { return setThru(false); }

    // Short message packed as status | data1 << 8 | data2 << 16.
    virtual int sendShort(uint32_t packed) = 0;
    // Queues a copy of a whole message (SysEx or other) and returns at once.
    virtual int sendLong(const std::string& message) = 0;

    // Error raised while streaming the queue (the rest of the queue was dropped); 0 when none.
    // Reading it clears it.
    virtual int takeStreamError() = 0;
    // Waits until the queue is empty; false on timeout.
    virtual bool waitIdle(int timeoutMs) = 0;
    // A driver that sends at once never has a transfer under way.
    virtual TransferState transferState() { return {}; }
    // Bytes queued and not yet sent.
    std::size_t pendingBytes()
    {
        const TransferState t = transferState();
        return t.total - t.sent;
    }
    // Ends the SysEx being streamed with F7 (the next event out) and drops every queued
    // message after it.
    virtual CancelReport cancelTransfer() { return {}; }

    // The limit of output port index (listing order); a direct port has none.
    virtual OutputLimit outputLimit(int /*index*/) { return {}; }
    // The error, failure and interruptions of the transfer since the last call; reading
    // clears them (and the error takeStreamError would return).
    virtual TransferReport takeTransferReport() { return {takeStreamError(), {}, 0}; }
    // Counts changes of the system's port list (a port registered or gone, a server
    // stopped or back); the device menus are refilled when it moves.
    virtual std::uint64_t portsGeneration() { return 0; }
    // False once the open output's port or its server has gone.
    virtual bool outputAlive() { return true; }

    // Keeps what the open input receives until takeReceived() (listening), or stops. The wish
    // outlives the input: an input opened later listens at once. MidiNotOpen while no input
    // is open; a driver that cannot listen answers MidiError.
    virtual int setListening(bool /*on*/) { return MidiError; }
    // What arrived since the last call; any thread may receive, one thread takes.
    virtual ReceivedEvents takeReceived() { return {}; }
};

} // namespace kelvora
