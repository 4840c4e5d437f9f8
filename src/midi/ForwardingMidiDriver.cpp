/*
 * Routes every MidiDriver call to whichever driver the subclass names for a direction. Output-side
 * calls go through onOutput to driver(MidiDirection::Output), and the remaining calls look up
 * driver(direction) themselves. When that lookup gives null, each call answers a fixed neutral or
 * error value instead of reaching a driver. Thru alone needs both lookups.
 */
#include "midi/ForwardingMidiDriver.h"

namespace kelvora {

int ForwardingMidiDriver::sendShort(uint32_t packed)
{
    // The explicit int makes onOutput return int whatever type MidiNotOpen has.
    return onOutput<int>(MidiNotOpen, [&](MidiDriver& d) { return d.sendShort(packed); });
}

int ForwardingMidiDriver::sendLong(const std::string& message)
{
    return onOutput<int>(MidiNotOpen, [&](MidiDriver& d) { return d.sendLong(message); });
}

int ForwardingMidiDriver::takeStreamError()
{
    // With no output there is no stream to fail, so MidiOk (no error pending).
    return onOutput<int>(MidiOk, [](MidiDriver& d) { return d.takeStreamError(); });
}

bool ForwardingMidiDriver::waitIdle(int timeoutMs)
{
    // No output counts as idle, so a caller waiting for the queue to drain returns at once.
    return onOutput(true, [&](MidiDriver& d) { return d.waitIdle(timeoutMs); });
}

TransferState ForwardingMidiDriver::transferState()
{
    return onOutput(TransferState{}, [](MidiDriver& d) { return d.transferState(); });
}

CancelReport ForwardingMidiDriver::cancelTransfer()
{
    return onOutput(CancelReport{}, [](MidiDriver& d) { return d.cancelTransfer(); });
}

OutputLimit ForwardingMidiDriver::outputLimit(int index)
{
    return onOutput(OutputLimit{}, [&](MidiDriver& d) { return d.outputLimit(index); });
}

TransferReport ForwardingMidiDriver::takeTransferReport()
{
    return onOutput(TransferReport{}, [](MidiDriver& d) { return d.takeTransferReport(); });
}

std::uint64_t ForwardingMidiDriver::portsGeneration()
{
    // Port-list changes are seen only through the output's driver; with none the generation reads
    // 0.
    return onOutput<std::uint64_t>(0, [](MidiDriver& d) { return d.portsGeneration(); });
}

bool ForwardingMidiDriver::outputAlive()
{
    // No output is reported as alive, so a missing output is not taken for a lost port.
    return onOutput(true, [](MidiDriver& d) { return d.outputAlive(); });
}

std::vector<std::string> ForwardingMidiDriver::portNames(MidiDirection direction)
{
    MidiDriver* d = driver(direction);
    return d ? d->portNames(direction) : std::vector<std::string>{};
}

int ForwardingMidiDriver::open(MidiDirection direction, int index)
{
    MidiDriver* d = driver(direction);
    return d ? d->open(direction, index) : MidiBadDevice;
}

int ForwardingMidiDriver::close(MidiDirection direction, int timeoutMs)
{
    MidiDriver* d = driver(direction);
    return d ? d->close(direction, timeoutMs) : MidiNotOpen;
}

int ForwardingMidiDriver::setInputRunning(bool on)
{
    MidiDriver* d = driver(MidiDirection::Input);
    return d ? d->setInputRunning(on) : MidiNotOpen;
}

int ForwardingMidiDriver::setListening(bool on)
{
    MidiDriver* d = driver(MidiDirection::Input);
    // Stopping with no input succeeds, so removing the last sink never reports an error; starting
    // gives MidiNotOpen.
    return d ? d->setListening(on) : (on ? MidiNotOpen : MidiOk);
}

ReceivedEvents ForwardingMidiDriver::takeReceived()
{
    MidiDriver* d = driver(MidiDirection::Input);
    return d ? d->takeReceived() : ReceivedEvents{};
}

int ForwardingMidiDriver::setThru(bool on)
{
    MidiDriver* out = driver(MidiDirection::Output);
    MidiDriver* in = driver(MidiDirection::Input);
    if (!out || !in)
        return MidiNotOpen;
    // Routing thru needs one driver holding both ports; two distinct drivers answer MidiError
    // without calling either.
    return out == in ? out->setThru(on) : MidiError;
}

} // namespace kelvora
