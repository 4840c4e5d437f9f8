/*
 * Builds the blank templates and the window image of a new arrangement file. BlankArrTemplate and
 * BlankStyTemplate take their files by value and overwrite the name fields with spaces.
 * NewArrImage lays both templates into a space-filled image of arrimage::kSize bytes. It then sets
 * the header bytes of an untitled, unmodified file in the given slot.
 */
#include "newfile/NewArr.h"

#include <algorithm>

#include "base/WindowKind.h"
#include "formats/ArrImage.h"
#include "formats/ArrFile.h"
#include "formats/StyFile.h"

namespace kelvora {

namespace {
constexpr std::size_t kHeaderZeros = 20;
constexpr uint8_t kContentPresent = 2;
constexpr uint8_t kUntitled = 1;
} // namespace

// Slots are numbered from 1 so that 0 can mean none is free: a table that starts true, true, false
// gives 3.
int FirstFreeNewArrSlot(const NewArrSlotTable& used)
{
    for (int n = 0; n < newarr::kSlots; ++n)
        if (!used[std::size_t(n)])
            return n + 1;
    return 0;
}

Bytes BlankArrTemplate(Bytes arr)
{
    const std::string blank(arrfile::kNameSize, ' ');
    for (int k = 0; k < arrimage::kArrangements; ++k) {
        putBytes(arr, arrfile::kNameTable + arrfile::kNameSize * std::size_t(k), blank);
        putBytes(arr, arrfile::kRecords + arrimage::kRecordSize * std::size_t(k), blank);
    }
    return arr;
}

Bytes BlankStyTemplate(Bytes sty)
{
    putBytes(sty, styfile::kNames, std::string(styfile::kNameSize * styfile::kStyles, ' '));
    return sty;
}

Bytes NewArrImage(const Bytes& arrTemplate, const Bytes& styTemplate, int slot)
{
    Bytes w(arrimage::kSize, ' ');
    putBytes(w, 0, std::string(kHeaderZeros, '\0'));
    putBytes(w, arrimage::kArrFile, padded(arrTemplate, arrimage::kArrFileSize, '\0'));
    // A style file longer than its area is cut to fit, and the stored length is the cut length.
    const std::size_t styLength = std::min(styTemplate.size(), arrimage::kStyFileArea);
    putBytes(w, arrimage::kStyFile, styTemplate.substr(0, styLength));
    setByte(w, arrimage::kKind, KindArrNew);
    setByte(w, arrimage::kReadOnly, 0);
    setByte(w, arrimage::kContent, kContentPresent);
    setByte(w, arrimage::kModified, 0);
    setByte(w, arrimage::kStyleState, 0);
    setByte(w, arrimage::kStylesChanged, 0);
    setU24be(w, arrimage::kStyleLength, uint32_t(styLength));
    // The slot is stored in a single byte, which holds 1..10.
    setByte(w, arrimage::kSlot, uint8_t(slot));
    setByte(w, arrimage::kUntitled, kUntitled);
    // The path field holds, for example, "Untitled (3)", padded to kPathSize.
    putBytes(w, arrimage::kPath,
             padded(std::string(newarr::kUntitledPath) + " (" + std::to_string(slot) + ")", arrimage::kPathSize));
    return w;
}

} // namespace kelvora
