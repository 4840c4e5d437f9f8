/*
 * Tests the printed list and table pages built from window images that the helpers assemble by
 * hand. arrWindow lays out an arrangement window: a 20-byte header whose byte 0 is the window
 * kind, a path area, a file image with a 32-byte header, 64 ten-byte names and the records, then
 * filler. setArr fills one arrangement in that image, and bankWindow builds a program bank image
 * from the name tables. PrintList gives a header, a column header and one line per arrangement;
 * PrintTable gives a centred title and 16 lines of four cells.
 */
#include <gtest/gtest.h>

#include "base/WindowKind.h"
#include "base/Bytes.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"
#include "formats/NameTables.h"
#include "support/Tables.h"
#include "printing/PrintLayout.h"
#include "formats/PcgImage.h"

using namespace kelvora;
using kelvora::test::tables;
namespace ai = kelvora::arrimage;
namespace pi = kelvora::pcgimage;

namespace {

Bytes arrWindow(int kind, const std::string& path = "/home/u/SONG1")
{
    // 32 header bytes plus 640 name bytes put the first record at 672.
    Bytes file = "KORG" + std::string(28, '\0') + std::string(640, ' ');
    for (int k = 0; k < ai::kArrangements; ++k)
        file += std::string(10, ' ') + std::string(ai::kRecordSize - 10, '\0');
    Bytes w = std::string(20, '\0') + std::string(250, ' ') + file + std::string(960, ' ')
        + std::string(ai::kPcgFileSize, ' ') + std::string(ai::kStyFileArea, ' ');
    setByte(w, 0, uint8_t(kind));
    putBytes(w, ai::kPath, padded(path, ai::kPathSize));
    return w;
}

void setArr(Bytes& w, int k, const std::string& name, int style, int tempo, int bank = 0)
{
    // The name goes both into the record's first 10 bytes and into the name table, since the
    // printed pages may read either.
    std::size_t rec = ai::recordOffset(k);
    putBytes(w, rec, padded(name, 10));
    putBytes(w, ai::nameOffset(k), padded(name, 10));
    setByte(w, rec + arrrecord::kStyle, uint8_t(style));
    setByte(w, rec + arrrecord::kStyleBank, uint8_t(bank));
    setByte(w, rec + arrrecord::kTempo, uint8_t(tempo));
}

Bytes bankWindow(int kind)
{
    // 20 header bytes plus the 24-byte "Program" field come before the name table chosen by kind -
    // KindPcgA.
    Bytes w = std::string(20, '\0') + padded("Program", 24) + tables().ProgramNameTable[std::size_t(kind - KindPcgA)]
        + std::string(960, '\0');
    setByte(w, 0, uint8_t(kind));
    return w;
}

} // namespace

TEST(PrintList, HeaderAndColumnHeader)
{
    PrintMetrics m{200, 300};
    PrintPage page = PrintList(arrWindow(3), tables(), "21/03/2004", m);
    // Two heading lines plus one line for each of the 64 arrangements.
    ASSERT_EQ(page.lines.size(), 2u + 64u);
    const PrintLine& header = page.lines[0];
    EXPECT_EQ(header.text.size(), 80u);
    EXPECT_EQ(header.text.substr(0, 28), "Kelvora Console v 3.1 - 2004");
    EXPECT_EQ(header.text.substr(34, 9), "SONG1.ARR");
    EXPECT_EQ(header.text.substr(59, 10), "21/03/2004");
    EXPECT_EQ(header.x, 900);
    EXPECT_EQ(header.y, 340);
    EXPECT_EQ(header.font.name, "courier new");
    EXPECT_EQ(header.font.size, 11);
    EXPECT_TRUE(header.font.bold);
    EXPECT_EQ(page.lines[1].text, "No  Arrangement    Style         Tempo   KBD2             KBD1");
    // Heading at 340, column header 200 + 113 below it, so 653; the first arrangement line is 200
    // further down at 853.
    EXPECT_EQ(page.lines[1].y, 340 + 200 + 113);
    // Lines tightened by 16 twips each.
    EXPECT_EQ(page.lines[2].y, 340 + 200 + 113 + 200);
    // From the second arrangement line on, each step is 200 - 16 = 184, so lines[3] is at 1037.
    EXPECT_EQ(page.lines[3].y, page.lines[2].y + 200 - 16);
}

