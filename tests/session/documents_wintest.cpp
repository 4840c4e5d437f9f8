// Windows paths in the recent files' captions: the backslash is a folder mark as well.
#include <gtest/gtest.h>

#include "session/Documents.h"

using namespace kelvora;

TEST(Documents, RecentCaptionsOfWindowsPaths)
{
    const std::string tail28 = "abcdefghijklmnopqrstuvwxyz01"; // 28 characters
    const struct {
        std::string path;
        std::string shown;
    } cases[] = {
        {"C:\\Users\\user\\Music\\" + tail28, "C:\\...\\" + tail28},                     // last part fits
        {"C:\\Users\\user\\" + tail28 + "XYZ.arr", "C:\\...\\" + tail28 + "..."},        // last part too long
        {"C:/Users/user/Music\\" + tail28, "C:/...\\" + tail28},                        // either mark
    };
    for (const auto& c : cases) {
        RecentList recent{};
        recent[0] = c.path;
        EXPECT_EQ(RecentCaption(recent, 0), "&1  " + c.shown) << c.path;
    }
}
