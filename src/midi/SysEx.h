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
    std::function<void(const std::string&)> note;         // a line of text in the monitor; may be empty
};

// What a message records about the instrument once it has left the driver: started runs
// when the message is queued (the instrument's old content is being overwritten), done
// once its last byte left; neither runs when the message was not queued.
struct SendCommit {
    std::string tag;                 // names the record in the ledger ("style:NAME")
    std::function<void()> started;
    std::function<void()> done;
};

// Builders: fill midi.SysExBuffer and return 0, or kSysExRefused (buffer cleared).
int BuildParamChange(MidiState& midi, int parameter, int value, int userBankMarker);
int BuildModeChange(MidiState& midi, uint8_t mode);
int BuildDump(MidiState& midi, std::string_view image, long first, long last, uint8_t function);
int BuildProgramSelect(MidiState& midi, std::string_view window, int index);
int StyDump(MidiState& midi, std::string_view arrWindow);
// Bytes of the style dump of an arrangement window (0 when it cannot be built).
std::size_t StyDumpSize(const MidiState& midi, std::string_view arrWindow);

// Sends SysExBuffer when SysExEnabled and MidiOutOpen; returns the driver result (0 also
// when skipped). A failure shows "... (Cod Err: kRR)" and clears SysExEnabled. A message
// longer than the open output carries whole is refused (SysExRefuseLonger) and MidiTooLong
// returned; sending stays enabled.
int SysExSend(SysExLink& link);
// Refuses a transfer whose longest message has `longest` bytes when the open output cannot
// carry it whole: the notice names the port to choose, the monitor traces the refusal.
// Returns MidiTooLong then, else 0. Multi-message transfers ask before their first message.
int SysExRefuseLonger(SysExLink& link, std::size_t longest);
// Records commit in the ledger when the last SysExSend queued its message.
void SysExExpect(SysExLink& link, const SendCommit& commit);

int SysExParamChange(SysExLink& link, int parameter, int value, int userBankMarker);
int ProgramSelect(SysExLink& link, std::string_view window, int index);
int SysExDump(SysExLink& link, std::string_view image, long first, long last, uint8_t function);
// A dump of one record is recorded as the arrangement the instrument holds once it has
// left; a dump of several records leaves the instrument holding none the program knows.
int ArrDump(SysExLink& link, std::string_view image, long first, long last);
// The record the instrument holds, or will hold once the dumps queued have left (the
// newest arrangement dump still leaving, else ArrangementHeld); empty when none.
std::string ArrangementOnInstrument(const MidiState& midi);
int PcgDump(SysExLink& link, std::string_view programWindow, int firstProgram, int count);
// styles is recorded once the style dump has left (not when it was skipped or refused).
int StyTransmit(SysExLink& link, std::string_view arrWindow, const SendCommit& styles = {});
int SysExGlobalDump(SysExLink& link, std::string_view block28);
int ModeArrPlay(SysExLink& link);
int ModeSongPlay(SysExLink& link);
int ModeGlobal(SysExLink& link);

std::string ModeText(int mode);
void ModeShow(SysExLink& link);

// Whole messages: one arrangement record, all 64 records (header, packed data, F7).
inline constexpr std::size_t kArrRecordDumpBytes = 156;
inline constexpr std::size_t kArrBlockDumpBytes = 9588;

// The 1-based dump range of arrangement record k (0..63).
inline constexpr long ArrRecordFirst(int k) { return sysex::kArrDumpFirst + sysex::kArrRecordSize * k; }
inline constexpr long ArrRecordLast(int k) { return ArrRecordFirst(k) + sysex::kArrRecordSize - 1; }

} // namespace kelvora
