/*
 * Assembles the byte image an arrangement window holds: a header with kind, content and path, the
 * arrangement file, then a spare area. BuildArrWindowImage lays the areas out in offset order, and
 * for user and new files it appends blank program and style areas before PutArrWindowStyles and
 * PutArrWindowPrograms copy companion files into them. ArrListLine formats one row of an
 * arrangement list.
 */
#include "formats/ArrWindowImage.h"

#include <algorithm>

#include "base/WindowKind.h"
#include "base/Bytes.h"
#include "formats/ArrImage.h"
#include "formats/ArrFile.h"
#include "formats/NameTables.h"

namespace kelvora {

namespace {

constexpr uint8_t kContentPresent = 2;
constexpr uint8_t kProgramsLoaded = 1;
constexpr uint8_t kFirstSlot = 1;
constexpr std::size_t kSpareArea = 960;   // spaces behind the arrangement file
constexpr uint32_t kMaxStyleLength = 0xFFFFFF;

} // namespace

std::string BuildArrWindowImage(std::string_view arrFile, std::string_view pcgFile, std::string_view styFile,
                                std::uintmax_t styFileLength, int kind, std::string_view path)
{
    // Appending in offset order makes each area land at its ArrImage offset: 20 header bytes, the
    // 240-byte path, 10 spaces up to kArrFile at 270, 9056 file bytes, then 960 spaces, giving
    // 10286, which is kPcgFile.
    std::string w(arrimage::kPath, '\0');
    w += padded(path, arrimage::kPathSize);
    w += std::string(arrimage::kArrFile - arrimage::kPath - arrimage::kPathSize, ' ');
    w += padded(arrFile, arrimage::kArrFileSize, '\0');
    w += std::string(kSpareArea, ' ');
    setByte(w, arrimage::kKind, uint8_t(kind));
    setByte(w, arrimage::kContent, kContentPresent);
    // A factory bank image stops at 10286 bytes; the setByte calls above must come after the
    // appends, since they write into bytes that already exist.
    if (IsArrBankKind(kind))
        return w; // factory windows end after the file
    w += std::string(arrimage::kPcgFileSize, ' ');
    w += std::string(arrimage::kStyFileArea, ' ');
    setByte(w, arrimage::kSlot, kFirstSlot);
    if (!styFile.empty())
        PutArrWindowStyles(w, styFile, styFileLength);
    if (!pcgFile.empty())
        PutArrWindowPrograms(w, pcgFile);
    return w;
}

void PutArrWindowStyles(std::string& image, std::string_view styFile, std::uintmax_t fileLength)
{
    putBytes(image, arrimage::kStyFile, styFile.substr(0, arrimage::kStyFileArea));
    // The length field has three bytes, so a larger file length is clamped to 0xFFFFFF rather than
    // wrapping.
    setU24be(image, arrimage::kStyleLength, uint32_t(std::min<std::uintmax_t>(fileLength, kMaxStyleLength)));
    setByte(image, arrimage::kStyleState, arrimage::kStylesPresent);
}

void PutArrWindowPrograms(std::string& image, std::string_view pcgFile)
{
    // The loaded flag is set only when putBytes reports success.
    if (putBytes(image, arrimage::kPcgFile, pcgFile.substr(0, arrimage::kPcgFileSize)))
        setByte(image, arrimage::kPcgLoaded, kProgramsLoaded);
}

std::string ArrListLine(int k, const std::string& name, uint8_t style, uint8_t styleBank, bool userFile)
{
    constexpr int kUserStyles = 4;
    // Only a named arrangement in a user file whose style is 48, 49, 50 or 51 with bank 0 gets the
    // " +" marker.
    const bool user = userFile && !rtrim(name).empty() && styleBank == 0 && style >= arrimage::kFirstUserStyle
                      && style < arrimage::kFirstUserStyle + kUserStyles;
    return TwoDigits(k) + (user ? " +" : "  ") + name;
}

} // namespace kelvora
