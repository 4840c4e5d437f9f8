// The POSIX form of the user's data folder (the Windows form: datahome_wintest.cpp).
#include <gtest/gtest.h>

#include <map>

#include "setup/DataFolder.h"

using namespace kelvora;

// Each case pairs an environment with the folder UserDataHome must return: XDG_DATA_HOME only when
// it is absolute, otherwise HOME with .local/share appended, and an empty string when neither is
// set; APPDATA plays no part here.
TEST(DataHome, XdgDataHomeWhenAbsoluteElseTheHomeShareFolder)
{
    using Env = std::map<std::string, std::string>;
    const struct {
        Env env;
        std::string home;
    } cases[] = {
        {{{"XDG_DATA_HOME", "/xdg/data"}, {"HOME", "/home/u"}}, "/xdg/data"},
        {{{"HOME", "/home/u"}}, "/home/u/.local/share"},
        {{{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/u"}}, "/home/u/.local/share"},
        {{{"APPDATA", "C:\\Users\\u\\AppData\\Roaming"}, {"HOME", "/home/u"}}, "/home/u/.local/share"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // Variables are read from the case's map, not the process, so an absent name returns an
        // empty string, just as an unset variable would.
        auto env = [&](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::string() : it->second;
        };
        // Streaming the expected folder labels which case failed.
        EXPECT_EQ(UserDataHome(env), c.home) << c.home;
    }
}
