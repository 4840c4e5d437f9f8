/*
 * Checks the settings file, a fixed image of 46 records of 250 bytes that WriteSettings builds
 * from a SettingsData and ReadSettings parses back. The tests pin the byte offsets of stored
 * fields, the 16000 bias and clamping of window positions, the record-one bytes that survive a
 * rewrite, and which global parameter rows are kept. ReadSettings treats a missing or damaged file
 * as a first run: it asks for a language, fills defaults and writes a new file. Closing the
 * language prompt aborts startup without leaving a file. A failed write keeps the old file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "base/Bytes.h"
#include "base/Notices.h"
#include "formats/Settings.h"

using namespace kelvora;
using kelvora::test::FileSizeLimit;
using kelvora::test::TempDir;

namespace {

// Start of 1-based record r; for example, rec(37) = 36 × 250 = 9000.
constexpr std::size_t rec(int r) { return std::size_t(r - 1) * 250; }

// A settings value with every field away from its default.
SettingsData everyFieldSet()
{
    SettingsData d = DefaultSettings();
    d.ReadOnly = true;
    d.ChangeProgram = true;
    d.ReservedFlag = true;
    d.LoadStylesNewArr = true;
    d.LoadStylesArr = true;
    d.ShowPrograms = true;
    d.LoadPrograms = true;
    d.LanguageCode = 2;
    d.DBArrAutoUpdate = true;
    d.StatusBarShown = false;
    d.LoadArr = true;
    d.MidiChannel = 15;
    for (int i = 0; i < 16; ++i)
        d.Keyboard[i] = uint8_t(200 - i);
    d.MidiThru = true;
    d.MidiOutDevice = 6;
    d.MidiInDevice = 3;
    // Bank A sits at both ends of -16000..16000, which the bias maps to 0 and 32000.
    d.BankWindows = {BankWindowRecord{-16000, 16000, 1}, BankWindowRecord{120, -45, 3}};
    for (int i = 0; i < 7; ++i)
        d.ProgramWindows[i] = {32000 - i, -300 + i, uint8_t(1 + i), uint8_t(i * 2)};
    d.MsgExHeight = 1234;
    d.MsgExWidth = 32000;
    d.MainWindow = {-5, 7, 600, 800, 1};
    d.FindWindow = {11, -12, 2};
    for (int i = 0; i < 5; ++i)
        d.ToolWindows[i] = {100 + i, -100 - i};
    d.ArrFolder = "/home/user/i5 arr";
    d.PcgFolder = std::string(240, 'p');
    for (int i = 0; i < kEffectLevelCount; ++i)
        d.EffectLevelDefaults[i] = uint8_t(i + 3);
    for (int i = 0; i < kSlotCount; ++i) {
        d.PcgSlots[i] = {"/p/" + std::to_string(i) + ".pcg", uint8_t(i % 3), uint8_t(i), 10 * i, -10 * i, uint8_t(i + 1), uint8_t(i + 2)};
        d.ArrSlots[i] = {"/a/SONG" + std::to_string(i), uint8_t(i % 2), uint8_t(i + 5), 20 * i, 5 - i, uint8_t(i + 7), uint8_t(i + 9)};
    }
    // Rows 1 to 8 each get 23 columns, with row 1 column 0 being 23 % 256 = 23. Row 9 column 0
    // holds the selection stored after them.
    for (int r = 1; r <= 8; ++r)
        for (int c = 0; c < 23; ++c)
            d.GlobalParamTable[r][c] = (r * 23 + c) % 256;
    d.GlobalParamTable[9][0] = 4;
    for (int i = 0; i < kRecentCount; ++i)
        d.RecentFiles[i] = "/music/file" + std::to_string(i) + ".arr";
    d.LoadedStyleName = std::string(24, 'S');
    return d;
}

} // namespace

TEST(Settings, EveryFieldSurvivesWriteAndRead)
{
    TempDir tmp;
    SettingsData written = everyFieldSet();
    ASSERT_EQ(WriteSettings(tmp.file("Kelvora.ini"), written), 0);
    // 46 records × 250 bytes = 11500.
    EXPECT_EQ(tmp.read("Kelvora.ini").size(), 46u * 250u);

    ScriptedPrompts prompts;
    prompts.language = 0; // must not be asked
    SettingsData read;
    ASSERT_EQ(ReadSettings(tmp.file("Kelvora.ini"), prompts, read), SettingsStatus::ValidFile);
    // Record1 holds the raw first record read from the file, which the written value never had, so
    // it is copied before comparing.
    read.Record1 = written.Record1;
    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.ProgramWindows, written.ProgramWindows);
    EXPECT_EQ(read.PcgSlots, written.PcgSlots);
    EXPECT_EQ(read.ArrSlots, written.ArrSlots);
    EXPECT_EQ(read.GlobalParamTable, written.GlobalParamTable);
    EXPECT_EQ(read.RecentFiles, written.RecentFiles);
}

TEST(Settings, FileLayoutOfTheStoredFields)
{
    TempDir tmp;
    SettingsData d = everyFieldSet();
    ASSERT_EQ(WriteSettings(tmp.file("Kelvora.ini"), d), 0);
    std::string f = tmp.read("Kelvora.ini");
    // Numbers are big-endian 16-bit. Signed positions are stored plus 16000, and other fields as
    // they are.
    EXPECT_EQ(f.substr(0, 8), std::string("Kelvora\0", 8));
    EXPECT_EQ(byteAt(f, 24), 2);
    EXPECT_EQ(byteAt(f, 46), 6);
    EXPECT_EQ(u16be(f, 50), 0);            // bank A Top -16000
    EXPECT_EQ(u16be(f, 52), 32000);        // bank A Left 16000
    EXPECT_EQ(u16be(f, 62), 32000);        // program A Top, unbiased
    EXPECT_EQ(u16be(f, 64), 16000 - 300);  // program A Left, biased
    EXPECT_EQ(u16be(f, 104), 1234);
    EXPECT_EQ(u16be(f, 108), 16000 - 5);   // main Top, biased
    EXPECT_EQ(byteAt(f, 116), 1);
    EXPECT_EQ(u16be(f, 117), 11);          // find Top, unbiased
    EXPECT_EQ(u16be(f, 122 + 5 * 4), 104); // messages window Top
    // ArrFolder starts record 2 and is padded with spaces.
    EXPECT_EQ(f.substr(rec(2), 17), "/home/user/i5 arr");
    EXPECT_EQ(byteAt(f, rec(2) + 17), ' ');
    // Effect levels take one byte each from record 4, so index 93 holds 93 + 3 = 96.
    EXPECT_EQ(byteAt(f, rec(4) + 93), 96);
    EXPECT_EQ(f.substr(rec(21), 7), "/a/SONG");
    EXPECT_EQ(u16be(f, rec(22) + 244), 16000 + 4);
    // Record 37 holds rows 1..8 of 23 columns, with row r column c at (r − 1) × 23 + c. Row 8
    // column 22 is byte 183, and byte 184 is the selection.
    EXPECT_EQ(byteAt(f, rec(37) + 0), 23);     // row 1 column 0
    EXPECT_EQ(byteAt(f, rec(37) + 183), (8 * 23 + 22) % 256);
    EXPECT_EQ(byteAt(f, rec(37) + 184), 4);
    EXPECT_EQ(byteAt(f, rec(38) + 249), ' ');
    EXPECT_EQ(f.substr(rec(46), 24), std::string(24, 'S'));
}

TEST(Settings, GlobalParamRecordHoldsRowsOneToEightAndTheSelection)
{
    SettingsData d = DefaultSettings();
    d.LanguageCode = 2;
    d.GlobalParamTable[0][0] = 7;   // "DEFAULT" is not stored
    d.GlobalParamTable[1][0] = 255;
    d.GlobalParamTable[1][22] = 3;
    d.GlobalParamTable[8][22] = 9;
    d.GlobalParamTable[2][23] = 5;  // columns 23..27 are not stored
    d.GlobalParamTable[9][0] = 4;
    const std::string image = BuildSettingsImage(d, {});
    const std::string global = image.substr(rec(37), 250);
    EXPECT_EQ(byteAt(global, 0), 255);
    EXPECT_EQ(byteAt(global, 22), 3);
    EXPECT_EQ(byteAt(global, 23), 0);  // row 2 column 0
    EXPECT_EQ(byteAt(global, 183), 9);
    EXPECT_EQ(byteAt(global, 184), 4);
    // Neither unstored value appears anywhere in the record.
    EXPECT_EQ(global.find('\x05'), std::string::npos);
    EXPECT_EQ(global.find('\x07'), std::string::npos);

    SettingsData back;
    back.GlobalParamTable[0][5] = 9;
    ASSERT_TRUE(ParseSettingsImage(image, back));
    EXPECT_EQ(back.GlobalParamTable[0][0], 0);
    EXPECT_EQ(back.GlobalParamTable[0][5], 0);   // row 0 is cleared
    EXPECT_EQ(back.GlobalParamTable[1][0], 255);
    EXPECT_EQ(back.GlobalParamTable[1][22], 3);
    EXPECT_EQ(back.GlobalParamTable[8][22], 9);
    EXPECT_EQ(back.GlobalParamTable[2][23], 0);
    EXPECT_EQ(back.GlobalParamTable[9][0], 4);
}

TEST(Settings, PositionsAndSizesAreClamped)
{
    TempDir tmp;
    SettingsData d = everyFieldSet();
    // Left -20000 is clamped to -16000 (stored as 0) and Top 20000 to 16000 (stored as 32000).
    // Unbiased fields and sizes are capped at 32000.
    d.MainWindow.Left = -20000;
    d.MainWindow.Top = 20000;
    d.ProgramWindows[0].Top = 40000;
    d.ProgramWindows[1].Top = -8;  // unsigned field: kept at 0
    d.MainWindow.Height = 40000;
    d.ArrSlots[0].Top = 40000;
    ASSERT_EQ(WriteSettings(tmp.file("Kelvora.ini"), d), 0);
    std::string f = tmp.read("Kelvora.ini");
    EXPECT_EQ(u16be(f, 110), 0);
    EXPECT_EQ(u16be(f, 108), 32000);
    EXPECT_EQ(u16be(f, 62), 32000);
    // Program windows are 6 bytes apart from 62, so window B's Top is at 68.
    EXPECT_EQ(u16be(f, 68), 0);
    EXPECT_EQ(u16be(f, 112), 32000);
    EXPECT_EQ(u16be(f, rec(21) + 242), 32000);

    ScriptedPrompts prompts;
    SettingsData r;
    ASSERT_EQ(ReadSettings(tmp.file("Kelvora.ini"), prompts, r), SettingsStatus::ValidFile);
    EXPECT_EQ(r.MainWindow.Left, -16000);
    EXPECT_EQ(r.MainWindow.Top, 16000);
    EXPECT_EQ(r.ProgramWindows[0].Top, 32000);
}

TEST(Settings, ExitRulesForThruAndWindowRecords)
{
    struct Case {
        int out, in;
        uint8_t thruByte;
    };
    // Byte 45 is 1 only when neither device number is 99, though MidiThru is set in every case.
    for (const Case& c : {Case{99, 2, 0}, Case{1, 99, 0}, Case{1, 2, 1}}) {
        TempDir tmp;
        SettingsData d = everyFieldSet();
        d.MidiOutDevice = c.out;
        d.MidiInDevice = c.in;
        d.ProgramWindows[2] = {500, 600, 0, 9}; // not initialised: left as zeros
        ASSERT_EQ(WriteSettings(tmp.file("Kelvora.ini"), d), 0);
        std::string f = tmp.read("Kelvora.ini");
        EXPECT_EQ(byteAt(f, 45), c.thruByte) << c.out << " " << c.in;
        EXPECT_EQ(byteAt(f, 46), uint8_t(c.out));
        // Program window C (at 62 + 12) has its third field 0, so all 6 of its bytes stay zero
        // while B's are written.
        EXPECT_EQ(bytesAt(f, 62 + 12, 6), std::string(6, '\0'));
        EXPECT_EQ(byteAt(f, 62 + 6 + 5), 2); // program B channel byte written
    }
}

TEST(Settings, ReservedBytesOfRecordOneSurvive)
{
    TempDir tmp;
    SettingsData d = everyFieldSet();
    ASSERT_EQ(WriteSettings(tmp.file("Kelvora.ini"), d), 0);
    std::string f = tmp.read("Kelvora.ini");
    // Bytes of record one that no field uses get marked values, and Record1 must carry them
    // through a read and a rewrite.
    for (std::size_t pos : {9u, 15u, 23u, 48u, 49u, 126u, 146u, 147u, 249u})
        f[pos] = char(0x40 + pos % 32);
    f[16] = 2; // read-only only when exactly 1
    tmp.write("Kelvora.ini", f);

    ScriptedPrompts prompts;
    SettingsData r;
    ASSERT_EQ(ReadSettings(tmp.file("Kelvora.ini"), prompts, r), SettingsStatus::ValidFile);
    EXPECT_FALSE(r.ReadOnly);
    // Set again so the rewrite stores exactly 1 at byte 16.
    r.ReadOnly = true;
    ASSERT_EQ(WriteSettings(tmp.file("Kelvora.ini"), r), 0);
    std::string g = tmp.read("Kelvora.ini");
    for (std::size_t pos : {9u, 15u, 23u, 48u, 49u, 126u, 146u, 147u, 249u})
        EXPECT_EQ(g[pos], char(0x40 + pos % 32)) << pos;
    EXPECT_EQ(byteAt(g, 16), 1);
}

TEST(Settings, DamagedFilesAreAFirstRun)
{
    std::string valid;
    {
        TempDir tmp;
        WriteSettings(tmp.file("Kelvora.ini"), everyFieldSet());
        valid = tmp.read("Kelvora.ini");
    }
    std::string byte7 = valid;
    byte7[7] = 1;
    std::string foreign = valid;
    foreign[0] = 'k';
    struct Case {
        const char* what;
        std::optional<std::string> content;
    };
    // A file one record short (45 × 250 bytes) is rejected like a missing one. Each case ends with
    // defaults plus the prompted language.
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"short", valid.substr(0, 250 * 45)},
        {"foreign", foreign},
        {"byte 7 nonzero", byte7},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        if (c.content)
            tmp.write("Kelvora.ini", *c.content);
        ScriptedPrompts prompts;
        prompts.language = 1;
        SettingsData d = everyFieldSet();
        EXPECT_EQ(ReadSettings(tmp.file("Kelvora.ini"), prompts, d), SettingsStatus::FirstRun) << c.what;
        SettingsData expected = DefaultSettings();
        expected.LanguageCode = 1;
        expected.Record1 = d.Record1;
        EXPECT_TRUE(d == expected) << c.what;

        // A fresh default file replaces whatever was there.
        std::string f = tmp.read("Kelvora.ini");
        ASSERT_EQ(f.size(), 46u * 250u) << c.what;
        EXPECT_EQ(f.substr(0, 8), std::string("Kelvora\0", 8));
        EXPECT_EQ(byteAt(f, 24), 1);
        EXPECT_EQ(byteAt(f, 26), 1);
        EXPECT_EQ(bytesAt(f, 29, 16), std::string("\0\1\0\2\x64\x40\x40\x40\0\0\x40\0\0\0\0\x3c", 16));
        EXPECT_EQ(byteAt(f, 46), 99);
        EXPECT_EQ(byteAt(f, 47), 99);
        EXPECT_EQ(byteAt(f, 62 + 5), 1); // program windows: channel byte 1
        EXPECT_EQ(u16be(f, 104), 3100);
        EXPECT_EQ(u16be(f, 106), 6550);
        EXPECT_EQ(byteAt(f, 116), 2);
        EXPECT_EQ(byteAt(f, 23), 0);
        EXPECT_EQ(byteAt(f, rec(4) + 0), 25);
        EXPECT_EQ(byteAt(f, rec(4) + 47), 34);
        EXPECT_EQ(byteAt(f, rec(5) + 241), 1); // flag B of a new slot
        EXPECT_EQ(f.substr(rec(38), 250), std::string(250, ' '));
        EXPECT_EQ(f.substr(rec(46), 24), std::string(24, ' '));
        // No temporary file is left beside it.
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.dir()))
            ++entries;
        EXPECT_EQ(entries, 1u);
    }
}

TEST(Settings, EffectLevelDefaults)
{
    // The levels form two runs of 47 (0..46 and 47..93). Both runs end at 40, but they swap the
    // values at their places 22 and 23: 100 and 50 in the first, 50 and 100 in the second.
    auto levels = DefaultEffectLevels();
    EXPECT_EQ(levels[0], 25);
    EXPECT_EQ(levels[22], 100);
    EXPECT_EQ(levels[23], 50);
    EXPECT_EQ(levels[46], 40);
    EXPECT_EQ(levels[47], 34);
    EXPECT_EQ(levels[48], 30);
    EXPECT_EQ(levels[47 + 22], 50);
    EXPECT_EQ(levels[47 + 23], 100);
    EXPECT_EQ(levels[93], 40);
}

TEST(Settings, LanguageWindowClosedLeavesNoFile)
{
    for (bool hadFile : {false, true}) {
        TempDir tmp;
        if (hadFile)
            tmp.write("Kelvora.ini", "not a settings file");
        ScriptedPrompts prompts;
        // Language 0 means the prompt was closed. Startup aborts, and an unreadable old file is
        // removed too.
        prompts.language = 0;
        SettingsData d;
        EXPECT_EQ(ReadSettings(tmp.file("Kelvora.ini"), prompts, d), SettingsStatus::StartupAbort);
        EXPECT_FALSE(tmp.exists("Kelvora.ini"));
        EXPECT_TRUE(std::filesystem::is_empty(tmp.dir()));
    }
}

TEST(Settings, FailedWriteKeepsTheOldFile)
{
    TempDir tmp;
    SettingsData d = everyFieldSet();
    ASSERT_EQ(WriteSettings(tmp.file("Kelvora.ini"), d), 0);
    std::string before = tmp.read("Kelvora.ini");

    // The process may not write files as large as the settings file: the write fails
    // whatever the permissions.
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);
    d.MidiChannel = 3;
    {
        // 4096 is below the 11500-byte size of the file.
        FileSizeLimit limit(4096);
        EXPECT_NE(WriteSettings(tmp.file("Kelvora.ini"), d, &notices), 0);
    }
    EXPECT_EQ(tmp.read("Kelvora.ini"), before);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Disk writing error");

    // A first run that cannot write still runs, with the chosen language.
    TempDir other;
    ScriptedPrompts p2;
    SettingsData fresh;
    {
        FileSizeLimit limit(4096);
        EXPECT_EQ(ReadSettings(other.file("Kelvora.ini"), p2, fresh), SettingsStatus::FirstRunNotSaved);
    }
    EXPECT_EQ(fresh.LanguageCode, 2);
    EXPECT_FALSE(other.exists("Kelvora.ini"));
}

TEST(Settings, UnknownLanguageCodeReadsAndWritesAsEnglish)
{
    // Codes other than the known ones are read as 2, whose text offset is 200, and written back as
    // 2.
    for (int code : {0, 3, 255}) {
        SCOPED_TRACE(code);
        TempDir tmp;
        const std::string path = tmp.file("Kelvora.ini");
        SettingsData d = everyFieldSet();
        ASSERT_EQ(WriteSettings(path, d), 0);
        std::string f = tmp.read("Kelvora.ini");
        setByte(f, 24, uint8_t(code));
        tmp.write("Kelvora.ini", f);

        ScriptedPrompts prompts;
        prompts.language = 0; // a valid file: not asked
        SettingsData read;
        ASSERT_EQ(ReadSettings(path, prompts, read), SettingsStatus::ValidFile);
        EXPECT_EQ(read.LanguageCode, 2);
        EXPECT_EQ(LangOffsetOf(read.LanguageCode), 200);

        ASSERT_EQ(WriteSettings(path, read), 0);
        EXPECT_EQ(byteAt(tmp.read("Kelvora.ini"), 24), 2);
    }
}
