// SysEx files of the windows: the export records what the window sends, the import reads
// Kelvora's own dumps back and refuses everything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "formats/Fixtures.h"
#include "formats/TestSupport.h"
#include "formats/ArrImage.h"
#include "formats/NameTables.h"
#include "formats/Factory.h"
#include "formats/StyFile.h"
#include "midi/SyxDumps.h"
#include "midi/SyxExport.h"
#include "midi/SysEx.h"
#include "midi/MidiBytes.h"
#include "newfile/NewArr.h"

using namespace kelvora;
using kelvora::test::bytes;

namespace {

// Built on first use and kept for the whole run, since every factory file below is made from the
// same tables.
const NameTables& tables()
{
    static const NameTables t = BuildNameTables();
    return t;
}

struct Rig {
    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
};

// A user arrangement file made from factory bank A, record 5 using user style 48.
Bytes userArrFile()
{
    Bytes arr = factory::MakeArrangementFile(tables(), 0);
    // Records are 131 bytes long from kRecords, so record 5 starts 131 × 5 bytes in; its bytes 10
    // and 11 are set to 48 and 0.
    setByte(arr, arrfile::kRecords + 131 * 5 + 10, 48);
    setByte(arr, arrfile::kRecords + 131 * 5 + 11, 0);
    return arr;
}

Bytes userStyFile() { return factory::MakeStyleFile({"My Style", "", "", ""}, {200, 0, 0, 0}, 9); }

Bytes styTemplate()
{
    return BlankStyTemplate(factory::MakeStyleFile({"F1", "F2", "F3", "F4"}, factory::kFactoryStyleLengths));
}

// The program file with names blanked and records zero, as a new program file starts.
Bytes blankPcg(Bytes pcg)
{
    putBytes(pcg, pcgfile::kNames, std::string(640, ' '));
    putBytes(pcg, pcgfile::kRecords, std::string(64 * 164, '\0'));
    return pcg;
}

std::string packed(const std::string& data) { return Pack7in8(data); }

// Builds a whole message from channel byte 30, the given function byte, the packed data and F7,
// the form ReadSyxDumps reads from an exported file.
std::string dump(int function, const std::string& data)
{
    return bytes({0xF0, 0x42, 0x30, 0x3C, function}) + packed(data) + bytes({0xF7});
}

} // namespace

TEST(Unpack7in8, InvertsThePacking)
{
    // Lengths 0 to 22 cover empty input, whole groups of 7, 14 and 21 bytes, and every size of
    // partial last group. The pattern i × 83 + 0x41 sets the high bit in many bytes, so the flag
    // bits are tested too.
    for (std::size_t n = 0; n <= 22; ++n) {
        std::string source;
        for (std::size_t i = 0; i < n; ++i)
            source.push_back(char((i * 83 + 0x41) & 0xFF));
        // Unpack7in8 returns an optional, which is empty when the input could not have come from
        // Pack7in8.
        const auto back = Unpack7in8(Pack7in8(source));
        ASSERT_TRUE(back) << n;
        EXPECT_EQ(*back, source) << n;
    }
}

TEST(Unpack7in8, RefusesWhatNoPackingGives)
{
    const std::string cases[] = {
        bytes({0x00, 0x80}),                   // a byte with bit 7 set
        bytes({0x00, 1, 2, 3, 4, 5, 6, 7, 0x00}), // a lone flag byte at the end
        bytes({0x04, 0x11, 0x22}),             // a flag bit for a byte that is missing
    };
    for (const std::string& c : cases)
        EXPECT_FALSE(Unpack7in8(c)) << hexBytes(c);
}

TEST(SyxExport, ArrangementsAreTheDumpsTheWindowSends)
{
    Rig rig;
    const Bytes arr = userArrFile();
    const Bytes w = test::arrWindow(3, "SONG", arr, userStyFile());

    // A single place with channel 9 gives one 156-byte dump whose channel byte is 39, the same
    // size ArrDump sends for one record.
    const Bytes one = ExportArrangements(w, {63}, false, 9, rig.notices);
    ASSERT_EQ(one.size(), 5u + 150u + 1u);
    EXPECT_EQ(one.substr(0, 5), bytes({0xF0, 0x42, 0x39, 0x3C, 0x64}));
    EXPECT_EQ(byteAt(one, one.size() - 1), 0xF7);

    // Exporting all places sends the 9588-byte block followed by the style dump, so the second
    // message begins at byte 9588 with function 65.
    const Bytes all = ExportArrangements(w, {}, true, 0, rig.notices);
    ASSERT_GT(all.size(), 9588u);
    EXPECT_EQ(all.substr(0, 5), bytes({0xF0, 0x42, 0x30, 0x3C, 0x64}));
    EXPECT_EQ(all.substr(9588, 5), bytes({0xF0, 0x42, 0x30, 0x3C, 0x65}));
    EXPECT_TRUE(rig.prompts.shown.empty());
}

