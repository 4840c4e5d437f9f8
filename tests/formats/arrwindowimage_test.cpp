/*
 * Tests for BuildArrWindowImage and PutArrWindowStyles. These lay an arrangement file, optional
 * program and style files, a path and header bytes into one window image at the arrimage offsets.
 * Each test builds an image from patterned input and reads fields back with byteAt, u24be and
 * substr. So each test checks both where data lands and the fill left in areas nothing was copied
 * into.
 */
#include <gtest/gtest.h>

#include "base/WindowKind.h"
#include "base/Bytes.h"
#include "formats/ArrImage.h"
#include "formats/ArrWindowImage.h"
#include "formats/ArrFile.h"

using namespace kelvora;

namespace {

// Byte i is (i * 7 + seed) & 0xFF, so seed 1 gives 1, 8, 15 and so on. Different seeds give
// different contents, so a copy landing at the wrong offset or from the wrong source shows up as a
// mismatch.
std::string pattern(std::size_t n, int seed)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = char((i * 7 + std::size_t(seed)) & 0xFF);
    return s;
}

} // namespace

TEST(ArrWindowImage, UserFileLayoutWithBlankCompanionAreas)
{
    const std::string arr = pattern(arrimage::kArrFileSize, 1);
    // Empty program and style strings with a length of 0 leave those areas blank. A user kind
    // gives the full kSize image with slot byte 1.
    const std::string w = BuildArrWindowImage(arr, {}, {}, 0, KindArrUser, "/songs/TUNE");
    ASSERT_EQ(w.size(), arrimage::kSize);
    EXPECT_EQ(byteAt(w, arrimage::kKind), KindArrUser);
    EXPECT_EQ(byteAt(w, arrimage::kContent), 2);
    EXPECT_EQ(byteAt(w, arrimage::kSlot), 1);
    EXPECT_EQ(byteAt(w, arrimage::kPcgLoaded), 0);
    EXPECT_EQ(byteAt(w, arrimage::kStyleState), 0);
    EXPECT_EQ(w.substr(arrimage::kPath, arrimage::kArrFile - arrimage::kPath),
              padded("/songs/TUNE", arrimage::kArrFile - arrimage::kPath));
    EXPECT_EQ(w.substr(arrimage::kArrFile, arrimage::kArrFileSize), arr);
    // With no companion files, everything from the program-file area to the end of the image is
    // expected to be spaces.
    EXPECT_EQ(w.substr(arrimage::kPcgFile), std::string(arrimage::kSize - arrimage::kPcgFile, ' '));
}

TEST(ArrWindowImage, FactoryBanksEndAfterTheSpareArea)
{
    // Both factory kinds produce an image that ends at kPcgFile, so the program and style areas
    // are absent rather than blank. Their slot byte is 0 instead of the 1 a user file gets.
    for (int kind : {KindArrA, KindArrB}) {
        const std::string w = BuildArrWindowImage(pattern(arrimage::kArrFileSize, kind), {}, {}, 0, kind, "Arrangement A");
        EXPECT_EQ(w.size(), arrimage::kPcgFile) << kind;
        EXPECT_EQ(byteAt(w, arrimage::kKind), kind);
        EXPECT_EQ(byteAt(w, arrimage::kSlot), 0);
    }
}

TEST(ArrWindowImage, PathFieldKeepsItsSizeAndShortFilesArePaddedWithZeros)
{
    // A path longer than the field is cut, so the arrangement file stays in place.
    const std::string w = BuildArrWindowImage("KORG", {}, {}, 0, KindArrUser, std::string(300, 'p'));
    ASSERT_EQ(w.size(), arrimage::kSize);
    EXPECT_EQ(w.substr(arrimage::kPath, arrimage::kPathSize), std::string(arrimage::kPathSize, 'p'));
    // The byte just past the path field keeps its space fill, which shows the 300-character path
    // was cut to exactly kPathSize.
    EXPECT_EQ(byteAt(w, arrimage::kPath + arrimage::kPathSize), ' ');
    EXPECT_EQ(w.substr(arrimage::kArrFile, 4), "KORG");
    // A four-byte arrangement file is followed by zeros within its area, not by the spaces used
    // elsewhere.
    EXPECT_EQ(byteAt(w, arrimage::kArrFile + 4), 0);
}

TEST(ArrWindowImage, CompanionFilesAreCopiedAndMarked)
{
    const std::string pcg = pattern(arrimage::kPcgFileSize, 2);
    const std::string sty = pattern(500, 3);
    const std::string w = BuildArrWindowImage(pattern(arrimage::kArrFileSize, 1), pcg, sty, 500, KindArrUser, "/s/A");
    ASSERT_EQ(w.size(), arrimage::kSize);
    EXPECT_EQ(w.substr(arrimage::kPcgFile, arrimage::kPcgFileSize), pcg);
    EXPECT_EQ(byteAt(w, arrimage::kPcgLoaded), 1);
    EXPECT_EQ(w.substr(arrimage::kStyFile, sty.size()), sty);
    // Past the copied style bytes, the style area keeps its space fill.
    EXPECT_EQ(byteAt(w, arrimage::kStyFile + sty.size()), ' ');
    EXPECT_EQ(u24be(w, arrimage::kStyleLength), 500u);
    EXPECT_EQ(byteAt(w, arrimage::kStyleState), 2);
}

TEST(ArrWindowImage, OversizedStyleFileIsCutToItsAreaAndItsLengthClamped)
{
    std::string w = BuildArrWindowImage({}, {}, {}, 0, KindArrUser, "/s/A");
    const std::string sty = pattern(arrimage::kStyFileArea + 10, 4);
    // 0x1000000 is one more than the largest 24-bit value, so the stored length is expected to
    // saturate at 0xFFFFFF rather than wrap to 0.
    PutArrWindowStyles(w, sty, 0x1000000);
    ASSERT_EQ(w.size(), arrimage::kSize);
    EXPECT_EQ(w.substr(arrimage::kStyFile), sty.substr(0, arrimage::kStyFileArea));
    EXPECT_EQ(u24be(w, arrimage::kStyleLength), 0xFFFFFFu);
}
