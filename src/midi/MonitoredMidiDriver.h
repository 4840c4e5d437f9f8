// The one place every outgoing message passes through: a driver that hands each call to
// the driver beneath and reports every message that driver accepted, in the order sent.
#pragma once

#include <functional>
#include <string>

#include "midi/MidiDriver.h"

namespace kelvora {

class MonitoredMidiDriver : public MidiDriver {
public:
    explicit MonitoredMidiDriver(MidiDriver& inner) : inner_(inner) {}

    // Called with the bytes of each message accepted by the driver beneath.
    std::function<void(const std::string&)> sent;

    std::vector<std::string> outputNames() override { return inner_.outputNames(); }
    std::vector<std::string> inputNames() override { return inner_.inputNames(); }
    int openOutput(int index) override { return inner_.openOutput(index); }
    int closeOutput(int timeoutMs = -1) override { return inner_.closeOutput(timeoutMs); }
    int openInput(int index) override { return inner_.openInput(index); }
    int closeInput() override { return inner_.closeInput(); }
    int startInput() override { return inner_.startInput(); }
    int stopInput() override { return inner_.stopInput(); }
    int thruConnect() override { return inner_.thruConnect(); }
    int thruDisconnect() override { return inner_.thruDisconnect(); }
    int sendShort(uint32_t packed) override;
    int sendLong(const std::string& message) override;
    std::size_t pendingBytes() override { return inner_.pendingBytes(); }
    int takeStreamError() override { return inner_.takeStreamError(); }
    bool waitIdle(int timeoutMs) override { return inner_.waitIdle(timeoutMs); }
    TransferState transferState() override { return inner_.transferState(); }
    CancelReport cancelTransfer() override { return inner_.cancelTransfer(); }
    OutputLimit outputLimit(int index) override { return inner_.outputLimit(index); }
    TransferReport takeTransferReport() override { return inner_.takeTransferReport(); }
    std::uint64_t portsGeneration() override { return inner_.portsGeneration(); }
    bool outputAlive() override { return inner_.outputAlive(); }

private:
    MidiDriver& inner_;
};

} // namespace kelvora
