// Listening on the open input: the one reader of the driver's received events, the
// identity check, and the capture of what arrives.
//
// How a window uses it: KelvoraApp::listener is the one InputListener; the frame's 100 ms
// MIDI poll calls listener.poll(). A window that listens adds a sink when it opens
// (addSink: the input listens from then on) and removes it when it closes (the last sink
// stops listening; the input port stays open, thru is untouched). The sink receives every
// assembled message: the "Receive SysEx" window adds it to its Capture and redraws the rows
// it added; the monitor traces it as received. Identify is an IdentityCheck: start() sends
// the request, a 1 s timer then reads reply() and stops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "midi/MidiDriver.h"
#include "midi/Received.h"
#include "midi/SyxDumps.h"

namespace kelvora {

struct SysExLink;

// Microseconds on the steady clock, the time of MidiEvent.
std::int64_t SteadyMicros();

class InputListener {
public:
    using Sink = std::function<void(const ReceivedMessage&)>;

    explicit InputListener(MidiDriver& driver) : driver_(driver) {}
    ~InputListener();
    InputListener(const InputListener&) = delete;
    InputListener& operator=(const InputListener&) = delete;

    // Adds a sink; the first one starts listening. Returns its id for removeSink.
    int addSink(Sink sink);
    // The last sink stops listening (the message under way is dropped).
    void removeSink(int id);
    bool listening() const { return !sinks_.empty(); }
    // The driver's answer when listening started (MidiOk, MidiNotOpen without an input).
    int listenResult() const { return listenResult_; }

    // Takes what arrived, assembles it and hands each message to every sink, in order.
    // Returns the messages too.
    std::vector<ReceivedMessage> poll();
    // Events the driver dropped since listening started (nobody took them in time).
    std::size_t lost() const { return lost_; }

private:
    MidiDriver& driver_;
    std::map<int, Sink> sinks_;
    int nextId_ = 1;
    int listenResult_ = MidiNotOpen;
    Assembly assembly_;
    std::size_t lost_ = 0;
};

// Identify: the universal identity request, then the reply among what arrives.
class IdentityCheck {
public:
    // How long Identify listens for the reply.
    static constexpr int kDefaultTimeoutMs = 1000;

    ~IdentityCheck() { stop(); }
    // Starts listening, then sends the request on the open output (SysExSend: traced and
    // reported as every message). The send's result; MidiNotOpen when no input is open
    // (nothing sent).
    int start(InputListener& listener, SysExLink& link);
    // The first reply seen since start.
    const std::optional<IdentityReply>& reply() const { return reply_; }
    void stop();

private:
    InputListener* listener_ = nullptr;
    int sink_ = 0;
    std::optional<IdentityReply> reply_;
};

// Caps of a capture.
inline constexpr std::size_t kCaptureCap = 16u << 20;

// The SysEx messages received while a capture runs, as a list of rows.
class Capture {
public:
    struct Entry {
        std::string bytes;
        std::int64_t timeMs = 0;   // since the capture started
        ReceivedKind kind = ReceivedKind::OtherSysEx;
        bool complete = true;      // false: no F7 (ended early, or over the message cap)
    };

    explicit Capture(std::int64_t startUs = SteadyMicros()) : startUs_(startUs) {}

    // Adds a SysEx message (short messages are not kept). False when it was not added:
    // not SysEx, or the capture is full (capReached then stays set).
    bool add(const ReceivedMessage& m);
    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t totalBytes() const { return total_; }
    // The 16 MB of the capture are used up: later messages are dropped.
    bool capReached() const { return capReached_; }
    void clear();

    // The complete messages among rows (every row when rows is empty), in list order, back
    // to back: the content of a .syx file.
    Bytes syxBytes(std::span<const std::size_t> rows = {}) const;
    // Writes syxBytes(rows) to path through a temporary file. 0, or the errno of the
    // failure (ENODATA when the rows hold no complete message; nothing written).
    int save(const std::string& path, std::span<const std::size_t> rows = {}) const;
    // What Import SysEx opens from syxBytes(rows), through its reader (ReadSyxDumps);
    // nullopt when they are not Kelvora's dumps.
    std::optional<SyxDumps> document(std::span<const std::size_t> rows = {}) const;
    // The kinds Import SysEx opens as a document.
    static bool opensAsDocument(ReceivedKind kind);

private:
    std::int64_t startUs_;
    std::vector<Entry> entries_;
    std::size_t total_ = 0;
    bool capReached_ = false;
};

} // namespace kelvora
