/*
 * Checks the bounds-checked byte helpers: 16-bit reads in both byte orders, writes that return
 * false when they would pass the end, and zero for reads beyond it.
 */
#include <gtest/gtest.h>

#include "base/Bytes.h"

using namespace kelvora;

TEST(Bytes, ReadsAndWritesWithinBoundsOnly)
{
    std::string s(4, '\0');
    EXPECT_TRUE(setU16be(s, 0, 0x1234));
    EXPECT_EQ(byteAt(s, 0), 0x12);
    EXPECT_EQ(u16be(s, 0), 0x1234);
    EXPECT_EQ(u16le(s, 0), 0x3412);
    // Offset 3 of four bytes leaves room for one byte only, so the two-byte write fails.
    EXPECT_FALSE(setU16be(s, 3, 1));
    EXPECT_FALSE(setByte(s, 4, 1));
    EXPECT_EQ(byteAt(s, 99), 0);
    EXPECT_FALSE(putBytes(s, 2, "abc"));
    EXPECT_TRUE(putBytes(s, 1, "abc"));
    EXPECT_EQ(s.substr(1), "abc");
    EXPECT_EQ(rtrim("ab  "), "ab");
    EXPECT_EQ(padded("abc", 5), "abc  ");
}
