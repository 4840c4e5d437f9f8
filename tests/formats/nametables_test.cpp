/*
 * Checks the name tables built by BuildNameTables and the lookups that turn program, bank and
 * style numbers into printed references. One table set is built lazily by tables() and shared by
 * every test. The tests pin the table sizes, the first and last name of each program bank, the
 * two-digit numbering, the program and style lookups, and the text printed for the keyboard
 * programs of an arrangement image. Names are compared as 10-character fields made by name10.
 */
#include <gtest/gtest.h>

#include "base/Bytes.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"
#include "formats/NameTables.h"

using namespace kelvora;

namespace {

const NameTables& tables()
{
    // A function-local static: it is built on the first call and reused by every later test in the
    // process.
    static const NameTables t = BuildNameTables();
    return t;
}

std::string name10(const char* s) { return padded(s, 10); }

} // namespace

TEST(NameTables, TablesHaveTheirFixedSizes)
{
    const NameTables& t = tables();
    // Each program bank holds 64 names of 10 characters (640 bytes), and the drum kit table holds
    // 16 (160 bytes).
    for (const auto& bank : t.ProgramNameTable)
        EXPECT_EQ(bank.size(), 640u);
    EXPECT_EQ(t.DrumKitNameTable.size(), 160u);
    for (const auto& style : t.StyleNameTable)
        EXPECT_EQ(style.size(), 10u);
}

TEST(NameTables, FirstAndLastNameOfEveryBank)
{
    const NameTables& t = tables();
    const char* first[5] = {"Piano", "SopranoSax", "MIDI Piano", "Piano 8'", "Ooooooooze"};
    const char* last[5] = {"SynBrass 2", "GunShot", "Metal Clav", "Ana Str 2", "Sunrise"};
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(t.ProgramNameTable[b].substr(0, 10), name10(first[b])) << b;
        // The last of the 64 names starts at 63 × 10 = 630.
        EXPECT_EQ(t.ProgramNameTable[b].substr(630, 10), name10(last[b])) << b;
    }
}

TEST(NameTables, TwoDigitNumbering)
{
    // The expected values write place 0..63 as two digits 1..8, with tens = place / 8 + 1 and
    // units = place % 8 + 1. So 35 gives 4 + 1 and 3 + 1, "54". Places outside 0..63 give an empty
    // string.
    const std::pair<int, const char*> cases[] = {{0, "11"}, {7, "18"}, {8, "21"}, {35, "54"}, {63, "88"}, {64, ""}, {-1, ""}};
    for (auto [place, text] : cases)
        EXPECT_EQ(TwoDigits(place), text) << place;
}

TEST(NameTables, ProgramReferences)
{
    struct Case {
        uint8_t program, bank;
        const char* code;
        const char* digits;
        std::string name;
    };
    // Bank 0 splits at 64, so 127 is code B at place 63, "88". In the drum bank 2, programs 64 and
    // 79 number from program minus 64 (79 → place 15, "28"), while 9 and 20 number from the
    // program itself, and 20 has no kit name. Bank 1 from 64 up is a user program (70 → place 6,
    // "17") with no name unless one is passed. Bank 4 gets digits but no code or name.
    const Case cases[] = {
        {0, 0, "A", "11", name10("Piano")},
        {127, 0, "B", "88", name10("GunShot")},
        {63, 1, "C", "88", name10("Metal Clav")},
        {7, 3, "D", "18", name10("Express EP")},
        {64, 3, "E", "11", name10("Ooooooooze")},
        {64, 2, "Dr", "11", name10("GM Kit")},
        {9, 2, "Dr", "22", name10("Orch Kit")},
        {79, 2, "Dr", "28", name10("Perc Kit2")},
        {20, 2, "Dr", "35", ""},
        {70, 1, "U", "17", ""},
        {5, 4, "", "16", ""},
    };
    for (const Case& c : cases) {
        const ProgramRef r = ProgramRefName(tables(), c.program, c.bank);
        EXPECT_EQ(r.code, c.code) << int(c.program) << "/" << int(c.bank);
        EXPECT_EQ(r.digits, c.digits) << int(c.program) << "/" << int(c.bank);
        EXPECT_EQ(r.name, c.name) << int(c.program) << "/" << int(c.bank);
    }
    // A name passed as the fourth argument fills a user program's reference, padded to 10.
    EXPECT_EQ(ProgramRefName(tables(), 70, 1, "Mine").name, name10("Mine"));
    EXPECT_EQ(ProgramRefName(tables(), 6, 1, "Mine").name, name10("Whirly")); // bank C ignores user names
}

TEST(NameTables, StyleReferences)
{
    // With the style state byte 0, user styles get fallback names such as "UserStyle2". Styles 52
    // to 55 print as blanks, and bank 1 or style 80 print as empty.
    std::string image(arrimage::kSize, '\0');
    EXPECT_EQ(StyleRefName(tables(), 26, 0, image), name10("Slow Shuff"));
    EXPECT_EQ(StyleRefName(tables(), 79, 0, image), name10("Techno"));
    for (uint8_t s = 52; s <= 55; ++s)
        EXPECT_EQ(StyleRefName(tables(), s, 0, image), std::string(10, ' '));
    EXPECT_EQ(StyleRefName(tables(), 49, 0, image), "UserStyle2");
    EXPECT_EQ(StyleRefName(tables(), 10, 1, image), "");
    EXPECT_EQ(StyleRefName(tables(), 80, 0, image), "");

    setByte(image, arrimage::kStyleState, 2);
    // Once the state is 2, style 49 takes the second user name, 10 bytes into kStyleNames.
    putBytes(image, arrimage::kStyleNames + 10, name10("MyStyle"));
    EXPECT_EQ(StyleRefName(tables(), 49, 0, image), name10("MyStyle"));
    setByte(image, arrimage::kStyleState, 1); // styles about to be removed: fallback names
    EXPECT_EQ(StyleRefName(tables(), 49, 0, image), "UserStyle2");
}

TEST(NameTables, PrintedKeyboardPrograms)
{
    std::string image(arrimage::kSize, '\0');
    const std::size_t rec = arrimage::recordOffset(2); // arrangement 3
    setByte(image, rec + arrrecord::trackOffset(6), 0);
    setByte(image, rec + arrrecord::trackOffset(6) + 1, 0);
    setByte(image, rec + arrrecord::trackOffset(7), 70);
    setByte(image, rec + arrrecord::trackOffset(7) + 1, 1);
    // Keyboard 1 is read from track 6 and keyboard 2 from track 7, each as a program byte then a
    // bank byte. Each prints as code, digits, a space and the name.
    EXPECT_EQ(ProgramRefText(tables(), image, 3, 1), "A11 " + name10("Piano"));
    EXPECT_EQ(ProgramRefText(tables(), image, 3, 2), "U17 UserProgram");

    setByte(image, arrimage::kPcgLoaded, 1);
    // User program 70 uses name slot 6, that is 70 − 64.
    putBytes(image, arrimage::userProgramNameOffset(6), name10("MyLead"));
    EXPECT_EQ(ProgramRefText(tables(), image, 3, 2), "U17 " + name10("MyLead"));
    setByte(image, arrimage::kPcgLoaded, 2); // only 1 counts as loaded when printing
    EXPECT_EQ(ProgramRefText(tables(), image, 3, 2), "U17 UserProgram");
}
