/*
 * Checks path and document bookkeeping: splitting a path into folder and name, finding free
 * arrangement and program slots, telling which files are open, and mapping extensions to window
 * kinds. It also covers choosing dialog folders and the recent-files list with its shortened menu
 * captions. Program paths are compared with std::filesystem joins, and the case-insensitive lookup
 * runs against real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "session/Documents.h"
#include "session/MenuState.h"
#include "base/FileIo.h"
#include "session/Registry.h"
#include "formats/Settings.h"

using namespace kelvora;
using kelvora::test::TempDir;

// DirOf returns the text before the last '/', or empty when that slash is the first character or
// there is none. NameOf trims trailing blanks and returns what follows the slash, so a trailing
// slash gives "".
TEST(Documents, DirAndNameSplitAtTheLastSeparator)
{
    EXPECT_EQ(DirOf("/home/u/SONG1.ARR"), "/home/u");
    EXPECT_EQ(NameOf("/home/u/SONG1.ARR  "), "SONG1.ARR");
    EXPECT_EQ(DirOf("plain"), "");
    EXPECT_EQ(NameOf("plain"), "plain");
    EXPECT_EQ(DirOf("/x"), "");
    EXPECT_EQ(NameOf("/a/b/"), "");
}

TEST(Documents, FreeSlotsAndOpenFiles)
{
    Registry reg;
    // Slot numbers are 1-based: 1 when no slot is used, 0 when all are used, and 10 when only
    // index 9 is free.
    EXPECT_EQ(FreeArrSlot(reg), 1);
    reg.ArrSlotUsed.fill(true);
    EXPECT_EQ(FreeArrSlot(reg), 0);
    reg.ArrSlotUsed[9] = false;
    EXPECT_EQ(FreeArrSlot(reg), 10);
    reg.PcgSlotUsed[0] = true;
    EXPECT_EQ(FreePcgSlot(reg), 2);

    SettingsData d;
    d.ArrSlots[3] = {"/m/SONG1", 1};
    d.ArrSlots[4] = {"/m/SONG2", 2};
    EXPECT_TRUE(IsArrFileOpen(d, "/m/SONG1"));
    EXPECT_FALSE(IsArrFileOpen(d, "/m/SONG2")); // only open flag 1 counts
    EXPECT_FALSE(IsPcgFileOpen(d, "/m/SONG1"));

    // Extensions match in any case, and a name that only ends in the letters without a dot, like
    // "syx" or "xarr", does not match.
    EXPECT_EQ(OpenedFileKind("/m/a.Arr"), KindArrUser);
    EXPECT_EQ(OpenedFileKind("/m/a.PCC"), KindPcgUser);
    EXPECT_EQ(OpenedFileKind("/m/a.sty"), KindNone);
    EXPECT_EQ(RecentFileKind("/m/A.PCG"), KindPcgUser);
    EXPECT_EQ(RecentFileKind("/m/xarr"), KindNone);
    for (const auto& [path, kind] : {std::pair{"/m/a.arr", int(KindArrUser)}, {"/m/a.PCC", int(KindPcgUser)}, {"/m/dump.SyX", kSyxFileKind},
                                     {"/m/syx", 0}, {"/m/a.sty", 0}, {"/m/notes.txt", 0}})
        EXPECT_EQ(CommandLineFileKind(path), kind) << path;

    d.PcgFolder = "/pcg";
    // Kinds 1 and 12 open in the PCG folder and kind 3 in the arrangement folder.
    EXPECT_EQ(OpenDialogFolder(1, d), "/pcg");
    d.ArrFolder = "/arr";
    EXPECT_EQ(OpenDialogFolder(3, d), "/arr");
    EXPECT_EQ(OpenDialogFolder(12, d), "/pcg");
}

// The first eight entries fill indices 0 to 7 in order. The ninth takes index 0 and shifts the
// others down, dropping the last. Adding the same path twice keeps both copies, and an empty entry
// in the middle is filled before any rotation.
TEST(Documents, RecentListFillsThenRotates)
{
    RecentList recent{};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(AddRecentFile(recent, "/f" + std::to_string(i) + ".arr"), i);
    EXPECT_EQ(AddRecentFile(recent, "/f8.arr"), 0);
    EXPECT_EQ(recent[0], "/f8.arr");
    EXPECT_EQ(recent[1], "/f0.arr");
    EXPECT_EQ(recent[7], "/f6.arr"); // f7 dropped

    RecentList twice{};
    AddRecentFile(twice, "/same.arr");
    AddRecentFile(twice, "/same.arr");
    EXPECT_EQ(twice[0], twice[1]);

    // An empty entry in the middle is filled first.
    RecentList gap{"/a.arr", "", "/c.arr"};
    EXPECT_EQ(AddRecentFile(gap, "/b.arr"), 1);
}

// A caption is '&', the 1-based index and two spaces, then the path. Paths of up to 35 characters
// appear whole. Longer ones become the first three characters, "..." and the longest tail from a
// separator that still fits 35 characters. If even the last part is too long, 28 of its characters
// are kept and "..." is added. With no usable separator, the first 35 characters are kept and
// "..." is added.
TEST(Documents, RecentCaptions)
{
    const std::string tail28 = "abcdefghijklmnopqrstuvwxyz01"; // 28 characters
    struct Case {
        std::string path;
        std::string shown;
    };
    const Case cases[] = {
        {"/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q", "/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q"},       // 35: whole
        {std::string(40, 'x'), std::string(35, 'x') + "..."},                           // no separator
        {"/ab" + std::string(37, 'y'), "/ab" + std::string(32, 'y') + "..."},            // separator at 1 only
        {"/home/user/music/" + tail28, "/ho.../" + tail28},                              // last part fits
        {"/home/user/music/i5/" + std::string(10, 'n') + "/SONG1.arr", "/ho.../i5/" + std::string(10, 'n') + "/SONG1.arr"},
        {"/home/user/" + tail28 + "XYZ.arr", "/ho.../" + tail28 + "..."},                // last part too long
        {"/home/\xC3\xA0\xC3\xA8/" + std::string(30, 'z'), "/ho.../" + std::string(28, 'z') + "..."},
    };
    for (const Case& c : cases) {
        RecentList recent{};
        recent[2] = c.path;
        EXPECT_EQ(RecentCaption(recent, 2), "&3  " + c.shown) << c.path;
    }
    // Characters, not bytes: a cut never splits a UTF-8 sequence.
    RecentList accents{};
    accents[0] = std::string(34, 'a') + "\xC3\xA8\xC3\xA8\xC3\xA8";
    EXPECT_EQ(RecentCaption(accents, 0), "&1  " + std::string(34, 'a') + "\xC3\xA8...");
}

// Menu items are 0-based, so mnuRecentFile_1 shows the second entry with caption "&2". The gap at
// index 2 hides every later entry, including "/d.arr".
TEST(Documents, RecentMenuShowsEntriesUpToTheFirstEmpty)
{
    MapMenuModel m;
    for (int i = 0; i < 8; ++i)
        m.setVisible(RecentFileItem(i), false);
    m.setVisible("mnuSep16", false);
    SettingsData s;
    s.RecentFiles = RecentList{"/a.arr", "/b.pcg", "", "/d.arr"};
    ApplyMenuState(ComputeMenus(MenuInputs{.settings = &s}), m);
    EXPECT_TRUE(m["mnuSep16"].visible);
    EXPECT_TRUE(m["mnuRecentFile_1"].visible);
    EXPECT_EQ(m["mnuRecentFile_1"].caption, "&2  /b.pcg");
    EXPECT_FALSE(m["mnuRecentFile_3"].visible);
}

// A root folder gives "/Kelvora.ini" with no doubled separator.
TEST(Paths, FilesBesideTheProgram)
{
    // The system's separator joins (a backslash on Windows).
    auto beside = [](const char* name) { return (std::filesystem::path("/opt/kelvora") / name).string(); };
    ProgramPaths p = MakeProgramPaths("/opt/kelvora");
    EXPECT_EQ(p.Settings, beside("Kelvora.ini"));
    EXPECT_EQ(p.ArrA, beside("i5ArrA"));
    EXPECT_EQ(p.ArrB, beside("i5ArrB"));
    EXPECT_EQ(p.Pcg, beside("i5Pcg"));
    EXPECT_EQ(p.Sty, beside("i5Sty"));
    EXPECT_EQ(p.DBArr, beside("i5DBArr"));
    EXPECT_EQ(p.GuideIt, beside("KelvoraGuidaUtente.txt"));
    EXPECT_EQ(p.GuideEn, beside("KelvoraUserGuide.txt"));
    EXPECT_EQ(MakeProgramPaths("/").Settings, "/Kelvora.ini");
}

// The lookup prefers an exact name, otherwise a match in any case. When nothing matches or the
// folder is missing, it returns the folder joined with the name as asked.
TEST(Paths, CaseInsensitiveLookup)
{
    TempDir tmp;
    tmp.write("SONG1.ARR", "a");
    tmp.write("SONG1.STY", "s");
    tmp.write("song2.pcg", "p");
    tmp.write("Song2.PCG", "q");   // on Windows the same file, still named song2.pcg
    const std::string d = tmp.dir();
    EXPECT_EQ(ResolveCaseInsensitive(d, "SONG1.ARR"), tmp.file("SONG1.ARR"));
    EXPECT_EQ(ResolveCaseInsensitive(d, "SONG1.sty"), tmp.file("SONG1.STY"));
    EXPECT_EQ(ResolveCaseInsensitive(d, "song1.pcg"), tmp.file("song1.pcg"));  // none: the exact name
    EXPECT_EQ(ResolveCaseInsensitive(d, "song2.pcg"), tmp.file("song2.pcg"));  // exact wins
    EXPECT_EQ(ResolveCaseInsensitive(d, "SONG2.PCG"), tmp.file(test::kOneNameInAnyCase ? "song2.pcg" : "Song2.PCG"));  // first in name order
    EXPECT_EQ(ResolvePath(d + "/song1.arr"), tmp.file("SONG1.ARR"));
    EXPECT_EQ(ResolveCaseInsensitive(d + "/missing", "a.arr"), (std::filesystem::path(d + "/missing") / "a.arr").string());
}
