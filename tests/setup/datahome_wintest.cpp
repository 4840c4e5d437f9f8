// The Windows form of the user's data folder: %APPDATA%, read from the process's environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "setup/DataFolder.h"
#include "support/TempDir.h"

using namespace kelvora;

namespace {

// Sets (or, with "", removes) a variable of the process's environment for one test.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old, had_ = true;
        _putenv_s(name, value);
    }
    ~EnvironmentVariable() { _putenv_s(name_, had_ ? old_.c_str() : ""); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

} // namespace

TEST(DataHome, TheRoamingApplicationDataFolder)
{
    const EnvironmentVariable appData("APPDATA", "C:\\Users\\u\\AppData\\Roaming");
    const EnvironmentVariable xdg("XDG_DATA_HOME", "C:\\xdg");
    const EnvironmentVariable home("HOME", "C:\\home");
    EXPECT_EQ(UserDataHome(), "C:\\Users\\u\\AppData\\Roaming");
    const test::TempDir cur;
    EXPECT_EQ(ChooseDataFolder(cur.dir(), UserDataHome()), "C:\\Users\\u\\AppData\\Roaming\\Kelvora");
}

TEST(DataHome, NoneWithoutAppData)
{
    const EnvironmentVariable appData("APPDATA", "");
    const EnvironmentVariable home("HOME", "C:\\home");
    EXPECT_EQ(UserDataHome(), "");
}
