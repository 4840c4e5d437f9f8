// System-exclusive messages to the instrument from the run's MIDI state: the builders on the
// state's channel (each overwrites MidiState::SysExBuffer) and the senders, which hand the
// buffer to the MIDI output as one long message.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Bytes.h"
#include "formats/SysExMessages.h"

namespace kelvora {

class MidiDriver;
class Notices;
struct MidiState;

namespace sysex {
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
