// The files kept beside the program, and file-name lookups on case-sensitive file systems.
#pragma once

#include <string>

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

// dir + "/" + name when that file exists; otherwise dir + "/" + the first entry of dir (in
// name order) whose name equals name ignoring ASCII letter case; otherwise dir + "/" + name.
std::string ResolveCaseInsensitive(const std::string& dir, const std::string& name);

// ResolveCaseInsensitive on the folder and name parts of path.
std::string ResolvePath(const std::string& path);

// Replaces path by bytes through a temporary file in the same folder renamed over it
// (fileio::WriteFileAtomic: synced before the rename, a symbolic link keeps pointing at the
// new content). Returns false on any error; path is then unchanged and the temporary removed.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// Whole content of a file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

} // namespace kelvora
