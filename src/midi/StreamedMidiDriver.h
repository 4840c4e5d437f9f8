// A QueuedMidiDriver whose output a StreamThread sends one event at a time (ALSA, WinMM):
// the thread's start and stop around the backend's own open and close, and the state of the
// open output (its device gone, a write refused, the system's code of the first failure).
#pragma once

#include <atomic>
#include <cstdint>

#include "midi/QueuedMidiDriver.h"
#include "midi/StreamThread.h"

namespace kelvora {

class StreamedMidiDriver : public QueuedMidiDriver {
protected:
    // emit: the backend's write of one event (called on the thread); clock: nullptr for the
    // steady clock, else it outlives the driver. The backend's destructor closes the output.
    StreamedMidiDriver(StreamThread::Emit emit, StreamClock* clock);

    bool outputBroken() const override { return broken_ || outGone_; }
    // Once the backend opened the output: an empty queue, no failure, the thread running.
    void startStreaming();
    // Before the backend closes the output: what is queued goes out (dropped after timeoutMs,
    // or at once when the device has gone), the thread stops, the thru routing goes.
    void stopStreaming(int timeoutMs);
    // A write that failed: the device has gone, or it refused (the output is then broken).
    // The first failure's code is kept until takeFailure.
    void noteFailure(std::int64_t code, bool gone);
    std::int64_t takeFailure() { return failure_.exchange(0); }

    std::atomic<bool> outGone_{false};   // the open output's device has gone

private:
    std::atomic<bool> broken_{false};    // a write failed for another reason
    std::atomic<std::int64_t> failure_{0};
    StreamThread thread_;
};

} // namespace kelvora
