/*
 * Maps the error code of a failed file operation to a fault kind and shows the matching notice,
 * then wraps reads, atomic writes and removals in retry loops. Each wrapper calls its fileio
 * operation and, on a nonzero code, asks FileErrorNotice what to do. Only a device that is not
 * ready offers Retry, and a retry repeats the whole operation. Every other fault shows one notice
 * and ends the loop. OpeningTitle and SavingTitle build the notice titles by putting a text from
 * the notices before the file's name.
 */
#include "base/FileErrors.h"

#include <cerrno>

#include "base/CatalogueIds.h"
#include "base/Notices.h"

namespace kelvora {

// Only the listed codes get their own kind; anything else falls to the read or write error by op,
// so EACCES while writing becomes WriteError.
FileFault ClassifyFileError(int err, FileOp op)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return FileFault::PathNotFound;
    case EIO:
        return FileFault::DeviceIo;
    // EDQUOT and ENOMEDIUM are not defined on every platform, hence the guards.
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return FileFault::DiskFull;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return FileFault::NotReady;
    default:
        return op == FileOp::Read ? FileFault::ReadError : FileFault::WriteError;
    }
}

bool FileErrorNotice(Notices& notices, int err, FileOp op, const std::string& title)
{
    // NotReady is the only case that can return true; each other case shows its notice once and
    // falls through to false.
    switch (ClassifyFileError(err, op)) {
    case FileFault::NotReady:
        return notices.AskRetryCancel(notices.text(TextId::DiskNotReady), title) == AnswerRetry;
    case FileFault::PathNotFound: notices.ShowNotice(Notice::PathNotFound, title); break;
    case FileFault::DeviceIo: notices.ShowNotice(Notice::DeviceIo, title); break;
    case FileFault::DiskFull: notices.ShowNotice(Notice::DiskFull, title); break;
    case FileFault::ReadError: notices.ShowNotice(Notice::DiskRead, title); break;
    case FileFault::WriteError: notices.ShowNotice(Notice::DiskWrite, title); break;
    }
    return false;
}

} // namespace kelvora

namespace kelvora {

fileio::ReadOutcome ReadReported(const std::string& path, std::size_t limit, Notices& notices,
                                 const std::string& title, bool& failed)
{
    // The loop ends only on success or when the user declines a retry. failed is reset on each
    // pass, so a retry that succeeds clears it. A missing file has error 0 and returns with failed
    // false.
    for (;;) {
        fileio::ReadOutcome r = fileio::ReadFilePrefix(path, limit);
        failed = false;
        if (r.error == 0)
            return r;
        if (!FileErrorNotice(notices, r.error, FileOp::Read, title)) {
            failed = true;
            return r;
        }
    }
}

std::string OpeningTitle(const Notices& notices, const std::string& path)
{
    return notices.text(TextId::Opening) + fileio::NameOf(path);
}

std::string SavingTitle(const Notices& notices, const std::string& path)
{
    return notices.text(TextId::Saving) + fileio::NameOf(path);
}

int WriteReported(const std::string& path, std::string_view data, Notices& notices, const std::string& title)
{
    for (;;) {
        const int err = fileio::WriteFileAtomic(path, data);
        if (err == 0)
            return 0;
        if (!FileErrorNotice(notices, err, FileOp::Write, title))
            return 1;
    }
}

int RemoveReported(const std::string& path, Notices& notices, const std::string& title)
{
    for (;;) {
        const int err = fileio::RemoveFile(path);
        if (err == 0)
            return 0;
        // Removal is classified as a write, so an unlisted code shows the disk-write notice.
        if (!FileErrorNotice(notices, err, FileOp::Write, title))
            return 1;
    }
}

} // namespace kelvora