TEST(SyxExport, ProgramsEndWithTheFirstUserProgram)
{
    Rig rig;
    Bytes w = test::pcgWindow(12, "PROG", factory::MakeProgramFile(tables(), 1));
    setByte(w, pcgimage::kChannel, 4);
    // The 64 records of 164 bytes are 10496 bytes, which pack to 11996. The channel argument 2
    // goes into the header as 32, while the window's channel byte 4 is used for the 8 bytes of
    // bank select and program change after F7.
    const Bytes out = ExportPrograms(w, 2, rig.notices);
    ASSERT_EQ(out.size(), 5u + 11996u + 1u + 8u); // 10496 bytes pack to 11996
    EXPECT_EQ(out.substr(0, 5), bytes({0xF0, 0x42, 0x32, 0x3C, 0x4C}));
    EXPECT_EQ(out.substr(out.size() - 9), bytes({0xF7, 0xB4, 0x00, 0x00, 0xB4, 0x20, 0x01, 0xC4, 0x40}));
}

TEST(SyxImport, RoundTripGivesBackTheFileAndItsUserStyle)
{
    Rig rig;
    const Bytes arr = userArrFile();
    const Bytes sty = userStyFile();
    const Bytes w = test::arrWindow(3, "SONG", arr, sty);

    // The round trip must give back the exact files. Rebuilding from the blank template with the
    // arrangement records, and from the style template with the style dump, must reproduce the
    // original files byte for byte.
    const auto dumps = ReadSyxDumps(ExportArrangements(w, {}, true, 5, rig.notices));
    ASSERT_TRUE(dumps);
    ASSERT_EQ(dumps->arrangements.size(), 64u);
    EXPECT_TRUE(dumps->programs.empty());
    EXPECT_EQ(ArrFileFromDumps(BlankArrTemplate(arr), dumps->arrangements), arr);
    EXPECT_EQ(StyFileFromDump(styTemplate(), dumps->styles), sty);
}

// A first style shorter than a name, or no style data at all: the file still starts its
// data with its first name, so that the style reader takes it back.
TEST(SyxImport, AShortFirstStyleStillMakesAReadableFile)
{
    Rig rig;
    for (const std::array<int, 4>& lengths : {std::array<int, 4>{0, 20, 0, 0}, std::array<int, 4>{3, 0, 0, 0},
                                              std::array<int, 4>{0, 0, 0, 0}}) {
        // The style table is four 6-byte entries with the length byte at offset 4, followed by the
        // data of the first two styles as 'B' bytes.
        Bytes styles(24, '\0');
        for (std::size_t e = 0; e < 4; ++e)
            setByte(styles, 6 * e + 4, uint8_t(lengths[e]));
        styles += std::string(std::size_t(lengths[0] + lengths[1]), 'B');
        const auto dumps = ReadSyxDumps(dump(0x65, styles));
        ASSERT_TRUE(dumps);
        const Bytes sty = StyFileFromDump(styTemplate(), dumps->styles);
        const std::size_t data = styles.size() - 24;
        // The style data is rounded up to a multiple of 16, with at least 16 bytes. Lengths 0 and
        // 20 give 20 bytes, rounded to 32, for a 128-byte file; 3 or 0 bytes give 16, for a
        // 112-byte file.
        ASSERT_EQ(sty.size(), 96 + std::max<std::size_t>(16, (data + 15) / 16 * 16));
        // The table and the data appear unchanged at offset 72.
        EXPECT_EQ(sty.substr(72, styles.size()), styles);
        EXPECT_EQ(sty.substr(32, 10), sty.substr(96, 10));
        FileBuffers b;
        // A return of 0 from StyFileReadBytes means the style reader accepts the rebuilt file.
        EXPECT_EQ(StyFileReadBytes(sty, "/songs/IMP.sty", b, rig.notices), 0) << lengths[0] << ' ' << lengths[1];
    }
}

