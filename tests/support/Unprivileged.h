// While it lives, file access is checked as the unprivileged user "nobody", so that file
// permissions stop this process even when it runs as root. Only the file-system user ID of
// the calling thread changes (a process that is not root keeps its own, which permissions
// already stop).
#pragma once

#ifdef _WIN32
namespace kelvora::test {
// Windows has no such user; the tests that need one are left out there (cmake/Windows.cmake).
struct Unprivileged {
    Unprivileged() = default;
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;
};
} // namespace kelvora::test
#else

#include <sys/fsuid.h>
#include <sys/types.h>

namespace kelvora::test {

struct Unprivileged {
    uid_t old;
    Unprivileged() : old(uid_t(::setfsuid(65534))) {}
    ~Unprivileged() { ::setfsuid(old); }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;
};

} // namespace kelvora::test

#endif
