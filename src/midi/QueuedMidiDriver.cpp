#include "midi/QueuedMidiDriver.h"

#include "midi/MidiBytes.h"

namespace kelvora {

int QueuedMidiDriver::closeInput()
{
    if (!inOpen_)
        return MidiNotOpen;
    if (thruOn_)
        thruDisconnect();
    inOpen_ = false;
    return MidiOk;
}

int QueuedMidiDriver::startInput()
{
    return inOpen_ ? MidiOk : MidiNotOpen;
}

int QueuedMidiDriver::stopInput()
{
    return inOpen_ ? MidiOk : MidiNotOpen;
}

int QueuedMidiDriver::thruConnect()
{
    if (!inOpen_ || !outOpen_)
        return MidiNotOpen;
    if (thruOn_)
        return MidiOk;
    bool ours = true;
    const int r = connectThru(ours);
    if (r != MidiOk)
        return r;
    thruOn_ = true;
    thruOurs_ = ours;
    return MidiOk;
}

int QueuedMidiDriver::thruDisconnect()
{
    if (!inOpen_ || !outOpen_)
        return MidiNotOpen;
    if (!thruOn_)
        return MidiOk;
    thruOn_ = false;
    if (!thruOurs_)
        return MidiOk;
    return disconnectThru();
}

int QueuedMidiDriver::sendShort(uint32_t packed)
{
    if (!outOpen_)
        return MidiNotOpen;
    if (outputBroken())
        return MidiError;
    const std::string bytes = shortMessageBytes(packed);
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
    if (limit == 0) {
        queue_.push(message);
        return MidiOk;
    }
    for (const std::string& m : splitMessages(message))
        if (m.size() > limit)
            return MidiTooLong;
    // Each message whole as one event.
    queue_.push(message, limit);
    return MidiOk;
}

} // namespace kelvora
