/*
 * Drives the SysEx senders through a Rig whose SysExLink writes to a recording driver and stores
 * monitor traces, short messages and mode texts in vectors. Each test calls one sender, then
 * compares the bytes in driver.longs, the notices shown and the MidiState fields that changed.
 * Messages sent through the rig carry 33 as their third byte, which follows its channel 3, while a
 * bare MidiState gives 30.
 */
#include <gtest/gtest.h>

#include "formats/TestSupport.h"
#include "formats/ArrImage.h"
#include "midi/SysEx.h"
#include "midi/MidiState.h"
#include "formats/PcgImage.h"
#include "support/Unpack7in8.h"

using namespace kelvora;
using kelvora::test::bytes;

namespace {

// Output is marked open on channel 3. Each test builds a fresh Rig, so a failure or a mode change
// never carries over to the next case.
struct Rig {
    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
    MidiState midi;
    test::RecordingDriver driver;
    std::vector<std::string> traces;
    std::vector<uint32_t> shorts;
    std::vector<std::string> modes;
    SysExLink link{midi, &driver, notices, [this](const Bytes& m) { traces.push_back(m); },
                   [this](uint32_t s) { shorts.push_back(s); }, [this](const std::string& t) { modes.push_back(t); }};
    Rig() { midi.MidiOutOpen = true; midi.MidiChannel = 3; }
};

// Builds a zero-filled user image with only the kind and channel bytes set. That is enough for
// ProgramSelect and PcgDump to choose what to send and on which channel.
Bytes programWindow(int kind, int channel)
{
    Bytes w(pcgimage::kUserImageSize, '\0');
    setByte(w, pcgimage::kKind, uint8_t(kind));
    setByte(w, pcgimage::kChannel, uint8_t(channel));
    return w;
}

} // namespace

TEST(Pack7in8, LengthsOfTheDumps)
{
    // Each group of up to 7 source bytes gains one flag byte. So 131 bytes make 19 groups and 150
    // packed bytes, 8384 bytes make 1198 groups and 9582 packed bytes, 8 bytes make 2 groups and
    // 10 packed bytes, and 0 bytes stay 0.
    const struct { std::size_t in, out; } cases[] = {{131, 150}, {164, 188}, {28, 32}, {8384, 9582}, {7, 8}, {8, 10}, {0, 0}, {1, 2}};
    for (auto c : cases) {
        EXPECT_EQ(PackedLength(c.in), c.out) << c.in;
        EXPECT_EQ(Pack7in8(Bytes(c.in, '\xFF')).size(), c.out) << c.in;
    }
}

TEST(Pack7in8, HighBitsGoToTheFlagByte)
{
    // Bits 7 of bytes 0, 2 and 6 of the group; the second, partial group has byte 1 high.
    const Bytes src = bytes({0x81, 0x02, 0xFF, 0x04, 0x05, 0x06, 0x87, 0x11, 0x92});
    // The flag byte of the first group is 1 + 4 + 64 = 0x45. Each data byte keeps only its low 7
    // bits, so 0xFF becomes 0x7F and 0x92 becomes 0x12.
    EXPECT_EQ(Pack7in8(src), bytes({0x45, 0x01, 0x02, 0x7F, 0x04, 0x05, 0x06, 0x07, 0x02, 0x11, 0x12}));
    EXPECT_EQ(Pack7in8(Bytes(7, '\x10')), bytes({0x00, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}));
}

