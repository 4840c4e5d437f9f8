/*
 * Reads a regular file's size and last-write time with one attribute query and returns both as
 * long long, the time in nanoseconds. Directories and devices on Windows, or any non-regular file
 * elsewhere, give nullopt, the same as a failed query.
 */
#include "base/FileTimes.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace kelvora::platform {

#ifdef _WIN32

std::optional<FileStamp> StampOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return std::nullopt;
    // Joins the two 32-bit halves into one 64-bit value: high 1 and low 5 give 4294967301.
    const auto join = [](DWORD high, DWORD low) { return (static_cast<long long>(high) << 32) | low; };
    constexpr long long kNanosPerTick = 100;   // FILETIME counts 100 ns ticks
    return FileStamp{join(data.nFileSizeHigh, data.nFileSizeLow),
                     join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime) * kNanosPerTick};
}

#else

std::optional<FileStamp> StampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    constexpr long long kNanos = 1000000000LL;
    // Seconds are scaled to nanoseconds and the nanosecond part is added: 2 s and 500 ns give
    // 2000000500.
    return FileStamp{static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec) * kNanos + st.st_mtim.tv_nsec};
}

#endif

} // namespace kelvora::platform
