#include "midi/StreamThread.h"

namespace kelvora {

StreamThread::StreamThread(OutgoingQueue& queue, Emit emit, int64_t bytesPerSecond, StreamClock* clock)
    : queue_(queue), emit_(std::move(emit)), pacer_(1000000, bytesPerSecond), clock_(clock ? clock : &steady_)
{
}

StreamThread::~StreamThread()
{
    stop();
}

void StreamThread::start()
{
    if (thread_.joinable())
        return;
    pacer_.reset();
    clock_->restart();
    queue_.clearWake();
    thread_ = std::thread([this] { run(); });
}

void StreamThread::stop()
{
    if (!thread_.joinable())
        return;
    queue_.wake();
    thread_.join();
}

void StreamThread::run()
{
    while (queue_.waitForWork()) {
        const int64_t now = clock_->nowMicros();
        // Only the events due now go out; then the thread sleeps until the line is free, or
        // a while when the backend had no room for the event.
        const int r = queue_.pump(pacer_, now, now + 1, [this](int64_t, std::string_view bytes) { return emit_(bytes); });
        if (queue_.empty())
            continue;
        const int64_t t = clock_->nowMicros();
        const int64_t wait = r == OutgoingQueue::EmitLater ? kRetryMicros : pacer_.startTick(t) - t;
        if (wait > 0 && !clock_->sleep(queue_, wait))
            break;
    }
}

} // namespace kelvora
