#include "midi/SyxDumps.h"

#include <algorithm>

#include "formats/ArrImage.h"
#include "formats/ArrFile.h"
#include "formats/PcgFile.h"
#include "formats/StyFile.h"
#include "midi/SysEx.h"

namespace kelvora {

using namespace sysex;

namespace {

constexpr std::size_t kGroup = 7;                // source bytes per flag byte
constexpr uint8_t kDataMask = 0x7F;
constexpr std::size_t kDumpHeader = 5;           // F0 42 3n model function
constexpr std::size_t kModeMessageSize = 7;      // F0 42 3n 39 4E mm F7
constexpr std::size_t kModeByte = 5;
constexpr uint8_t kChannelMask = 0xF0;
constexpr uint8_t kStatusMask = 0xF0;
constexpr int kMaxRecords = arrimage::kArrangements;
constexpr std::size_t kArrRecord = arrimage::kRecordSize;
constexpr std::size_t kPcgRecord = pcgfile::kRecordSize;
constexpr std::size_t kStyleHeader = 32;         // magic, carried bytes, file type
// The largest style file a window holds and the reader reads back whole.
constexpr std::size_t kStyleFileMax = std::min(styfile::kImageMax, arrimage::kStyFileArea);

// Length of a style file whose data is length bytes: header, data, 16-byte padding.
std::size_t styleFileLength(std::size_t length)
{
    return styfile::kData + (length + styfile::kRecord - 1) / styfile::kRecord * styfile::kRecord;
}

bool isSysExData(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) <= kDataMask; });
}

// A dump or mode change message F0 42 3n ..., with the function byte; the message is whole.
bool kelvoraHeader(std::string_view m, uint8_t model)
{
    return m.size() > kDumpHeader && byteAt(m, 1) == kKorg && (byteAt(m, 2) & kChannelMask) == kChannelBase
        && byteAt(m, 3) == model;
}

bool isModeChange(std::string_view m)
{
    if (m.size() != kModeMessageSize || !kelvoraHeader(m, kModelMode) || byteAt(m, 4) != kFuncMode)
        return false;
    const uint8_t mode = byteAt(m, kModeByte);
    return mode == kModeArrPlay || mode == kModeSongPlay || mode == kModeGlobal;
}

// Appends the whole records of data to out; false when data is not whole records or too many.
bool takeRecords(std::string_view data, std::size_t size, std::vector<Bytes>& out)
{
    if (data.empty() || data.size() % size != 0 || out.size() + data.size() / size > std::size_t(kMaxRecords))
        return false;
    for (std::size_t pos = 0; pos < data.size(); pos += size)
        out.emplace_back(data.substr(pos, size));
    return true;
}

bool takeStyles(std::string_view data, Bytes& out)
{
    if (!out.empty() || data.size() < kStyleTableSize)
        return false;
    const std::size_t total = kStyleTableSize + StyleDataLength(data, 0);
    if (total != data.size() || styleFileLength(StyleDataLength(data, 0)) > kStyleFileMax)
        return false;
    out = Bytes(data);
    return true;
}

bool takeDump(std::string_view m, SyxDumps& dumps)
{
    if (!kelvoraHeader(m, kModelDump))
        return false;
    const std::optional<Bytes> data = Unpack7in8(m.substr(kDumpHeader, m.size() - kDumpHeader - 1));
    if (!data)
        return false;
    switch (byteAt(m, 4)) {
    case kFuncArrDump: return takeRecords(*data, kArrRecord, dumps.arrangements);
    case kFuncPcgDump: return takeRecords(*data, kPcgRecord, dumps.programs);
    case kFuncStyDump: return takeStyles(*data, dumps.styles);
    default: return false;
    }
}

// The channel messages a program dump is followed by: bank select MSB / LSB, program change.
// Returns the message length, 0 when the bytes at pos are not one of them.
std::size_t selectionLength(std::string_view bytes, std::size_t pos)
{
    const uint8_t status = byteAt(bytes, pos) & kStatusMask;
    const std::size_t length = status == kControlChange ? 3 : status == kProgramChange ? 2 : 0;
    if (length == 0 || pos + length > bytes.size() || !isSysExData(bytes.substr(pos + 1, length - 1)))
        return 0;
    if (status == kControlChange && byteAt(bytes, pos + 1) != kBankMsb && byteAt(bytes, pos + 1) != kBankLsb)
        return 0;
    return length;
}

