// Where the program keeps its files: a portable folder (the current directory holding them)
// or, for an installed program started from the desktop, the user's data folder, filled on
// the first start.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats/NameTables.h"

namespace kelvora {

inline constexpr const char* kDataFolderName = "Kelvora";
// The lock file a running program holds in its data folder (a QLockFile); kelvora-tool
// takes the same lock before it writes into a folder.
inline constexpr const char* kLockFileName = "Kelvora.lock";

// Reads one environment variable ("" when it is not set).
using EnvironmentReader = std::function<std::string(const char* name)>;

// The folder in which the user's programs keep their data on this system: %APPDATA% on
// Windows; elsewhere $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
// Empty when the environment names none. (DataHome.cpp, one form for each system.)
std::string UserDataHome(const EnvironmentReader& env);
// The same from the process's environment.
std::string UserDataHome();

// The current directory when it holds Kelvora.ini or the factory file i5ArrA (a prepared
// portable folder), or when dataHome is empty; otherwise dataHome/Kelvora.
std::string ChooseDataFolder(const std::string& currentDir, const std::string& dataHome);

struct PrepareReport {
    bool ok = true;                     // the folder exists (or was created)
    std::vector<std::string> written;   // names of the files written
};

// Creates dir when missing and writes what it lacks: the factory stand-ins and an empty
// arrangement database; an existing user file (in any letter case) is never replaced. The
// user guides are the program's own: each is copied from the first of guideDirs that holds
// it whenever the folder's copy is missing or differs (an upgrade brings its guides).
// tables is called only when a factory file is missing.
PrepareReport PrepareDataFolder(const std::string& dir, const std::vector<std::string>& guideDirs,
                                const std::function<NameTables()>& tables);

// LanguageCode (1 Italian, 2 English) of the valid settings file in dir as the program reads
// it, 0 when there is none. Reads only: a missing file is not created.
int StoredLanguage(const std::string& dir);

} // namespace kelvora
