// syx writes every byte the program sends for an action, as whole messages.
#include <gtest/gtest.h>

#include "ToolRun.h"
#include "support/ByteList.h"
#include "formats/NameTables.h"
#include "formats/Factory.h"
#include "midi/SyxFile.h"

using namespace kelvora;
using namespace kelvora::tooltest;
using kelvora::test::bytes;

namespace {

// Runs syx into a fresh output and returns its messages.
std::vector<std::string> syxMessages(const Folder& f, std::vector<std::string> what)
{
    // Every call writes to the same OUT.syx, which works because the tool replaces the file whole,
    // as OutputIsReplacedWhole checks.
    std::vector<std::string> args{"syx", "-o", f.file("OUT.syx")};
    args.insert(args.end(), what.begin(), what.end());
    const ToolResult r = runTool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // A successful run must print nothing on standard error.
    EXPECT_EQ(r.err, "");
    const SyxContent c = SplitSyx(slurp(f.file("OUT.syx")));
    // Any stray, incomplete or unterminated bytes would mean the tool wrote something other than
    // whole messages.
    EXPECT_EQ(c.report.strayBytes + c.report.incomplete + c.report.unterminated, 0u);
    return c.messages;
}

// The data of a dump message F0 42 3n 3C ff <packed> F7, unpacked.
std::string dumpData(const std::string& m, int channel, int function)
{
    // The channel goes into the low four bits of the third byte, so channel 9 gives 0x39.
    EXPECT_EQ(m.substr(0, 5), bytes({0xF0, 0x42, 0x30 + channel, 0x3C, function}));
    EXPECT_EQ(byteAt(m, m.size() - 1), 0xF7);
    // Everything between the five header bytes and the final F7 is the packed data.
    return Unpack7in8(m.substr(5, m.size() - 6));
}

} // namespace

TEST(Syx, ShortMessagesAreWhole)
{
    Folder f;
    // --channel may stand before or after the action, and without it the channel is 0.
    const struct { std::vector<std::string> what; std::string want; } cases[] = {
        {{"mode", "arr"}, bytes({0xF0, 0x42, 0x30, 0x39, 0x4E, 0x0A, 0xF7})},
        {{"--channel", "15", "mode", "song"}, bytes({0xF0, 0x42, 0x3F, 0x39, 0x4E, 0x06, 0xF7})},
        {{"mode", "global", "--channel", "3"}, bytes({0xF0, 0x42, 0x33, 0x39, 0x4E, 0x04, 0xF7})},
        {{"param", "3", "200", "0"}, bytes({0xF0, 0x42, 0x30, 0x3C, 0x41, 0x03, 0x48, 0x01, 0xF7})},
        {{"--channel", "5", "param", "3", "200", "1"}, bytes({0xF0, 0x42, 0x35, 0x3C, 0x41, 0x03, 0x48, 0x7F, 0xF7})},
        {{"param", "13", "-1", "1"}, bytes({0xF0, 0x42, 0x30, 0x3C, 0x41, 0x0D, 0x7F, 0x7F, 0xF7})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(syxMessages(f, c.what), std::vector<std::string>{c.want}) << c.what.front();
}

TEST(Syx, ArrangementDumpsCarryTheRecords)
{
    Folder f;
    const Bytes arr = factory::MakeArrangementFile(tables(), 1);
    spit(f.file("SONG.arr"), arr);

    const auto all = syxMessages(f, {"arr", f.file("SONG.arr")});
    ASSERT_EQ(all.size(), 1u);
    // The record data is the file from offset 672, 8384 bytes; as eight bytes per seven with the
    // last five taking six it packs to 9582, and five header bytes plus F7 give 9588.
    EXPECT_EQ(all[0].size(), 9588u);
    EXPECT_EQ(dumpData(all[0], 0, 0x64), arr.substr(672));

    // Place 88 is the last of the 64 records, index 63, matching the bank-and-number places that
    // search prints.
    const auto one = syxMessages(f, {"--channel", "9", "arr", f.file("SONG.arr"), "88"});
    ASSERT_EQ(one.size(), 1u);
    // One 131-byte record packs to 150 bytes: 18 groups of seven take 144 and the last five take
    // six.
    EXPECT_EQ(one[0].size(), 5u + 150u + 1u);
    EXPECT_EQ(dumpData(one[0], 9, 0x64), arr.substr(672 + 131 * 63, 131));
}

TEST(Syx, StyleDumpIsTheTableAndTheData)
{
    Folder f;
    const Bytes sty = factory::MakeStyleFile({"Alpha", "Beta", "Gamma", "Delta"}, {300, 0, 17, 1000}, 7);
    spit(f.file("SONG.sty"), sty);
    const auto m = syxMessages(f, {"sty", f.file("SONG.sty")});
    ASSERT_EQ(m.size(), 1u);
    // The expected data is a single slice of the file from offset 72: 24 bytes followed directly
    // by 1317 more.
    EXPECT_EQ(dumpData(m[0], 0, 0x65), sty.substr(72, 24 + 1317));
}

TEST(Syx, ProgramDumpThenTheFirstUserProgram)
{
    Folder f;
    const Bytes pcg = factory::MakeProgramFile(tables(), 2);
    spit(f.file("SONG.pcg"), pcg);
    // 2 and 3 pick three programs starting at index 2, taken as 164-byte entries after offset
    // 3431.
    const auto m = syxMessages(f, {"--channel", "4", "pcg", f.file("SONG.pcg"), "2", "3"});
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(dumpData(m[0], 4, 0x4C), pcg.substr(3431 + 164 * 2, 164 * 3));
    // After the dump come the standard MIDI bank select controllers 0 and 32 and then a program
    // change, all on channel 4 as the status byte's low nibble shows.
    EXPECT_EQ(m[1], bytes({0xB4, 0x00, 0x00}));
    EXPECT_EQ(m[2], bytes({0xB4, 0x20, 0x01}));
    EXPECT_EQ(m[3], bytes({0xC4, 0x40}));
}

TEST(Syx, GlobalDumpPacksTheValues)
{
    Folder f;
    std::vector<std::string> what{"global"};
    std::string want;
    for (int i = 0; i < 28; ++i) {
        // Stepping by 37 modulo 256 gives values such as 137 at i = 1, above the 127 a raw system
        // exclusive data byte can hold, so the packing is exercised.
        const int b = (i * 37 + 100) % 256;
        what.push_back(std::to_string(b));
        want.push_back(char(b));
    }
    const auto m = syxMessages(f, what);
    ASSERT_EQ(m.size(), 1u);
    // 28 values are four groups of seven, packing to 32 bytes.
    EXPECT_EQ(m[0].size(), 5u + 32u + 1u);
    EXPECT_EQ(dumpData(m[0], 0, 0x51), want);
}

TEST(Syx, OutputIsReplacedWhole)
{
    Folder f;
    // A 5000-byte old file must leave no tail after the 7-byte message.
    spit(f.file("OUT.syx"), std::string(5000, 'x'));
    EXPECT_EQ(syxMessages(f, {"mode", "arr"}).size(), 1u);
    EXPECT_EQ(slurp(f.file("OUT.syx")).size(), 7u);
    EXPECT_EQ(snapshot(f.path).size(), 1u); // no temporary left beside it
}
