// The outgoing queue of a streaming backend and the pacing of its events at the MIDI
// wire rate. The user-interface thread pushes whole messages; one streaming side (the
// ALSA driver thread, the JACK process callback) takes their wire events in order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "base/Bytes.h"
#include "midi/MidiBytes.h"
#include "midi/MidiDriver.h"

namespace kelvora {

// Keeps the line busy for the time the bytes already sent take at bytesPerSecond.
// Ticks are any clock unit (microseconds for ALSA, frames for JACK).
class WirePacer {
public:
    explicit WirePacer(int64_t ticksPerSecond, int64_t bytesPerSecond = kWireBytesPerSecond)
        : tps_(ticksPerSecond), bps_(bytesPerSecond) {}

    // First tick at or after now at which the next event may start.
    int64_t startTick(int64_t now) const;
    // Records an event of n bytes that started at tick start.
    void sent(int64_t start, std::size_t n);
    // Tick at which the line is free again (meaningless before the first event).
    int64_t freeTick() const { return ceilDiv(freeScaled_, bps_); }
    bool idle() const { return idle_; }
    void reset() { idle_ = true; }
    void setTicksPerSecond(int64_t tps) { tps_ = tps; }

private:
    static int64_t ceilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
    int64_t tps_;
    int64_t bps_;
    int64_t freeScaled_ = 0;   // line-free tick times bps_, kept exact
    bool idle_ = true;
};

// A SysEx message or a piece of one (continuation pieces start with a data byte or F7).
bool isSysExPiece(std::string_view event);

class OutgoingQueue {
public:
    // Result of an emit call of pump().
    static constexpr int EmitOk = 0;
    static constexpr int EmitLater = -1;   // no room now; the same event is tried again later

    // User-interface side. Splits the message into wire events (SysEx in pieces of at most
    // maxChunk bytes) and queues them.
    void push(std::string_view message, std::size_t maxChunk = kSysExChunk);
    std::size_t pendingBytes() const;
    bool empty() const;
    // Waits until every queued event went out (timeoutMs < 0: no limit); false on timeout.
    bool waitIdle(int timeoutMs);
    // Drops what is still queued; with error != 0 the error is kept for takeError().
    void dropAll(int error = 0);
    // Ends the transfer as failed: drops the queue and keeps the error; with endSysEx a SysEx
    // partly sent gets its F7 as the next event (a port that is gone gets nothing). With
    // tryLock it gives up at once when the queue is busy and returns false.
    bool fail(int error, bool endSysEx, bool tryLock = false);
    // True while events are queued; never waits (for callbacks of the server).
    bool busy() const { return busy_.load(std::memory_order_relaxed); }
    int takeError();
    TransferState transfer() const;
    // Drops the queued messages; a SysEx already partly sent gets its F7 as the next event.
    CancelReport cancel();

    // Streaming side. Emits, in order, the events whose paced start falls before until,
    // calling emit(startTick, bytes). An emit returning EmitLater stops the pump with the
    // event kept; one returning a positive error ends the transfer as failed (see fail():
    // the SysEx under way gets its F7, unless that F7 is what failed) and keeps the error.
    // With tryLock the pump gives up at once when the queue is busy (real-time callers).
    // Returns EmitLater when an emit asked to wait, the error when one failed, else EmitOk.
    template <class Emit>
    int pump(WirePacer& pacer, int64_t now, int64_t until, Emit&& emit, bool tryLock = false);

    // Driver-thread helper: waits until an event is queued or wake() is called; false on wake.
    bool waitForWork();
    // Sleeps for the given microseconds or until wake(); false when woken.
    bool sleepFor(int64_t microseconds);
    void wake();
    void clearWake();

private:
    struct Event {
        std::string bytes;
        std::string head;      // first bytes of the message the event belongs to
        bool closing = false;  // the lone F7 that ends a message cut short
    };
    // The queue's lock; with tryLock taken only when free at once (else not owned).
    std::unique_lock<std::mutex> lockQueue(bool tryLock) const;
    void popFront();   // mutex held
    void clearEvents(); // mutex held
    // Drops the queue; with endSysEx a SysEx partly sent gets its F7 next (mutex held).
    void endTransfer(bool endSysEx);
    void failLocked(int error, bool endSysEx);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Event> events_;
    std::size_t pending_ = 0;
    std::size_t total_ = 0;      // bytes queued since the queue was last empty
    bool openSysEx_ = false;     // a SysEx piece went out and its F7 did not yet
    int error_ = 0;
    bool woken_ = false;
    std::atomic<bool> busy_{false};   // events_ is not empty
};

template <class Emit>
int OutgoingQueue::pump(WirePacer& pacer, int64_t now, int64_t until, Emit&& emit, bool tryLock)
{
    std::unique_lock lock = lockQueue(tryLock);
    if (!lock.owns_lock())
        return EmitOk;
    bool popped = false;
    int result = EmitOk;
    while (!events_.empty()) {
        const int64_t start = pacer.startTick(now);
        if (start >= until)
            break;
        const Event& front = events_.front();
        const int r = emit(start, std::string_view(front.bytes));
        if (r == EmitLater) {
            result = EmitLater;
            break;
        }
        if (r != EmitOk) {
            // An F7 that cannot go either ends it all.
            failLocked(r, !front.closing);
            popped = true;
            result = r;
            break;
        }
        pacer.sent(start, front.bytes.size());
        if (isSysExPiece(front.bytes))
            openSysEx_ = byteAt(front.bytes, front.bytes.size() - 1) != kSysExEnd;
        popFront();
        popped = true;
    }
    lock.unlock();
    if (popped)
        changed_.notify_all();
    return result;
}

} // namespace kelvora
