/*
 * Takes a lock file for a folder and returns a shared_ptr whose deleter releases it. On Windows
 * the lock is the open handle itself, created with CREATE_NEW and without write or delete sharing.
 * On other systems it is an exclusive non-blocking flock on a file opened or created in place. In
 * both cases the file is then filled with lockText, and the deleter closes the handle and removes
 * the file.
 */
#include "base/FolderLock.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace kelvora::platform {

namespace {

// What a lock file holds: the process id, the program, the host (one per line).
std::string lockText(long pid, const std::string& owner)
{
    // The third line is left empty, so the text holds only the process id and the owner.
    return std::to_string(pid) + "\n" + owner + "\n\n";
}

} // namespace

#ifdef _WIN32

namespace {

HANDLE createLockFile(const std::string& path)
{
    // CREATE_NEW fails with ERROR_FILE_EXISTS when the file is already there, and granting only
    // read sharing makes other opens for write or delete fail while this handle lives.
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

FolderLockResult TakeLockFile(const std::string& path, const std::string& owner)
{
    HANDLE file = createLockFile(path);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
        // A holder keeps the file open without delete sharing: only a stale file goes.
        if (!DeleteFileA(path.c_str()))
            return {GetLastError() == ERROR_FILE_NOT_FOUND ? LockOutcome::Unavailable : LockOutcome::Held, {}};
        // This is a second create after the delete; if another process made the file in between,
        // the ERROR_FILE_EXISTS check below reports Held.
        file = createLockFile(path);
    }
    if (file == INVALID_HANDLE_VALUE)
        return {GetLastError() == ERROR_FILE_EXISTS ? LockOutcome::Held : LockOutcome::Unavailable, {}};
    const std::string text = lockText(static_cast<long>(GetCurrentProcessId()), owner);
    DWORD written = 0;
    // The result of the write is not checked, because holding the handle is what makes the lock.
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // path is captured by value, so the deleter still has it after the caller's string is gone.
    auto release = [path](void* handle) {
        CloseHandle(static_cast<HANDLE>(handle));
        DeleteFileA(path.c_str());
    };
    return {LockOutcome::Taken, std::shared_ptr<void>(file, release)};
}

#else

FolderLockResult TakeLockFile(const std::string& path, const std::string& owner)
{
    // There is no O_EXCL, so a file left by an ended process is reused; its flock ended with that
    // process.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return {LockOutcome::Unavailable, {}};
    // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return {held ? LockOutcome::Held : LockOutcome::Unavailable, {}};
    }
    const std::string text = lockText(static_cast<long>(::getpid()), owner);
    // The flock is the lock; the text only tells who holds it.
    [[maybe_unused]] const bool described
        = ::ftruncate(fd, 0) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The name is unlinked before the descriptor is closed, so the flock is still held until the
    // name is gone.
    auto release = [path](void* handle) {
        const int held = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
        ::unlink(path.c_str());
        ::close(held);
    };
    // The descriptor is stored in the bits of the pointer, and the deleter casts it back to an
    // int.
    return {LockOutcome::Taken, std::shared_ptr<void>(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), release)};
}

#endif

} // namespace kelvora::platform
