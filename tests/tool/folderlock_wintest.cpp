// kelvora-tool.exe takes the data folder's lock with the system's file lock: while another
// process holds it, the commands that write refuse; --force writes anyway.
#include <gtest/gtest.h>

#include "ToolRun.h"
#include "base/FolderLock.h"
#include "formats/Factory.h"
#include "formats/NameTables.h"

using namespace kelvora;
using namespace kelvora::tooltest;

TEST(WindowsFolderLock, WritingCommandsRefuseWhileTheFolderIsHeld)
{
    Folder data;
    const std::string dir = data.path.string();
    const std::string db = data.file("i5DBArr");
    spit(data.file("SONG.arr"), factory::MakeArrangementFile(BuildNameTables(), 0));
    ASSERT_EQ(runTool({"db", db, "add", dir, "SONG"}).status, 0);

    platform::FolderLockResult held = platform::TakeLockFile(data.file("Kelvora.lock"), "kelvora");
    ASSERT_EQ(held.outcome, platform::LockOutcome::Taken);
    const auto before = snapshot(data.path);
    const ToolResult refused = runTool({"db", db, "add", dir, "SONG"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "kelvora-tool: Kelvora is already running with the folder " + dir + " (--force writes anyway)\n");
    EXPECT_EQ(snapshot(data.path), before);
    EXPECT_EQ(runTool({"db", db, "list"}).status, 0);
    EXPECT_EQ(runTool({"db", db, "--force", "add", dir, "SONG"}).status, 0);

    held.lock.reset();
    const ToolResult added = runTool({"db", db, "add", dir, "SONG"});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_FALSE(std::filesystem::exists(data.file("Kelvora.lock")));   // released by the tool
}
