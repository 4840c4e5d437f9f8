// Platform: the lock file a process holds while it writes into a data folder, where Qt's
// lock is not at hand. Held: the file stays open without write sharing (Windows) or under
// an exclusive flock (elsewhere); a file left by a process that ended is taken over.
#pragma once

#include <memory>
#include <string>

namespace kelvora::platform {

enum class LockOutcome {
    Taken,         // the lock is ours until the returned handle is released
    Held,          // another process holds it
    Unavailable,   // no lock file can be made there
};

struct FolderLockResult {
    LockOutcome outcome = LockOutcome::Unavailable;
    std::shared_ptr<void> lock;   // releasing the last copy removes the lock file
};

// Takes the lock file at path for owner (written into it with this process's id).
FolderLockResult TakeLockFile(const std::string& path, const std::string& owner);

} // namespace kelvora::platform