TEST(SysExParamChange, WholeMessages)
{
    // The value goes out as two 7-bit bytes, low byte first: 200 = 1 × 128 + 0x48 gives 48 01. The
    // cases whose last argument is 1 end in 7F instead.
    const struct { int p, v, m; Bytes msg; } cases[] = {
        {5, 200, 0, bytes({0xF0, 0x42, 0x33, 0x3C, 0x41, 0x05, 0x48, 0x01, 0xF7})},
        {5, 200, 1, bytes({0xF0, 0x42, 0x33, 0x3C, 0x41, 0x05, 0x48, 0x7F, 0xF7})},
        {13, -1, 1, bytes({0xF0, 0x42, 0x33, 0x3C, 0x41, 0x0D, 0x7F, 0x7F, 0xF7})},
        {13, -127, 0, bytes({0xF0, 0x42, 0x33, 0x3C, 0x41, 0x0D, 0x01, 0x00, 0xF7})},
        {2, 16383, 0, bytes({0xF0, 0x42, 0x33, 0x3C, 0x41, 0x02, 0x7F, 0x7F, 0xF7})},
    };
    for (const auto& c : cases) {
        Rig rig;
        EXPECT_EQ(SysExParamChange(rig.link, c.p, c.v, c.m), 0);
        ASSERT_EQ(rig.driver.longs.size(), 1u);
        EXPECT_EQ(rig.driver.longs[0], c.msg) << c.v;
        // The exchange clears the monitor; the send is traced by the driver beneath.
        EXPECT_EQ(rig.traces, (std::vector<std::string>{""}));
    }
}

TEST(SysExParamChange, RefusesWhatTheMessageCannotCarry)
{
    // Values -127 and 16383 pass in WholeMessages, while -128 and 16384 are refused here, as are
    // parameters 128 and -1. A refusal touches nothing: no send, no trace, no buffer and no
    // notice.
    const struct { int p, v; } cases[] = {{5, -128}, {5, 16384}, {5, 40000}, {128, 0}, {-1, 0}};
    for (auto c : cases) {
        Rig rig;
        EXPECT_EQ(SysExParamChange(rig.link, c.p, c.v, 0), kSysExRefused);
        EXPECT_TRUE(rig.driver.longs.empty());
        EXPECT_TRUE(rig.traces.empty());
        EXPECT_TRUE(rig.midi.SysExBuffer.empty());
        EXPECT_TRUE(rig.prompts.shown.empty());
    }
}

TEST(SysExSend, SkippedWhileDisabledOrClosed)
{
    Rig rig;
    rig.midi.MidiOutOpen = false;
    // A closed output returns 0, the same code as a success, but sends nothing.
    EXPECT_EQ(SysExParamChange(rig.link, 3, 1, 0), 0);
    EXPECT_TRUE(rig.driver.longs.empty());
    // Nothing was sent: only the clearing of the monitor.
    EXPECT_EQ(rig.traces, (std::vector<std::string>{""}));
}

TEST(SysExSend, FailureCodesAndTexts)
{
    // A message the driver refused; a transfer that failed while streaming says so.
    const struct { int longResult, streamError; std::string text; } cases[] = {
        {1, 0, "Error accessing MIDI output device (Cod Err: 201)"},
        {5, 0, "Error accessing MIDI output device (Cod Err: 205)"},
        {0, 7, "MIDI transfer failed: Error accessing MIDI output device (Cod Err: 307)"},
        {0, 12, "MIDI transfer failed: Error accessing MIDI output device (Cod Err: 312)"}};
    for (const auto& c : cases) {
        Rig rig;
        // The code in the text is 200 plus the driver's refusal code, or 300 plus the streaming
        // error, so 1 gives 201 and 12 gives 312. Each failure shows exactly one notice, turns
        // SysExEnabled off and leaves the instrument mode and the mode texts as they were.
        rig.driver.longResult = c.longResult;
        rig.driver.streamError = c.streamError;
        EXPECT_NE(ModeSongPlay(rig.link), 0);
        ASSERT_EQ(rig.prompts.shown.size(), 1u);
        EXPECT_EQ(rig.prompts.shown[0].title, kNoticeTitle);
        EXPECT_EQ(rig.prompts.shown[0].text, c.text);
        EXPECT_FALSE(rig.midi.SysExEnabled);
        EXPECT_EQ(rig.midi.InstrumentMode, 0);
        EXPECT_TRUE(rig.modes.empty());
    }
}

