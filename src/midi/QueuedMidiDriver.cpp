/*
 * Holds the open, close, listening, thru and send logic that every queued backend shares, and
 * leaves the platform's part to the virtual port calls. Sends check that the output is open and
 * not broken, turn the message into bytes and push them onto queue_, which the backend's streaming
 * side drains. Listening keeps the wanted state apart from the actual one, so a wish made while
 * the input is closed takes effect when it opens.
 */
#include "midi/QueuedMidiDriver.h"

#include "midi/MidiBytes.h"

namespace kelvora {

int QueuedMidiDriver::open(MidiDirection direction, int index)
{
    if (direction == MidiDirection::Output)
        return openOutputPort(index);
    const int r = openInputPort(index);
    // A listening wish made before the input opened starts here; its result is not returned, and
    // on failure listenOn_ stays false so a later setListening tries again.
    if (r == MidiOk)
        applyListening();
    return r;
}

int QueuedMidiDriver::close(MidiDirection direction, int timeoutMs)
{
    if (direction == MidiDirection::Output)
        return closeOutputPort(timeoutMs);
    if (!inOpen_)
        return MidiNotOpen;
    if (thruOn_)
        thruDisconnect();
    if (listenOn_)
        listenPort(false);
    listenOn_ = false;
    inOpen_ = false;
    return MidiOk;
}

int QueuedMidiDriver::setListening(bool on)
{
    listenWanted_ = on;
    // The wish is kept even when the input is closed; turning listening off then counts as
    // success.
    if (!inOpen_)
        return on ? MidiNotOpen : MidiOk;
    return applyListening();
}

int QueuedMidiDriver::applyListening()
{
    if (listenOn_ == listenWanted_)
        return MidiOk;
    const int r = listenPort(listenWanted_);
    // A failed stop still records listening as off, while a failed start leaves listenOn_
    // unchanged so the next call retries.
    if (r == MidiOk || !listenWanted_)
        listenOn_ = listenWanted_;
    return r;
}

int QueuedMidiDriver::setInputRunning(bool)
{
    // The argument is ignored; the call only reports whether the input is open.
    return inOpen_ ? MidiOk : MidiNotOpen;
}

int QueuedMidiDriver::setThru(bool on)
{
    if (!inOpen_ || !outOpen_)
        return MidiNotOpen;
    if (thruOn_ == on)
        return MidiOk;
    if (!on) {
        thruOn_ = false;
        // A routing that existed before connectThru (thruOurs_ false) is left in place.
        return thruOurs_ ? disconnectThru() : MidiOk;
    }
    bool ours = true;
    const int r = connectThru(ours);
    if (r != MidiOk)
        return r;
    thruOn_ = true;
    thruOurs_ = ours;
    return MidiOk;
}

int QueuedMidiDriver::sendShort(uint32_t packed)
{
    if (!outOpen_)
        return MidiNotOpen;
    if (outputBroken())
        return MidiError;
    const std::string bytes = shortMessageBytes(packed);
    // A packed value that gives no bytes is refused rather than queued.
    if (bytes.empty())
        return MidiError;
    queue_.push(bytes);
    return MidiOk;
}

int QueuedMidiDriver::sendLong(const std::string& message)
{
    if (!outOpen_)
        return MidiNotOpen;
    if (outputBroken())
        return MidiError;
    const std::size_t limit = outputMaxMessage();
    // With no limit, push cuts SysEx into pieces of its default chunk size.
    if (limit == 0) {
        queue_.push(message);
        return MidiOk;
    }
    // Every contained message is checked before anything is queued, so one over the limit refuses
    // the whole call with nothing sent.
    for (const std::string& m : splitMessages(message))
        if (m.size() > limit)
            return MidiTooLong;
    // Each message whole as one event.
    queue_.push(message, limit);
    return MidiOk;
}

} // namespace kelvora
