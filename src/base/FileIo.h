// Whole-file reads and safe whole-file writes of the instrument's files, with the
// errno of a failure kept for the common error handling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Bytes.h"

namespace kelvora::fileio {

struct ReadOutcome {
    int error = 0;            // errno of a failure (EISDIR for a folder), 0 otherwise
    bool missing = false;     // no file of that name in an existing folder (error stays 0)
    std::uintmax_t size = 0;  // length of the file
    Bytes data;               // its first bytes, at most the limit asked for
};

// Reads at most limit bytes of a regular file. Never creates anything.
ReadOutcome ReadFilePrefix(const std::string& path, std::size_t limit);

// The outcome of reading a file that holds bytes: its length and its first bytes, at most limit.
ReadOutcome OutcomeOfBytes(std::string_view bytes, std::size_t limit);

// Length of a regular file; -1 when it is missing or not a regular file.
long long RegularFileLength(const std::string& path);

// Writes data to a temporary file in the target's folder and renames it over the target,
// so a failed or interrupted write leaves the old file intact. Returns 0 or an errno.
int WriteFileAtomic(const std::string& path, std::string_view data);

// Creates path with data, complete or not at all, and never over an existing file (or a
// link of that name). Returns 0, EEXIST when the name exists, or another errno.
int WriteNewFile(const std::string& path, std::string_view data);

// Deletes a file; a missing file is not an error. Returns 0 or an errno.
int RemoveFile(const std::string& path);

// The existing file that path names: path itself, or the name in its folder that matches
// it without regard to letter case (ResolvePath of app/Paths.h); path when there is none.
std::string ResolveExisting(const std::string& path);

// Folder of a path (before the last separator) and the name after it.
std::string DirOf(const std::string& path);
std::string NameOf(const std::string& path);
std::string JoinPath(const std::string& dir, const std::string& name);

} // namespace kelvora::fileio
