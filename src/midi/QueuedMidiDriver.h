// Base of the system drivers that stream an outgoing queue from a thread or callback of
// their own: the queue, the open and thru state, and the calls whose logic is the same
// on every such backend. A backend adds only its platform calls.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "midi/IncomingQueue.h"
#include "midi/MidiDriver.h"
#include "midi/OutgoingQueue.h"

namespace kelvora {

class QueuedMidiDriver : public MidiDriver {
public:
    int open(MidiDirection direction, int index) override;
    // Closing the input removes the thru routing first.
    int close(MidiDirection direction, int timeoutMs) override;
    int setInputRunning(bool on) override;
    int setThru(bool on) override;
    int sendShort(uint32_t packed) override;
    int sendLong(const std::string& message) override;
    int takeStreamError() override { return queue_.takeError(); }
    bool waitIdle(int timeoutMs) override { return queue_.waitIdle(timeoutMs); }
    TransferState transferState() override { return queue_.transfer(); }
    CancelReport cancelTransfer() override { return queue_.cancel(); }
    int setListening(bool on) override;
    ReceivedEvents takeReceived() override { return incoming_.take(); }

protected:
    // The platform's side of open and close.
    virtual int openOutputPort(int index) = 0;
    virtual int openInputPort(int index) = 0;
    virtual int closeOutputPort(int timeoutMs) = 0;
    // True when the output can carry no more messages (a failed write, a server gone).
    virtual bool outputBroken() const = 0;
    // The longest message the open output carries whole; longer ones are refused with
    // MidiTooLong. 0: any length, cut into SysEx pieces.
    virtual std::size_t outputMaxMessage() const { return 0; }
    // Routes the open input to the open output. ours is set false when the routing was
    // there already (made by the user): it is used but left in place later.
    virtual int connectThru(bool& ours) = 0;
    // Removes the thru routing made by connectThru.
    virtual int disconnectThru() = 0;
    // Starts reading the open input into incoming_ (from a thread or callback of the
    // backend), or stops. A backend that cannot listen keeps MidiError.
    virtual int listenPort(bool on) { return on ? MidiError : MidiOk; }

    OutgoingQueue queue_;
    std::atomic<bool> outOpen_{false};   // read by the streaming side
    bool inOpen_ = false;
    bool thruOn_ = false;
    bool thruOurs_ = false;              // the thru routing was made by us
    IncomingQueue incoming_;             // written by the backend's reading side
    bool listenWanted_ = false;          // setListening(true): kept across input changes
    bool listenOn_ = false;              // the open input is being read

private:
    // Brings the reading of the open input in line with listenWanted_.
    int applyListening();
};

} // namespace kelvora
