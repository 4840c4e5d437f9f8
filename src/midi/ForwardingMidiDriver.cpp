#include "midi/ForwardingMidiDriver.h"

namespace kelvora {

std::vector<std::string> ForwardingMidiDriver::outputNames()
{
    MidiDriver* d = outputDriver();
    return d ? d->outputNames() : std::vector<std::string>{};
}

std::vector<std::string> ForwardingMidiDriver::inputNames()
{
    MidiDriver* d = inputDriver();
    return d ? d->inputNames() : std::vector<std::string>{};
}

int ForwardingMidiDriver::openOutput(int index)
{
    MidiDriver* d = outputDriver();
    return d ? d->openOutput(index) : MidiBadDevice;
}

int ForwardingMidiDriver::closeOutput(int timeoutMs)
{
    MidiDriver* d = outputDriver();
    return d ? d->closeOutput(timeoutMs) : MidiNotOpen;
}

int ForwardingMidiDriver::openInput(int index)
{
    MidiDriver* d = inputDriver();
    return d ? d->openInput(index) : MidiBadDevice;
}

int ForwardingMidiDriver::closeInput()
{
    MidiDriver* d = inputDriver();
    return d ? d->closeInput() : MidiNotOpen;
}

int ForwardingMidiDriver::startInput()
{
    MidiDriver* d = inputDriver();
    return d ? d->startInput() : MidiNotOpen;
}

int ForwardingMidiDriver::stopInput()
{
    MidiDriver* d = inputDriver();
    return d ? d->stopInput() : MidiNotOpen;
}

int ForwardingMidiDriver::thruConnect()
{
    MidiDriver* out = outputDriver();
    MidiDriver* in = inputDriver();
    if (!out || !in)
        return MidiNotOpen;
    return out == in ? out->thruConnect() : MidiError;
}

int ForwardingMidiDriver::thruDisconnect()
{
    MidiDriver* out = outputDriver();
    MidiDriver* in = inputDriver();
    if (!out || !in)
        return MidiNotOpen;
    return out == in ? out->thruDisconnect() : MidiError;
}

int ForwardingMidiDriver::sendShort(uint32_t packed)
{
    MidiDriver* d = outputDriver();
    return d ? d->sendShort(packed) : MidiNotOpen;
}

int ForwardingMidiDriver::sendLong(const std::string& message)
{
    MidiDriver* d = outputDriver();
    return d ? d->sendLong(message) : MidiNotOpen;
}

std::size_t ForwardingMidiDriver::pendingBytes()
{
    MidiDriver* d = outputDriver();
    return d ? d->pendingBytes() : 0;
}

int ForwardingMidiDriver::takeStreamError()
{
    MidiDriver* d = outputDriver();
    return d ? d->takeStreamError() : MidiOk;
}

bool ForwardingMidiDriver::waitIdle(int timeoutMs)
{
    MidiDriver* d = outputDriver();
    return !d || d->waitIdle(timeoutMs);
}

TransferState ForwardingMidiDriver::transferState()
{
    MidiDriver* d = outputDriver();
    return d ? d->transferState() : TransferState{};
}

CancelReport ForwardingMidiDriver::cancelTransfer()
{
    MidiDriver* d = outputDriver();
    return d ? d->cancelTransfer() : CancelReport{};
}

OutputLimit ForwardingMidiDriver::outputLimit(int index)
{
    MidiDriver* d = outputDriver();
    return d ? d->outputLimit(index) : OutputLimit{};
}

TransferReport ForwardingMidiDriver::takeTransferReport()
{
    MidiDriver* d = outputDriver();
    return d ? d->takeTransferReport() : TransferReport{};
}

std::uint64_t ForwardingMidiDriver::portsGeneration()
{
    MidiDriver* d = outputDriver();
    return d ? d->portsGeneration() : 0;
}

bool ForwardingMidiDriver::outputAlive()
{
    MidiDriver* d = outputDriver();
    return !d || d->outputAlive();
}

} // namespace kelvora
