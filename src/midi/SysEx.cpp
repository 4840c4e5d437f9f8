/*
 * Builds system-exclusive messages into MidiState::SysExBuffer and sends them to the instrument
 * through the link's driver. Each Build function stores the message its formatter returns, or
 * clears the buffer and returns kSysExRefused when the formatter returns nothing. The senders then
 * call SysExSend, which checks the enabled and open flags, the output's size limit and the driver
 * result; on success it sets LastSendQueued and counts the bytes in the ledger. SysExExpect must
 * follow that send, because it records a commit only when the send queued. Mode changes set
 * InstrumentMode at once, and set ConfirmedMode only through the ledger's done callback.
 */
#include "midi/SysEx.h"

#include <optional>

#include "base/CatalogueIds.h"
#include "base/Notices.h"
#include "formats/PcgImage.h"
#include "midi/DeviceLayer.h"
#include "midi/MidiDriver.h"
#include "midi/MidiState.h"

namespace kelvora {

using namespace sysex;

namespace {


// Clearing the buffer makes a later SysExSend skip the send, because an empty buffer returns 0
// before the driver is reached.
int refuse(MidiState& midi)
{
    midi.SysExBuffer.clear();
    return kSysExRefused;
}

void trace(SysExLink& link, const Bytes& message)
{
    if (link.trace)
        link.trace(message);
}

// Pads to at least two digits, so 5 becomes "05"; a result of 100 or more keeps all its digits.
std::string twoDigits(int r)
{
    std::string s = std::to_string(r);
    return s.size() < 2 ? "0" + s : s;
}

void showTooLong(SysExLink& link, const OutputLimit& limit, std::size_t bytes)
{
    const std::string text = TooLongText(link.notices, limit, bytes);
    if (link.note)
        link.note(text);
    link.notices.ShowNotice(Notice::Bare, kNoticeTitle, text);
}

void reportFailure(SysExLink& link, int point, int result)
{
    // The code is the failure point followed by the two-digit result, so point 2 with result 7
    // reads "(Cod Err: 207)".
    std::string text = link.notices.text(TextId::DeviceAccess) + " (Cod Err:" + " " + std::to_string(point)
        + twoDigits(result) + ")";
    link.notices.ShowNotice(Notice::Bare, kNoticeTitle, text);
    // While SysExEnabled is false, every later SysExSend returns 0 without sending.
    link.midi.SysExEnabled = false;
}

uint32_t packShort(uint8_t status, uint8_t d1, uint8_t d2 = 0)
{
    // The status goes in the low byte, d1 in bits 8 to 15 and d2 in bits 16 to 23, which is the
    // layout sendShort takes.
    return uint32_t(status) | (uint32_t(d1) << 8) | (uint32_t(d2) << 16);
}

int sendMode(SysExLink& link, uint8_t mode, int newMode)
{
    BuildModeChange(link.midi, mode);
    const int r = SysExSend(link);
    // The new mode is adopted only when the message was queued; after a skipped or failed send,
    // InstrumentMode keeps its old value.
    if (r == 0 && link.midi.SysExEnabled && link.midi.LastSendQueued) {
        // The program works in the new mode at once; the label shows it once the change has left.
        link.midi.InstrumentMode = newMode;
        // The callback captures a pointer to the state and a copy of showMode rather than the
        // link, so the link itself need not exist when the ledger runs it.
        MidiState* midi = &link.midi;
        SysExExpect(link, SendCommit{"mode", {}, [midi, show = link.showMode, newMode] {
                                         midi->ConfirmedMode = newMode;
                                         if (show)
                                             show(ModeText(newMode));
                                     }});
    }
    return r;
}

} // namespace

namespace {

// An empty optional means the formatter refused its input, and the buffer is cleared rather than
// keeping the previous message.
int store(MidiState& midi, std::optional<Bytes> message)
{
    if (!message)
        return refuse(midi);
    midi.SysExBuffer = std::move(*message);
    return 0;
}

} // namespace

int BuildParamChange(MidiState& midi, int parameter, int value, int userBankMarker)
{
    return store(midi, ParamChangeMessage(midi.MidiChannel, parameter, value, userBankMarker));
}

int BuildModeChange(MidiState& midi, uint8_t mode) { return store(midi, ModeChangeMessage(midi.MidiChannel, mode)); }

int BuildDump(MidiState& midi, std::string_view image, long first, long last, uint8_t function)
{
    return store(midi, DumpMessage(midi.MidiChannel, image, first, last, function));
}

int BuildProgramSelect(MidiState& midi, std::string_view w, int index) { return store(midi, ProgramSelectMessage(w, index)); }

int StyDump(MidiState& midi, std::string_view w) { return store(midi, StyleDumpMessage(midi.MidiChannel, w)); }

// The message is built only to measure it, and SysExBuffer is left untouched.
std::size_t StyDumpSize(const MidiState& midi, std::string_view w)
{
    const auto message = StyleDumpMessage(midi.MidiChannel, w);
    return message ? message->size() : 0;
}

int SysExSend(SysExLink& link)
{
    MidiState& midi = link.midi;
    // LastSendQueued is reset first, so every early return leaves it false and a following
    // SysExExpect records nothing.
    midi.LastSendQueued = false;
    // An empty buffer is what a refused builder leaves: there is nothing to send.
    if (!midi.SysExEnabled || !midi.MidiOutOpen || midi.SysExBuffer.empty())
        return 0;
    if (!link.driver) {
        reportFailure(link, kFailPrepare, MidiNotOpen);
        return MidiNotOpen;
    }
    const std::size_t size = midi.SysExBuffer.size();
    // The length is checked before the driver sees the message; this refusal leaves SysExEnabled
    // set.
    if (SysExRefuseLonger(link, size) != 0)
        return MidiTooLong;
    int r = link.driver->sendLong(midi.SysExBuffer);
    if (r == MidiTooLong) {
        // The driver knows a limit the port list did not show.
        showTooLong(link, link.driver->outputLimit(midi.MidiOutDevice), size);
        return r;
    }
    if (r != 0) {
        reportFailure(link, kFailSend, r);
        return r;
    }
    midi.LastSendQueued = true;
    // From here the message counts as queued, and the final result is whatever CheckMidiStream
    // reports.
    midi.ledger.queued(size);
    if (const std::string part = ResendName(midi.SysExBuffer); !part.empty())
        NoteTransferPart(midi, part);
    return CheckMidiStream(midi, *link.driver, link.notices, link.note);
}

int SysExRefuseLonger(SysExLink& link, std::size_t longest)
{
    const MidiState& midi = link.midi;
    if (!link.driver || !midi.SysExEnabled || !midi.MidiOutOpen)
        return 0;
    const OutputLimit limit = link.driver->outputLimit(midi.MidiOutDevice);
    // A limit of 0 never refuses; with a limit of 256, a 9588-byte block dump is refused and shown
    // as a notice.
    if (limit.maxMessage == 0 || longest <= limit.maxMessage)
        return 0;
    showTooLong(link, limit, longest);
    return MidiTooLong;
}

void SysExExpect(SysExLink& link, const SendCommit& commit)
{
    MidiState& midi = link.midi;
    if (!midi.LastSendQueued)
        return;
    // started runs as soon as the queued message is confirmed, while done waits in the ledger
    // until the bytes have left; a missing driver settles with 0 pending bytes.
    if (commit.started)
        commit.started();
    if (commit.done)
        midi.ledger.expect(commit.tag, commit.done);
    midi.ledger.settle(link.driver ? link.driver->pendingBytes() : 0);
}

int SysExParamChange(SysExLink& link, int parameter, int value, int userBankMarker)
{
    if (BuildParamChange(link.midi, parameter, value, userBankMarker) != 0)
        return kSysExRefused;
    // An empty message is passed to the trace hook, which TraceMessage treats as clearing the
    // monitor text.
    trace(link, {});
    return SysExSend(link);
}

int ProgramSelect(SysExLink& link, std::string_view window, int index)
{
    if (BuildProgramSelect(link.midi, window, index) != 0)
        return kSysExRefused;
    return SysExSend(link);
}

int SysExDump(SysExLink& link, std::string_view image, long first, long last, uint8_t function)
{
    if (BuildDump(link.midi, image, first, last, function) != 0)
        return kSysExRefused;
    return SysExSend(link);
}

namespace {
constexpr std::string_view kArrangementTag = "arr:";
}

int ArrDump(SysExLink& link, std::string_view image, long first, long last)
{
    const int r = SysExDump(link, image, first, last, kFuncArrDump);
    if (r != 0)
        return r;
    // A record is kept only for a one-record dump: first is 1-based, so a range from 1 to
    // kArrRecordSize takes image bytes 0 to kArrRecordSize-1. A wider range gives an empty record.
    const std::string record =
        last - first + 1 == kArrRecordSize ? std::string(image.substr(std::size_t(first - 1), kArrRecordSize)) : std::string();
    MidiState& midi = link.midi;
    // The tag carries the record, so ArrangementOnInstrument can read it back while the dump is
    // still leaving. Both callbacks capture midi by reference.
    SysExExpect(link, SendCommit{std::string(kArrangementTag) + record, [&midi] { ++midi.ArrangementSerial; },
                                 [&midi, record] { midi.ArrangementHeld = record; }});
    return r;
}

std::string ArrangementOnInstrument(const MidiState& midi)
{
    if (const auto coming = midi.ledger.latest(kArrangementTag))
        return coming->substr(kArrangementTag.size());
    return midi.ArrangementHeld;
}

int PcgDump(SysExLink& link, std::string_view w, int f, int k)
{
    // f counts from 0, and k must be at least 1 with f+k no more than kPrograms.
    if (f < 0 || k < 1 || f + k > pcgimage::kPrograms) {
        refuse(link.midi);
        return kSysExRefused;
    }
    // The range is 1-based and inclusive: it starts on the byte after the offset of program f and
    // ends at the offset of program f+k.
    const long first = long(pcgimage::userRecordOffset(f)) + 1;
    const long last = long(pcgimage::userRecordOffset(f + k));
    trace(link, {});
    const int r = SysExDump(link, w, first, last, kFuncPcgDump);
    // Only a refused build stops here; after any send result the bank select and program change
    // still follow when sendShort is set.
    if (r == kSysExRefused)
        return r;
    if (link.sendShort) {
        // The channel is the low nibble of the window's channel byte, so 0x13 selects channel 3.
        const uint8_t c = byteAt(w, pcgimage::kChannel) & 0x0F;
        link.sendShort(packShort(uint8_t(kControlChange + c), kBankMsb, 0));
        link.sendShort(packShort(uint8_t(kControlChange + c), kBankLsb, kUserBankLsb));
        link.sendShort(packShort(uint8_t(kProgramChange + c), kUserProgramBase));
    }
    return r;
}

int StyTransmit(SysExLink& link, std::string_view w, const SendCommit& styles)
{
    link.notices.SetStatus(Status::ProcessingStyles);
    if (StyDump(link.midi, w) != 0)
        return kSysExRefused;
    link.notices.SetStatus(Status::LoadingStyles);
    const int r = SysExSend(link);
    if (r == 0)
        SysExExpect(link, styles);
    // The mode change is sent even when the style send failed, and the style send's error takes
    // precedence over the mode result.
    const int mode = ModeArrPlay(link);
    return r != 0 ? r : mode;
}

int SysExGlobalDump(SysExLink& link, std::string_view block)
{
    // Only a block of exactly kGlobalBlockSize bytes is sent, dumped whole as the range 1 to that
    // size.
    if (block.size() != kGlobalBlockSize) {
        refuse(link.midi);
        return kSysExRefused;
    }
    trace(link, {});
    return SysExDump(link, block, 1, long(kGlobalBlockSize), kFuncGlobalDump);
}

int ModeArrPlay(SysExLink& link)
{
    return sendMode(link, kModeArrPlay, 0);
}

int ModeSongPlay(SysExLink& link)
{
    return sendMode(link, kModeSongPlay, 1);
}

int ModeGlobal(SysExLink& link)
{
    // Unlike sendMode, both fields change whether or not the send succeeds or is skipped.
    link.midi.InstrumentMode = link.midi.ConfirmedMode = 2;   // shown before sending
    ModeShow(link);
    trace(link, {});
    BuildModeChange(link.midi, kModeGlobal);
    return SysExSend(link);
}

// The values 0, 1 and 2 are the ones sendMode and ModeGlobal store; any other value gives an empty
// label.
std::string ModeText(int mode)
{
    switch (mode) {
    case 0: return "Mode: ARR PLAY";
    case 1: return "Mode: SONG PLAY";
    case 2: return "Mode: GLOBAL";
    default: return {};
    }
}

void ModeShow(SysExLink& link)
{
    if (link.showMode)
        link.showMode(ModeText(link.midi.InstrumentMode));
}

} // namespace kelvora
