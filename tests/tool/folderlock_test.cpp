// The commands that write into a data folder refuse while a running program holds the
// folder's lock (here the test holds it, as the program does); --force writes anyway.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QLockFile>

#include "ToolRun.h"
#include "formats/NameTables.h"
#include "formats/Factory.h"

using namespace kelvora;
using namespace kelvora::tooltest;

namespace {

struct LockedFolder {
    Folder data;
    std::string db = data.file("i5DBArr");

    LockedFolder()
    {
        const NameTables tables = BuildNameTables();
        spit(data.file("SONG.arr"), factory::MakeArrangementFile(tables, 0));
        EXPECT_EQ(runTool({"db", db, "add", data.path.string(), "SONG"}).status, 0);
    }
    QString lockPath() const { return QString::fromStdString(data.file("Kelvora.lock")); }
};

} // namespace

TEST(FolderLock, WritingCommandsRefuseWhileTheFolderIsHeldReadingOnesRun)
{
    LockedFolder f;
    const std::string dir = f.data.path.string();
    QLockFile lock(f.lockPath());
    lock.setStaleLockTime(0);
    ASSERT_TRUE(lock.tryLock(0));

    const std::vector<std::vector<std::string>> writers = {
        {"db", f.db, "add", dir, "SONG"},
        {"db", f.db, "update"},
        {"db", f.db, "delete", "2"},
        {"db", f.db, "addall"},
        {"db", f.data.file("NEWDB"), "init"},
        {"mkfactory", dir},
    };
    const auto before = snapshot(f.data.path);
    for (const auto& args : writers) {
        const ToolResult r = runTool(args);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args[2];
        EXPECT_EQ(r.err, "kelvora-tool: Kelvora is already running with the folder " + dir
                             + " (--force writes anyway)\n") << args[2];
    }
    EXPECT_EQ(snapshot(f.data.path), before);

    const ToolResult list = runTool({"db", f.db, "list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(runTool({"db", f.db, "find", f.data.file("SONG")}).out, "3\n");

    // --force, in any place of the words.
    const ToolResult forced = runTool({"db", f.db, "--force", "add", dir, "SONG"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(runTool({"db", f.db, "addall", "--force"}).status, 0);
    EXPECT_EQ(runTool({"mkfactory", dir, "--force"}).status, 0);
    EXPECT_TRUE(lock.isLocked());
}

TEST(FolderLock, ALockLeftByAProcessThatEndedIsTakenOverAndReleased)
{
    LockedFolder f;
    // A process that takes the lock and ends without releasing it, as a killed program does.
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(f.lockPath());
        lock.setStaleLockTime(0);
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(f.data.file("Kelvora.lock")));

    const ToolResult r = runTool({"db", f.db, "delete", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The tool released the lock when it ended: the next holder takes it at once.
    EXPECT_FALSE(std::filesystem::exists(f.data.file("Kelvora.lock")));
    QLockFile next(f.lockPath());
    EXPECT_TRUE(next.tryLock(0));
}
