// db runs the database operations of the program on one database file.
#include <gtest/gtest.h>

#include "ToolRun.h"
#include "formats/NameTables.h"
#include "formats/Factory.h"

using namespace kelvora;
using namespace kelvora::tooltest;

namespace {

struct DbRig {
    Folder songs;   // the working directory
    Folder home;    // where the database lives
    std::string db = home.file("i5DBArr");

    void song(const std::string& name) const
    {
        spit(songs.file(name + ".arr"), factory::MakeArrangementFile(tables(), 0));
    }
    ToolResult db_(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"db", db});
        return runTool(args);
    }
    std::vector<std::string> rows() const
    {
        const ToolResult r = db_({"list"});
        EXPECT_EQ(r.status, 0) << r.err;
        auto lines = r.outLines();
        EXPECT_GE(lines.size(), 4u);
        EXPECT_EQ(lines.at(0), "type: db");
        EXPECT_EQ(lines.at(1), "workdir: " + songs.path.string());
        return std::vector<std::string>(lines.begin() + 2, lines.end());
    }
};

} // namespace

TEST(Db, AddFindListDeleteAddAllUpdate)
{
    DbRig rig;
    for (const char* name : {"Mambo", "beta", "Alpha", "Zulu"})
        rig.song(name);
    const std::string dir = rig.songs.path.string();

    // The first add creates the database; IDs are handed out lowest first, rows sort by name.
    const struct { const char* name; const char* id; } adds[] = {{"Mambo", "3"}, {"beta", "4"}, {"Alpha", "5"}, {"BETA", "4"}};
    for (const auto& a : adds) {
        if (std::string(a.name) == "BETA") {
            // Same name in another letter case: the existing ID, nothing written.
            const std::string before = slurp(rig.db);
            const ToolResult r = rig.db_({"add", dir, "beta"});
            EXPECT_EQ(r.out, std::string(a.id) + "\n");
            EXPECT_EQ(slurp(rig.db), before);
            continue;
        }
        const ToolResult r = rig.db_({"add", dir, a.name});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(a.id) + "\n") << a.name;
    }
    EXPECT_EQ(rig.rows(), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "5\tAlpha.arr", "4\tbeta.arr", "3\tMambo.arr"}));
    EXPECT_EQ(runTool({"info", rig.db}).out, rig.db_({"list"}).out);

    EXPECT_EQ(rig.db_({"find", rig.songs.file("mambo")}).out, "3\n");
    EXPECT_EQ(rig.db_({"find", rig.songs.file("Nothing")}).out, "0\n");
    EXPECT_EQ(rig.db_({"find", rig.home.file("Mambo")}).out, "0\n"); // another folder

    // A file of another folder is not entered.
    spit(rig.home.file("Other.arr"), factory::MakeArrangementFile(tables(), 1));
    EXPECT_EQ(rig.db_({"add", rig.home.path.string(), "Other"}).out, "0\n");

    // Delete row 3 (beta, ID 4); Add All enters beta again with the freed ID 4 and Zulu with 6.
    ASSERT_EQ(rig.db_({"delete", "3"}).status, 0);
    EXPECT_EQ(rig.rows(), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "5\tAlpha.arr", "3\tMambo.arr"}));
    const ToolResult all = rig.db_({"addall"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(rig.rows(), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "5\tAlpha.arr", "4\tbeta.arr",
                                                    "3\tMambo.arr", "6\tZulu.arr"}));

    // Update drops the entries whose file is gone or no arrangement file any more.
    std::filesystem::remove(rig.songs.file("Mambo.arr"));
    spit(rig.songs.file("Zulu.arr"), "not an arrangement file");
    const ToolResult up = rig.db_({"update"});
    ASSERT_EQ(up.status, 0) << up.err;
    EXPECT_EQ(rig.rows(), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "5\tAlpha.arr", "4\tbeta.arr"}));
    EXPECT_TRUE(std::filesystem::exists(rig.songs.file("Zulu.arr")));
}

