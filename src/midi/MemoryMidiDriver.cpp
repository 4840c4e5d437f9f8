/*
 * An in-memory driver whose public fields script ports, failures and limits, and record what
 * happened. calls logs opens, closes, thru, input and listening calls as text; sent holds
 * delivered messages. With queueing off, messages go straight to sent. With it on, they wait in
 * queue_ and leave through deliver, with frontOut_ counting the front message's bytes already out.
 * This lets transferState, cancelTransfer, failTransfer and waitIdle be seen mid-transfer. receive
 * adds an event only while listening on an open input; takeReceived empties them.
 */
#include "midi/MemoryMidiDriver.h"

#include "midi/MidiBytes.h"

namespace kelvora {

// Side's members must refer to the direction's fields, since open and close assign through the
// const copy to change openOut or openIn.
MemoryMidiDriver::Side MemoryMidiDriver::side(MidiDirection direction)
{
    if (direction == MidiDirection::Output)
        return {"Output", outputs, openOut, failOpenOutput, failCloseOutput};
    return {"Input", inputs, openIn, failOpenInput, failCloseInput};
}

int MemoryMidiDriver::open(MidiDirection direction, int index)
{
    const Side s = side(direction);
    calls.push_back(std::string("open") + s.word + " " + std::to_string(index));
    // A scripted failure is returned before the index check and leaves the device closed; the call
    // is still logged.
    if (s.failOpen)
        return s.failOpen;
    if (index < 0 || index >= static_cast<int>(s.ports.size()))
        return MidiBadDevice;
    s.open = index;
    if (direction == MidiDirection::Output) {
        // The port's name is kept so setPorts can follow the output to a new index; opening makes
        // the output alive again.
        openName_ = outputs[std::size_t(index)];
        alive = true;
    }
    return MidiOk;
}

int MemoryMidiDriver::close(MidiDirection direction, int)
{
    const Side s = side(direction);
    calls.push_back(std::string("close") + s.word);
    // Closing a closed device is logged and reports MidiNotOpen.
    if (s.open < 0)
        return MidiNotOpen;
    if (direction == MidiDirection::Output) {
        // A live output delivers what is queued before closing; a dead one drops it.
        if (alive)
            deliver();
        queue_.clear();
        frontOut_ = transferTotal_ = 0;
    } else {
        inputStarted = false;
    }
    s.open = -1;
    // Either close drops thru; a scripted close failure is returned after the device is already
    // closed.
    thru = false;
    return s.failClose;
}

int MemoryMidiDriver::setInputRunning(bool on)
{
    calls.push_back(on ? "startInput" : "stopInput");
    if (openIn < 0)
        return MidiNotOpen;
    inputStarted = on;
    return MidiOk;
}

int MemoryMidiDriver::setThru(bool on)
{
    calls.push_back(on ? "thruConnect" : "thruDisconnect");
    // Thru needs both devices open; failThru affects only connecting, so disconnecting an open
    // pair always succeeds.
    if (openIn < 0 || openOut < 0)
        return MidiNotOpen;
    if (on && failThru)
        return failThru;
    thru = on;
    return MidiOk;
}

int MemoryMidiDriver::sendShort(uint32_t packed)
{
    if (openOut < 0)
        return MidiNotOpen;
    if (failSendShort)
        return failSendShort;
    if (queueing)
        return queueMessage(shortMessageBytes(packed));
    sent.push_back(shortMessageBytes(packed));
    return MidiOk;
}

int MemoryMidiDriver::sendLong(const std::string& message)
{
    if (openOut < 0)
        return MidiNotOpen;
    if (failSendLong)
        return failSendLong;
    const OutputLimit limit = outputLimit(openOut);
    // A maxMessage of 0 means no limit; with 256, a 300-byte message gives MidiTooLong and nothing
    // is sent.
    if (limit.maxMessage > 0 && message.size() > limit.maxMessage)
        return MidiTooLong;
    // A scripted stream failure is one-shot: the message is swallowed, the send reports MidiOk,
    // and the error surfaces later through takeStreamError or takeTransferReport.
    if (failStream) {
        streamError_ = failStream;
        failStream = 0;
        return MidiOk;
    }
    if (queueing)
        return queueMessage(message);
    sent.push_back(message);
    return MidiOk;
}

int MemoryMidiDriver::queueMessage(const std::string& message)
{
    // A queued send on an output whose port went is refused.
    if (!alive)
        return MidiError;
    // A send onto an empty queue starts a new transfer, so its total restarts.
    if (queue_.empty())
        transferTotal_ = 0;
    queue_.push_back(message);
    transferTotal_ += message.size();
    return MidiOk;
}

void MemoryMidiDriver::deliver(std::size_t bytes)
{
    // With queue ["ABCDE", "FG"] and 6 bytes, "ABCDE" moves to sent and frontOut_ becomes 1.
    while (bytes > 0 && !queue_.empty()) {
        const std::size_t left = queue_.front().size() - frontOut_;
        const std::size_t n = std::min(left, bytes);
        frontOut_ += n;
        bytes -= n;
        if (frontOut_ == queue_.front().size()) {
            sent.push_back(queue_.front());
            queue_.pop_front();
            frontOut_ = 0;
        }
    }
    if (queue_.empty())
        transferTotal_ = 0;
}

void MemoryMidiDriver::failTransfer(int error, StreamFailure failure, int systemError)
{
    // A partly sent front message reaches sent cut short and closed with F7; the rest of the queue
    // is dropped.
    if (frontOut_ > 0)
        sent.push_back(queue_.front().substr(0, frontOut_) + char(kSysExEnd));
    queue_.clear();
    frontOut_ = transferTotal_ = 0;
    streamError_ = error;
    failure_ = failure;
    systemError_ = systemError;
}

void MemoryMidiDriver::setPorts(std::vector<std::string> outs, std::vector<std::string> ins)
{
    outputs = std::move(outs);
    inputs = std::move(ins);
    // The generation bump tells pollers the port list changed.
    ++generation;
    // An open output follows its name to its new index; the last match wins. Here alive can only
    // turn false, never back to true.
    if (openOut >= 0) {
        bool present = false;
        for (std::size_t i = 0; i < outputs.size(); ++i)
            if (outputs[i] == openName_) {
                present = true;
                openOut = int(i);
            }
        alive = alive && present;
    }
}

std::size_t MemoryMidiDriver::queuedBytes() const
{
    std::size_t n = 0;
    for (const std::string& m : queue_)
        n += m.size();
    // The front message's bytes already out are not counted as queued.
    return n - frontOut_;
}

bool MemoryMidiDriver::waitIdle(int)
{
    // The timeout is ignored: with queueing on, everything queued is delivered at once.
    if (queueing)
        deliver();
    return pendingBytes() == 0;
}

TransferState MemoryMidiDriver::transferState()
{
    // Without queueing, the scripted streaming state is returned.
    if (!queueing)
        return streaming;
    if (queue_.empty())
        return {};
    constexpr std::size_t kHead = 5;
    // Progress is total minus queued: total 100 with 40 queued gives 60 of 100; the head is the
    // front message's first 5 bytes.
    return TransferState{queue_.front().substr(0, kHead), transferTotal_ - queuedBytes(), transferTotal_};
}

int MemoryMidiDriver::takeStreamError()
{
    int e = streamError_;
    streamError_ = 0;
    return e;
}

TransferReport MemoryMidiDriver::takeTransferReport()
{
    // Taking the report clears it, so each failure or interruption is reported once.
    TransferReport report{streamError_, failure_, systemError_, interruptions_};
    streamError_ = 0;
    failure_ = StreamFailure::None;
    interruptions_ = 0;
    return report;
}

OutputLimit MemoryMidiDriver::outputLimit(int index)
{
    // An index without a scripted limit gets a default OutputLimit.
    return index >= 0 && index < int(limits.size()) ? limits[std::size_t(index)] : OutputLimit{};
}

CancelReport MemoryMidiDriver::cancelTransfer()
{
    calls.push_back("cancelTransfer");
    // The scripted streaming state is cleared even without queueing, where the scripted
    // cancelReport is returned.
    streaming = TransferState{};
    if (!queueing)
        return cancelReport;
    CancelReport report;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // With a 10-byte front message and frontOut_ 4, sent gets those 4 bytes plus F7 and 6
        // bytes count as dropped, but not a dropped message.
        if (i == 0 && frontOut_ > 0) {
            // The message under way ends with F7; the rest of it is dropped.
            report.endedMessage = true;
            report.droppedBytes += queue_.front().size() - frontOut_;
            sent.push_back(queue_.front().substr(0, frontOut_) + char(kSysExEnd));
            continue;
        }
        ++report.droppedMessages;
        report.droppedBytes += queue_[i].size();
    }
    queue_.clear();
    frontOut_ = transferTotal_ = 0;
    return report;
}

void MemoryMidiDriver::receive(std::string bytes, std::int64_t timeUs)
{
    // Events are ignored unless listening on an open input.
    if (listening && openIn >= 0)
        received_.push_back(MidiEvent{std::move(bytes), timeUs});
}

int MemoryMidiDriver::setListening(bool on)
{
    calls.push_back(on ? "listen" : "stopListening");
    listening = on;
    // The flag is set even with no input open; only starting then reports MidiNotOpen.
    return on && openIn < 0 ? MidiNotOpen : MidiOk;
}

ReceivedEvents MemoryMidiDriver::takeReceived()
{
    ReceivedEvents out;
    // Swapping hands over every event and leaves the store empty; lost stays 0.
    out.events.swap(received_);
    return out;
}

} // namespace kelvora
