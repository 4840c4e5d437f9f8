// db: the arrangement database operations of the program on one database file.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <utility>

#include "formats/DBArr.h"
#include "formats/ArrFile.h"
#include "base/FileIo.h"
#include "tool/Tool.h"

namespace kelvora::tool {

namespace {

// The upper bound for the row number that delete parses.
constexpr int kDbRowsMax = 1 + DBArrMaxID; // the two factory rows and 997 entries, 0-based

// A database the program would accept: its image in state.DBArrImage, or false (reported).
bool loadDatabase(Tool& tool, DBArrState& state)
{
    // Missing and invalid databases get their notice texts; any other read result goes through
    // ReadFailure.
    switch (DBArrReadImage(state.DBArrPath, state.DBArrImage)) {
    case DBArrOk: return true;
    case DBArrMissing: tool.fail(tool.noticeText(Notice::DBNotFound)); return false;
    case DBArrInvalid: tool.fail(tool.noticeText(Notice::DBDataError)); return false;
    default: ReadFailure(tool, state.DBArrPath, false); return false;
    }
}

int add(Tool& tool, DBArrState& state, const Args& a)
{
    // Takes a folder and a bare file name without its extension; a name holding '/' is rejected.
    if (a.size() != 2)
        return tool.usage();
    const std::string dir = AbsolutePath(a[0]);
    const std::string& name = a[1];
    if (name.empty() || name.find('/') != std::string::npos)
        return tool.fail("not a file name: " + name);
    // The file is entered as the program enters it: after it has been read as an arrangement file.
    if (!ReadArrangementFile(tool, fileio::ResolveExisting(fileio::JoinPath(dir, name + arrfile::kExtension))))
        return kExitFail;
    // The id is reset so that the number printed is the one DBArrAddFile sets, or 0 if it sets
    // none.
    state.DBArrCurrentID = 0;
    switch (DBArrAddFile(state, tool.notices, dir, name)) {
    case DBArrOk:
    case DBArrCreated:
    // Added, newly created and not entered all count as success and print the id.
    case DBArrNotEntered: std::cout << state.DBArrCurrentID << '\n'; return kExitOk;
    default: return tool.fail(tool.noticeText(Notice::ReadingError));
    }
}

int find(Tool& tool, DBArrState& state, const Args& a)
{
    if (a.size() != 1)
        return tool.usage();
    if (!loadDatabase(tool, state))
        return kExitFail;
    // The file as it is on disk, named with or without its extension.
    const std::string path = fileio::ResolveExisting(AbsolutePath(a[0]));
    std::cout << DBArrFindFileID(state, ArrFileBaseOf(path)) << '\n';
    return kExitOk;
}

int update(Tool& tool, DBArrState& state, const Args& a)
{
    if (!a.empty())
        return tool.usage();
    const int r = DBArrUpdate(state, tool.notices);
    // update reads the database itself, without loadDatabase, and ReadFailure is told whether the
    // file was missing.
    return r == DBArrOk ? kExitOk : ReadFailure(tool, state.DBArrPath, r == DBArrMissing);
}

int remove(Tool& tool, DBArrState& state, const Args& a)
{
    if (a.size() != 1)
        return tool.usage();
    // The row is parsed within 0..kDbRowsMax before the database is read; rows 0 and 1 are refused
    // only after it loads, so "1" is read and then rejected as a factory bank.
    const auto row = ParseNumber(a[0], 0, kDbRowsMax);
    if (!row)
        return tool.fail("no row " + a[0]);
    if (!loadDatabase(tool, state))
        return kExitFail;
    if (*row < 2)
        return tool.fail("row " + a[0] + " is a factory bank: it cannot be deleted");
    // A negative result means the row holds no entry.
    if (DBArrDeleteRow(state, int(*row), tool.notices) < 0)
        return tool.fail("no entry in row " + a[0]);
    return kExitOk;
}

int addAll(Tool& tool, DBArrState& state, const Args& a)
{
    if (!a.empty())
        return tool.usage();
    if (!loadDatabase(tool, state))
        return kExitFail;
    // Files are added from the working folder stored in the database image, which must exist as a
    // directory.
    const std::string dir = DBArrWorkingDir(state.DBArrImage);
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec))
        return tool.fail(tool.noticeText(Notice::PathNotFound) + ": " + dir);
    switch (DBArrAddAll(state, dir, tool.notices)) {
    case DBArrOk: return kExitOk;
    case DBArrNotEntered: return tool.fail("i5DBArr is full: nothing was entered");
    default: return tool.fail(tool.noticeText(Notice::ReadingError));
    }
}

// Creates an empty database; an existing file is never replaced.
int init(Tool& tool, DBArrState& state, const Args& a)
{
    if (!a.empty())
        return tool.usage();
    // WriteNewFile reports an errno value; EEXIST leaves an existing database untouched.
    switch (const int err = fileio::WriteNewFile(state.DBArrPath, DBArrNewImage())) {
    case 0: return kExitOk;
    case EEXIST: return tool.fail(state.DBArrPath + ": file exists, left as it is");
    default: return tool.fail(state.DBArrPath + ": " + std::strerror(err));
    }
}

} // namespace

int RunDb(Tool& tool, const Args& all)
{
    // --force writes while a running program holds the database's folder.
    Args args;
    // --force may appear anywhere and is removed; force is set when any were removed, so "db.dat
    // --force update" runs update on db.dat with force.
    std::copy_if(all.begin(), all.end(), std::back_inserter(args), [](const std::string& a) { return a != "--force"; });
    const bool force = args.size() != all.size();
    if (args.size() < 2)
        return tool.usage();
    DBArrState state;
    state.DBArrPath = args[0];
    const std::string& sub = args[1];
    const Args rest(args.begin() + 2, args.end());
    // list and find only read and take no folder lock.
    if (sub == "list")
        return rest.empty() ? PrintDatabase(tool, state.DBArrPath) : tool.usage();
    if (sub == "find")
        return find(tool, state, rest);
    using Writer = int (*)(Tool&, DBArrState&, const Args&);
    const std::pair<const char*, Writer> writers[] = {
        {"init", init}, {"add", add}, {"update", update}, {"delete", remove}, {"addall", addAll},
    };
    for (const auto& [name, run] : writers) {
        if (sub != name)
            continue;
        // Each writing subcommand first locks the folder holding the database; a nonzero result
        // from the lock is returned as the exit code.
        const std::string folder = std::filesystem::path(AbsolutePath(state.DBArrPath)).parent_path().string();
        if (const int locked = LockDataFolder(tool, folder, force))
            return locked;
        return run(tool, state, rest);
    }
    // An unknown subcommand prints usage.
    return tool.usage();
}

} // namespace kelvora::tool