TEST(SysExSend, NoDriverBehindAnOpenOutputIsAPrepareFailure)
{
    Rig rig;
    rig.link.driver = nullptr;
    EXPECT_NE(ModeArrPlay(rig.link), 0);
    ASSERT_EQ(rig.prompts.shown.size(), 1u);
    // A missing driver is reported with notice text 89 and code 105, apart from the 2xx and 3xx
    // codes of the driver failures above.
    EXPECT_EQ(rig.prompts.shown[0].text, test::noticeText(1, rig.notices.text(89) + " (Cod Err: 105)"));
}

TEST(SysExSend, AfterOneFailureLaterSendsAreSilent)
{
    Rig rig;
    rig.driver.longResult = 1;
    // The first failure shows a notice and turns sending off. The later calls therefore return 0,
    // send nothing and show no further notice.
    SysExParamChange(rig.link, 3, 1, 0);
    rig.driver.longResult = 0;
    rig.traces.clear();
    EXPECT_EQ(SysExParamChange(rig.link, 3, 2, 0), 0);
    EXPECT_EQ(SysExParamChange(rig.link, 4, 2, 0), 0);
    EXPECT_TRUE(rig.driver.longs.empty());
    EXPECT_EQ(rig.prompts.shown.size(), 1u);
    // Not traced: sending is disabled.
    EXPECT_EQ(rig.traces, (std::vector<std::string>{"", ""}));
}

TEST(ModeChange, MessagesAndInstrumentMode)
{
    Rig rig;
    // Song play sets InstrumentMode 1 and arrangement play sets 0. Their two messages differ only
    // in the byte before F7: 06 for song play and 0A for arrangement play.
    EXPECT_EQ(ModeSongPlay(rig.link), 0);
    EXPECT_EQ(rig.midi.InstrumentMode, 1);
    EXPECT_EQ(ModeArrPlay(rig.link), 0);
    EXPECT_EQ(rig.midi.InstrumentMode, 0);
    EXPECT_EQ(rig.driver.longs, (std::vector<std::string>{bytes({0xF0, 0x42, 0x33, 0x39, 0x4E, 0x06, 0xF7}),
                                                          bytes({0xF0, 0x42, 0x33, 0x39, 0x4E, 0x0A, 0xF7})}));
    EXPECT_EQ(rig.modes, (std::vector<std::string>{"Mode: SONG PLAY", "Mode: ARR PLAY"}));
    // Mode changes leave no trace entry, unlike the parameter change, which first clears the
    // monitor.
    EXPECT_TRUE(rig.traces.empty());
}

TEST(ModeChange, GlobalIsSetBeforeSendingEvenWhenClosed)
{
    Rig rig;
    rig.midi.MidiOutOpen = false;
    // Global sets mode 2 and reports it even with the output closed. The single "" trace is the
    // monitor being cleared.
    EXPECT_EQ(ModeGlobal(rig.link), 0);
    EXPECT_EQ(rig.midi.InstrumentMode, 2);
    EXPECT_EQ(rig.modes, (std::vector<std::string>{"Mode: GLOBAL"}));
    EXPECT_EQ(rig.traces, (std::vector<std::string>{""}));
    // With sending disabled, song play leaves the mode as it is.
    rig.midi.SysExEnabled = false;
    ModeSongPlay(rig.link);
    EXPECT_EQ(rig.midi.InstrumentMode, 2);
}

