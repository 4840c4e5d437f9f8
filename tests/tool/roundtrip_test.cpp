// The factory stand-ins: every file mkfactory writes passes the program's readers, carries
// values inside every field's range, and info and decode work on it.
#include <gtest/gtest.h>

#include <set>

#include "ToolRun.h"
#include "base/Notices.h"
#include "base/Prompts.h"
#include "formats/EditRecord.h"
#include "formats/ArrFile.h"
#include "formats/Factory.h"
#include "formats/PcgFile.h"
#include "formats/StyFile.h"
#include "midi/SysEx.h"
#include "midi/MidiState.h"

using namespace kelvora;
using namespace kelvora::tooltest;

namespace {

// Runs mkfactory into the folder and returns its result without checking it.
ToolResult mkfactory(const Folder& f)
{
    return runTool({"mkfactory", f.path.string()});
}

// A record field's name, its byte offset inside the 131-byte record and the inclusive bounds of
// its raw byte.
struct Range {
    const char* what;
    std::size_t offset;
    int min, max;
};

// Record fields and their valid values (signed fields as their two's complement bytes).
constexpr Range kRecordRanges[] = {
    {"variation", 12, 0, 3},      {"tempo", 14, 10, 210},     {"keyboard assign", 15, 0, 3},
    {"split", 16, 36, 96},        {"drum kit", 19, 0, 7},     {"switches", 20, 0, 15},
    {"chord scan", 21, 0, 31},    {"drum map", 22, 0, 7},     {"fill 1", 30, 0, 12},
    {"fill 2", 32, 0, 12},        {"fx1 type", 102, 0, 47},   {"fx2 type", 103, 0, 47},
    {"fx1 level", 104, 0, 100},   {"fx2 level", 106, 0, 100},
};

// Reads the byte as two's complement, so 0xF5 is -11 and passes -11 to 11, while 0xF4 is -12 and
// fails.
bool signedIn(uint8_t b, int lo, int hi)
{
    const int v = int8_t(b);
    return v >= lo && v <= hi;
}

} // namespace

TEST(MkFactory, EveryFilePassesItsReader)
{
    ASSERT_FALSE(toolPath().empty()) << "KELVORA_TOOL is not set";
    Folder f;
    const ToolResult r = mkfactory(f);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // Every reader reports through these notices, and any prompt they raise lands in
    // prompts.shown, which is checked last.
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);
    FileBuffers b;
    for (const char* bank : {"i5ArrA", "i5ArrB"}) {
        EXPECT_EQ(ArrFileRead(f.file(bank), b, notices), kReadOk) << bank;
        EXPECT_TRUE(ArrFileValid(b.ArrFileImage)) << bank;
    }
    ASSERT_EQ(StyFileRead(f.file("i5Sty"), b, notices), 0);
    // Style data is padded to whole 16-byte blocks.
    EXPECT_EQ(b.StyFileLength % 16, 0u);
    ASSERT_EQ(PcgFileRead(f.file("i5Pcg"), b, notices), 0);
    // The program file also passes the stricter check of a companion file.
    spit(f.file("SONG.pcg"), slurp(f.file("i5Pcg")));
    std::string base = f.file("SONG");
    EXPECT_EQ(PcgCompanionRead(base, b, notices), 0);
    // None of the reads raised a prompt.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(MkFactory, ArrangementsCarryValuesInsideEveryField)
{
    std::set<std::string> names;
    for (int bank = 0; bank < 2; ++bank) {
        // The banks are built in the test's own process from the same tables, not read back from
        // the tool.
        const Bytes file = factory::MakeArrangementFile(tables(), bank);
        for (int k = 0; k < 64; ++k) {
            const std::string rec = file.substr(arrfile::kRecords + 131 * std::size_t(k), 131);
            const std::string where = "bank " + std::to_string(bank) + " arrangement " + std::to_string(k);
            EXPECT_EQ(rec.substr(0, 10), file.substr(arrfile::kNameTable + 10 * std::size_t(k), 10)) << where;
            EXPECT_NE(trim(rec.substr(0, 10)), "") << where;
            // Raw ten-byte names from both banks, so 128 records must give more than 64 distinct
            // names.
            names.insert(rec.substr(0, 10));
            // A factory style: bank 0, neither a user slot nor a blank entry.
            const int style = byteAt(rec, 10);
            EXPECT_EQ(byteAt(rec, 11), 0) << where;
            // For example, style 49 fails as a user slot, while 47 and 56 pass.
            EXPECT_TRUE(style < 48 || (style > 55 && style < 80)) << where << " style " << style;
            for (const Range& rg : kRecordRanges)
                EXPECT_TRUE(byteAt(rec, rg.offset) >= rg.min && byteAt(rec, rg.offset) <= rg.max)
                    << where << ' ' << rg.what << ' ' << int(byteAt(rec, rg.offset));
            // Byte 18 is signed: -11 to 11.
            EXPECT_TRUE(signedIn(byteAt(rec, 18), -11, 11)) << where;
            // Bytes 22 to 25 all hold the drum map value that byte 22 holds.
            for (std::size_t i = 22; i < 26; ++i)
                EXPECT_EQ(byteAt(rec, i), byteAt(rec, 22)) << where << " drum map copies";
            for (int t = 0; t < 8; ++t) {
                // Eight tracks of eight bytes each from offset 34, so track 6 starts at 82.
                const std::size_t o = 34 + 8 * std::size_t(t);
                const uint8_t prog = byteAt(rec, o), bankByte = byteAt(rec, o + 1);
                const std::string track = where + " track " + std::to_string(t);
                // Drum and percussion tracks play drum kits, the others factory programs.
                if (t < 2)
                    EXPECT_TRUE(bankByte == 2 && prog < 16) << track;
                else
                    EXPECT_TRUE(bankByte == 0 || bankByte == 3 || (bankByte == 1 && prog < 64)) << track;
                // The program reference must resolve to a non-blank name in the factory tables.
                EXPECT_NE(trim(ProgramRefName(tables(), prog, bankByte).name), "") << track;
                EXPECT_LE(byteAt(rec, o + 2), 127) << track;
                const uint8_t pan = byteAt(rec, o + 3);
                // Pan is 0 to 31, or 255.
                EXPECT_TRUE(pan <= 31 || pan == 255) << track;
                // Both nibbles of byte 4 are at most 10.
                EXPECT_LE(byteAt(rec, o + 4) & 15, 10) << track;
                EXPECT_LE(byteAt(rec, o + 4) >> 4, 10) << track;
                if (t >= 2) {
                    // Byte 5 is only checked on tracks 2 to 7, as a signed value from -2 to 2.
                    EXPECT_TRUE(signedIn(byteAt(rec, o + 5), -2, 2)) << track;
                }
                EXPECT_LE(byteAt(rec, o + 6), 11) << track;
                // Byte 6 is at most 11 overall, and its bits 2 and 3 are at most 2.
                EXPECT_LE((byteAt(rec, o + 6) >> 2) & 3, 2) << track;
                if (t >= 2 && t <= 5) {
                    // Only tracks 2 to 5 carry byte 7, which is at most 11 or 255.
                    EXPECT_TRUE(byteAt(rec, o + 7) <= 11 || byteAt(rec, o + 7) == 255) << track;
                }
            }
        }
    }
    EXPECT_GT(names.size(), 64u); // names vary across the banks
}

