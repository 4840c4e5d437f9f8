// What the listening windows show, in the run's language: the answer of Identify, the rows
// of the Receive SysEx window and the received messages in the monitor. Their logic is the
// listening core (midi/Listener.h); this is its text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/CatalogueIds.h"
#include "midi/Listener.h"
#include "midi/Received.h"

namespace kelvora {

class Notices;

// The notice Identify shows (its lines end with CR LF): the decoded reply line by line (manufacturer KORG or its
// number, family and member with their two bytes, version, device id), or what no reply
// means and what to check.
std::string IdentifyText(const Notices& notices, const std::optional<IdentityReply>& reply);

// The kind of a received message as the window names it; another SysEx also shows its
// manufacturer and first bytes; an incomplete message is marked.
std::string ReceivedKindText(const Notices& notices, std::string_view message, bool complete);

// The columns of a row of the Receive SysEx window: time since the capture started
// ("12.345 s"), size in bytes, kind.
struct CaptureRow {
    std::string time;
    std::string size;
    std::string kind;
};
CaptureRow CaptureRowText(const Notices& notices, const Capture::Entry& entry);

// Of rows, those that Import SysEx would open (complete messages of a document kind).
std::vector<std::size_t> DocumentRows(const Capture& capture, const std::vector<std::size_t>& rows);

// A received message in the monitor: the mark, the bytes in hex, "(incomplete)" when cut.
std::string ReceivedTraceLine(const Notices& notices, std::string_view message, bool complete);

} // namespace kelvora
