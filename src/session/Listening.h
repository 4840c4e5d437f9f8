// What the listening windows show, in the run's language: the answer of Identify, the rows
// of the Receive SysEx window and the received messages in the monitor. Their logic is the
// listening core (midi/Listener.h); this is its text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/Listener.h"
#include "midi/Received.h"

namespace kelvora {

class Notices;

// Catalogue ids of the listening texts (Italian; English at id + 200).
namespace listentext {
inline constexpr int kIdentify = 400;          // "&Identify instrument"
inline constexpr int kAnswered = 401;          // "The instrument answered the identity request."
inline constexpr int kManufacturer = 402;      // "Manufacturer: " .. "Device ID: " follow
inline constexpr int kNoAnswer = 407;
inline constexpr int kNoInput = 408;           // "No MIDI input device is open: ..."
inline constexpr int kWaiting = 409;           // "Waiting for the instrument's answer…"
inline constexpr int kReceiveSyx = 410;        // "Receive SysEx"
inline constexpr int kColumnTime = 411;        // "Time", "Bytes", "Kind" follow
inline constexpr int kFirstKind = 414;         // the kinds, in ReceivedKind order
inline constexpr int kIncomplete = 424;        // "incomplete"
inline constexpr int kCaptureFull = 425;
inline constexpr int kMessageCut = 426;
inline constexpr int kSaveSelected = 427;
inline constexpr int kSaveAll = 428;
inline constexpr int kOpenDocument = 429;
inline constexpr int kClear = 430;
inline constexpr int kNothingToSave = 431;
inline constexpr int kNotDocument = 432;
inline constexpr int kShowReceived = 433;      // "Show received"
inline constexpr int kReceivedMark = 434;      // "Received:"
} // namespace listentext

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
