// One MidiDriver over several backends: their ports form one numbered list (the first
// backend's ports first) and every call goes to the backend of the chosen port.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "midi/ForwardingMidiDriver.h"

namespace kelvora {

// The port of names (a "client:port" list) that advice names: advice itself when listed,
// else the first port whose client is advice's client ("client:port" or "client"; a
// client written with '-' for the characters a JACK2 alias replaces still matches); ""
// when none is.
std::string findAdvisedPort(const std::vector<std::string>& names, const std::string& advice);

class CombinedMidiDriver : public ForwardingMidiDriver {
public:
    // Backends in list order; a null backend (one that could not start) offers no ports.
    explicit CombinedMidiDriver(std::vector<std::unique_ptr<MidiDriver>> backends);

    std::vector<std::string> outputNames() override;
    std::vector<std::string> inputNames() override;
    int openOutput(int index) override;
    int closeOutput(int timeoutMs = -1) override;
    int openInput(int index) override;
    int closeInput() override;
    int takeStreamError() override;
    // The backend's limit; its advice becomes the name of that port in the combined list
    // when another backend lists it (the same name, or the first port of the same client).
    OutputLimit outputLimit(int index) override;
    TransferReport takeTransferReport() override;
    // The sum of the backends' generations.
    std::uint64_t portsGeneration() override;

    // Backend and local index of a combined index; false when out of range.
    bool locateOutput(int index, int& backend, int& local);
    bool locateInput(int index, int& backend, int& local);

protected:
    // The backend of the open output / input; thru works only between ports of one backend.
    MidiDriver* outputDriver() override;
    MidiDriver* inputDriver() override;

private:
    bool locate(const std::vector<std::size_t>& counts, int index, int& backend, int& local) const;
    // Closes the backend held open (held: outBackend_ or inBackend_) and lets it go.
    int release(int& held, const std::function<int(MidiDriver&)>& close);

    std::vector<std::unique_ptr<MidiDriver>> backends_;
    std::vector<std::string> outNames_;    // the last listing
    std::vector<std::size_t> outCounts_;   // per backend, from the last listing
    std::vector<std::size_t> inCounts_;
    bool outListed_ = false;
    bool inListed_ = false;
    int outBackend_ = -1;                  // backend holding the open output
    int inBackend_ = -1;
};

} // namespace kelvora
