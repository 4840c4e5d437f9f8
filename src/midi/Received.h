// What arrives on the input, made into messages: the assembly of the driver's events, the
// kind of a message, and the universal identity request and its reply.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "midi/MidiDriver.h"

namespace kelvora {

// Longest SysEx message kept whole; a longer one is kept cut, as incomplete.
inline constexpr std::size_t kReceivedMessageCap = 256u * 1024;

// A message made of the input's events.
struct ReceivedMessage {
    std::string bytes;
    std::int64_t timeUs = 0;   // when its first byte arrived
    // False for a SysEx without its F7: ended by another status byte, by the end of
    // listening, or cut at the cap.
    bool complete = true;
    bool overCap = false;      // longer than the cap: bytes holds its first cap bytes
};

// What the assembly keeps between events.
struct Assembly {
    std::string pending;            // the SysEx or short message under way
    std::int64_t pendingTimeUs = 0;
    bool overCap = false;           // the SysEx under way passed the cap
    std::uint8_t runningStatus = 0; // of the last channel message (0: none)
    std::size_t strayBytes = 0;     // data bytes and lone F7s that belonged to no message
};

// Feeds events into the assembly and returns the messages they ended, in order: SysEx
// messages (split over any number of events) and short messages (running status written
// out). Real-time bytes (F8..FF) are passed over wherever they are, also inside a SysEx.
// Another status byte ends a SysEx without F7, which is returned as incomplete.
std::vector<ReceivedMessage> AssembleReceived(Assembly& state, std::span<const MidiEvent> events,
                                              std::size_t cap = kReceivedMessageCap);
// Ends listening: the SysEx under way, as incomplete (nothing when none); the state is reset.
std::optional<ReceivedMessage> FinishAssembly(Assembly& state);

// ---- Kinds ----

// The kinds Kelvora itself sends are named; other SysEx is told by its manufacturer.
enum class ReceivedKind {
    ArrangementDump,
    StyleDump,
    ProgramDump,
    GlobalDump,
    ModeChange,
    ParameterChange,
    IdentityRequest,
    IdentityReply,
    OtherSysEx,     // see ManufacturerOf and the first bytes
    ShortMessage,   // a channel or system common message
};
inline constexpr int kReceivedKindCount = 10;

ReceivedKind ClassifyReceived(std::string_view message);
// An English name of the kind, for the command line ("arrangement dump").
std::string ReceivedKindName(ReceivedKind kind);
// The manufacturer id of a SysEx message: one byte, or three when the first is 00; empty
// when the message is too short to hold one.
std::string ManufacturerOf(std::string_view message);
// A manufacturer as shown: "KORG" for 42, else the id in hex ("43", "00 20 33").
std::string ManufacturerName(std::string_view id);
// The first bytes of a message in hex, "..." when there are more.
std::string FirstBytes(std::string_view message, std::size_t count = 8);
// The kind in English with the manufacturer and first bytes of another SysEx (the command
// line's description of a message).
std::string DescribeReceived(std::string_view message);

// ---- Identity ----

// F0 7E 7F 06 01 F7: the only request Kelvora sends.
std::string IdentityRequestMessage();

// F0 7E <device> 06 02 <manufacturer> <family lo hi> <member lo hi> <version 4 bytes> F7.
struct IdentityReply {
    int deviceId = 0;                 // the device id it answered on
    std::string manufacturer;         // one byte, or three (00 xx yy)
    int family = 0;                   // lo + 128 * hi
    int member = 0;
    std::array<std::uint8_t, 4> version{};
};
std::optional<IdentityReply> DecodeIdentityReply(std::string_view message);
// The first identity reply among messages.
std::optional<IdentityReply> FindIdentityReply(std::span<const ReceivedMessage> messages);
// The decoded reply in English, one line ("manufacturer KORG (42), family 25 (19 00), ...").
std::string DescribeIdentity(const IdentityReply& reply);

} // namespace kelvora
