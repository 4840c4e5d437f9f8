// The outgoing queue of a streaming backend and the pacing of its events at the MIDI
// wire rate. The user-interface thread pushes whole messages; one streaming side (the
// ALSA driver thread, the JACK process callback) takes their wire events in order.
#pragma once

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

    // User-interface side. Splits the message into wire events and queues them.
    void push(std::string_view message);
    std::size_t pendingBytes() const;
    bool empty() const;
    // Waits until every queued event went out (timeoutMs < 0: no limit); false on timeout.
    bool waitIdle(int timeoutMs);
    // Drops what is still queued; with error != 0 the error is kept for takeError().
    void dropAll(int error = 0);
    int takeError();
    TransferState transfer() const;
    // Drops the queued messages; a SysEx already partly sent gets its F7 as the next event.
    CancelReport cancel();

    // Streaming side. Emits, in order, the events whose paced start falls before until,
    // calling emit(startTick, bytes). An emit returning EmitLater stops the pump with the
    // event kept; one returning a positive error drops the queue and keeps the error.
    // With tryLock the pump gives up at once when the queue is busy (real-time callers).
    template <class Emit>
    void pump(WirePacer& pacer, int64_t now, int64_t until, Emit&& emit, bool tryLock = false);

    // Driver-thread helper: waits until an event is queued or wake() is called; false on wake.
    bool waitForWork();
    // Sleeps for the given microseconds or until wake(); false when woken.
    bool sleepFor(int64_t microseconds);
    void wake();
    void clearWake();

private:
    struct Event {
        std::string bytes;
        std::string head;   // first bytes of the message the event belongs to
    };
    void popFront();   // mutex held
    void clearEvents(); // mutex held

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Event> events_;
    std::size_t pending_ = 0;
    std::size_t total_ = 0;      // bytes queued since the queue was last empty
    bool openSysEx_ = false;     // a SysEx piece went out and its F7 did not yet
    int error_ = 0;
    bool woken_ = false;
};

template <class Emit>
void OutgoingQueue::pump(WirePacer& pacer, int64_t now, int64_t until, Emit&& emit, bool tryLock)
{
    std::unique_lock lock(mutex_, std::defer_lock);
    if (tryLock) {
        if (!lock.try_lock())
            return;
    } else {
        lock.lock();
    }
    bool popped = false;
    while (!events_.empty()) {
        const int64_t start = pacer.startTick(now);
        if (start >= until)
            break;
        const std::string& ev = events_.front().bytes;
        const int r = emit(start, std::string_view(ev));
        if (r == EmitLater)
            break;
        if (r != EmitOk) {
            clearEvents();
            error_ = r;
            popped = true;
            break;
        }
        pacer.sent(start, ev.size());
        if (isSysExPiece(ev))
            openSysEx_ = byteAt(ev, ev.size() - 1) != kSysExEnd;
        popFront();
        popped = true;
    }
    lock.unlock();
    if (popped)
        changed_.notify_all();
}

} // namespace kelvora
