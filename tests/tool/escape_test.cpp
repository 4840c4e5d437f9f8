// Names and folders read from files reach the terminal with their control bytes escaped:
// a file cannot move the cursor, retitle the terminal or add a line of its own.
#include <gtest/gtest.h>

#include "ToolRun.h"
#include "base/Bytes.h"
#include "formats/NameTables.h"
#include "formats/DBArr.h"
#include "formats/ArrFile.h"
#include "formats/Factory.h"

using namespace kelvora;
using namespace kelvora::tooltest;
using namespace std::string_literals;

namespace {

// No control byte but the line ends and the tab between a database row's ID and name.
bool onlyPrintable(const std::string& text)
{
    for (const char c : text)
        if ((uint8_t(c) < 0x20 && c != '\n' && c != '\t') || uint8_t(c) == 0x7F)
            return false;
    return true;
}

} // namespace

TEST(Escape, DatabaseFolderAndNamesWithControlBytes)
{
    Folder home;
    std::string db = DBArrNewImage();
    putBytes(db, dbarr::kWorkDir, padded("/songs\x1b]0;owned\x07\nfake: line\0x"s, dbarr::kWorkDirSize));
    putBytes(db, dbarr::slotOffset(3), padded("Al\x1b[2Jpha", dbarr::kNameSize));
    setU16le(db, dbarr::slotOffset(3) + dbarr::kIdField, 3);
    setByte(db, dbarr::kAllocTable, 1);
    spit(home.file("i5DBArr"), db);

    const ToolResult r = runTool({"info", home.file("i5DBArr")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(onlyPrintable(r.out)) << r.out;
    const std::vector<std::string> lines = r.outLines();
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[1], "workdir: /songs\\x1b]0;owned\\x07\\x0afake: line\\x00x");
    EXPECT_EQ(lines[4], "3\tAl\\x1b[2Jpha.arr");
}

TEST(Escape, ArrangementNamesAndNoticesWithControlBytes)
{
    Folder songs;
    Bytes arr = factory::MakeArrangementFile(BuildNameTables(), 0);
    putBytes(arr, arrfile::kNameTable + arrfile::kNameSize, "Ab\x1b[2J\0\nZ"s);
    spit(songs.file("SONG.arr"), arr);

    const ToolResult info = runTool({"info", songs.file("SONG.arr")});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(onlyPrintable(info.out));
    ASSERT_GE(info.outLines().size(), 3u);
    EXPECT_EQ(info.outLines()[2], "12 Ab\\x1b[2J\\x00\\x0aZ");

    // A notice naming the file: one line on stderr, the escape shown, not sent.
    const ToolResult missing = runTool({"info", songs.file("GONE\x1b[2J.arr")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "kelvora-tool: File GONE\\x1b[2J.arr not found\n");
}
