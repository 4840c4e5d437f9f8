// In-memory MidiDriver for tests: fake port names, every message sent recorded in order,
// and failures on request.
#pragma once

#include <string>
#include <vector>

#include "midi/MidiDriver.h"

namespace kelvora {

class MemoryMidiDriver : public MidiDriver {
public:
    MemoryMidiDriver(std::vector<std::string> outputs = {"Memory Out"},
                     std::vector<std::string> inputs = {"Memory In"})
        : outputs(std::move(outputs)), inputs(std::move(inputs)) {}

    // Ports offered.
    std::vector<std::string> outputs;
    std::vector<std::string> inputs;

    // Failures: a nonzero value is returned by the next matching calls (4 = in use).
    int failOpenOutput = 0;
    int failOpenInput = 0;
    int failCloseOutput = 0;
    int failCloseInput = 0;
    int failThru = 0;
    int failSendShort = 0;
    int failSendLong = 0;
    // A nonzero value makes the next long message fail while streaming: it is not
    // recorded and the error is kept for takeStreamError().
    int failStream = 0;

    // Every message sent, in order: short messages as their 1..3 bytes, long ones whole.
    std::vector<std::string> sent;
    // Every call, in order ("openOutput 2", "thruConnect", "closeOutput", ...).
    std::vector<std::string> calls;

    int openOut = -1;     // open output index, -1 none
    int openIn = -1;
    bool thru = false;
    bool inputStarted = false;

    std::vector<std::string> outputNames() override { return outputs; }
    std::vector<std::string> inputNames() override { return inputs; }
    int openOutput(int index) override;
    int closeOutput(int timeoutMs = -1) override;
    int openInput(int index) override;
    int closeInput() override;
    int startInput() override;
    int stopInput() override;
    int thruConnect() override;
    int thruDisconnect() override;
    int sendShort(uint32_t packed) override;
    int sendLong(const std::string& message) override;
    // A transfer still streaming, as a test sets it; cancelTransfer() ends it and
    // answers cancelReport.
    TransferState streaming;
    CancelReport cancelReport;

    std::size_t pendingBytes() override { return streaming.total - streaming.sent; }
    int takeStreamError() override;
    bool waitIdle(int) override { return pendingBytes() == 0; }
    TransferState transferState() override { return streaming; }
    CancelReport cancelTransfer() override;

private:
    int streamError_ = 0;
};

} // namespace kelvora