TEST(Db, UpdateWithoutDatabaseSaysFileNotFound)
{
    DbRig rig;
    const ToolResult r = rig.db_({"update"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errLines(), (std::vector<std::string>{"kelvora-tool: File not found", "kelvora-tool: File i5DBArr not found"}));
    EXPECT_FALSE(std::filesystem::exists(rig.db));
}

TEST(Db, InitCreatesAnEmptyDatabaseAndNeverReplacesAFile)
{
    DbRig rig;
    const ToolResult made = rig.db_({"init"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string image = slurp(rig.db);
    EXPECT_EQ(image.size(), 27221u);
    const ToolResult list = rig.db_({"list"});
    ASSERT_EQ(list.status, 0) << list.err;
    const auto lines = list.outLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "1\ti5ArrA");
    EXPECT_EQ(lines[3], "2\ti5ArrB");
    // A file can be entered into it at once.
    rig.song("Alpha");
    EXPECT_EQ(rig.db_({"add", rig.songs.path.string(), "Alpha"}).out, "3\n");

    // Over an existing database, or any other file, init refuses and leaves it as it is.
    const std::string entered = slurp(rig.db);
    const std::string other = rig.home.file("notes");
    spit(other, "keep me");
    for (const std::string& path : {rig.db, other}) {
        SCOPED_TRACE(path);
        const std::string before = slurp(path);
        const ToolResult again = runTool({"db", path, "init"});
        EXPECT_EQ(again.status, 1);
        EXPECT_NE(again.err.find("file exists"), std::string::npos) << again.err;
        EXPECT_EQ(slurp(path), before);
    }
    EXPECT_EQ(slurp(rig.db), entered);
    EXPECT_NE(entered, image);
}

// The start command's data folder: an empty database when none exists, an existing one kept.
TEST(Db, StartFolderGetsADatabaseOnlyWhenItHasNone)
{
    const char* src = std::getenv("KELVORA_TEST_SRC");
    ASSERT_NE(src, nullptr);
    const auto prepare = [&](const Folder& data) {
        const std::string cmd = std::string("'") + src + "/scripts/prepare-data' '" + data.path.string() + "' '"
            + toolPath() + "' >/dev/null 2>&1";
        return std::system(cmd.c_str());
    };
    Folder fresh;
    ASSERT_EQ(prepare(fresh), 0);
    const ToolResult list = runTool({"db", fresh.file("i5DBArr"), "list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(slurp(fresh.file("i5DBArr")).size(), 27221u);

    // An existing database, in any letter case, is left byte for byte.
    for (const char* name : {"i5DBArr", "I5DBARR"}) {
        SCOPED_TRACE(name);
        Folder used;
        spit(used.file(name), "an older database");
        ASSERT_EQ(prepare(used), 0);
        EXPECT_EQ(slurp(used.file(name)), "an older database");
        EXPECT_EQ(std::filesystem::exists(used.file("i5DBArr")), std::string(name) == "i5DBArr");
    }
}

TEST(Db, FindsAFileWhateverTheCaseOfItsExtension)
{
    DbRig rig;
    spit(rig.songs.file("SONG1.ARR"), factory::MakeArrangementFile(tables(), 0));
    spit(rig.songs.file("Song2.Arr"), factory::MakeArrangementFile(tables(), 0));
    const std::string dir = rig.songs.path.string();
    ASSERT_EQ(rig.db_({"add", dir, "SONG1"}).out, "3\n");
    ASSERT_EQ(rig.db_({"add", dir, "song2"}).out, "4\n");
    const struct {
        const char* asked;
        const char* id;
    } cases[] = {
        {"SONG1.ARR", "3"}, {"SONG1", "3"}, {"song1.arr", "3"}, {"Song1.aRR", "3"},
        {"Song2.Arr", "4"}, {"SONG2.ARR", "4"}, {"song2", "4"},
        {"SONG3.ARR", "0"}, {"SONG1.STY", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rig.db_({"find", rig.songs.file(c.asked)}).out, std::string(c.id) + "\n") << c.asked;
}
