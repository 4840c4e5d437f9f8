/*
 * Turns the input's raw events into whole messages byte by byte, passing over real-time bytes,
 * writing running status out and collecting SysEx up to a cap. An Assembly carries the unfinished
 * message, running status and stray count from one call to the next, and FinishAssembly flushes
 * and resets it. The rest reads the header bytes of a finished message to give its kind and
 * English description, and builds the universal identity request and decodes its reply.
 */
#include "midi/Received.h"

#include "base/Bytes.h"
#include "formats/SysExMessages.h"
#include "midi/MidiBytes.h"
#include "midi/SyxFile.h"

namespace kelvora {

namespace {

constexpr std::uint8_t kFirstRealTime = 0xF8;

// Universal non-real-time general information (7E <device> 06 ...).
constexpr std::uint8_t kUniversalNonRealTime = 0x7E;
constexpr std::uint8_t kAllDevices = 0x7F;
constexpr std::uint8_t kGeneralInformation = 0x06;
constexpr std::uint8_t kIdentityRequestId = 0x01;
constexpr std::uint8_t kIdentityReplyId = 0x02;
constexpr std::size_t kIdentityManufacturer = 5;   // offset of the manufacturer id in a reply
constexpr std::size_t kIdentityTail = 2 + 2 + 4;   // family, member, version
constexpr std::uint8_t kExtendedManufacturer = 0x00;

// Offsets of a KORG message.
constexpr std::size_t kKorgChannel = 2;
constexpr std::size_t kKorgModel = 3;
constexpr std::size_t kKorgFunction = 4;

// The manufacturer id at pos (one byte, or three after 00), followed by at least one byte.
std::string manufacturerAt(std::string_view m, std::size_t pos)
{
    // For 42 n is 1; for 00 20 33 n is 3. At least one byte must follow: for F0 42 with pos 1 the
    // size 2 is not above 2, so the result is empty.
    const std::size_t n = byteAt(m, pos) == kExtendedManufacturer ? 3 : 1;
    return m.size() > pos + n ? std::string(m.substr(pos, n)) : std::string();
}

bool channelStatus(std::uint8_t b)
{
    // Only channel statuses 80..EF set running status; system statuses clear it.
    return b >= 0x80 && b < 0xF0;
}

ReceivedMessage message(Assembly& state, bool complete)
{
    // Takes the pending bytes and resets them and overCap, but keeps runningStatus so later data
    // bytes can reuse it.
    ReceivedMessage m{std::move(state.pending), state.pendingTimeUs, complete, state.overCap};
    state.pending.clear();
    state.overCap = false;
    return m;
}

bool inSysEx(const Assembly& state)
{
    return byteAt(state.pending, 0) == kSysExStart;
}

// A status byte outside a SysEx: starts a message (a one-byte one ends at once).
void startMessage(Assembly& state, std::uint8_t b, std::int64_t timeUs, std::vector<ReceivedMessage>& out)
{
    // A short message still missing data bytes is dropped and its bytes counted as stray.
    if (!state.pending.empty())
        state.strayBytes += state.pending.size();   // a short message cut off
    state.pending.assign(1, static_cast<char>(b));
    state.pendingTimeUs = timeUs;
    state.overCap = false;
    if (b == kSysExStart || b == kSysExEnd) {
        state.runningStatus = 0;
        if (b == kSysExEnd) {   // a lone F7
            state.pending.clear();
            ++state.strayBytes;
        }
        return;
    }
    // After a system common status, following data bytes have no running status and are counted as
    // stray.
    state.runningStatus = channelStatus(b) ? b : 0;
    // A status whose length is 1 is a complete message on its own.
    if (shortMessageLength(b) == 1)
        out.push_back(message(state, true));
}

void dataByte(Assembly& state, std::uint8_t b, std::int64_t timeUs, std::vector<ReceivedMessage>& out)
{
    // Running status: after 90 3C 40, the bytes 3E 40 become 90 3E 40, timed at the first data
    // byte.
    if (state.pending.empty()) {
        if (state.runningStatus == 0) {
            ++state.strayBytes;
            return;
        }
        state.pending.assign(1, static_cast<char>(state.runningStatus));
        state.pendingTimeUs = timeUs;
    }
    state.pending.push_back(static_cast<char>(b));
    if (state.pending.size() == std::size_t(shortMessageLength(byteAt(state.pending, 0))))
        out.push_back(message(state, true));
}

void sysExByte(Assembly& state, std::uint8_t b, std::size_t cap, std::vector<ReceivedMessage>& out)
{
    // Past the cap bytes are dropped but marked; the F7 still ends the message, kept as its first
    // cap bytes and returned incomplete.
    if (state.pending.size() >= cap) {
        state.overCap = true;
        if (b == kSysExEnd)
            out.push_back(message(state, false));
        return;
    }
    state.pending.push_back(static_cast<char>(b));
    if (b == kSysExEnd)
        out.push_back(message(state, !state.overCap));
}

} // namespace

std::vector<ReceivedMessage> AssembleReceived(Assembly& state, std::span<const MidiEvent> events, std::size_t cap)
{
    std::vector<ReceivedMessage> out;
    for (const MidiEvent& e : events)
        for (std::size_t i = 0; i < e.bytes.size(); ++i) {
            const std::uint8_t b = byteAt(e.bytes, i);
            // Real-time bytes leave the state untouched, so a SysEx interrupted by F8 goes on
            // unbroken.
            if (b >= kFirstRealTime)
                continue;
            if (inSysEx(state)) {
                if (b < 0x80 || b == kSysExEnd) {
                    sysExByte(state, b, cap, out);
                    continue;
                }
                // The interrupted SysEx is returned incomplete, then the status falls through to
                // start a new message.
                out.push_back(message(state, false));   // ended by another status
            }
            if (b >= 0x80)
                startMessage(state, b, e.timeUs, out);
            else
                dataByte(state, b, e.timeUs, out);
        }
    return out;
}

std::optional<ReceivedMessage> FinishAssembly(Assembly& state)
{
    std::optional<ReceivedMessage> last;
    // Only a SysEx under way is returned; a partial short message is discarded, and the reset also
    // clears runningStatus and strayBytes.
    if (inSysEx(state))
        last = message(state, false);
    state = Assembly{};
    return last;
}

ReceivedKind ClassifyReceived(std::string_view m)
{
    if (byteAt(m, 0) != kSysExStart)
        return ReceivedKind::ShortMessage;
    // The device id byte is not checked, so a reply on any device id is recognised.
    if (byteAt(m, 1) == kUniversalNonRealTime && byteAt(m, 3) == kGeneralInformation) {
        if (byteAt(m, 4) == kIdentityRequestId)
            return ReceivedKind::IdentityRequest;
        if (byteAt(m, 4) == kIdentityReplyId)
            return ReceivedKind::IdentityReply;
    }
    // Besides the manufacturer byte, the high nibble of the channel byte must match kChannelBase;
    // the low nibble is the channel.
    if (byteAt(m, 1) != sysex::kKorg || (byteAt(m, kKorgChannel) & 0xF0) != sysex::kChannelBase)
        return ReceivedKind::OtherSysEx;
    const std::uint8_t model = byteAt(m, kKorgModel);
    const std::uint8_t function = byteAt(m, kKorgFunction);
    if (model == sysex::kModelMode)
        return function == sysex::kFuncMode ? ReceivedKind::ModeChange : ReceivedKind::OtherSysEx;
    if (model != sysex::kModelDump)
        return ReceivedKind::OtherSysEx;
    switch (function) {
    case sysex::kFuncParam: return ReceivedKind::ParameterChange;
    case sysex::kFuncPcgDump: return ReceivedKind::ProgramDump;
    case sysex::kFuncGlobalDump: return ReceivedKind::GlobalDump;
    case sysex::kFuncArrDump: return ReceivedKind::ArrangementDump;
    case sysex::kFuncStyDump: return ReceivedKind::StyleDump;
    default: return ReceivedKind::OtherSysEx;
    }
}

std::string ReceivedKindName(ReceivedKind kind)
{
    static const char* const names[kReceivedKindCount] = {
        "arrangement dump", "style dump", "program dump", "global parameters", "mode change",
        "parameter change", "identity request", "identity reply", "system exclusive", "short message"};
    // The names are in the order of the enum, which the index relies on.
    return names[static_cast<int>(kind)];
}

std::string ManufacturerOf(std::string_view m)
{
    return manufacturerAt(m, 1);
}

std::string ManufacturerName(std::string_view id)
{
    if (id.size() == 1 && byteAt(id, 0) == sysex::kKorg)
        return "KORG";
    return hexBytes(id);
}

std::string FirstBytes(std::string_view m, std::size_t count)
{
    return hexBytes(m.substr(0, count)) + (m.size() > count ? " ..." : "");
}

std::string DescribeReceived(std::string_view m)
{
    const ReceivedKind kind = ClassifyReceived(m);
    std::string text = ReceivedKindName(kind);
    if (kind == ReceivedKind::OtherSysEx || kind == ReceivedKind::ShortMessage) {
        const std::string id = ManufacturerOf(m);
        if (kind == ReceivedKind::OtherSysEx && !id.empty())
            text += ", manufacturer " + ManufacturerName(id);
        text += ": " + FirstBytes(m);
    }
    return text;
}

std::string IdentityRequestMessage()
{
    return {char(kSysExStart), char(kUniversalNonRealTime), char(kAllDevices), char(kGeneralInformation),
            char(kIdentityRequestId), char(kSysExEnd)};
}

std::optional<IdentityReply> DecodeIdentityReply(std::string_view m)
{
    if (ClassifyReceived(m) != ReceivedKind::IdentityReply || !IsCompleteSysEx(m))
        return std::nullopt;
    IdentityReply r;
    r.deviceId = byteAt(m, 2);
    r.manufacturer = manufacturerAt(m, kIdentityManufacturer);
    const std::size_t at = kIdentityManufacturer + r.manufacturer.size();
    // The length must be exact, the tail plus F7: with the one-byte id 42, at is 6 and the message
    // must be 15 bytes; with a three-byte id, 17.
    if (r.manufacturer.empty() || m.size() != at + kIdentityTail + 1)
        return std::nullopt;
    // Seven bits per byte: 19 00 gives 25.
    r.family = byteAt(m, at) | byteAt(m, at + 1) << 7;
    r.member = byteAt(m, at + 2) | byteAt(m, at + 3) << 7;
    for (std::size_t i = 0; i < r.version.size(); ++i)
        r.version[i] = byteAt(m, at + 4 + i);
    return r;
}

std::optional<IdentityReply> FindIdentityReply(std::span<const ReceivedMessage> messages)
{
    for (const ReceivedMessage& m : messages)
        if (auto reply = DecodeIdentityReply(m.bytes))
            return reply;
    return std::nullopt;
}

std::string DescribeIdentity(const IdentityReply& r)
{
    // Shows the value in decimal, then its low and high 7-bit bytes in hex.
    auto word = [](int v) { return std::to_string(v) + " (" + hexBytes(std::string{char(v & 0x7F), char(v >> 7)}) + ")"; };
    const std::string version(r.version.begin(), r.version.end());
    // The id is added in hex only when the name replaced it with KORG.
    return "manufacturer " + ManufacturerName(r.manufacturer) + (r.manufacturer == "\x42" ? " (42)" : "") + ", family "
           + word(r.family) + ", member " + word(r.member) + ", version " + hexBytes(version) + ", device id "
           + hexBytes(std::string(1, char(r.deviceId)));
}

} // namespace kelvora