TEST(SyxImport, SelectedRecordsComeBackInTheirOrder)
{
    Rig rig;
    const Bytes arr = userArrFile();
    const Bytes w = test::arrWindow(3, "SONG", arr);
    const auto dumps = ReadSyxDumps(ExportArrangements(w, {5, 0, 63}, false, 0, rig.notices));
    ASSERT_TRUE(dumps);
    // Dumps come back in the order they were exported (5, 0, 63), each equal to its 131-byte
    // record taken from offset 672 + 131 × n of the file.
    ASSERT_EQ(dumps->arrangements.size(), 3u);
    EXPECT_EQ(dumps->arrangements[0], arr.substr(672 + 131 * 5, 131));
    EXPECT_EQ(dumps->arrangements[1], arr.substr(672, 131));
    EXPECT_EQ(dumps->arrangements[2], arr.substr(672 + 131 * 63, 131));
    EXPECT_TRUE(dumps->styles.empty());

    // The rebuilt file fills its places in dump order, so the ten bytes at 32 are the first ten
    // bytes of record 5.
    const Bytes file = ArrFileFromDumps(BlankArrTemplate(arr), dumps->arrangements);
    EXPECT_TRUE(ArrFileValid(file));
    EXPECT_EQ(file.substr(32, 10), arr.substr(672 + 131 * 5, 10));
    EXPECT_EQ(file.substr(32 + 30, 10), std::string(10, ' ')); // place 14 stays empty
}

TEST(SyxImport, ProgramsRoundTrip)
{
    Rig rig;
    const Bytes pcg = factory::MakeProgramFile(tables(), 3);
    const auto dumps = ReadSyxDumps(ExportPrograms(test::pcgWindow(12, "PROG", pcg), 0, rig.notices));
    ASSERT_TRUE(dumps);
    // All 64 program records come back and rebuild the original file from its blanked copy.
    ASSERT_EQ(dumps->programs.size(), 64u);
    EXPECT_EQ(PcgFileFromDumps(blankPcg(pcg), dumps->programs), pcg);
}

TEST(SyxImport, AReferenceRecordMakesAPccFile)
{
    // A 164-byte record whose first three bytes are 1, 2 and 16 and whose other bytes are zero.
    Bytes record(164, '\0');
    setByte(record, 0, 1);
    setByte(record, 1, 2);
    setByte(record, 2, 16);
    const auto dumps = ReadSyxDumps(dump(0x4C, record));
    ASSERT_TRUE(dumps);
    const Bytes file = PcgFileFromDumps(blankPcg(factory::MakeProgramFile(tables(), 0)), dumps->programs);
    // The rebuilt file starts with KPCC, holds the record unchanged at offset 3431, and leaves the
    // ten bytes at 88 as spaces.
    EXPECT_EQ(file.substr(0, 4), "KPCC");
    EXPECT_EQ(file.substr(3431, 164), record);
    EXPECT_EQ(file.substr(88, 10), std::string(10, ' '));
}

TEST(SyxImport, ModeChangesBetweenDumpsCarryNothing)
{
    const std::string record = test::arrFile().substr(672, 131);
    // The mode changes before and after the dump, including the one whose channel byte is 3F, are
    // accepted and add nothing to the result.
    const std::string file = bytes({0xF0, 0x42, 0x30, 0x39, 0x4E, 0x0A, 0xF7}) + dump(0x64, record)
        + bytes({0xF0, 0x42, 0x3F, 0x39, 0x4E, 0x06, 0xF7});
    const auto dumps = ReadSyxDumps(file);
    ASSERT_TRUE(dumps);
    EXPECT_EQ(dumps->arrangements, std::vector<Bytes>{record});
}

