// The data-folder lock of the builds without Qt: one holder at a time, a file left by a
// process that ended is taken over, the file goes with the lock.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/FolderLock.h"
#include "support/TempDir.h"

using namespace kelvora;
using platform::LockOutcome;

TEST(LockFile, OneHolderAtATimeAndTheFileGoesWithTheLock)
{
    test::TempDir dir;
    const std::string path = dir.file("Kelvora.lock");
    {
        platform::FolderLockResult first = platform::TakeLockFile(path, "kelvora-tool");
        ASSERT_EQ(first.outcome, LockOutcome::Taken);
        EXPECT_TRUE(first.lock);
        EXPECT_TRUE(dir.exists("Kelvora.lock"));
        const platform::FolderLockResult second = platform::TakeLockFile(path, "kelvora-tool");
        EXPECT_EQ(second.outcome, LockOutcome::Held);
        EXPECT_FALSE(second.lock);
        EXPECT_TRUE(dir.exists("Kelvora.lock"));   // the refused attempt left the holder's file
    }
    EXPECT_FALSE(dir.exists("Kelvora.lock"));
    EXPECT_EQ(platform::TakeLockFile(path, "kelvora-tool").outcome, LockOutcome::Taken);
}

TEST(LockFile, AFileLeftByAProcessThatEndedIsTakenOver)
{
    test::TempDir dir;
    dir.write("Kelvora.lock", "4242\nkelvora\n\n");
    const platform::FolderLockResult taken = platform::TakeLockFile(dir.file("Kelvora.lock"), "kelvora-tool");
    EXPECT_EQ(taken.outcome, LockOutcome::Taken);
    EXPECT_EQ(dir.read("Kelvora.lock").substr(dir.read("Kelvora.lock").find('\n')), "\nkelvora-tool\n\n");
}

TEST(LockFile, NoFolderNoLock)
{
    test::TempDir dir;
    const std::string path = (dir.path / "absent" / "Kelvora.lock").string();
    EXPECT_EQ(platform::TakeLockFile(path, "kelvora-tool").outcome, LockOutcome::Unavailable);
}
