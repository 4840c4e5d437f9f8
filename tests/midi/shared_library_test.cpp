/*
 * Checks that loadSharedLibrary fills each named function pointer from a shared object, and that
 * if the library or any one name is missing, every pointer in the table is left null.
 */
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include "midi/backends/SharedLibrary.h"

using namespace kelvora;

TEST(SharedLibrary, ResolvesEveryFunctionOfTheTable)
{
    void* open = nullptr;
    void* close = nullptr;
    ASSERT_TRUE(loadSharedLibrary("libasound.so.2", {{"snd_seq_open", &open}, {"snd_seq_close", &close}}));
    // The same functions this test links directly.
    EXPECT_EQ(open, reinterpret_cast<void*>(&snd_seq_open));
    EXPECT_EQ(close, reinterpret_cast<void*>(&snd_seq_close));
}

TEST(SharedLibrary, MissingLibraryOrFunctionLeavesEveryPointerNull)
{
    struct Case {
        const char* soname;
        const char* second;
    };
    const Case cases[] = {
        {"libkelvora-absent.so.9", "snd_seq_close"},
        {"libasound.so.2", "snd_seq_no_such_function"},
    };
    for (const auto& c : cases) {
        // The pointers start non-null, so the test shows that a failure resets them; in the second
        // case this includes snd_seq_open, which would resolve on its own.
        void* first = reinterpret_cast<void*>(1);
        void* second = reinterpret_cast<void*>(1);
        EXPECT_FALSE(loadSharedLibrary(c.soname, {{"snd_seq_open", &first}, {c.second, &second}})) << c.soname;
        EXPECT_EQ(first, nullptr) << c.soname;
        EXPECT_EQ(second, nullptr) << c.soname;
    }
}
