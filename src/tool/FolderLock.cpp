// The lock of a data folder, taken by the commands that write into one.
#include <QFile>
#include <QLockFile>

#include "base/Catalogue.h"
#include "base/CatalogueIds.h"
#include "base/FileIo.h"
#include "setup/DataFolder.h"
#include "tool/Tool.h"

namespace kelvora::tool {

int LockDataFolder(Tool& tool, const std::string& dir, bool force)
{
    if (force)
        return kExitOk;
    auto lock = std::make_shared<QLockFile>(QFile::decodeName(fileio::JoinPath(dir, kLockFileName).c_str()));
    lock->setStaleLockTime(0); // as the program holds it: stale only when its process is gone
    if (lock->tryLock(0)) {
        tool.folderLock = std::move(lock);
        return kExitOk;
    }
    // No lock file can be made there: the write itself reports what stops it.
    if (lock->error() != QLockFile::LockFailedError)
        return kExitOk;
    tool.fail(fillPlaceholder(tool.notices.text(TextId::AlreadyRunning), dir) + " (--force writes anyway)");
    return kExitError;
}

} // namespace kelvora::tool
