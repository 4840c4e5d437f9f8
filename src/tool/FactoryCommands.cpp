// mkfactory: the factory file stand-ins written into a folder.
#include <filesystem>
#include <iostream>

#include "base/TextEscape.h"
#include "formats/Factory.h"
#include "base/FileIo.h"
#include "tool/Tool.h"

namespace kelvora::tool {

namespace {
}

// Writes every factory file into the folder named by the one non-option word; a second folder word
// or none ends in usage, and --force both skips the folder lock and allows existing files to be
// replaced.
int RunMkFactory(Tool& tool, const Args& args)
{
    std::string dir;
    bool force = false;
    for (const std::string& a : args) {
        if (a == "--force")
            force = true;
        else if (dir.empty())
            dir = a;
        else
            return tool.usage();
    }
    if (dir.empty())
        return tool.usage();
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return tool.fail(tool.noticeText(Notice::PathNotFound) + ": " + dir);
    // The lock is taken on the absolute path; a nonzero result is already a finished exit code.
    if (const int locked = LockDataFolder(tool, AbsolutePath(dir), force))
        return locked;

    const std::vector<factory::FactoryFile> files = factory::MakeFactoryFiles(tool.tables);
    // A user's own factory files are never replaced unless asked for.
    if (!force)
        for (const auto& f : files) {
            // All names are checked before the first write, so one existing file stops the command
            // with nothing written; symlink_status also counts a dangling link as existing.
            const std::string path = fileio::ResolveExisting(fileio::JoinPath(dir, f.name));
            if (std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
                return tool.fail(FileNameOf(path) + " already exists (--force replaces it)");
        }
    for (const auto& f : files) {
        const std::string path = fileio::ResolveExisting(fileio::JoinPath(dir, f.name));
        if (!WriteOutput(tool, path, f.bytes))
            return kExitFail;
        // Each path is printed only after its write succeeded.
        std::cout << EscapeControls(path) << '\n';
    }
    return kExitOk;
}

} // namespace kelvora::tool
