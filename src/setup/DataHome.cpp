/*
 * Finds the folder where user programs keep data from environment lookups: the Windows build
 * returns APPDATA as read, the other build prefers an absolute XDG_DATA_HOME, then
 * HOME/.local/share, else empty.
 */
#include "setup/DataFolder.h"

#include <cstdlib>

#include "base/FileIo.h"

namespace kelvora {

#ifdef _WIN32

std::string UserDataHome(const EnvironmentReader& env)
{
    return env("APPDATA");
}

#else

std::string UserDataHome(const EnvironmentReader& env)
{
    const std::string xdg = env("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME, such as "data", is ignored and HOME is used.
    if (!xdg.empty() && xdg.front() == '/')
        return xdg;
    const std::string home = env("HOME");
    return home.empty() ? std::string() : fileio::JoinPath(fileio::JoinPath(home, ".local"), "share");
}

#endif

std::string UserDataHome()
{
    return UserDataHome([](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    });
}

} // namespace kelvora