TEST(ArrDump, OneRecordAndTheWholeBlock)
{
    Rig rig;
    Bytes w(arrimage::kSize, ' ');
    // 0xC1 has its high bit set, so the record's first packed group starts with flag 01 followed
    // by data byte 41.
    setByte(w, arrimage::recordOffset(1), 0xC1);   // high bit in the first byte of record 1
    EXPECT_EQ(ArrDump(rig.link, w, ArrRecordFirst(1), ArrRecordLast(1)), 0);
    const Bytes& one = rig.driver.longs.at(0);
    // One 131-byte record packs to 150 bytes, plus the five header bytes and F7.
    ASSERT_EQ(one.size(), 5u + 150u + 1u);
    EXPECT_EQ(one.substr(0, 5), bytes({0xF0, 0x42, 0x33, 0x3C, 0x64}));
    EXPECT_EQ(one.substr(5, 2), bytes({0x01, 0x41}));
    EXPECT_EQ(byteAt(one, one.size() - 1), 0xF7);
    EXPECT_EQ(ArrDump(rig.link, w, sysex::kArrDumpFirst, sysex::kArrDumpLast), 0);
    // The whole block is 64 × 131 = 8384 bytes, which pack to 9582. With the header and F7 that
    // makes 9588.
    EXPECT_EQ(rig.driver.longs.at(1).size(), 9588u);
    EXPECT_TRUE(rig.traces.empty());
}

TEST(SysExDump, RangeOutsideTheImageIsRefused)
{
    Rig rig;
    const Bytes img(100, 'a');
    // First and last are 1-based and inclusive. Here 0 lies before the image, 5 to 4 is reversed,
    // and 101 lies past the image's 100 bytes.
    const struct { long first, last; } cases[] = {{0, 5}, {5, 4}, {1, 101}, {100, 101}};
    for (auto c : cases)
        EXPECT_EQ(SysExDump(rig.link, img, c.first, c.last, 0x64), kSysExRefused);
    EXPECT_TRUE(rig.driver.longs.empty());
    EXPECT_EQ(SysExDump(rig.link, img, 100, 100, 0x64), 0);
    // Byte 100 on its own forms one group: flag 00 followed by 'a', which is 0x61.
    EXPECT_EQ(rig.driver.longs.at(0), bytes({0xF0, 0x42, 0x33, 0x3C, 0x64, 0x00, 0x61, 0xF7}));
}

TEST(GlobalDump, TwentyEightBytesWithFunction51)
{
    Rig rig;
    Bytes block(28, '\0');
    // The 255 sits at byte 1 of the first group, so the flag is 02 and the byte becomes 7F. The 28
    // bytes make 4 groups, which is 32 packed bytes.
    setByte(block, 1, 255);
    EXPECT_EQ(SysExGlobalDump(rig.link, block), 0);
    Bytes expected = bytes({0xF0, 0x42, 0x33, 0x3C, 0x51, 0x02, 0x00, 0x7F});
    expected += Bytes(5, '\0');
    for (int g = 0; g < 3; ++g)
        expected += Bytes(8, '\0');
    expected += bytes({0xF7});
    EXPECT_EQ(rig.driver.longs.at(0), expected);
    EXPECT_EQ(rig.traces, (std::vector<std::string>{""}));
    // The block must be exactly 28 bytes; 27 bytes are refused.
    EXPECT_EQ(SysExGlobalDump(rig.link, Bytes(27, '\0')), kSysExRefused);
}

TEST(ProgramSelect, BanksDrumsAndUserPrograms)
{
    // Every case uses channel 9, so each message starts with B9 for the two bank selects and uses
    // C9 for the program change. lsb and program are the values each kind and index must give.
    const struct { int kind, index; int lsb, program; } cases[] = {
        {5, 3, 0, 3}, {6, 3, 0, 67}, {7, 0, 1, 0}, {8, 63, 3, 63}, {9, 1, 3, 65},
        {10, 6, 2, 26}, {11, 0, 2, 0}, {10, 8, 2, 120}, {11, 15, 2, 127}, {12, 2, 1, 66}, {13, 63, 1, 127}};
    for (auto c : cases) {
        Rig rig;
        const Bytes w = programWindow(c.kind, 9);
        EXPECT_EQ(ProgramSelect(rig.link, w, c.index), 0);
        EXPECT_EQ(rig.driver.longs.at(0), bytes({0xB9, 0x00, 0x00, 0xB9, 0x20, c.lsb, 0xC9, c.program}))
            << c.kind << "/" << c.index;
        EXPECT_TRUE(rig.traces.empty());
    }
}

