// System-exclusive messages to the instrument: 7-in-8 packing, the message builders
// and the sender. Every builder overwrites MidiState::SysExBuffer; the senders hand it
// to the MIDI output as one long message.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Bytes.h"

namespace kelvora {

class MidiDriver;
class Notices;
struct MidiState;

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

// SysExSend failure points, shown as the first digit of the error code.
inline constexpr int kFailPrepare = 1;  // no driver behind an open output
inline constexpr int kFailSend = 2;     // the driver refused the message
inline constexpr int kFailRelease = 3;  // the driver reported a streaming error
} // namespace sysex

// Result of a builder that refuses its input (nothing built, nothing sent).
// Distinct from every driver result code.
inline constexpr int kSysExRefused = -1;

// What the senders use: the MIDI state, the output, the notices, and the hooks of the
// windows (monitor trace, short messages of the device layer, mode label).
struct SysExLink {
    MidiState& midi;
    MidiDriver* driver;
    Notices& notices;
    std::function<void(const Bytes&)> trace;              // TraceMessage; may be empty
    std::function<void(uint32_t)> sendShort;              // SendShortMsg (packed status | d1<<8 | d2<<16)
    std::function<void(const std::string&)> showMode;     // main window mode label
};

// 7-in-8 packing: N bytes become N + ceil(N / 7).
Bytes Pack7in8(std::string_view source);
std::size_t PackedLength(std::size_t sourceLength);

// The drum-kit program numbers selected by the drum and percussion windows.
uint8_t DrumProgram(int index);

// Builders: fill midi.SysExBuffer and return 0, or kSysExRefused (buffer cleared).
int BuildParamChange(MidiState& midi, int parameter, int value, int userBankMarker);
int BuildModeChange(MidiState& midi, uint8_t mode);
int BuildDump(MidiState& midi, std::string_view image, long first, long last, uint8_t function);
int BuildProgramSelect(MidiState& midi, std::string_view window, int index);
int StyDump(MidiState& midi, std::string_view arrWindow);

// Sends SysExBuffer when SysExEnabled and MidiOutOpen; returns the driver result (0 also
// when skipped). A failure shows "... (Cod Err: kRR)" and clears SysExEnabled.
int SysExSend(SysExLink& link);
// Reports an error the driver met while streaming earlier messages, as a failed send.
int SysExCheckStream(SysExLink& link);

int SysExParamChange(SysExLink& link, int parameter, int value, int userBankMarker);
int ProgramSelect(SysExLink& link, std::string_view window, int index);
int SysExDump(SysExLink& link, std::string_view image, long first, long last, uint8_t function);
int ArrDump(SysExLink& link, std::string_view image, long first, long last);
int PcgDump(SysExLink& link, std::string_view programWindow, int firstProgram, int count);
int StyTransmit(SysExLink& link, std::string_view arrWindow);
int SysExGlobalDump(SysExLink& link, std::string_view block28);
int ModeArrPlay(SysExLink& link);
int ModeSongPlay(SysExLink& link);
int ModeGlobal(SysExLink& link);

std::string ModeText(int mode);
void ModeShow(SysExLink& link);

// The 1-based dump range of arrangement record k (0..63).
inline constexpr long ArrRecordFirst(int k) { return sysex::kArrDumpFirst + sysex::kArrRecordSize * k; }
inline constexpr long ArrRecordLast(int k) { return ArrRecordFirst(k) + sysex::kArrRecordSize - 1; }

} // namespace kelvora
