// The lock of a data folder where Qt is absent (the Windows build): the system's own
// file lock on the same lock file.
#include "base/Catalogue.h"
#include "base/CatalogueIds.h"
#include "base/FileIo.h"
#include "base/FolderLock.h"
#include "setup/DataFolder.h"
#include "tool/Tool.h"

namespace kelvora::tool {

int LockDataFolder(Tool& tool, const std::string& dir, bool force)
{
    if (force)
        return kExitOk;
    platform::FolderLockResult taken = platform::TakeLockFile(fileio::JoinPath(dir, kLockFileName), "kelvora-tool");
    if (taken.outcome == platform::LockOutcome::Taken)
        tool.folderLock = std::move(taken.lock);
    // No lock file can be made there: the write itself reports what stops it.
    if (taken.outcome != platform::LockOutcome::Held)
        return kExitOk;
    tool.fail(fillPlaceholder(tool.notices.text(TextId::AlreadyRunning), dir) + " (--force writes anyway)");
    return kExitError;
}

} // namespace kelvora::tool
