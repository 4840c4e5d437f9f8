// Texts of a transfer still streaming: the progress shown beside the status line and
// the monitor's line when the user cancels it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/Notices.h"
#include "midi/MidiDriver.h"

namespace kelvora {

// What a message is, from its first bytes: "Style", "Arrangement", "Program", "Global",
// "Parameter", "Mode", "SysEx" for another SysEx, "MIDI" for the rest; "" when empty.
std::string TransferName(std::string_view head);

// What a person sends again when a transfer may have lost a message: its TransferName, or
// "" for a mode change (no data of its own).
std::string ResendName(std::string_view head);

// "Style 18.2 / 61.2 KB — 14 s": the message streaming, the kilobytes (1000 bytes) of the
// transfer that left and queued in all, the seconds still needed at the wire rate.
std::string TransferProgressText(const TransferState& transfer);

// The monitor's line for a cancelled transfer: "Transfer cancelled: message being sent
// ended with F7, queued messages dropped: 2 (9595 B)".
std::string CancelTraceText(const Notices& notices, const CancelReport& report);

// What the instrument will hold once the bytes queued so far have left the driver: each
// commit (a style loaded, a mode set) runs only when the last byte of its message left the
// queue, and is dropped when the transfer is cancelled, fails, or its output closes or goes.
class TransferLedger {
public:
    // A message of bytes was accepted by the driver, behind everything queued before.
    void queued(std::size_t bytes) { queued_ += bytes; }
    // done runs once every byte queued so far has left; tag names what it records.
    void expect(std::string tag, std::function<void()> done);
    // Runs, in order, the commits whose bytes have all left; pending = bytes still queued.
    void settle(std::size_t pending);
    // Drops the commits not yet run and runs lost; pending = bytes still queued (their
    // count starts again from there).
    void abandon(std::size_t pending);
    // Tag of the newest commit still waiting whose tag starts with prefix.
    std::optional<std::string> latest(std::string_view prefix) const;
    bool waiting() const { return !commits_.empty(); }

    // What the program forgets about the instrument when a transfer is abandoned.
    std::function<void()> lost;

private:
    struct Commit {
        std::size_t mark;   // bytes queued up to the end of the message
        std::string tag;
        std::function<void()> done;
    };
    std::deque<Commit> commits_;
    std::size_t queued_ = 0;
};

} // namespace kelvora
