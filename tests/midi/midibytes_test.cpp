/*
 * Checks the byte-level MIDI helpers: packed short messages are turned into bytes of the length
 * their status calls for, a byte stream is split into whole messages with a count of stray,
 * incomplete and unterminated bytes, messages are cut into wire events, bytes are written as hex,
 * and a .syx file is split into messages. Most cases are tables that are traced through one call
 * each.
 */
#include <gtest/gtest.h>

#include "midi/MidiBytes.h"
#include "midi/SyxFile.h"
#include "support/ByteList.h"

using namespace kelvora;
using kelvora::test::bytes;

namespace {

// 7-bit SysEx of total length n: F0, data, F7.
std::string sysex(std::size_t n)
{
    // The seed is fixed at 0, so two calls with the same length give equal messages, which the
    // .syx test relies on.
    return test::sysexBytes(n, 7, 0);
}

} // namespace

TEST(MidiBytes, ShortMessageBytesFollowStatusLength)
{
    struct Case { uint32_t packed; std::string bytes; };
    // The status sits in the low byte, then data 1, then data 2: 0x643C90 gives 90 3C 64, and one-
    // or two-byte statuses drop the upper bytes.
    const Case cases[] = {
        {0x643C90, bytes({0x90, 0x3C, 0x64})},
        {0x0040C3, bytes({0xC3, 0x40})},        // program change: two bytes, data 2 ignored
        {0x7F20D0, bytes({0xD0, 0x20})},
        {0x4000E5, bytes({0xE5, 0x00, 0x40})},
        {0x0001F3, bytes({0xF3, 0x01})},
        {0x0000F8, bytes({0xF8})},
        {0x0000FE, bytes({0xFE})},
        {0x00003C, ""},                     // a data byte is no status
        {0x0000F0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortMessageBytes(c.packed), c.bytes) << std::hex << c.packed;
}

TEST(MidiBytes, SplitMessagesTable)
{
    struct Case {
        const char* what;
        std::string in;
        std::vector<std::string> out;
        SplitReport report;
    };
    // Reports are listed as {stray, incomplete, unterminated}: in "stray data and lone F7" both
    // 0x12 and the lone F7 are stray, and after F6 the 03 is stray because system common ends
    // running status.
    const Case cases[] = {
        {"sysex then program select", bytes({0xF0, 0x42, 0x30, 0xF7, 0xB0, 0, 0, 0xB0, 0x20, 1, 0xC0, 0x40}),
         {bytes({0xF0, 0x42, 0x30, 0xF7}), bytes({0xB0, 0, 0}), bytes({0xB0, 0x20, 1}), bytes({0xC0, 0x40})}, {}},
        {"running status expands", bytes({0x90, 0x3C, 0x64, 0x3E, 0x64, 0x40}),
         {bytes({0x90, 0x3C, 0x64}), bytes({0x90, 0x3E, 0x64})}, {0, 1, 0}},
        {"stray data and lone F7", bytes({0x12, 0xF7, 0xC1, 5}), {bytes({0xC1, 5})}, {2, 0, 0}},
        {"real-time inside sysex", bytes({0xF0, 1, 0xF8, 2, 0xF7}), {bytes({0xF8}), bytes({0xF0, 1, 2, 0xF7})}, {}},
        {"sysex cut by status", bytes({0xF0, 1, 2, 0x90, 1, 2}), {bytes({0xF0, 1, 2}), bytes({0x90, 1, 2})}, {0, 0, 1}},
        {"sysex cut by end", bytes({0xF0, 1, 2}), {bytes({0xF0, 1, 2})}, {0, 0, 1}},
        {"short cut by status", bytes({0x90, 1, 0xC0, 3}), {bytes({0xC0, 3})}, {0, 1, 0}},
        {"system common ends running status", bytes({0x90, 1, 2, 0xF6, 3}), {bytes({0x90, 1, 2}), bytes({0xF6})}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SplitReport rep;
        // The report starts empty for each case, so the counts come from this one call alone.
        EXPECT_EQ(splitMessages(c.in, &rep), c.out) << c.what;
        EXPECT_EQ(rep.strayBytes, c.report.strayBytes) << c.what;
        EXPECT_EQ(rep.incomplete, c.report.incomplete) << c.what;
        EXPECT_EQ(rep.unterminated, c.report.unterminated) << c.what;
    }
}

// A SysEx of n bytes goes out as ceil(n / 256) events, all but the last exactly 256 bytes long:
// 80,000 bytes make 312 full pieces and a last piece of 128 bytes, and 257 bytes leave a last
// piece holding only F7.
TEST(MidiBytes, WireEventsCutSysExIntoPiecesOfAtMost256)
{
    for (std::size_t n : {2u, 255u, 256u, 257u, 512u, 513u, 9588u, 80000u}) {
        const std::string msg = sysex(n);
        const auto events = wireEvents(msg);
        // Adding 255 before dividing rounds up, so 256 gives 1 event and 257 gives 2.
        ASSERT_EQ(events.size(), (n + 255) / 256) << n;
        std::string joined;
        for (const auto& e : events) {
            EXPECT_LE(e.size(), kSysExChunk);
            EXPECT_FALSE(e.empty());
            joined += e;
        }
        EXPECT_EQ(joined, msg) << n;
        EXPECT_EQ(uint8_t(events.front()[0]), 0xF0);
        EXPECT_EQ(uint8_t(events.back().back()), 0xF7);
        for (std::size_t i = 0; i + 1 < events.size(); ++i)
            EXPECT_EQ(events[i].size(), 256u);
    }
}

// Short messages are not joined or cut: each one becomes its own event.
TEST(MidiBytes, WireEventsKeepShortMessagesWhole)
{
    const std::string msg = bytes({0xB0, 0, 0, 0xB0, 0x20, 1, 0xC0, 0x40});
    EXPECT_EQ(wireEvents(msg), (std::vector<std::string>{bytes({0xB0, 0, 0}), bytes({0xB0, 0x20, 1}), bytes({0xC0, 0x40})}));
}

TEST(MidiBytes, HexBytes)
{
    EXPECT_EQ(hexBytes(bytes({0xF0, 0x0A, 0x7F, 0xF7})), "F0 0A 7F F7");
    EXPECT_EQ(hexBytes(""), "");
}

TEST(SyxFile, SplitsMessagesAndReportsLeftovers)
{
    // A 300-byte SysEx, a program change, a 5-byte SysEx, a stray 0x33 and an F0 01 that is never
    // ended.
    const std::string file = sysex(300) + bytes({0xC0, 0x05}) + sysex(5) + bytes({0x33, 0xF0, 0x01});
    const SyxContent c = SplitSyx(file);
    ASSERT_EQ(c.messages.size(), 4u);
    EXPECT_EQ(c.messages[0], sysex(300));
    EXPECT_EQ(c.messages[1], bytes({0xC0, 0x05}));
    EXPECT_EQ(c.messages[2], sysex(5));
    // The unended SysEx is still returned as a message and is counted as unterminated.
    EXPECT_EQ(c.messages[3], bytes({0xF0, 0x01}));
    EXPECT_EQ(c.report.strayBytes, 1u);
    EXPECT_EQ(c.report.unterminated, 1u);
    EXPECT_TRUE(SplitSyx("").messages.empty());
}
