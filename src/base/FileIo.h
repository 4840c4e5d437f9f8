// Files and paths: the files beside the program, names found without regard to letter case,
// whole-file reads, and writes that never leave a half-written file (the errno of a failure
// is kept for the common error handling).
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
// it without regard to letter case (ResolvePath); path when there is none.
std::string ResolveExisting(const std::string& path);

// Position of the last separator of path (npos when none): the slash, and on Windows the
// backslash as well.
std::size_t LastSeparator(std::string_view path);

// Whether two folder paths name the same folder as the system spells them: byte for byte,
// and on Windows without regard to ASCII letter case or to which separator is used.
bool SameFolder(std::string_view a, std::string_view b);

// Folder of a path (before the last separator) and the name after it.
std::string DirOf(const std::string& path);
std::string NameOf(const std::string& path);
std::string JoinPath(const std::string& dir, const std::string& name);

} // namespace kelvora::fileio

namespace kelvora {


inline constexpr char kPathSeparator = '/';

// Paths of the files beside the program: the directory joined with a fixed name.
struct ProgramPaths {
    std::string Dir;
    std::string Settings;   // Kelvora.ini
    std::string ArrA;       // i5ArrA
    std::string ArrB;       // i5ArrB
    std::string Pcg;        // i5Pcg
    std::string Sty;        // i5Sty
    std::string DBArr;      // i5DBArr
    std::string GuideIt;    // KelvoraGuidaUtente.txt
    std::string GuideEn;    // KelvoraUserGuide.txt
};

ProgramPaths MakeProgramPaths(const std::string& dir);

// The process's current directory ("." when it cannot be read).
std::string CurrentDirectory();

// dir joined with the entry of dir named name (the exact name wins); otherwise with the first
// entry (in name order) whose name equals name ignoring ASCII letter case; otherwise with
// name. On Windows, where any letter case opens the file, the entry is read from the folder,
// so the result spells the name as it is on disk.
std::string ResolveCaseInsensitive(const std::string& dir, const std::string& name);

// ResolveCaseInsensitive on the folder and name parts of path.
std::string ResolvePath(const std::string& path);

// Replaces path by bytes through a temporary file in the same folder renamed over it
// (fileio::WriteFileAtomic: synced before the rename, a symbolic link keeps pointing at the
// new content). Returns false on any error; path is then unchanged and the temporary removed.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// Whole content of a file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Folder of a path (before the last separator) and the file name after it, right-trimmed.
std::string DirOf(const std::string& path);
std::string NameOf(const std::string& path);

} // namespace kelvora
