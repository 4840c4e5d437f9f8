// Common handling of disk errors while reading or writing the instrument's files.
#pragma once

#include <string>

#include "base/NoticeIds.h"

namespace kelvora {

class Notices;

enum class FileOp { Read, Write };

enum class FileFault {
    NotReady,      // no medium / device not ready: Retry or Cancel
    PathNotFound,  // a folder of the path is missing
    DeviceIo,      // input/output error of the device
    DiskFull,      // no space or quota left
    ReadError,     // any other error while reading
    WriteError,    // any other error while writing (read-only folder or file, no permission, ...)
};

// Classifies an errno value of a failed read or write.
FileFault ClassifyFileError(int err, FileOp op);

// Reports a file error under title. Returns true when the user chose to retry (only
// offered for a disk that is not ready); false means the operation has failed.
bool FileErrorNotice(Notices& notices, int err, FileOp op, const std::string& title);

} // namespace kelvora

#include <string_view>

#include "base/FileIo.h"

namespace kelvora {

// Titles of the notices about a file: "Opening " or "Saving " and the file's name.
std::string OpeningTitle(const Notices& notices, const std::string& path);
std::string SavingTitle(const Notices& notices, const std::string& path);

// File operations with the common error handling under title (retry on request).
// ReadReported sets failed when the read ended in a reported failure.
fileio::ReadOutcome ReadReported(const std::string& path, std::size_t limit, Notices& notices,
                                 const std::string& title, bool& failed);
// 0 written (or removed), 1 failed (reported).
int WriteReported(const std::string& path, std::string_view data, Notices& notices, const std::string& title);
int RemoveReported(const std::string& path, Notices& notices, const std::string& title);

} // namespace kelvora
