#include "midi/StreamThread.h"

#include <chrono>

namespace kelvora {

StreamThread::StreamThread(OutgoingQueue& queue, Emit emit, int64_t bytesPerSecond)
    : queue_(queue), emit_(std::move(emit)), pacer_(1000000, bytesPerSecond)
{
}

StreamThread::~StreamThread()
{
    stop();
}

int64_t StreamThread::nowMicros() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - epoch_).count();
}

void StreamThread::start()
{
    if (thread_.joinable())
        return;
    pacer_.reset();
    epoch_ = std::chrono::steady_clock::now();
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
        const int64_t now = nowMicros();
        // Only the events due now go out; then the thread sleeps until the line is free.
        queue_.pump(pacer_, now, now + 1, [this](int64_t, std::string_view bytes) { return emit_(bytes); });
        if (queue_.empty())
            continue;
        const int64_t t = nowMicros();
        const int64_t wait = pacer_.startTick(t) - t;
        if (wait > 0 && !queue_.sleepFor(wait))
            break;
    }
}

} // namespace kelvora
