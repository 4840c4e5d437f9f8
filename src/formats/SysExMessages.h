// The system-exclusive and channel messages of the instrument: their layout, 7-in-8
// packing and the builders that make a whole message from a channel and the bytes to send.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Bytes.h"

namespace kelvora {

namespace sysex {
inline constexpr uint8_t kStart = 0xF0;
inline constexpr uint8_t kEnd = 0xF7;
inline constexpr uint8_t kKorg = 0x42;
inline constexpr uint8_t kChannelBase = 0x30;     // 30 + channel
inline constexpr uint8_t kModelDump = 0x3C;       // parameter changes and dumps
inline constexpr uint8_t kModelMode = 0x39;       // mode changes

inline constexpr uint8_t kFuncParam = 0x41;
inline constexpr uint8_t kFuncPcgDump = 0x4C;
inline constexpr uint8_t kFuncMode = 0x4E;
inline constexpr uint8_t kFuncGlobalDump = 0x51;
inline constexpr uint8_t kFuncArrDump = 0x64;
inline constexpr uint8_t kFuncStyDump = 0x65;

inline constexpr uint8_t kModeArrPlay = 0x0A;
inline constexpr uint8_t kModeSongPlay = 0x06;
inline constexpr uint8_t kModeGlobal = 0x04;

inline constexpr int kParamValueMin = -127;
inline constexpr int kParamValueMax = 16383;
inline constexpr int kParamNumberMax = 0x7F;      // one data byte

// Arrangement dumps (1-based positions in an arrangement window image).
inline constexpr long kArrDumpFirst = 943;        // record 0
inline constexpr long kArrDumpLast = 9326;        // end of record 63
inline constexpr long kArrRecordSize = 131;

// Style dump: the style table and data of the style file in an arrangement window image.
inline constexpr std::size_t kStyleTableSize = 24;
inline constexpr std::size_t kStyleEntrySize = 6;
inline constexpr std::size_t kStyleEntryLength = 4; // 16-bit little-endian length in an entry
inline constexpr std::size_t kStyleDumpMaxPacked = 79960;

// Global data dump block.
inline constexpr std::size_t kGlobalBlockSize = 28;

// Program selection.
inline constexpr uint8_t kControlChange = 0xB0;
inline constexpr uint8_t kProgramChange = 0xC0;
inline constexpr uint8_t kBankMsb = 0x00;
inline constexpr uint8_t kBankLsb = 0x20;
inline constexpr uint8_t kUserBankLsb = 0x01;     // bank of the instrument's user programs
inline constexpr uint8_t kUserProgramBase = 64;   // first user program
inline constexpr uint8_t kReferenceRecord = 1;    // first byte of a program reference record
inline constexpr int kDrumTableSize = 16;
} // namespace sysex

// 7-in-8 packing: N bytes become N + ceil(N / 7).
Bytes Pack7in8(std::string_view source);
std::size_t PackedLength(std::size_t sourceLength);

// Whole messages on MIDI channel `channel` (0..15); nullopt when the input cannot be sent.
namespace sysex {
// Parameter change; values the two data bytes cannot carry are refused, never wrapped.
std::optional<Bytes> ParamChangeMessage(int channel, int parameter, int value, int userBankMarker);
Bytes ModeChangeMessage(int channel, uint8_t mode);
// Dump of image bytes first..last (1-based, inclusive) packed 7-in-8 after the header of function.
std::optional<Bytes> DumpMessage(int channel, std::string_view image, long first, long last, uint8_t function);
// Bank select and program change selecting program `index` of a program window (its channel).
std::optional<Bytes> ProgramSelectMessage(std::string_view window, int index);
// The style area of an arrangement window (table and the four styles), packed.
std::optional<Bytes> StyleDumpMessage(int channel, std::string_view arrWindow);
} // namespace sysex

} // namespace kelvora
