/*
 * Turns raw MIDI bytes into messages. shortMessageLength classifies a status byte, and
 * shortMessageBytes uses that length to unpack a packed short message. splitMessages walks a byte
 * stream as a small state machine: it gathers a SysEx, gathers a short message, or applies running
 * status. wireEvents splits the stream the same way and then cuts each SysEx into pieces, and
 * hexBytes formats bytes for display.
 */
#include "midi/MidiBytes.h"

#include "base/Bytes.h"

namespace kelvora {

int shortMessageLength(uint8_t status)
{
    // Bytes below 0x80 are data bytes and never a status, so 0 tells callers that no message
    // starts here.
    if (status < 0x80)
        return 0;
    // Channel messages are chosen by the high nibble alone: 0x93 gives 3 and 0xC5 gives 2.
    switch (status & 0xF0) {
    case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0:
        return 3;
    case 0xC0: case 0xD0:
        return 2;
    default:
        break;
    }
    // Only the system bytes F0..FF reach this switch, since every other high nibble returned
    // above.
    switch (status) {
    case 0xF0: case 0xF7:
        return 0;
    case 0xF1: case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:
        return 1; // F4 F5 F6 and the real-time bytes F8..FF
    }
}

std::string shortMessageBytes(uint32_t packed)
{
    // The status sits in the low byte. For example, packed 0x00403C90 gives status 0x90, length 3
    // and the bytes 90 3C 40, while a packed 0xF8 gives the single byte F8.
    const uint8_t status = packed & 0xFF;
    const int len = shortMessageLength(status);
    std::string out;
    for (int i = 0; i < len; ++i)
        out.push_back(static_cast<char>((packed >> (8 * i)) & 0xFF));
    return out;
}

std::vector<std::string> splitMessages(std::string_view bytes, SplitReport* report)
{
    // When no report is passed, the counts go into a local that is then discarded.
    SplitReport local;
    SplitReport& rep = report ? *report : local;
    std::vector<std::string> out;
    std::string current;     // message being gathered
    bool inSysEx = false;
    int need = 0;            // bytes the current short message still lacks
    uint8_t running = 0;     // running status (channel messages only)

    // Ends whatever is being gathered. An open SysEx is kept without F7 and counted as
    // unterminated; a short message still lacking bytes is dropped and counted as incomplete.
    auto flushIncomplete = [&] {
        if (inSysEx) {
            out.push_back(current);
            ++rep.unterminated;
        } else if (need > 0) {
            ++rep.incomplete;
        }
        current.clear();
        inSysEx = false;
        need = 0;
    };

    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = byteAt(bytes, i);
        // Real-time bytes become one-byte messages and leave current, need and running untouched,
        // so an F8 inside a SysEx or between a status and its data does not cut the message.
        if (b >= 0xF8) {                       // real-time: may sit anywhere, never breaks a message
            out.emplace_back(1, static_cast<char>(b));
            continue;
        }
        if (inSysEx) {
            // Data bytes and F7 join the SysEx. Any other status first flushes the SysEx and then
            // falls through to be handled as a new status.
            if (b < 0x80 || b == kSysExEnd) {
                current.push_back(static_cast<char>(b));
                if (b == kSysExEnd) {
                    out.push_back(current);
                    current.clear();
                    inSysEx = false;
                }
                continue;
            }
            flushIncomplete();                 // another status ends an unterminated SysEx
        }
        if (b >= 0x80) {
            // A new status arriving while a short message still lacks data drops the partial
            // message.
            if (need > 0)
                flushIncomplete();
            if (b == kSysExStart) {
                current.assign(1, static_cast<char>(b));
                inSysEx = true;
                // A SysEx cancels running status, so data bytes after its F7 count as stray.
                running = 0;
                continue;
            }
            if (b == kSysExEnd) {              // F7 without F0
                ++rep.strayBytes;
                continue;
            }
            // Only channel statuses set running status; system common statuses clear it. For
            // example, after F2 xx yy, any further data bytes count as stray.
            running = b < 0xF0 ? b : 0;
            const int len = shortMessageLength(b);
            current.assign(1, static_cast<char>(b));
            need = len - 1;
            // One-byte messages such as F6 are complete at once.
            if (need == 0) {
                out.push_back(current);
                current.clear();
            }
            continue;
        }
        // data byte
        if (need == 0) {
            if (running == 0) {
                ++rep.strayBytes;
                continue;
            }
            // Running status rebuilds the status: after 90 3C 40, the bytes 3E 40 become the
            // message 90 3E 40.
            current.assign(1, static_cast<char>(running));
            need = shortMessageLength(running) - 1;
        }
        current.push_back(static_cast<char>(b));
        if (--need == 0) {
            out.push_back(current);
            current.clear();
        }
    }
    // The end of input closes whatever is open, just as a status byte would.
    flushIncomplete();
    return out;
}

std::vector<std::string> wireEvents(std::string_view message, std::size_t maxChunk)
{
    // A zero chunk size would never advance the loop below, so it falls back to kSysExChunk.
    if (maxChunk == 0)
        maxChunk = kSysExChunk;
    std::vector<std::string> out;
    for (auto& m : splitMessages(message)) {
        // Only messages starting with F0 are cut. An unterminated SysEx is cut too, and its last
        // piece then lacks F7.
        if (byteAt(m, 0) != kSysExStart) {
            out.push_back(std::move(m));
            continue;
        }
        // For example, a 600-byte SysEx with maxChunk 256 gives pieces of 256, 256 and 88 bytes.
        for (std::size_t pos = 0; pos < m.size(); pos += maxChunk)
            out.push_back(m.substr(pos, maxChunk));
    }
    return out;
}

std::string hexBytes(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Each byte takes two digits plus one separator, so 3n characters covers the n-1 spaces.
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = byteAt(bytes, i);
        if (i)
            out.push_back(' ');
        // The high nibble comes first, then the low one, so 0xF0 gives "F0".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

} // namespace kelvora
