#include "midi/SysEx.h"

#include <algorithm>
#include <array>

#include "base/Notices.h"
#include "formats/ArrImage.h"
#include "midi/MidiDriver.h"
#include "midi/MidiState.h"
#include "formats/PcgImage.h"

namespace kelvora {

using namespace sysex;

namespace {

constexpr std::size_t kGroup = 7;
constexpr uint8_t kHighBit = 0x80;
constexpr uint8_t kDataMask = 0x7F;
constexpr int kErrorTextId = 89;   // "Error accessing MIDI output device"

constexpr std::array<uint8_t, kDrumTableSize> kDrumTable = {0, 16, 25, 32, 40, 64, 26, 48,
                                                            120, 121, 122, 123, 124, 125, 126, 127};

uint8_t channelByte(const MidiState& midi)
{
    return uint8_t(kChannelBase + (midi.MidiChannel & 0x0F));
}

Bytes header(const MidiState& midi, uint8_t model, uint8_t function)
{
    Bytes msg(5, '\0');
    setByte(msg, 0, kStart);
    setByte(msg, 1, kKorg);
    setByte(msg, 2, channelByte(midi));
    setByte(msg, 3, model);
    setByte(msg, 4, function);
    return msg;
}

void appendByte(Bytes& msg, uint8_t b)
{
    msg.push_back(static_cast<char>(b));
}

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

std::string twoDigits(int r)
{
    std::string s = std::to_string(r);
    return s.size() < 2 ? "0" + s : s;
}

void reportFailure(SysExLink& link, int point, int result)
{
    std::string text = link.notices.text(kErrorTextId) + " (Cod Err:" + " " + std::to_string(point)
        + twoDigits(result) + ")";
    link.notices.ShowNotice(Notice::Bare, kNoticeTitle, text);
    link.midi.SysExEnabled = false;
}

uint32_t packShort(uint8_t status, uint8_t d1, uint8_t d2 = 0)
{
    return uint32_t(status) | (uint32_t(d1) << 8) | (uint32_t(d2) << 16);
}

// Bank select LSB and program of a selection, or false when the window cannot select index.
bool selection(std::string_view w, int index, uint8_t& lsb, uint8_t& program)
{
    const int kind = byteAt(w, pcgimage::kKind);
    const bool bankIndex = index >= 0 && index < pcgimage::kPrograms;
    switch (kind) {
    case 5: lsb = 0; program = uint8_t(index); return bankIndex;
    case 6: lsb = 0; program = uint8_t(index + 64); return bankIndex;
    case 7: lsb = 1; program = uint8_t(index); return bankIndex;
    case 8: lsb = 3; program = uint8_t(index); return bankIndex;
    case 9: lsb = 3; program = uint8_t(index + 64); return bankIndex;
    case pcgimage::kDrum:
    case pcgimage::kPerc:
        if (index < 0 || index >= kDrumTableSize)
            return false;
        lsb = 2;
        program = kDrumTable[std::size_t(index)];
        return true;
    case pcgimage::kUserFile:
    case pcgimage::kNewFile: {
        if (!bankIndex)
            return false;
        const std::size_t rec = pcgimage::userRecordOffset(index);
        if (byteAt(w, rec) == kReferenceRecord) {
            lsb = byteAt(w, rec + 1);
            program = byteAt(w, rec + 2);
        } else {
            lsb = kUserBankLsb;
            program = uint8_t(index + kUserProgramBase);
        }
        // A reference beyond 7 bits cannot be carried by the channel messages.
        return lsb <= kDataMask && program <= kDataMask;
    }
    default:
        return false;
    }
}

int sendMode(SysExLink& link, uint8_t mode, int newMode)
{
    BuildModeChange(link.midi, mode);
    const int r = SysExSend(link);
    if (r == 0 && link.midi.SysExEnabled) {
        link.midi.InstrumentMode = newMode;
        ModeShow(link);
    }
    return r;
}

} // namespace

std::size_t PackedLength(std::size_t n)
{
    return n + (n + kGroup - 1) / kGroup;
}

Bytes Pack7in8(std::string_view source)
{
    Bytes out;
    out.reserve(PackedLength(source.size()));
    for (std::size_t g = 0; g < source.size(); g += kGroup) {
        const std::size_t count = std::min(kGroup, source.size() - g);
        uint8_t flags = 0;
        for (std::size_t j = 0; j < count; ++j)
            if (byteAt(source, g + j) & kHighBit)
                flags |= uint8_t(1u << j);
        appendByte(out, flags);
        for (std::size_t j = 0; j < count; ++j)
            appendByte(out, byteAt(source, g + j) & kDataMask);
    }
    return out;
}

uint8_t DrumProgram(int index)
{
    return index >= 0 && index < kDrumTableSize ? kDrumTable[std::size_t(index)] : 0;
}

int BuildParamChange(MidiState& midi, int parameter, int value, int userBankMarker)
{
    // Values the two data bytes cannot carry are refused rather than wrapped.
    if (value < kParamValueMin || value > kParamValueMax || parameter < 0 || parameter > kParamNumberMax)
        return refuse(midi);
    Bytes msg = header(midi, kModelDump, kFuncParam);
    appendByte(msg, uint8_t(parameter));
    appendByte(msg, uint8_t(value & kDataMask));
    appendByte(msg, userBankMarker == 1 ? kDataMask : uint8_t(value / 128));
    appendByte(msg, kEnd);
    midi.SysExBuffer = std::move(msg);
    return 0;
}

int BuildModeChange(MidiState& midi, uint8_t mode)
{
    Bytes msg = header(midi, kModelMode, kFuncMode);
    appendByte(msg, mode);
    appendByte(msg, kEnd);
    midi.SysExBuffer = std::move(msg);
    return 0;
}

int BuildDump(MidiState& midi, std::string_view image, long first, long last, uint8_t function)
{
    // 1-based inclusive positions; a range outside the image is refused.
    if (first < 1 || last < first || std::size_t(last) > image.size())
        return refuse(midi);
    Bytes msg = header(midi, kModelDump, function);
    msg += Pack7in8(image.substr(std::size_t(first - 1), std::size_t(last - first + 1)));
    appendByte(msg, kEnd);
    midi.SysExBuffer = std::move(msg);
    return 0;
}

int BuildProgramSelect(MidiState& midi, std::string_view w, int index)
{
    uint8_t lsb = 0, program = 0;
    if (!selection(w, index, lsb, program))
        return refuse(midi);
    const uint8_t c = byteAt(w, pcgimage::kChannel) & 0x0F;
    Bytes msg;
    for (uint8_t b : {uint8_t(kControlChange + c), kBankMsb, uint8_t(0), uint8_t(kControlChange + c), kBankLsb, lsb,
                      uint8_t(kProgramChange + c), program})
        appendByte(msg, b);
    midi.SysExBuffer = std::move(msg);
    return 0;
}

int StyDump(MidiState& midi, std::string_view w)
{
    std::size_t total = kStyleTableSize;
    for (std::size_t e = 0; e < 4; ++e)
        total += u16le(w, arrimage::kStyleTable + kStyleEntrySize * e + kStyleEntryLength);
    // A table whose lengths reach past the image is refused, never read beyond the end.
    if (arrimage::kStyleTable + total > w.size())
        return refuse(midi);
    Bytes packed = Pack7in8(w.substr(arrimage::kStyleTable, total));
    if (packed.size() > kStyleDumpMaxPacked)
        packed.resize(kStyleDumpMaxPacked);
    Bytes msg = header(midi, kModelDump, kFuncStyDump);
    msg += packed;
    appendByte(msg, kEnd);
    midi.SysExBuffer = std::move(msg);
    return 0;
}

int SysExSend(SysExLink& link)
{
    MidiState& midi = link.midi;
    // An empty buffer is what a refused builder leaves: there is nothing to send.
    if (!midi.SysExEnabled || !midi.MidiOutOpen || midi.SysExBuffer.empty())
        return 0;
    if (!link.driver) {
        reportFailure(link, kFailPrepare, MidiNotOpen);
        return MidiNotOpen;
    }
    int r = link.driver->sendLong(midi.SysExBuffer);
    if (r != 0) {
        reportFailure(link, kFailSend, r);
        return r;
    }
    r = link.driver->takeStreamError();
    if (r != 0)
        reportFailure(link, kFailRelease, r);
    return r;
}

int SysExCheckStream(SysExLink& link)
{
    if (!link.driver || !link.midi.SysExEnabled || !link.midi.MidiOutOpen)
        return 0;
    const int r = link.driver->takeStreamError();
    if (r != 0)
        reportFailure(link, kFailRelease, r);
    return r;
}

int SysExParamChange(SysExLink& link, int parameter, int value, int userBankMarker)
{
    if (BuildParamChange(link.midi, parameter, value, userBankMarker) != 0)
        return kSysExRefused;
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

int ArrDump(SysExLink& link, std::string_view image, long first, long last)
{
    return SysExDump(link, image, first, last, kFuncArrDump);
}

int PcgDump(SysExLink& link, std::string_view w, int f, int k)
{
    if (f < 0 || k < 1 || f + k > pcgimage::kPrograms) {
        refuse(link.midi);
        return kSysExRefused;
    }
    const long first = long(pcgimage::userRecordOffset(f)) + 1;
    const long last = long(pcgimage::userRecordOffset(f + k));
    trace(link, {});
    const int r = SysExDump(link, w, first, last, kFuncPcgDump);
    if (r == kSysExRefused)
        return r;
    if (link.sendShort) {
        const uint8_t c = byteAt(w, pcgimage::kChannel) & 0x0F;
        link.sendShort(packShort(uint8_t(kControlChange + c), kBankMsb, 0));
        link.sendShort(packShort(uint8_t(kControlChange + c), kBankLsb, kUserBankLsb));
        link.sendShort(packShort(uint8_t(kProgramChange + c), kUserProgramBase));
    }
    return r;
}

int StyTransmit(SysExLink& link, std::string_view w)
{
    link.notices.SetStatus(Status::ProcessingStyles);
    if (StyDump(link.midi, w) != 0)
        return kSysExRefused;
    link.notices.SetStatus(Status::LoadingStyles);
    const int r = SysExSend(link);
    const int mode = ModeArrPlay(link);
    return r != 0 ? r : mode;
}

int SysExGlobalDump(SysExLink& link, std::string_view block)
{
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
    link.midi.InstrumentMode = 2;
    ModeShow(link);
    trace(link, {});
    BuildModeChange(link.midi, kModeGlobal);
    return SysExSend(link);
}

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
