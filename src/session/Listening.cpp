/*
 * Turns received MIDI data into display text: a summary of an identity reply, the kind label of a
 * message, the columns of a capture row, and trace lines. It also filters selected capture rows
 * down to those that can open as documents. All wording comes from the Notices text table. Byte
 * display uses FirstBytes, and message kinds come from ClassifyReceived. None of the functions
 * keeps state.
 */
#include "session/Listening.h"

#include <cstdio>

#include "base/Notices.h"
#include "midi/Trace.h"

namespace kelvora {

namespace {

// ReceivedTraceLine removes these four characters so that the incomplete mark follows the bytes on
// the same line.
constexpr std::size_t kTraceBreaks = 4;   // TraceText ends with CR LF CR LF
constexpr const char* kLineBreak = "\r\n";

// Bytes in hex, "19 00".
std::string hex(std::string_view bytes) { return FirstBytes(bytes, bytes.size()); }

// "25 (19 00)": a 14-bit number and its two bytes, low first.
std::string word(int value)
{
    // Low seven bits first, then the rest; for example, 200 gives "200 (48 01)".
    return std::to_string(value) + " (" + hex(std::string{char(value & 0x7F), char(value >> 7)}) + ")";
}

// The lines of an identity reply, in order.
constexpr TextId kIdentityLabels[] = {TextId::IdentityManufacturer, TextId::IdentityFamily, TextId::IdentityMember,
                                      TextId::IdentityVersion, TextId::IdentityDeviceId};

// The kinds of received messages, in ReceivedKind order.
constexpr TextId kKindTexts[kReceivedKindCount] = {
    TextId::KindArrangementDump, TextId::KindStyleDump, TextId::KindProgramDump,
    TextId::KindGlobalParameters, TextId::KindModeChange, TextId::KindParameterChange,
    TextId::KindIdentityRequest, TextId::KindIdentityReply, TextId::KindSystemExclusive,
    TextId::KindShortMessage,
};

} // namespace

std::string IdentifyText(const Notices& n, const std::optional<IdentityReply>& reply)
{
    if (!reply)
        return n.text(TextId::NoIdentityAnswer);
    const IdentityReply& r = *reply;
    // A known manufacturer is one whose name differs from its plain hex bytes; it is shown with
    // its hex in brackets, while an unknown one shows only the hex.
    const bool korg = ManufacturerName(r.manufacturer) != hex(r.manufacturer);
    const std::string manufacturer = ManufacturerName(r.manufacturer) + (korg ? " (" + hex(r.manufacturer) + ")" : "");
    const std::string values[] = {
        manufacturer,
        word(r.family),
        word(r.member),
        hex(std::string(r.version.begin(), r.version.end())),
        hex(std::string(1, char(r.deviceId))),
    };
    std::string text = n.text(TextId::IdentityAnswered);
    // values follows the order of kIdentityLabels; each label and value go on a new line under the
    // heading.
    for (std::size_t i = 0; i < std::size(values); ++i)
        text += kLineBreak + n.text(kIdentityLabels[i]) + values[i];
    return text;
}

std::string ReceivedKindText(const Notices& n, std::string_view message, bool complete)
{
    const ReceivedKind kind = ClassifyReceived(message);
    // The kind is used as an index, so ReceivedKind must keep the order of kKindTexts.
    std::string text = n.text(kKindTexts[std::size_t(kind)]);
    if (kind == ReceivedKind::OtherSysEx) {
        if (const std::string id = ManufacturerOf(message); !id.empty())
            text += ", " + ManufacturerName(id);
        text += ": " + FirstBytes(message);
    }
    if (!complete)
        text += " (" + n.text(TextId::Incomplete) + ")";
    return text;
}

CaptureRow CaptureRowText(const Notices& n, const Capture::Entry& e)
{
    char time[32];
    // Milliseconds are split into seconds and a three-digit fraction: 12345 gives "12.345 s".
    std::snprintf(time, sizeof time, "%lld.%03lld s", static_cast<long long>(e.timeMs / 1000),
                  static_cast<long long>(e.timeMs % 1000));
    return {time, std::to_string(e.bytes.size()), ReceivedKindText(n, e.bytes, e.complete)};
}

std::vector<std::size_t> DocumentRows(const Capture& capture, const std::vector<std::size_t>& rows)
{
    std::vector<std::size_t> out;
    // Keeps the given order, and silently drops rows that are out of range, incomplete or of a
    // kind that does not open as a document.
    for (std::size_t row : rows)
        if (row < capture.entries().size() && capture.entries()[row].complete
            && Capture::opensAsDocument(capture.entries()[row].kind))
            out.push_back(row);
    return out;
}

std::string ReceivedTraceLine(const Notices& n, std::string_view message, bool complete)
{
    std::string bytes = TraceText(message);
    bytes.resize(bytes.size() - kTraceBreaks);
    return n.text(TextId::ReceivedMark) + " " + bytes + (complete ? "" : "(" + n.text(TextId::Incomplete) + ")");
}

} // namespace kelvora
