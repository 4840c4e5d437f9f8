// A driver that hands each call to another driver: the output's calls to outputDriver(),
// the input's calls to inputDriver(). A subclass overrides only what it adds.
#pragma once

#include "midi/MidiDriver.h"

namespace kelvora {

class ForwardingMidiDriver : public MidiDriver {
public:
    std::vector<std::string> outputNames() override;
    std::vector<std::string> inputNames() override;
    int openOutput(int index) override;
    int closeOutput(int timeoutMs = -1) override;
    int openInput(int index) override;
    int closeInput() override;
    int startInput() override;
    int stopInput() override;
    // Thru works only when one driver holds both the output and the input; otherwise MidiError.
    int thruConnect() override;
    int thruDisconnect() override;
    int sendShort(uint32_t packed) override;
    int sendLong(const std::string& message) override;
    std::size_t pendingBytes() override;
    int takeStreamError() override;
    bool waitIdle(int timeoutMs) override;
    TransferState transferState() override;
    CancelReport cancelTransfer() override;
    OutputLimit outputLimit(int index) override;
    TransferReport takeTransferReport() override;
    std::uint64_t portsGeneration() override;
    bool outputAlive() override;

protected:
    // The drivers that take the calls; null when there is none (no device open): the calls
    // then answer MidiNotOpen, or nothing pending, idle, alive.
    virtual MidiDriver* outputDriver() = 0;
    virtual MidiDriver* inputDriver() = 0;
};

} // namespace kelvora
