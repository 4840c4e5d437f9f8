// The driver thread of a backend that sends events one at a time (ALSA): takes the wire
// events of an OutgoingQueue in order, each at its paced start on the thread's clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <thread>

#include "midi/OutgoingQueue.h"

namespace kelvora {

// The time of a StreamThread: the steady clock, or a stand-in that tests drive.
class StreamClock {
public:
    virtual ~StreamClock() = default;
    // Called by start(): microseconds count from here.
    virtual void restart() { epoch_ = std::chrono::steady_clock::now(); }
    // Microseconds since restart().
    virtual int64_t nowMicros() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - epoch_).count();
    }
    // Waits the given microseconds or until queue.wake(); false when woken.
    virtual bool sleep(OutgoingQueue& queue, int64_t microseconds) { return queue.sleepFor(microseconds); }

private:
    std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
};

class StreamThread {
public:
    // emit sends one event; it returns OutgoingQueue::EmitOk, EmitLater (no room now: the
    // same event is tried again after retryMicros) or a driver error (the transfer fails).
    using Emit = std::function<int(std::string_view)>;
    static constexpr int64_t kRetryMicros = 2000;

    // clock: nullptr for the steady clock; otherwise it must outlive the thread.
    StreamThread(OutgoingQueue& queue, Emit emit, int64_t bytesPerSecond = kWireBytesPerSecond,
                 StreamClock* clock = nullptr);
    ~StreamThread();
    StreamThread(const StreamThread&) = delete;
    StreamThread& operator=(const StreamThread&) = delete;

    void start();
    // Stops after the event being sent; what is still queued stays in the queue.
    void stop();
    bool running() const { return thread_.joinable(); }

    // Microseconds since start(): the pacer's ticks stay small, so its scaled arithmetic
    // cannot overflow however long the machine has been up.
    int64_t nowMicros() const { return clock_->nowMicros(); }

private:
    void run();

    OutgoingQueue& queue_;
    Emit emit_;
    WirePacer pacer_;
    StreamClock steady_;
    StreamClock* clock_;
    std::thread thread_;
};

} // namespace kelvora
