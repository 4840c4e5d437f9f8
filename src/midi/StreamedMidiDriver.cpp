#include "midi/StreamedMidiDriver.h"

#include <utility>

namespace kelvora {

StreamedMidiDriver::StreamedMidiDriver(StreamThread::Emit emit, StreamClock* clock)
    : thread_(queue_, std::move(emit), kWireBytesPerSecond, clock)
{
}

void StreamedMidiDriver::startStreaming()
{
    queue_.dropAll();
    queue_.takeError();
    failure_ = 0;
    outGone_ = false;
    broken_ = false;
    outOpen_ = true;
    thread_.start();
}

void StreamedMidiDriver::stopStreaming(int timeoutMs)
{
    // A device that has gone takes nothing more: nothing to wait for.
    if (outGone_ || !queue_.waitIdle(timeoutMs))
        queue_.dropAll();   // the wait was abandoned
    thread_.stop();
    if (thruOn_)
        thruDisconnect();
}

void StreamedMidiDriver::noteFailure(std::int64_t code, bool gone)
{
    std::int64_t none = 0;
    failure_.compare_exchange_strong(none, code);
    if (gone)
        outGone_ = true;
    else
        broken_ = true;
}

} // namespace kelvora
