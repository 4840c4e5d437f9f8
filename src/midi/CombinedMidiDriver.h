// One MidiDriver over several backends: their ports form one numbered list (the first
// backend's ports first) and every call goes to the backend of the chosen port.
#pragma once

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

    // Also notes how many ports each backend listed, which locate() reads.
    std::vector<std::string> portNames(MidiDirection direction) override;
    // Closes the port open in the direction first, on whichever backend.
    int open(MidiDirection direction, int index) override;
    int close(MidiDirection direction, int timeoutMs) override;
    // The wish is kept for an input opened later, on whichever backend.
    int setListening(bool on) override;
    // The first error of any backend; every backend's error is cleared.
    int takeStreamError() override;
    // The backend's limit; its advice becomes the name of that port in the combined list
    // when another backend lists it (the same name, or the first port of the same client).
    OutputLimit outputLimit(int index) override;
    TransferReport takeTransferReport() override;
    // The sum of the backends' generations.
    std::uint64_t portsGeneration() override;

    // Backend and local index of a combined index (listing the ports if they were never
    // listed); false when out of range.
    bool locate(MidiDirection direction, int index, int& backend, int& local);

protected:
    // The backend of the open port; thru works only between ports of one backend.
    MidiDriver* driver(MidiDirection direction) override;

private:
    // What the driver keeps of one direction.
    struct Side {
        std::vector<std::string> names;    // the last listing
        std::vector<std::size_t> counts;   // per backend, from the last listing
        bool listed = false;
        int backend = -1;                  // backend holding the open port
    };
    Side& side(MidiDirection direction) { return sides_[direction == MidiDirection::Output ? 0 : 1]; }

    std::vector<std::unique_ptr<MidiDriver>> backends_;
    Side sides_[2];
    bool listenWanted_ = false;
};

} // namespace kelvora
