// Windows folder names: one folder whatever the letter case and the separators.
#include <gtest/gtest.h>

#include "base/FileIo.h"

using namespace kelvora;

// Letter case and either separator compare equal. A deeper folder, a name sharing a prefix
// ("Songs" against "Songs_") or a dotted sibling counts as a different folder.
TEST(FileIoWindows, SameFolderWhateverTheCaseAndSeparators)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"C:\\Songs\\i5", "C:\\Songs\\i5", true},
        {"C:\\Songs\\i5", "c:\\SONGS\\I5", true},
        {"C:\\Songs\\i5", "C:/Songs/i5", true},
        {"C:\\Songs\\i5", "C:\\Songs\\i6", false},
        {"C:\\Songs\\i5", "C:\\Songs\\i5\\x", false},
        {"C:\\Songs", "C:\\Songs_", false},
        {"C:\\Songs\\x", "C:\\Songs.x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileio::SameFolder(c.a, c.b), c.same) << c.a << " / " << c.b;
    // DirOf and NameOf split at the last separator of either kind, and DirOf keeps the mixed
    // separators before that point as they are.
    EXPECT_EQ(fileio::DirOf("C:\\Songs/i5\\SONG1"), "C:\\Songs/i5");
    EXPECT_EQ(fileio::NameOf("C:\\Songs/i5\\SONG1"), "SONG1");
}
