#include "midi/MemoryMidiDriver.h"

#include "midi/MidiBytes.h"

namespace kelvora {

int MemoryMidiDriver::openOutput(int index)
{
    calls.push_back("openOutput " + std::to_string(index));
    if (failOpenOutput)
        return failOpenOutput;
    if (index < 0 || index >= static_cast<int>(outputs.size()))
        return MidiBadDevice;
    openOut = index;
    return MidiOk;
}

int MemoryMidiDriver::closeOutput(int)
{
    calls.push_back("closeOutput");
    if (openOut < 0)
        return MidiNotOpen;
    openOut = -1;
    thru = false;
    return failCloseOutput;
}

int MemoryMidiDriver::openInput(int index)
{
    calls.push_back("openInput " + std::to_string(index));
    if (failOpenInput)
        return failOpenInput;
    if (index < 0 || index >= static_cast<int>(inputs.size()))
        return MidiBadDevice;
    openIn = index;
    return MidiOk;
}

int MemoryMidiDriver::closeInput()
{
    calls.push_back("closeInput");
    if (openIn < 0)
        return MidiNotOpen;
    openIn = -1;
    thru = false;
    inputStarted = false;
    return failCloseInput;
}

int MemoryMidiDriver::startInput()
{
    calls.push_back("startInput");
    if (openIn < 0)
        return MidiNotOpen;
    inputStarted = true;
    return MidiOk;
}

int MemoryMidiDriver::stopInput()
{
    calls.push_back("stopInput");
    if (openIn < 0)
        return MidiNotOpen;
    inputStarted = false;
    return MidiOk;
}

int MemoryMidiDriver::thruConnect()
{
    calls.push_back("thruConnect");
    if (openIn < 0 || openOut < 0)
        return MidiNotOpen;
    if (failThru)
        return failThru;
    thru = true;
    return MidiOk;
}

int MemoryMidiDriver::thruDisconnect()
{
    calls.push_back("thruDisconnect");
    if (openIn < 0 || openOut < 0)
        return MidiNotOpen;
    thru = false;
    return MidiOk;
}

int MemoryMidiDriver::sendShort(uint32_t packed)
{
    if (openOut < 0)
        return MidiNotOpen;
    if (failSendShort)
        return failSendShort;
    sent.push_back(shortMessageBytes(packed));
    return MidiOk;
}

int MemoryMidiDriver::sendLong(const std::string& message)
{
    if (openOut < 0)
        return MidiNotOpen;
    if (failSendLong)
        return failSendLong;
    if (failStream) {
        streamError_ = failStream;
        failStream = 0;
        return MidiOk;
    }
    sent.push_back(message);
    return MidiOk;
}

int MemoryMidiDriver::takeStreamError()
{
    int e = streamError_;
    streamError_ = 0;
    return e;
}

CancelReport MemoryMidiDriver::cancelTransfer()
{
    calls.push_back("cancelTransfer");
    streaming = TransferState{};
    return cancelReport;
}

} // namespace kelvora
