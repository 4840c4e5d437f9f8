#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileIo.h"
#include "support/TempDir.h"
#include "setup/DataFolder.h"

using namespace kelvora;
using kelvora::test::TempDir;

namespace {

// Independent checks of what a first start writes.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The file from in dir, named to in another letter case, as a user might: written anew, since
// under wine a rename that changes the letter case alone leaves the old spelling.
void respell(const std::string& dir, const std::string& from, const std::string& to)
{
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(dir + "/" + from, bytes));
    std::filesystem::remove(dir + "/" + from);
    std::ofstream(dir + "/" + to, std::ios::binary) << bytes;
}

// Whether dir holds an entry spelled name exactly (std::filesystem::exists finds a name in
// any letter case on Windows).
bool listed(const std::string& dir, const std::string& name)
{
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string() == name)
            return true;
    return false;
}

} // namespace

TEST(DataFolder, PortableFolderIsKeptElseTheUserDataFolderIsUsed)
{
    TempDir cur, data;
    // An empty current directory: Kelvora in the user's data folder; none known: the current one.
    EXPECT_EQ(ChooseDataFolder(cur.dir(), data.dir()), data.file("Kelvora"));
    EXPECT_EQ(ChooseDataFolder(cur.dir(), ""), cur.dir());
    // A folder holding the settings, or a prepared one holding the factory files (any case).
    for (const char* name : {"Kelvora.ini", "i5ArrA", "I5ARRA"}) {
        TempDir here;
        here.write(name, "x");
        EXPECT_EQ(ChooseDataFolder(here.dir(), data.dir()), here.dir()) << name;
    }
}

TEST(DataFolder, FirstStartWritesGuidesStandInsAndAnEmptyDatabase)
{
    TempDir home, guides, empty;
    guides.write("KelvoraUserGuide.txt", "UserGuide.txt\r\nEN");
    guides.write("KelvoraGuidaUtente.txt", "GuidaUtente.txt\r\nIT");
    const std::string dir = home.file("share/Kelvora");
    int tablesBuilt = 0;
    auto tables = [&] {
        ++tablesBuilt;
        return BuildNameTables();
    };
    const PrepareReport r = PrepareDataFolder(dir, {empty.dir(), guides.dir()}, tables);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.written.size(), 7u);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(dir + "/KelvoraUserGuide.txt", bytes));
    EXPECT_EQ(bytes, "UserGuide.txt\r\nEN");
    ASSERT_TRUE(ReadWholeFile(dir + "/i5DBArr", bytes));
    ASSERT_EQ(bytes.size(), 27221u);
    EXPECT_TRUE(startsWith(bytes, "i5DBArr"));
    EXPECT_EQ(bytes[52], '\0');   // slot 3 empty: no file entered
    ASSERT_TRUE(ReadWholeFile(dir + "/i5ArrA", bytes));
    EXPECT_TRUE(startsWith(bytes, "KORG"));
    ASSERT_TRUE(ReadWholeFile(dir + "/i5Pcg", bytes));
    EXPECT_TRUE(startsWith(bytes, "KORG"));
    for (const char* f : {"i5ArrB", "i5Sty", "KelvoraGuidaUtente.txt"})
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + std::string(f))) << f;
    EXPECT_EQ(tablesBuilt, 1);

    // A later start replaces nothing, whatever the letter case of the user's files.
    respell(dir, "i5ArrA", "I5ARRA");
    std::ofstream(dir + "/i5DBArr", std::ios::binary) << "mine";
    const PrepareReport again = PrepareDataFolder(dir, {guides.dir()}, tables);
    EXPECT_TRUE(again.ok);
    EXPECT_TRUE(again.written.empty());
    EXPECT_EQ(tablesBuilt, 1);
    ASSERT_TRUE(ReadWholeFile(dir + "/i5DBArr", bytes));
    EXPECT_EQ(bytes, "mine");
    EXPECT_TRUE(listed(dir, "I5ARRA"));
    EXPECT_FALSE(listed(dir, "i5ArrA"));   // no second bank
}

TEST(DataFolder, AnUpgradeBringsItsChangedGuidesAndLeavesTheUserFilesAlone)
{
    TempDir home, oldGuides, newGuides;
    oldGuides.write("KelvoraUserGuide.txt", "UserGuide.txt\r\nversion 3.0");
    oldGuides.write("KelvoraGuidaUtente.txt", "GuidaUtente.txt\r\nversione 3.0");
    newGuides.write("KelvoraUserGuide.txt", "UserGuide.txt\r\nversion 3.1");
    newGuides.write("KelvoraGuidaUtente.txt", "GuidaUtente.txt\r\nversione 3.0");
    const std::string dir = home.file("Kelvora");
    ASSERT_TRUE(PrepareDataFolder(dir, {oldGuides.dir()}, BuildNameTables).ok);
    // The user's own files, and the English guide as another program renamed it.
    respell(dir, "KelvoraUserGuide.txt", "kelvorauserguide.TXT");
    std::ofstream(dir + "/i5DBArr", std::ios::binary) << "my database";
    std::ofstream(dir + "/i5ArrA", std::ios::binary) << "my bank";
    std::ofstream(dir + "/Kelvora.ini", std::ios::binary) << "my settings";

    const PrepareReport r = PrepareDataFolder(dir, {newGuides.dir()}, BuildNameTables);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.written, std::vector<std::string>{"KelvoraUserGuide.txt"});
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(dir + "/kelvorauserguide.TXT", bytes));
    EXPECT_EQ(bytes, "UserGuide.txt\r\nversion 3.1");
    EXPECT_FALSE(listed(dir, "KelvoraUserGuide.txt"));
    ASSERT_TRUE(ReadWholeFile(dir + "/KelvoraGuidaUtente.txt", bytes));
    EXPECT_EQ(bytes, "GuidaUtente.txt\r\nversione 3.0");
    for (const auto& [name, mine] : {std::pair{"i5DBArr", "my database"}, {"i5ArrA", "my bank"}, {"Kelvora.ini", "my settings"}}) {
        ASSERT_TRUE(ReadWholeFile(dir + "/" + name, bytes)) << name;
        EXPECT_EQ(bytes, mine) << name;
    }
}

TEST(DataFolder, FolderThatCannotBeMadeIsReported)
{
    TempDir home;
    home.write("file", "x");
    EXPECT_FALSE(PrepareDataFolder(home.file("file/Kelvora"), {}, BuildNameTables).ok);
}

TEST(DataFolder, StoredLanguageReadsAValidSettingsFileAndCreatesNone)
{
    // Record 1 of a settings file: "Kelvora", a 0 byte, the language at offset 24; 46 records.
    auto settings = [](char language, char mustBeZero) {
        std::string image(46 * 250, '\0');
        image.replace(0, 7, "Kelvora");
        image[7] = mustBeZero;
        image[24] = language;
        return image;
    };
    struct Case {
        std::string image;
        int expected;
    };
    const Case cases[] = {
        {settings(1, 0), 1},
        {settings(2, 0), 2},
        {settings(2, 1), 0},                       // damaged: a first run
        {settings(2, 0).substr(0, 45 * 250), 0},   // short
        {settings(7, 0), 2},                       // another code: English, as the program reads it
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("Kelvora.ini", c.image);
        EXPECT_EQ(StoredLanguage(dir.dir()), c.expected) << int(&c - cases);
        EXPECT_EQ(dir.read("Kelvora.ini"), c.image);
    }
    TempDir none;
    EXPECT_EQ(StoredLanguage(none.dir()), 0);
    EXPECT_FALSE(none.exists("Kelvora.ini"));
}