TEST(MkFactory, StyleTableIsConsistent)
{
    // The zero and 16 lengths test an empty entry and one that is already aligned.
    const std::array<uint16_t, 4> lengths{100, 0, 37, 16};
    const Bytes s = factory::MakeStyleFile({"One", "Two", "Three", "Four"}, lengths);
    ASSERT_TRUE(StyFileValid(s));
    // 100 + 0 + 37 + 16 = 153 bytes of data, padded to 160, after a 96-byte head.
    EXPECT_EQ(s.size(), 96u + 160u); // 153 bytes of data padded to 16
    // Offsets: 32, then each previous offset + length rounded up to 16.
    const uint16_t offsets[4] = {32, 144, 144, 192};
    std::size_t data = 96;
    for (std::size_t e = 0; e < 4; ++e) {
        // Table entries are six bytes each from 72, with the offset at +0 and the length at +4.
        EXPECT_EQ(u16le(s, 72 + 6 * e), offsets[e]) << e;
        EXPECT_EQ(u16le(s, 72 + 6 * e + 4), lengths[e]) << e;
        if (lengths[e] >= 10) {
            // Names sit at 32 + 10 per entry; only entries of at least ten bytes can repeat the
            // name.
            EXPECT_EQ(s.substr(data, 10), s.substr(32 + 10 * e, 10)) << "style data starts with its name";
        }
        data += lengths[e];
    }
    // StyleDataLength sums the four lengths without the padding.
    EXPECT_EQ(StyleDataLength(s, 72), 153u);

    // The factory style file dumps whole: table and data.
    const Bytes factoryStyles = factory::MakeFactoryFiles(tables())[2].bytes;
    MidiState midi;
    Bytes window(92541, ' ');
    // StyDump reads the style file from this fixed position in a space-filled buffer.
    putBytes(window, 24541, factoryStyles);
    ASSERT_EQ(StyDump(midi, window), 0);
    // 24 table bytes and 352 + 288 + 416 + 320 data bytes: 200 groups, 1600 packed bytes.
    ASSERT_EQ(midi.SysExBuffer.size(), 5u + 1600u + 1u);
    // Unpacking must give back the 1400 bytes from the table at 72 onward.
    EXPECT_EQ(Unpack7in8(midi.SysExBuffer.substr(5, 1600)), factoryStyles.substr(72, 1400));
}

