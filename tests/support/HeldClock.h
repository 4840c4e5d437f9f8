// Stream-thread time that passes only when the thread sleeps; it can hold the thread at a
// sleep once a number of events went out (sent() tells how many), so that a test acts in
// the middle of a transfer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <limits>
#include <mutex>

#include "midi/StreamThread.h"

namespace kelvora::test {

class HeldClock : public StreamClock {
public:
    void restart() override {}
    int64_t nowMicros() const override
    {
        std::lock_guard lock(m_);
        return now_;
    }
    bool sleep(OutgoingQueue& queue, int64_t us) override
    {
        std::unique_lock lock(m_);
        now_ += us;
        if (sent && sent() >= holdAfter && !released_) {
            held_ = true;
            cv_.notify_all();
            cv_.wait(lock, [this] { return released_; });
        }
        lock.unlock();
        return queue.sleepFor(0);
    }
    // Waits until the thread is held; false after 10 seconds.
    bool waitHeld()
    {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; });
    }
    void release()
    {
        std::lock_guard lock(m_);
        released_ = true;
        cv_.notify_all();
    }

    std::function<std::size_t()> sent;   // events out so far
    std::size_t holdAfter = std::numeric_limits<std::size_t>::max();

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    int64_t now_ = 0;
    bool held_ = false;
    bool released_ = false;
};

} // namespace kelvora::test