TEST(PrintList, NumberingNamesStylesAndTempo)
{
    Bytes w = arrWindow(3);
    setArr(w, 0, "Rocky", 2, 90);
    setArr(w, 8, "Slow", 49, 5);
    setArr(w, 63, "Last", 26, 0);
    putBytes(w, ai::kStyleNames + 10, padded("MyGroove", 10));
    setByte(w, ai::kStyleState, 2);
    PrintPage page = PrintList(w, tables(), "", {});
    auto line = [&](int k) { return page.lines[std::size_t(2 + k)].text; };

    // Columns: number at 0, name at 4, style at 19, tempo at 35, KBD2 at 41, KBD1 at 58.
    EXPECT_EQ(line(0).substr(0, 14), "11  Rocky     ");
    EXPECT_EQ(line(0).substr(19, 10), tables().StyleNameTable[2]);
    // Stored tempo 90 prints as 120, and 5 prints as " 35": the value plus 30, right-aligned in
    // three characters.
    EXPECT_EQ(line(0).substr(35, 3), "120");
    std::string kbd2 = ProgramRefText(tables(), w, 1, 2), kbd1 = ProgramRefText(tables(), w, 1, 1);
    EXPECT_EQ(line(0).substr(41, kbd2.size()), kbd2);
    EXPECT_EQ(line(0).substr(58, kbd1.size()), kbd1);
    // Numbers are bank and slot, k / 8 + 1 then k % 8 + 1, so index 8 prints 21 and index 63
    // prints 88.
    EXPECT_EQ(line(8).substr(0, 2), "21");
    // Style 49, with the style state set to 2, takes the second ten-byte name of the style name
    // area.
    EXPECT_EQ(line(8).substr(19, 10), "MyGroove  ");
    EXPECT_EQ(line(8).substr(35, 3), " 35");
    EXPECT_EQ(line(63).substr(0, 8), "88  Last");
    EXPECT_EQ(line(63).substr(19, 10), "Slow Shuff");
    // An empty slot prints only its number.
    EXPECT_EQ(line(1), "12" + std::string(78, ' '));
    EXPECT_EQ(line(7).substr(0, 2), "18");
    EXPECT_EQ(line(9).substr(0, 2), "22");
}

TEST(PrintList, UserStyleWithoutStyleFilePrintsItsNumber)
{
    Bytes w = arrWindow(3);
    setArr(w, 0, "A", 50, 60);
    PrintPage page = PrintList(w, tables(), "", {});
    // With the style state left as arrWindow built it, style 50 prints as its user number: 50 - 48
    // + 1 = 3.
    EXPECT_EQ(page.lines[2].text.substr(19, 10), "UserStyle3");
}

TEST(PrintList, KeyboardPrograms)
{
    Bytes w = arrWindow(3);
    setArr(w, 0, "Keys", 2, 90);
    std::size_t kbd1 = ai::recordOffset(0) + arrrecord::trackOffset(6), kbd2 = ai::recordOffset(0) + arrrecord::trackOffset(7);
    setByte(w, kbd1 + arrrecord::kTrackProgram, 0); // A11 Piano
    setByte(w, kbd1 + arrrecord::kTrackBank, 0);
    setByte(w, kbd2 + arrrecord::kTrackProgram, 64); // E11 Ooooooooze
    setByte(w, kbd2 + arrrecord::kTrackBank, 3);
    PrintPage page = PrintList(w, tables(), "", {});
    EXPECT_EQ(page.lines[2].text.substr(41, 14), "E11 Ooooooooze");
    EXPECT_EQ(page.lines[2].text.substr(58, 15), "A11 Piano      ");
}

