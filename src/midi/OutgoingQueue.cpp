#include "midi/OutgoingQueue.h"

#include <algorithm>
#include <chrono>

namespace kelvora {

int64_t WirePacer::startTick(int64_t now) const
{
    if (idle_)
        return now;
    return std::max(now, freeTick());
}

void WirePacer::sent(int64_t start, std::size_t n)
{
    const int64_t base = idle_ ? start * bps_ : std::max(start * bps_, freeScaled_);
    freeScaled_ = base + static_cast<int64_t>(n) * tps_;
    idle_ = false;
}

void OutgoingQueue::push(std::string_view message)
{
    auto events = wireEvents(message);
    {
        std::lock_guard lock(mutex_);
        for (auto& e : events) {
            pending_ += e.size();
            events_.push_back(std::move(e));
        }
    }
    changed_.notify_all();
}

std::size_t OutgoingQueue::pendingBytes() const
{
    std::lock_guard lock(mutex_);
    return pending_;
}

bool OutgoingQueue::empty() const
{
    std::lock_guard lock(mutex_);
    return events_.empty();
}

bool OutgoingQueue::waitIdle(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    auto done = [this] { return events_.empty(); };
    if (timeoutMs < 0) {
        changed_.wait(lock, done);
        return true;
    }
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

void OutgoingQueue::dropAll(int error)
{
    {
        std::lock_guard lock(mutex_);
        events_.clear();
        pending_ = 0;
        if (error != 0)
            error_ = error;
    }
    changed_.notify_all();
}

int OutgoingQueue::takeError()
{
    std::lock_guard lock(mutex_);
    int e = error_;
    error_ = 0;
    return e;
}

bool OutgoingQueue::waitForWork()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return woken_ || !events_.empty(); });
    return !woken_;
}

bool OutgoingQueue::sleepFor(int64_t microseconds)
{
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::microseconds(microseconds), [this] { return woken_; });
    return !woken_;
}

void OutgoingQueue::wake()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    changed_.notify_all();
}

void OutgoingQueue::clearWake()
{
    std::lock_guard lock(mutex_);
    woken_ = false;
}

void OutgoingQueue::popFront()
{
    pending_ -= events_.front().size();
    events_.pop_front();
}

} // namespace kelvora
