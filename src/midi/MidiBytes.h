// MIDI byte-stream helpers: short-message lengths, splitting a byte string into
// messages, and cutting messages into the events that go on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

inline constexpr uint8_t kSysExStart = 0xF0;
inline constexpr uint8_t kSysExEnd = 0xF7;
// Largest SysEx piece handed to a backend as one event.
inline constexpr std::size_t kSysExChunk = 256;
// MIDI wire rate: 31250 bit/s, 10 bits per byte.
inline constexpr int64_t kWireBytesPerSecond = 3125;

// Length of the message that starts with status (1..3); 0 for a data byte, F0 and F7.
int shortMessageLength(uint8_t status);

// The bytes of a packed short message (status | data1 << 8 | data2 << 16), as many as
// its status asks for; empty when the low byte is not a short-message status.
std::string shortMessageBytes(uint32_t packed);

struct SplitReport {
    std::size_t strayBytes = 0;    // data bytes with no status to belong to, dropped
    std::size_t incomplete = 0;    // short messages cut off by the end or by a status, dropped
    std::size_t unterminated = 0;  // SysEx messages not closed by F7 (kept as they are)
};

// Splits a byte stream into whole messages: F0..F7 SysEx messages and short messages.
// Data bytes after a channel message reuse its status (running status); the message is
// then written out with the status. A SysEx not closed by F7 ends at the next status byte
// other than a real-time byte, or at the end, and is kept without F7.
std::vector<std::string> splitMessages(std::string_view bytes, SplitReport* report = nullptr);

// The events of one message as a backend sends them: short messages one event each,
// SysEx in pieces of at most maxChunk bytes (the first starts with F0, the last ends with F7).
std::vector<std::string> wireEvents(std::string_view message, std::size_t maxChunk = kSysExChunk);

// Upper-case hex of the bytes separated by single spaces ("F0 42 F7").
std::string hexBytes(std::string_view bytes);

} // namespace kelvora