TEST(ProgramSelect, ReferenceRecordSelectsTheStoredProgram)
{
    Rig rig;
    Bytes w = programWindow(12, 0);
    // For kind 12, the bank LSB and the program come from the stored record (3 and 70 here) rather
    // than from the index, and channel 0 gives B0 and C0.
    putBytes(w, pcgimage::userRecordOffset(5), bytes({1, 3, 70}));
    EXPECT_EQ(ProgramSelect(rig.link, w, 5), 0);
    EXPECT_EQ(rig.driver.longs.at(0), bytes({0xB0, 0x00, 0x00, 0xB0, 0x20, 0x03, 0xC0, 70}));
}

TEST(ProgramSelect, RefusesIndexesAndReferencesOutOfRange)
{
    Bytes badRef = programWindow(12, 0);
    putBytes(badRef, pcgimage::userRecordOffset(0), bytes({1, 3, 200}));
    // Index 16 for kind 10 and index 64 for kind 5 lie past what ProgramSelect accepts, and -1 is
    // negative. Kind 3 is refused outright, the reference record holds program 200 (above 127),
    // and an empty window has no bytes to read.
    const struct { Bytes w; int index; } cases[] = {
        {programWindow(10, 0), 16}, {programWindow(5, 0), 64}, {programWindow(5, 0), -1},
        {programWindow(3, 0), 0}, {badRef, 0}, {Bytes(), 0}};
    for (const auto& c : cases) {
        Rig rig;
        EXPECT_EQ(ProgramSelect(rig.link, c.w, c.index), kSysExRefused);
        EXPECT_TRUE(rig.driver.longs.empty());
    }
}

TEST(PcgDump, RecordsThenSelectsTheFirstUserProgram)
{
    Rig rig;
    Bytes w = programWindow(12, 4);
    for (int n = 0; n < 64; ++n)
        setByte(w, pcgimage::userRecordOffset(n), uint8_t(n));
    // Records 2 to 4 are sent, 3 × 164 = 492 bytes, from the user records of the window.
    EXPECT_EQ(PcgDump(rig.link, w, 2, 3), 0);
    const Bytes& msg = rig.driver.longs.at(0);
    // 492 record bytes in 71 groups: 563 packed bytes.
    ASSERT_EQ(msg.size(), 5u + 563u + 1u);
    EXPECT_EQ(msg.substr(0, 5), bytes({0xF0, 0x42, 0x33, 0x3C, 0x4C}));
    EXPECT_EQ(msg.substr(5, 2), bytes({0x00, 2}));
    EXPECT_EQ(test::Unpack7in8(msg.substr(5, 563)), bytesAt(w, pcgimage::userRecordOffset(2), 3 * 164));
    EXPECT_EQ(byteAt(msg, msg.size() - 1), 0xF7);
    // Short messages are packed with the status in the low byte: 0x0120B4 is B4 20 01 and 0x0040C4
    // is C4 40, all on the window's channel 4.
    EXPECT_EQ(rig.shorts, (std::vector<uint32_t>{0x0000B4, 0x0120B4, 0x0040C4}));
    EXPECT_EQ(rig.traces, (std::vector<std::string>{""}));
    // The last record reaches the end of the records; one more is refused.
    EXPECT_EQ(PcgDump(rig.link, w, 63, 1), 0);
    // Record 63 with a count of 1 is the last record; a count of 2 from 63 would run past it. A
    // count of 0 is refused too.
    EXPECT_EQ(PcgDump(rig.link, w, 63, 2), kSysExRefused);
    EXPECT_EQ(PcgDump(rig.link, w, 0, 0), kSysExRefused);
}

