// Texts of a transfer still streaming: the progress shown beside the status line and
// the monitor's line when the user cancels it.
#pragma once

#include <string>
#include <string_view>

#include "midi/MidiDriver.h"

namespace kelvora {

// What a message is, from its first bytes: "Style", "Arrangement", "Program", "Global",
// "Parameter", "Mode", "SysEx" for another SysEx, "MIDI" for the rest; "" when empty.
std::string TransferName(std::string_view head);

// "Style 18.2 / 61.2 KB — 14 s": the message streaming, the kilobytes (1000 bytes) of the
// transfer that left and queued in all, the seconds still needed at the wire rate.
std::string TransferProgressText(const TransferState& transfer);

// The monitor's line for a cancelled transfer.
std::string CancelTraceText(const CancelReport& report);

} // namespace kelvora
