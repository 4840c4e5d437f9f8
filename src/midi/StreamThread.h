// The driver thread of a backend that sends events one at a time (ALSA): takes the wire
// events of an OutgoingQueue in order, each at its paced start on the steady clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <thread>

#include "midi/OutgoingQueue.h"

namespace kelvora {

class StreamThread {
public:
    // emit sends one event; it returns OutgoingQueue::EmitOk or a driver error (the queue
    // is then dropped and the error kept in it).
    using Emit = std::function<int(std::string_view)>;

    StreamThread(OutgoingQueue& queue, Emit emit, int64_t bytesPerSecond = kWireBytesPerSecond);
    ~StreamThread();
    StreamThread(const StreamThread&) = delete;
    StreamThread& operator=(const StreamThread&) = delete;

    void start();
    // Stops after the event being sent; what is still queued stays in the queue.
    void stop();
    bool running() const { return thread_.joinable(); }

    // Microseconds since start(): the pacer's ticks stay small, so its scaled arithmetic
    // cannot overflow however long the machine has been up.
    int64_t nowMicros() const;

private:
    void run();

    OutgoingQueue& queue_;
    Emit emit_;
    WirePacer pacer_;
    std::chrono::steady_clock::time_point epoch_;
    std::thread thread_;
};

} // namespace kelvora