TEST(StyDump, EmptyTableGivesTheTableOnly)
{
    MidiState midi;
    Bytes w(arrimage::kSize, ' ');
    putBytes(w, arrimage::kStyleTable, Bytes(24, '\0'));
    // A bare MidiState only fills SysExBuffer. Its 24 zero table bytes make 4 groups, 28 packed
    // bytes, and the channel byte is 30.
    EXPECT_EQ(StyDump(midi, w), 0);
    EXPECT_EQ(midi.SysExBuffer.size(), 5u + 28u + 1u);
    EXPECT_EQ(midi.SysExBuffer.substr(0, 5), bytes({0xF0, 0x42, 0x30, 0x3C, 0x65}));
}

TEST(StyDump, DataFollowsTheTable)
{
    MidiState midi;
    Bytes w(arrimage::kSize, '\0');
    // Table entries are 6 bytes each, with a little-endian 16-bit length at offset 4. Here the
    // lengths are 3 and 4, and the 7 data bytes sit right after the 24-byte table.
    setU16le(w, arrimage::kStyleTable + 4, 3);
    setU16le(w, arrimage::kStyleTable + 6 + 4, 4);
    putBytes(w, arrimage::kStyleTable + 24, "abcdefg");
    EXPECT_EQ(StyDump(midi, w), 0);
    // The table and the 7 data bytes of the first style, 31 bytes in 5 groups.
    const Bytes table = bytes({0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 4, 0}) + Bytes(12, '\0') + "abcdefg";
    ASSERT_EQ(midi.SysExBuffer.size(), 5u + 36u + 1u);
    EXPECT_EQ(midi.SysExBuffer.substr(0, 5), bytes({0xF0, 0x42, 0x30, 0x3C, 0x65}));
    EXPECT_EQ(test::Unpack7in8(midi.SysExBuffer.substr(5, 36)), table);
    EXPECT_EQ(byteAt(midi.SysExBuffer, 41), 0xF7);
}

TEST(StyDump, TableReachingPastTheImageIsRefused)
{
    MidiState midi;
    midi.SysExBuffer = "old";
    Bytes w(arrimage::kSize, '\0');
    for (int e = 0; e < 4; ++e)
        setU16le(w, arrimage::kStyleTable + 6 * e + 4, 0xFFFF);
    // Four lengths of 0xFFFF need far more data than the image holds. The refusal also empties the
    // SysExBuffer that held "old".
    EXPECT_EQ(StyDump(midi, w), kSysExRefused);
    EXPECT_TRUE(midi.SysExBuffer.empty());
    // Exactly up to the end of the image is accepted.
    Bytes fit(arrimage::kStyleTable + 24 + 1000, '\0');
    setU16le(fit, arrimage::kStyleTable + 4, 1000);
    // The 1000 data bytes end exactly at the last byte of the image; after pop_back the table
    // reaches one byte past it.
    EXPECT_EQ(StyDump(midi, fit), 0);
    fit.pop_back();
    EXPECT_EQ(StyDump(midi, fit), kSysExRefused);
}

TEST(StyTransmit, SendsStylesThenArrPlay)
{
    Rig rig;
    Bytes w(arrimage::kSize, '\0');
    // The style dump goes out first, with function 65 at byte 4, followed by the arrangement-play
    // mode change. Neither send leaves a trace.
    EXPECT_EQ(StyTransmit(rig.link, w), 0);
    ASSERT_EQ(rig.driver.longs.size(), 2u);
    EXPECT_EQ(byteAt(rig.driver.longs[0], 4), 0x65);
    EXPECT_EQ(rig.driver.longs[1], bytes({0xF0, 0x42, 0x33, 0x39, 0x4E, 0x0A, 0xF7}));
    EXPECT_TRUE(rig.traces.empty());
}