TEST(MkFactory, InfoAndDecodeWorkOnEveryFile)
{
    Folder f;
    ASSERT_EQ(mkfactory(f).status, 0);
    // 65 lines are the type line plus 64 rows; the style file has the type line plus four styles,
    // 48 to 51.
    const struct { const char* file; const char* type; std::size_t lines; const char* second; } cases[] = {
        {"i5ArrA", "type: arr", 65, "11 Open Rock"},
        {"i5ArrB", "type: arr", 65, nullptr},
        {"i5Sty", "type: sty", 5, "48 User 1 352"},
        {"i5Pcg", "type: pcg", 65, "11 Piano"},
    };
    for (const auto& c : cases) {
        const ToolResult r = runTool({"info", f.file(c.file)});
        ASSERT_EQ(r.status, 0) << c.file << r.err;
        EXPECT_EQ(r.err, "") << c.file;
        const auto lines = r.outLines();
        ASSERT_EQ(lines.size(), c.lines) << c.file;
        EXPECT_EQ(lines[0], c.type);
        if (c.second) {
            EXPECT_EQ(lines[1], c.second);
        }
        // The last row of a bank is place 88; the last style is 51.
        EXPECT_EQ(lines.back().substr(0, 2), c.lines == 5 ? "51" : "88") << c.file;
    }
    // A diagonal of each bank: every row and every column once.
    for (const char* bank : {"i5ArrA", "i5ArrB"})
        for (int k = 0; k < 64; k += 9) {
            const ToolResult r = runTool({"decode", f.file(bank), TwoDigits(k)});
            ASSERT_EQ(r.status, 0) << bank << ' ' << k << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out.rfind("name: ", 0), 0u);
            // Every track names its program: the factory tables know every reference.
            for (const std::string& line : r.outLines())
                if (line.find(".program: ") != std::string::npos) {
                    // More than five characters after the first ": ", so the line holds a name and
                    // not a bare reference.
                    EXPECT_GT(line.size(), line.find(": ") + 6) << line;
                }
        }
}

TEST(MkFactory, KeepsExistingFilesUnlessForced)
{
    Folder f;
    // An upper-case spelling of i5ArrA, which mkfactory still treats as the existing bank.
    spit(f.file("I5ARRA"), "the user's own bank");
    const ToolResult refused = mkfactory(f);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errLines().size(), 1u);
    // The refusal writes none of the four files.
    EXPECT_EQ(snapshot(f.path).size(), 1u);
    EXPECT_EQ(slurp(f.file("I5ARRA")), "the user's own bank");

    const ToolResult forced = runTool({"mkfactory", f.path.string(), "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    // The bank is replaced under the name it has; no second file beside it.
    EXPECT_EQ(slurp(f.file("I5ARRA")).size(), 9056u);
    // The replaced bank plus the three files it writes beside it.
    EXPECT_EQ(snapshot(f.path).size(), 4u);
}

TEST(Decode, UserFileTakesItsCompanionStylesAndPrograms)
{
    Folder f;
    // Arrangement 0 uses user style 49 and user program 70 on KBD1.
    Bytes arr = factory::MakeArrangementFile(tables(), 0);
    const std::size_t rec = arrfile::kRecords;
    // Offset 10 is the style; track 6 has its program byte at 34 + 48 = 82 and its bank byte at
    // 83.
    setByte(arr, rec + 10, 49);
    setByte(arr, rec + 34 + 8 * 6, 70);
    setByte(arr, rec + 35 + 8 * 6, 1);
    spit(f.file("SONG1.ARR"), arr);

    const ToolResult bare = runTool({"decode", f.file("SONG1.ARR"), "11"});
    ASSERT_EQ(bare.status, 0);
    // Without a style or program file, names fall back to generic user names.
    EXPECT_NE(bare.out.find("style: UserStyle2\n"), std::string::npos) << bare.out;
    EXPECT_NE(bare.out.find("kbd1.program: U 17 UserPrgU6\n"), std::string::npos) << bare.out;
    // The window reports the missing style file, as the program does.
    EXPECT_EQ(bare.errLines(), std::vector<std::string>{"kelvora-tool: File SONG1.sty not found"});

    // The companions are found whatever their letter case; style 49 is the second entry, Beta.
    spit(f.file("song1.sty"), factory::MakeStyleFile({"Alpha", "Beta", "Gamma", "Delta"}, {64, 32, 0, 0}));
    spit(f.file("Song1.pcg"), factory::MakeProgramFile(tables(), 4));
    const ToolResult full = runTool({"decode", f.file("SONG1.ARR"), "11"});
    ASSERT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(full.err, "");
    EXPECT_NE(full.out.find("style: Beta\n"), std::string::npos) << full.out;
    EXPECT_NE(full.out.find("kbd1.program: U 17 DigitalAir\n"), std::string::npos) << full.out;
}
