/*
 * Builds the MIDI messages sent to the instrument. Every system exclusive message starts with the
 * five-byte header from header(), carries a payload and ends with kEnd. Image ranges and style
 * data are sent through Pack7in8, so every payload byte keeps its high bit clear.
 * ProgramSelectMessage relies on selection() to turn a window kind and index into a bank select
 * LSB and a program number, and returns three channel messages.
 */
#include "formats/SysExMessages.h"

#include <algorithm>
#include <array>

#include "base/WindowKind.h"
#include "formats/ArrImage.h"
#include "formats/PcgImage.h"

namespace kelvora {

namespace {

using namespace sysex;

// Seven source bytes share one flag byte in the packed form.
constexpr std::size_t kGroup = 7;
constexpr uint8_t kHighBit = 0x80;
constexpr uint8_t kDataMask = 0x7F;
// Program numbers sent for drum and percussion selections, indexed by the selection index.
constexpr std::array<uint8_t, kDrumTableSize> kDrumTable = {0, 16, 25, 32, 40, 64, 26, 48,
                                                            120, 121, 122, 123, 124, 125, 126, 127};

// Only the low four bits of the channel count, so channel 17 gives the same byte as channel 1.
uint8_t channelByte(int channel) { return uint8_t(kChannelBase + (channel & 0x0F)); }

// Start byte, Korg id, channel byte, model and function; callers append the payload and kEnd.
Bytes header(int channel, uint8_t model, uint8_t function)
{
    Bytes msg(5, '\0');
    setByte(msg, 0, kStart);
    setByte(msg, 1, kKorg);
    setByte(msg, 2, channelByte(channel));
    setByte(msg, 3, model);
    setByte(msg, 4, function);
    return msg;
}

void appendByte(Bytes& msg, uint8_t b)
{
    msg.push_back(static_cast<char>(b));
}

// Bank select LSB and program of a selection, or false when the window cannot select index.
bool selection(std::string_view w, int index, uint8_t& lsb, uint8_t& program)
{
    // Banks B and E use the same LSB as A and D but add 64 to the index; user and new banks read a
    // per-index record.
    const int kind = byteAt(w, pcgimage::kKind);
    const bool bankIndex = index >= 0 && index < pcgimage::kPrograms;
    switch (kind) {
    case KindPcgA: lsb = 0; program = uint8_t(index); return bankIndex;
    case KindPcgB: lsb = 0; program = uint8_t(index + 64); return bankIndex;
    case KindPcgC: lsb = 1; program = uint8_t(index); return bankIndex;
    case KindPcgD: lsb = 3; program = uint8_t(index); return bankIndex;
    case KindPcgE: lsb = 3; program = uint8_t(index + 64); return bankIndex;
    case KindDrum:
    case KindPerc:
        if (index < 0 || index >= kDrumTableSize)
            return false;
        lsb = 2;
        program = kDrumTable[std::size_t(index)];
        return true;
    case KindPcgUser:
    case KindPcgNew: {
        if (!bankIndex)
            return false;
        const std::size_t rec = pcgimage::userRecordOffset(index);
        // A reference record names the LSB and program in its next two bytes; otherwise the user
        // bank defaults apply.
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

} // namespace

std::size_t PackedLength(std::size_t n)
{
    // One flag byte per started group of seven, e.g. 10 bytes pack to 12 and 7 to 8.
    return n + (n + kGroup - 1) / kGroup;
}

Bytes Pack7in8(std::string_view source)
{
    Bytes out;
    out.reserve(PackedLength(source.size()));
    for (std::size_t g = 0; g < source.size(); g += kGroup) {
        const std::size_t count = std::min(kGroup, source.size() - g);
        // Bit j of flags holds the high bit of byte j of the group, e.g. 0x81, 0x02 become 0x01,
        // 0x01, 0x02.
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

namespace sysex {

std::optional<Bytes> ParamChangeMessage(int channel, int parameter, int value, int userBankMarker)
{
    // Values the two data bytes cannot carry are refused rather than wrapped.
    if (value < kParamValueMin || value > kParamValueMax || parameter < 0 || parameter > kParamNumberMax)
        return std::nullopt;
    Bytes msg = header(channel, kModelDump, kFuncParam);
    appendByte(msg, uint8_t(parameter));
    // The low 7 bits, then the rest, e.g. value 300 gives 44 and 2; user bank marker 1 sends 0x7F
    // as the second byte.
    appendByte(msg, uint8_t(value & kDataMask));
    appendByte(msg, userBankMarker == 1 ? kDataMask : uint8_t(value / 128));
    appendByte(msg, kEnd);
    return msg;
}

Bytes ModeChangeMessage(int channel, uint8_t mode)
{
    Bytes msg = header(channel, kModelMode, kFuncMode);
    appendByte(msg, mode);
    appendByte(msg, kEnd);
    return msg;
}

std::optional<Bytes> DumpMessage(int channel, std::string_view image, long first, long last, uint8_t function)
{
    // 1-based inclusive positions; a range outside the image is refused.
    if (first < 1 || last < first || std::size_t(last) > image.size())
        return std::nullopt;
    Bytes msg = header(channel, kModelDump, function);
    // Converts to a 0-based start and a length, e.g. first 1 and last 10 take bytes 0..9.
    msg += Pack7in8(image.substr(std::size_t(first - 1), std::size_t(last - first + 1)));
    appendByte(msg, kEnd);
    return msg;
}

std::optional<Bytes> ProgramSelectMessage(std::string_view w, int index)
{
    uint8_t lsb = 0, program = 0;
    if (!selection(w, index, lsb, program))
        return std::nullopt;
    // The channel comes from the window image, not from a parameter.
    const uint8_t c = byteAt(w, pcgimage::kChannel) & 0x0F;
    Bytes msg;
    // Control change bank MSB 0, control change bank LSB, then program change, all on the window's
    // channel.
    for (uint8_t b : {uint8_t(kControlChange + c), kBankMsb, uint8_t(0), uint8_t(kControlChange + c), kBankLsb, lsb,
                      uint8_t(kProgramChange + c), program})
        appendByte(msg, b);
    return msg;
}

std::optional<Bytes> StyleDumpMessage(int channel, std::string_view w)
{
    // The table is sent together with the four data blocks that its length fields describe.
    std::size_t total = kStyleTableSize;
    for (std::size_t e = 0; e < 4; ++e)
        total += u16le(w, arrimage::kStyleTable + kStyleEntrySize * e + kStyleEntryLength);
    // A table whose lengths reach past the image is refused, never read beyond the end.
    if (arrimage::kStyleTable + total > w.size())
        return std::nullopt;
    Bytes packed = Pack7in8(w.substr(arrimage::kStyleTable, total));
    // Packed data longer than kStyleDumpMaxPacked is cut to that length before the end byte is
    // added.
    if (packed.size() > kStyleDumpMaxPacked)
        packed.resize(kStyleDumpMaxPacked);
    Bytes msg = header(channel, kModelDump, kFuncStyDump);
    msg += packed;
    appendByte(msg, kEnd);
    return msg;
}

} // namespace sysex

} // namespace kelvora
