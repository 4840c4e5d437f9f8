// Platform: the size and last-write time of a file in one system call.
#pragma once

#include <optional>
#include <string>

namespace kelvora::platform {

struct FileStamp {
    long long size = 0;
    long long modifiedNanos = 0;   // last write, nanoseconds on the system's own epoch
};

// The stamp of a regular file; nullopt for anything else or a path that cannot be read.
std::optional<FileStamp> StampOf(const std::string& path);

} // namespace kelvora::platform
