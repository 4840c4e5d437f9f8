// Copy or cut of arrangements with user styles between windows of hostile style files, then
// paste: the style table keeps the 16-byte layout, every pasted arrangement's user style
// holds the source style's name and data, a style that a remaining arrangement uses never
// changes (in any slot, renamed or not), the other styles keep theirs, and nothing but
// empty rows is written.
//
// Input: byte 0 the source rows selected (bits for rows 0..7); byte 1 the first destination
// row (bits 0..2) and a second one (bit 3); byte 2 the destination rows emptied (bits);
// byte 3 bit 0 cut instead of copy, bit 1 the factory style file unreadable; bytes 4..11 and
// 12..19 the style numbers of records 0..7 of the source and the destination (46..53, bank
// 1 from 0xF0); bytes 20..21 the length L of the source style file (low byte first), then L
// bytes of it and the destination style file after them. A style file the reader refuses is
// left out, as the windows do.
#include "FuzzSupport.h"

#include <array>

#include "formats/ArrImage.h"
#include "formats/ArrWindowImage.h"
#include "formats/StyFile.h"
#include "session/Clipboard.h"

using namespace kelvora;
using namespace kelvora::fuzz;

namespace {

constexpr std::size_t kHeader = 22;
constexpr std::size_t kStyFile = 24541, kNames = kStyFile + 32, kTable = kStyFile + 72, kData = kStyFile + 96;
constexpr std::size_t kArea = 68000, kRecord = 131;

std::size_t recordAt(int k) { return 942 + kRecord * std::size_t(k); }
unsigned lengthOf(std::string_view w, int e) { return At(w, kTable + 6 * e + 4) | At(w, kTable + 6 * e + 5) << 8; }
unsigned offsetOf(std::string_view w, int e) { return At(w, kTable + 6 * e) | At(w, kTable + 6 * e + 1) << 8; }
std::string nameOf(std::string_view w, int e) { return std::string(w.substr(kNames + 10 * std::size_t(e), 10)); }

// Style e's data: the styles lie back to back from 24637 in table order; zeros past the image.
std::string dataOf(std::string_view w, int e)
{
    std::size_t start = kData;
    for (int q = 0; q < e; ++q)
        start += lengthOf(w, q);
    std::string d = start < w.size() ? std::string(w.substr(start, lengthOf(w, e))) : std::string();
    d.resize(lengthOf(w, e), '\0');
    return d;
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

bool userStyle(std::string_view w, int k)
{
    const uint8_t s = At(w, recordAt(k) + 10);
    return s >= 48 && s <= 51 && At(w, recordAt(k) + 11) == 0;
}

bool rowEmpty(std::string_view w, int k) { return blank(w.substr(270 + 32 + 10 * std::size_t(k), 10)); }

// A style table rewritten by the clipboard: entry 0 at 32, each next one at the previous
// offset plus the previous length rounded up to 16; the data within the style area and at
// most 65,526 bytes.
void checkTable(std::string_view w)
{
    unsigned expected = 32, total = 0;
    for (int e = 0; e < 4; ++e) {
        FUZZ_CHECK(offsetOf(w, e) == expected);
        expected = (expected + lengthOf(w, e) + 15) / 16 * 16;
        total += lengthOf(w, e);
    }
    FUZZ_CHECK(total <= 65526 && 96 + total <= kArea);
}

// A window as the arrangement windows show it: list rows "NN +NAME" for a user style.
ClipWindow window(std::string image, uint8_t selected)
{
    ClipWindow w;
    w.image = std::move(image);
    for (int k = 0; k < 64; ++k) {
        const std::string name = w.image.substr(270 + 32 + 10 * std::size_t(k), 10);
        w.rows.push_back(rtrim(slotNumber(k) + (blank(name) ? "  " : userStyle(w.image, k) ? " +" : "  ") + name));
        w.selected.push_back(k < 8 && (selected >> k & 1));
    }
    return w;
}

std::string arrangementFile(int bank, const uint8_t* styles)
{
    static const std::string banks[] = {factory::MakeArrangementFile(Tables(), 0), factory::MakeArrangementFile(Tables(), 1)};
    std::string arr = banks[bank];
    for (int k = 0; k < 8; ++k) {
        arr[672 + kRecord * std::size_t(k) + 10] = char(46 + styles[k] % 8);
        arr[672 + kRecord * std::size_t(k) + 11] = char(styles[k] >= 0xF0 ? 1 : 0);
    }
    return arr;
}

std::string userWindow(const std::string& arr, std::string_view sty, const char* path)
{
    FileBuffers b;
    const bool styles = !sty.empty() && StyFileReadBytes(sty, std::string(path) + ".sty", b, QuietNotices()) == 0;
    return BuildArrWindowImage(arr, {}, styles ? std::string_view(b.StyleImage) : std::string_view(),
                               styles ? b.StyFileLength : 0, KindArrUser, path);
}

// The style slots that an arrangement left in place (its record unchanged) uses. A slot
// without a name counts as free to the paste: only named ones are kept by name.
std::array<bool, 4> usedByRemaining(std::string_view before, std::string_view after)
{
    std::array<bool, 4> used{};
    for (int k = 0; k < 64; ++k)
        if (!rowEmpty(after, k) && before.substr(recordAt(k), kRecord) == after.substr(recordAt(k), kRecord)
            && userStyle(after, k))
            used[std::size_t(At(after, recordAt(k) + 10) - 48)] = true;
    return used;
}

// After a cut or paste: a changed style table follows the layout; a named style that an
// arrangement left in place uses keeps its name and data, whatever slot was renamed; and a
// style whose name slot is still named keeps its data unless the operation put a style
// there (into).
void checkStyles(std::string_view before, std::string_view after, const std::array<bool, 4>& into)
{
    if (before.substr(kTable, 24) != after.substr(kTable, 24))
        checkTable(after);
    const std::array<bool, 4> used = usedByRemaining(before, after);
    for (int e = 0; e < 4; ++e) {
        if (used[std::size_t(e)] && !blank(nameOf(before, e)))
            FUZZ_CHECK(nameOf(after, e) == nameOf(before, e) && dataOf(after, e) == dataOf(before, e));
        if (!into[std::size_t(e)] && !blank(nameOf(before, e)) && nameOf(after, e) == nameOf(before, e))
            FUZZ_CHECK(dataOf(after, e) == dataOf(before, e));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string factoryStyle = factory::MakeFactoryFiles(Tables())[2].bytes;
    if (size < kHeader)
        return 0;
    const std::string_view input = AsBytes(data, size);
    const std::size_t srcLength = std::min<std::size_t>(data[20] | data[21] << 8, size - kHeader);
    const std::string_view srcSty = input.substr(kHeader, srcLength), dstSty = input.substr(kHeader + srcLength);

    ClipWindow src = window(userWindow(arrangementFile(0, data + 4), srcSty, "/songs/SRC"), data[0]);
    ClipWindow dst = window(userWindow(arrangementFile(1, data + 12), dstSty, "/songs/DST"), 0);
    for (int k = 0; k < 8; ++k)
        if (data[2] >> k & 1)
            ArrClearRecord(k, dst);
    const int first = data[1] & 7;
    dst.selected[std::size_t(first)] = true;
    if (data[1] & 8)
        dst.selected[std::size_t(first + 1)] = true;

    Clipboard clip;
    const std::string srcBefore = src.image;
    const std::vector<std::string> srcRows = src.rows;
    if (data[3] & 1) {
        const bool readable = !(data[3] & 2);
        auto reader = [&]() -> std::optional<Bytes> {
            if (!readable)
                return std::nullopt;
            return factoryStyle;
        };
        const int r = ClipCut(clip, src, QuietNotices(), Tables(), reader, "/prog/i5Sty");
        FUZZ_CHECK(r == 0 || (r == 1 && !readable));
        if (r == 1) {
            FUZZ_CHECK(src.image == clip.ClipImage); // the copy only
        } else {
            // Cut rows are empty; a user style taken out has a blank name and the blank style.
            for (int k = 0; k < 8; ++k)
                if (src.selected[std::size_t(k)])
                    FUZZ_CHECK(rowEmpty(src.image, k) && blank(src.image.substr(recordAt(k), 10)));
            // The blank style: the first style of i5Sty (data at 96, length in entry 0) with
            // its name blanked; a slot it does not fit is left empty.
            std::string blankStyle = factoryStyle.substr(96, At(factoryStyle, 76) | At(factoryStyle, 77) << 8);
            blankStyle.replace(0, 10, 10, ' ');
            std::array<bool, 4> out{};
            for (int e = 0; e < 4; ++e) {
                out[std::size_t(e)] = blank(nameOf(src.image, e)) && !blank(nameOf(srcBefore, e));
                if (out[std::size_t(e)])
                    FUZZ_CHECK(dataOf(src.image, e) == blankStyle || lengthOf(src.image, e) == 0);
            }
            checkStyles(srcBefore, src.image, out);
        }
    } else {
        ClipCopy(clip, src);
    }
    FUZZ_CHECK(clip.ClipImage.size() == arrimage::kSize);

    const std::string dstBefore = dst.image;
    const int r = ClipPaste(clip, dst, QuietNotices(), Tables());
    FUZZ_CHECK(r == 0 && dst.image.size() == arrimage::kSize);
    const std::string& after = dst.image;
    const std::string& from = clip.ClipImage;
    std::array<bool, 4> into{};
    for (int k = 0; k < 64; ++k) {
        const std::string_view was = std::string_view(dstBefore).substr(recordAt(k), kRecord);
        const std::string_view now = std::string_view(after).substr(recordAt(k), kRecord);
        if (!rowEmpty(dstBefore, k)) {
            FUZZ_CHECK(was == now); // pasting never overwrites an arrangement
            continue;
        }
        if (was == now && rowEmpty(after, k))
            continue;
        // A pasted arrangement: a selected source record, its name in the name table; with
        // a user style, that style's name and data in the slot its style number names.
        FUZZ_CHECK(after.compare(270 + 32 + 10 * std::size_t(k), 10, now.substr(0, 10)) == 0);
        int j = 0;
        auto same = [&](int s) {
            const std::string_view rec = std::string_view(from).substr(recordAt(s), kRecord);
            return rec.substr(0, 10) == now.substr(0, 10) && rec.substr(12) == now.substr(12);
        };
        while (j < 64 && !(src.selected[std::size_t(j)] && same(j)))
            ++j;
        FUZZ_CHECK(j < 64);
        const bool marked = srcRows[std::size_t(j)].size() > 3 && srcRows[std::size_t(j)][3] == '+';
        if (!marked) {
            FUZZ_CHECK(now.substr(10, 2) == std::string_view(from).substr(recordAt(j) + 10, 2));
            continue;
        }
        const int e = At(from, recordAt(j) + 10) - 48, slot = At(now, 10) - 48;
        FUZZ_CHECK(e >= 0 && e < 4 && slot >= 0 && slot < 4 && At(now, 11) == 0);
        // A style without a name is found in the first free slot, which a later style may
        // take: there is no name to keep it by.
        if (blank(nameOf(from, e)))
            continue;
        FUZZ_CHECK(nameOf(after, slot) == nameOf(from, e));
        // The first arrangement of a slot that changed its name brought the style's data.
        if (nameOf(dstBefore, slot) != nameOf(after, slot) && !into[std::size_t(slot)]) {
            into[std::size_t(slot)] = true;
            FUZZ_CHECK(dataOf(after, slot) == dataOf(from, e));
        }
    }
    checkStyles(dstBefore, after, into);
    return 0;
}