Bytes styleName(std::string_view styles, std::size_t start, std::size_t length)
{
    if (length < styfile::kNameSize)
        return Bytes(styfile::kNameSize, ' ');
    return Bytes(styles.substr(kStyleTableSize + start, styfile::kNameSize));
}

} // namespace

std::optional<Bytes> Unpack7in8(std::string_view packed)
{
    if (!isSysExData(packed) || packed.size() % (kGroup + 1) == 1)
        return std::nullopt;
    Bytes out;
    out.reserve(packed.size());
    for (std::size_t pos = 0; pos < packed.size(); pos += kGroup + 1) {
        const uint8_t flags = byteAt(packed, pos);
        const std::size_t count = std::min(kGroup, packed.size() - pos - 1);
        if (flags >> count != 0)
            return std::nullopt;
        for (std::size_t j = 0; j < count; ++j)
            out.push_back(char(byteAt(packed, pos + 1 + j) | (((flags >> j) & 1) << 7)));
    }
    return out;
}

std::optional<SyxDumps> ReadSyxDumps(std::string_view bytes)
{
    SyxDumps dumps;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (byteAt(bytes, pos) == kStart) {
            const std::size_t end = bytes.find(char(kEnd), pos + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            const std::string_view m = bytes.substr(pos, end - pos + 1);
            if (!isSysExData(m.substr(1, m.size() - 2)) || !(isModeChange(m) || takeDump(m, dumps)))
                return std::nullopt;
            pos = end + 1;
            continue;
        }
        const std::size_t length = selectionLength(bytes, pos);
        if (length == 0)
            return std::nullopt;
        pos += length;
    }
    if (dumps.arrangements.empty() && dumps.styles.empty() && dumps.programs.empty())
        return std::nullopt;
    return dumps;
}

Bytes ArrFileFromDumps(Bytes arr, const std::vector<Bytes>& records)
{
    arr.resize(arrfile::kSize, '\0');
    for (std::size_t k = 0; k < records.size() && k < std::size_t(kMaxRecords); ++k) {
        putBytes(arr, arrfile::kRecords + kArrRecord * k, padded(records[k], kArrRecord, '\0'));
        putBytes(arr, arrfile::kNameTable + arrfile::kNameSize * k, records[k].substr(0, arrfile::kNameSize));
    }
    return arr;
}

Bytes StyFileFromDump(std::string_view styTemplate, std::string_view styles)
{
    Bytes out = padded(styTemplate.substr(0, kStyleHeader), kStyleHeader, '\0');
    std::size_t start = 0;
    for (std::size_t e = 0; e < styfile::kStyles; ++e) {
        const std::size_t length = u16le(styles, kStyleEntrySize * e + kStyleEntryLength);
        out += styleName(styles, start, length);
        start += length;
    }
    out += styles;
    // Written files end on a whole 16-byte record after the header, and hold one at least.
    out.resize(std::max(styleFileLength(out.size() - styfile::kData), styfile::kData + styfile::kRecord), '\0');
    // The first name is the start of the data, as readers require, also when the first
    // style is shorter than a name (its name then runs into the next style or the padding).
    putBytes(out, styfile::kNames, bytesAt(out, styfile::kData, styfile::kNameSize));
    return out;
}

Bytes PcgFileFromDumps(Bytes pcg, const std::vector<Bytes>& records)
{
    pcg.resize(pcgfile::kSize, '\0');
    bool reference = false;
    for (std::size_t k = 0; k < records.size() && k < std::size_t(kMaxRecords); ++k) {
        const Bytes& r = records[k];
        putBytes(pcg, pcgfile::kRecords + kPcgRecord * k, padded(r, kPcgRecord, '\0'));
        const bool isReference = byteAt(r, 0) == kReferenceRecord;
        reference = reference || isReference;
        if (!isReference)
            putBytes(pcg, pcgfile::kNames + pcgfile::kNameSize * k, r.substr(0, pcgfile::kNameSize));
    }
    putBytes(pcg, 0, reference ? pcgfile::kMagicPcc : pcgfile::kMagicPcg);
    return pcg;
}

} // namespace kelvora