TEST(PrintList, OnlyArrangementWindows)
{
    // Only arrangement windows have a list; a program bank image gives an empty page.
    EXPECT_TRUE(PrintList(bankWindow(KindPcgA), tables(), "", {}).lines.empty());
}

TEST(PrintTable, TitleByKindCentred)
{
    struct Case {
        Bytes image;
        std::string title;
    };
    Bytes user = std::string(20, '\0') + std::string(250, ' ') + std::string(pi::kPcgFileSize + 960, '\0');
    setByte(user, 0, KindPcgUser);
    putBytes(user, 20, padded("/home/u/MYPROGS", 240));
    const Case cases[] = {
        {arrWindow(1, "Arrangement A"), "i5M Arrangement A"},
        {arrWindow(2, "Arrangement B"), "i5M Arrangement B"},
        {arrWindow(4, "Untitled (1)"), "Untitled (1).ARR"},
        {arrWindow(3), "SONG1.ARR"},
        {bankWindow(KindPcgA + 2), "i5M Program C"},
        {user, "MYPROGS.PCG"},
    };
    for (const Case& c : cases) {
        PrintPage page = PrintTable(c.image, {});
        ASSERT_FALSE(page.lines.empty());
        std::string expected(64, ' ');
        // The title starts at 31 - length / 2; for "SONG1.ARR" (9 characters) that is column 27.
        expected.replace(std::size_t(31 - c.title.size() / 2), c.title.size(), c.title);
        EXPECT_EQ(page.lines[0].text, expected);
        EXPECT_EQ(page.lines[0].x, 900);
        EXPECT_EQ(page.lines[0].y, 1134);
        EXPECT_EQ(page.lines[0].font.size, 13);
        // One title line plus 16 table lines.
        EXPECT_EQ(page.lines.size(), 17u);
    }
}

TEST(PrintTable, LongTitleStartsAtTheFirstColumn)
{
    std::string name = "/d/" + std::string(70, 'x');
    PrintPage page = PrintTable(arrWindow(3, name), {});
    // A file name longer than 64 characters starts at column 0 and is cut to 64; the "/d/"
    // directory is dropped.
    EXPECT_EQ(page.lines[0].text, std::string(64, 'x'));
}

TEST(PrintTable, BankBTableStartsWithFourCells)
{
    PrintPage page = PrintTable(bankWindow(KindPcgA + 1), {});
    ASSERT_EQ(page.lines.size(), 17u);
    EXPECT_EQ(page.lines[1].text, "11  SopranoSax  31  SquareWave  51  Ice Rain    71  Metal Bell  ");
    EXPECT_EQ(page.lines[9].text.substr(0, 2), "21");
    EXPECT_EQ(page.lines[9].text.substr(16, 2), "41");
    EXPECT_EQ(page.lines[16].text.substr(48, 14), "88  GunShot   ");
}

TEST(PrintTable, ArrangementCellsCarryTheUserStyleMarkerAndTwoBlocks)
{
    Bytes w = arrWindow(3);
    setArr(w, 0, "Plain", 3, 90);
    setArr(w, 16, "Mine", 49, 90);
    setArr(w, 17, "OtherBank", 49, 90, 1);
    PrintMetrics m{200, 300};
    PrintPage page = PrintTable(w, m);
    // Index 16 prints 31 and uses style 49 in bank 0, so it carries the "+"; index 17 has the same
    // style in bank 1 and has no marker.
    EXPECT_EQ(page.lines[1].text.substr(0, 32), "11  Plain       31 +Mine        ");
    EXPECT_EQ(page.lines[2].text.substr(16, 16), "32  OtherBank   ");
    // Table rows are 356 apart, and the first row sits two 300 steps below the title at 1134.
    EXPECT_EQ(page.lines[1].y, 1134 + 2 * 300);
    EXPECT_EQ(page.lines[2].y, page.lines[1].y + 356);
    EXPECT_EQ(page.lines[9].y, page.lines[8].y + 356 + 300); // the empty line between the blocks
}