TEST(SyxImport, RefusesAnythingButKelvoraDumps)
{
    const std::string record = test::arrFile().substr(672, 131);
    const std::string good = dump(0x64, record);
    std::string block64;
    for (int k = 0; k < 64; ++k)
        block64 += record;
    std::string styles(24 + 20, '\x11');
    styles.replace(0, 24, std::string(24, '\0'));
    setU16le(styles, 4, 20);
    std::string badStyles = styles;
    setU16le(badStyles, 4, 21);

    // Each case breaks one rule. The rules are: a message that is not an arrangement, style or
    // program dump; other maker or model bytes; data that is not whole 131- or 164-byte records; a
    // missing F7 or a status inside a dump; more than 64 records; a second style dump; a style
    // table whose length disagrees with its data; any short message; or a file with no dump at
    // all.
    const struct { const char* what; std::string bytes; } cases[] = {
        {"empty", ""},
        {"parameter change", bytes({0xF0, 0x42, 0x30, 0x3C, 0x41, 0x03, 0x48, 0x01, 0xF7})},
        {"global dump", dump(0x51, std::string(28, '\x05'))},
        {"another maker", bytes({0xF0, 0x43, 0x30, 0x3C, 0x64}) + packed(record) + bytes({0xF7})},
        {"another model", bytes({0xF0, 0x42, 0x30, 0x3D, 0x64}) + packed(record) + bytes({0xF7})},
        {"not whole records", dump(0x64, record.substr(0, 130))},
        {"not whole programs", dump(0x4C, std::string(165, '\0'))},
        {"no F7", good.substr(0, good.size() - 1)},
        {"cut in the middle", good.substr(0, 40)},
        {"a status inside", good.substr(0, 30) + bytes({0xF0}) + good.substr(30)},
        {"65 arrangements", dump(0x64, block64) + good},
        {"two style dumps", dump(0x65, styles) + dump(0x65, styles)},
        {"style table disagrees", dump(0x65, badStyles)},
        {"style dump too short", dump(0x65, std::string(23, '\0'))},
        {"stray data byte", bytes({0x10}) + good},
        {"note on", good + bytes({0x90, 0x40, 0x7F})},
        {"volume controller", good + bytes({0xB0, 0x07, 0x64})},
        {"program change cut", good + bytes({0xC0})},
        {"mode change of another mode", bytes({0xF0, 0x42, 0x30, 0x39, 0x4E, 0x01, 0xF7}) + good},
        {"only a mode change", bytes({0xF0, 0x42, 0x30, 0x39, 0x4E, 0x0A, 0xF7})},
        {"empty dump", bytes({0xF0, 0x42, 0x30, 0x3C, 0x64, 0xF7})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ReadSyxDumps(c.bytes)) << c.what;
    // The arrangement dump alone, and a style dump whose 20-byte length matches its 20 data bytes,
    // are both accepted.
    EXPECT_TRUE(ReadSyxDumps(good));
    EXPECT_TRUE(ReadSyxDumps(dump(0x65, styles)));
}

TEST(SyxImport, DamagedFilesNeverGiveBrokenRecords)
{
    Rig rig;
    const Bytes w = test::arrWindow(3, "SONG", userArrFile(), userStyFile());
    // Two arrangement records with the style dump, then a full program dump, so the cuts and flips
    // below fall in every kind of message.
    const Bytes good = ExportArrangements(w, {1, 2}, true, 0, rig.notices) + ExportPrograms(
        test::pcgWindow(12, "P", factory::MakeProgramFile(tables(), 0)), 0, rig.notices);
    // A refusal counts as consistent. A returned result is checked only for record sizes and for
    // at most 64 records of each kind.
    auto consistent = [](const std::optional<SyxDumps>& d) {
        if (!d)
            return true;
        for (const Bytes& r : d->arrangements)
            if (r.size() != 131)
                return false;
        for (const Bytes& r : d->programs)
            if (r.size() != 164)
                return false;
        return d->arrangements.size() <= 64 && d->programs.size() <= 64;
    };
    // Cuts the file every 7 bytes, so cuts fall inside headers, inside packed data and between
    // messages.
    for (std::size_t cut = 0; cut < good.size(); cut += 7)
        EXPECT_TRUE(consistent(ReadSyxDumps(good.substr(0, cut)))) << cut;
    for (std::size_t pos = 0; pos < good.size(); pos += 13) {
        Bytes flipped = good;
        // XOR with 0x81 flips bits 7 and 0, so a data byte turns into a status byte and the low
        // bit of a flag or data byte changes too.
        setByte(flipped, pos, uint8_t(byteAt(flipped, pos) ^ 0x81));
        EXPECT_TRUE(consistent(ReadSyxDumps(flipped))) << pos;
    }
}

TEST(SyxExport, PlacesAreTheSelectedFilledRows)
{
    std::vector<bool> selected(64, false), empty(64, false);
    // Places are the rows that are both selected and not empty, in index order: selecting 3, 10
    // and 20 with row 10 empty gives 3 and 20. Selecting all 64 rows returns an empty list, the
    // same as selecting none.
    EXPECT_EQ(ExportPlaces(selected, empty), std::vector<int>{});
    selected[3] = selected[10] = selected[20] = true;
    empty[10] = true;
    EXPECT_EQ(ExportPlaces(selected, empty), (std::vector<int>{3, 20}));
    EXPECT_EQ(ExportPlaces(std::vector<bool>(64, true), empty), std::vector<int>{});
}
