// The one place every outgoing message passes through: a driver that hands each call to
// the driver beneath and reports every message that driver accepted, in the order sent.
#pragma once

#include <functional>
#include <string>

#include "midi/ForwardingMidiDriver.h"

namespace kelvora {

class MonitoredMidiDriver : public ForwardingMidiDriver {
public:
    explicit MonitoredMidiDriver(MidiDriver& inner) : inner_(inner) {}

    // Called with the bytes of each message accepted by the driver beneath.
    std::function<void(const std::string&)> sent;

    int sendShort(uint32_t packed) override;
    int sendLong(const std::string& message) override;

protected:
    MidiDriver* driver(MidiDirection) override { return &inner_; }

private:
    MidiDriver& inner_;
};

} // namespace kelvora
