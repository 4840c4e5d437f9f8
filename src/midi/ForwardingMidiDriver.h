// A driver that hands each call to another driver: the output's calls to
// driver(MidiDirection::Output), the input's calls to driver(MidiDirection::Input). A
// subclass overrides only what it adds.
#pragma once

#include "midi/MidiDriver.h"

namespace kelvora {

class ForwardingMidiDriver : public MidiDriver {
public:
    // On the output's driver.
    int sendShort(uint32_t packed) override;
    int sendLong(const std::string& message) override;
    int takeStreamError() override;
    bool waitIdle(int timeoutMs) override;
    TransferState transferState() override;
    CancelReport cancelTransfer() override;
    OutputLimit outputLimit(int index) override;
    TransferReport takeTransferReport() override;
    std::uint64_t portsGeneration() override;
    bool outputAlive() override;

    // On the driver of the direction.
    std::vector<std::string> portNames(MidiDirection direction) override;
    int open(MidiDirection direction, int index) override;
    int close(MidiDirection direction, int timeoutMs) override;
    int setInputRunning(bool on) override;
    int setListening(bool on) override;
    ReceivedEvents takeReceived() override;
    // Thru works only when one driver holds both the output and the input; otherwise MidiError.
    int setThru(bool on) override;

protected:
    // The driver that takes the calls of a direction; null when there is none (no device
    // open): the calls then answer MidiBadDevice or MidiNotOpen, or nothing pending, idle,
    // alive.
    virtual MidiDriver* driver(MidiDirection direction) = 0;

private:
    // Calls call on the output's driver, or answers none without one.
    template <class R, class Call>
    R onOutput(R none, Call call)
    {
        MidiDriver* d = driver(MidiDirection::Output);
        return d ? call(*d) : none;
    }
};

} // namespace kelvora
