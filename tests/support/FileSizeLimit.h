// Limits the size of the files this process may write while it lives, so that a write
// fails (EFBIG) even for a user that permissions do not stop.
#pragma once

#ifdef _WIN32
namespace kelvora::test {
// Windows has no file size limit; the tests that need one are left out there
// (cmake/Windows.cmake).
struct FileSizeLimit {
    explicit FileSizeLimit(unsigned long) {}
};
} // namespace kelvora::test
#else

#include <csignal>

#include <sys/resource.h>

namespace kelvora::test {

struct FileSizeLimit {
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

} // namespace kelvora::test

#endif
