/*
 * Puts the two platform-specific calls behind one signature each. FlushToDisk pushes the stdio
 * buffer and then the system's cache of the file to the disk. CheckWritable tells whether an
 * existing path refuses writing. Both return 0 or an errno value, falling back to EIO or EACCES
 * when the failing call left errno unset.
 */
#include "base/FileSync.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kelvora::platform {

namespace {

int lastErrno(int fallback)
{
    return errno ? errno : fallback;
}

} // namespace

#ifdef _WIN32

int FlushToDisk(std::FILE* f)
{
    // errno is cleared first so that lastErrno can tell a value set by this call from a stale one.
    errno = 0;
    if (std::fflush(f) != 0)
        return lastErrno(EIO);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) ? 0 : EIO;
}

int CheckWritable(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A path whose attributes cannot be read is not reported, and a read-only directory gives 0:
    // only an existing read-only file gives EACCES.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    return (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? EACCES : 0;
}

#else

int FlushToDisk(std::FILE* f)
{
    errno = 0;
    if (std::fflush(f) != 0 || ::fsync(fileno(f)) != 0)
        return lastErrno(EIO);
    return 0;
}

int CheckWritable(const std::string& path)
{
    errno = 0;
    // F_OK is tested first, so a missing path returns 0 and a file that is yet to be created is
    // not refused.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        return lastErrno(EACCES);
    return 0;
}

#endif

} // namespace kelvora::platform
