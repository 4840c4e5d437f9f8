/*
 * Carries out copy, cut and paste between arrangement and program windows on whole window images.
 * ClipCopy writes a selection table into a copy of the image, one flag byte and the row text per
 * row, and stores that copy with the window kind. ClipPaste reads those flags back and writes the
 * chosen records into the destination, starting at its first selected row. ClipCut copies first
 * and then clears the selected places. An arrangement that uses a user style brings the style's
 * data along, and putStyleSlot repacks the style table under a 16-byte alignment and a total size
 * limit.
 */
#include "session/Clipboard.h"

#include <algorithm>
#include <array>

#include "base/CatalogueIds.h"
#include "base/WindowKind.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"
#include "formats/NameTables.h"
#include "formats/StyFile.h"
#include "formats/PcgImage.h"

namespace kelvora {

namespace ai = arrimage;
namespace pi = pcgimage;

namespace {

constexpr int kStyles = int(styfile::kStyles);
constexpr long kMaxStyleData = 65526;   // total style data a file may hold
constexpr unsigned kFirstDataOffset = 32; // table offset of the first style's data
constexpr unsigned kDataAlign = 16;
// Style file header: the first bytes come from the arrangement file; then the offsets and
// sizes of the name table and the style table, one byte each.
constexpr std::size_t kHeaderCopied = 16;
constexpr std::size_t kHeaderNamesAt = 16, kHeaderNamesSize = 20, kHeaderTableAt = 24, kHeaderTableSize = 28;
constexpr std::size_t kEntrySize = 15;  // flag + 14 characters of the list row
constexpr std::size_t kRowSize = 14;
constexpr int kRows = 64;
const std::string kBlankName(ai::kNameSize, ' ');

// Factory style name of style s (0..79), 10 characters; "" for other numbers.
std::string factoryStyleName(const NameTables& tables, int s)
{
    if (s < 0 || s >= int(tables.StyleNameTable.size()))
        return {};
    return tables.StyleNameTable[std::size_t(s)];
}

bool isBlank(std::string_view s) { return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; }); }

bool rowEmpty(const std::vector<std::string>& rows, int r)
{
    // Rows outside the list count as empty, and so does a row that is no longer than its two-digit
    // number once trimmed.
    return r < 0 || r >= int(rows.size()) || rtrim(rows[std::size_t(r)]).size() <= 2;
}

// Rows and selection are forced to 64 entries so that every index below 64 is valid; added rows
// are empty strings and added selections are false.
void fitRows(ClipWindow& w)
{
    w.rows.resize(kRows);
    w.selected.resize(kRows, false);
}

std::size_t entryOffset(std::size_t base, int i) { return base + kEntrySize * std::size_t(i); }

bool entryFlag(std::string_view image, std::size_t base, int i) { return byteAt(image, entryOffset(base, i)) == 1; }

// The 14 characters of list row i as stored in the selection table.
std::string entryRow(std::string_view image, std::size_t base, int i)
{
    return padded(bytesAt(image, entryOffset(base, i) + 1, kRowSize), kRowSize);
}

// Row text holds two digits and a two-character separator; a '+' as the fourth character marks a
// row tied to a user style.
bool hasUserStyleMarker(std::string_view row) { return row.size() > 3 && row[3] == '+'; }

void addComboEntry(ClipWindow& w, const std::string& entry)
{
    // The combo list keeps each name only once.
    if (std::find(w.combo.begin(), w.combo.end(), entry) == w.combo.end())
        w.combo.push_back(entry);
}

bool removeComboEntry(ClipWindow& w, const std::string& entry)
{
    // An empty name never matches, so nothing is removed for a style number that has no factory
    // name.
    if (entry.empty())
        return false;
    auto it = std::find(w.combo.begin(), w.combo.end(), entry);
    if (it == w.combo.end())
        return false;
    w.combo.erase(it);
    return true;
}

std::size_t styleNameOffset(int k) { return ai::kStyleNames + ai::kNameSize * std::size_t(k); }
std::size_t styleEntry(int k) { return ai::kStyleTable + styfile::kEntrySize * std::size_t(k); }

std::string styleName(std::string_view image, int k) { return padded(bytesAt(image, styleNameOffset(k), ai::kNameSize), ai::kNameSize); }

// The blank style: the first style of the factory style file with its name blanked.
std::string blankStyle(std::string_view factory)
{
    // The length of the factory file's first style comes from its table entry, and the data is
    // zero-padded to that length if the file is short.
    std::size_t len = u16le(factory, styfile::kTable + styfile::kEntryLength);
    std::string data = padded(bytesAt(factory, styfile::kData, len), len, '\0');
    // Only the leading bytes, up to kNameSize, are blanked; they hold the style's name.
    data.replace(0, std::min(data.size(), ai::kNameSize), std::min(data.size(), ai::kNameSize), ' ');
    return data;
}

// The 16-byte rule: entry 0 at 32, each next at the previous offset plus length rounded up to 16.
std::array<unsigned, kStyles> styleOffsets(const std::array<unsigned, kStyles>& lengths)
{
    std::array<unsigned, kStyles> off{};
    off[0] = kFirstDataOffset;
    for (int e = 1; e < kStyles; ++e)
        off[e] = (off[e - 1] + lengths[e - 1] + kDataAlign - 1) / kDataAlign * kDataAlign;
    return off;
}

void setProgramMagic(ClipWindow& w)
{
    bool reference = false;
    // Any place flagged as a reference switches the magic to KPCC, and with none the magic is
    // KORG. The program window's file path takes its extension from this magic.
    for (int p = 0; p < pi::kPrograms; ++p)
        reference = reference || byteAt(w.image, pi::userRecordOffset(p) + pi::kRefFlag) == 1;
    putBytes(w.image, pi::kPcgFile, reference ? "KPCC" : "KORG");
}

// Bank and program bytes of program j of a factory bank window of the given kind.
std::pair<uint8_t, uint8_t> factoryReference(int kind, int j)
{
    // For example, program 5 of a KindPcgB window gives bank byte 0 and program byte 69.
    switch (kind) {
    case KindPcgA: return {0, uint8_t(j)};
    case KindPcgB: return {0, uint8_t(64 + j)};
    case KindPcgC: return {1, uint8_t(j)};
    case KindPcgD: return {3, uint8_t(j)};
    default: return {3, uint8_t(64 + j)};
    }
}

// First selected row and the number of selected rows.
std::pair<int, int> selection(const ClipWindow& w)
{
    int first = -1, n = 0;
    for (int i = 0; i < int(w.selected.size()); ++i)
        if (w.selected[std::size_t(i)]) {
            if (first < 0)
                first = i;
            ++n;
        }
    return {first, n};
}

bool stopAt(const ClipWindow& w, int r, int n)
{
    // Pasting stops past the last row, at an unselected row when more than one row was selected,
    // or at a row that already holds something. With a single selected row, the paste runs on into
    // the following empty rows.
    return r > kRows - 1 || (n > 1 && !w.selected[std::size_t(r)]) || !rowEmpty(w.rows, r);
}

void pasteArrangements(const Clipboard& clip, ClipWindow& w, Notices& notices, const NameTables& tables, int r, int n)
{
    const std::string& src = clip.ClipImage;
    const std::size_t base = ai::kSelectionTable;
    for (int j = 0; j < kRows; ++j) {
        // Only rows flagged in the clipboard's selection table are pasted, in order, into
        // consecutive destination rows starting at r.
        if (!entryFlag(src, base, j))
            continue;
        if (stopAt(w, r, n))
            break;
        std::string row = entryRow(src, base, j);
        // An arrangement with a factory style is pasted as it is. Its factory style name joins the
        // combo when the style bank is 0 and the number is inside the factory table.
        if (!hasUserStyleMarker(row)) {
            ArrPasteRecord(clip, j, r, w);
            setByte(w.image, ai::kModified, 1);
            std::size_t rec = ai::recordOffset(r);
            int s = byteAt(w.image, rec + arrrecord::kStyle);
            if (s < int(tables.StyleNameTable.size()) && byteAt(w.image, rec + arrrecord::kStyleBank) == 0)
                addComboEntry(w, factoryStyleName(tables, s));
            w.commLoad = true;
            ++r;
            continue;
        }
        int s = byteAt(src, ai::recordOffset(j) + arrrecord::kStyle);
        // A user-style arrangement needs the source's style file; without one, pasting stops here.
        if (byteAt(src, ai::kStyleState) == 0) {
            notices.ShowNotice(Notice::GenericError, "File .sty assente", "");
            break;
        }
        if (s < ai::kFirstUserStyle || s >= ai::kFirstUserStyle + kStyles)
            continue; // a marker without a user style number: nothing to bring along
        int e = s - ai::kFirstUserStyle;
        // The destination gets a fresh, empty style file the first time a user style is pasted
        // into it.
        if (byteAt(w.image, ai::kStyleState) == 0) {
            FileStyDestPrep(w.image, src);
            setByte(w.image, ai::kStyleState, 1);
        }
        std::string name = styleName(src, e);
        // A user style named with ten blanks is a free slot, in the source as in the
        // destination: such an arrangement is pasted pointing at the destination's first free
        // slot, with no style data brought along. A hostile file can only misdirect its own
        // pasted arrangement; no style of the user is overwritten.
        int found = -1, freeSlot = -1;
        // One scan finds both a style with the same name to reuse and the first blank slot to
        // fill.
        for (int k = 0; k < kStyles; ++k) {
            std::string own = styleName(w.image, k);
            if (found < 0 && own == name)
                found = k;
            if (freeSlot < 0 && isBlank(own))
                freeSlot = k;
        }
        auto pasteWithStyle = [&](int k) {
            ArrPasteRecord(clip, j, r, w);
            std::size_t rec = ai::recordOffset(r);
            setByte(w.image, rec + arrrecord::kStyle, uint8_t(ai::kFirstUserStyle + k));
            setByte(w.image, rec + arrrecord::kStyleBank, 0);
            setByte(w.image, ai::kModified, 1);
            w.commLoad = true;
            ++r;
        };
        // A style with the same name is reused, and no data is copied.
        if (found >= 0) {
            pasteWithStyle(found);
            continue;
        }
        if (freeSlot < 0) {
            notices.ShowNotice(Notice::TooManyStyles, notices.text(TextId::PasteArrangement), "");
            continue;
        }
        int k = freeSlot;
        std::string data = styleSlotData(src, e);
        long total = 0;
        // The new total is the current total, minus the slot's old length, plus the new data. For
        // example, a total of 65000 with slot length 0 and 600 bytes of data gives 65600, which is
        // refused with a notice.
        for (int q = 0; q < kStyles; ++q)
            total += styleSlotLength(w.image, q);
        if (total - styleSlotLength(w.image, k) + long(data.size()) > kMaxStyleData || !putStyleSlot(w.image, k, data)) {
            notices.ShowNotice(Notice::ErrorReading, "File Style", "");
            continue;
        }
        putBytes(w.image, styleNameOffset(k), name);
        pasteWithStyle(k);
        setByte(w.image, ai::kStylesChanged, 1);
        // Style state 2 means the style file holds at least one user style; 1 means a style file
        // with none.
        setByte(w.image, ai::kStyleState, 2);
        addComboEntry(w, rtrim(name));
        w.commLS = true;
    }
}

void pastePrograms(const Clipboard& clip, ClipWindow& w, int r, int n)
{
    const std::string& src = clip.ClipImage;
    const bool fromUser = IsProgramFileKind(clip.ClipKind);
    const std::size_t base = selectionTableBase(clip.ClipKind);
    for (int j = 0; j < kRows; ++j) {
        if (!entryFlag(src, base, j))
            continue;
        if (stopAt(w, r, n))
            break;
        // This is the row text without its two digits; the destination's own digits go in front of
        // it below.
        std::string t = entryRow(src, base, j).substr(2);
        std::size_t rec = pi::userRecordOffset(r);
        if (fromUser) {
            putBytes(w.image, rec, padded(bytesAt(src, pi::userRecordOffset(j), pi::kRecordSize), pi::kRecordSize, '\0'));
            putBytes(w.image, pi::userNameOffset(r), padded(bytesAt(src, pi::userNameOffset(j), pi::kNameSize), pi::kNameSize));
        } else {
            auto [bank, program] = factoryReference(clip.ClipKind, j);
            std::string record(pi::kRecordSize, '\0');
            setByte(record, pi::kRefFlag, 1);
            setByte(record, pi::kRefBank, bank);
            setByte(record, pi::kRefProgram, program);
            putBytes(w.image, rec, record);
            // A pasted factory program gets the '+' reference separator, and its stored name is
            // the last kNameSize characters of that row text.
            t[1] = '+';
            putBytes(w.image, pi::userNameOffset(r), t.substr(t.size() - pi::kNameSize));
        }
        w.rows[std::size_t(r)] = w.rows[std::size_t(r)].substr(0, 2) + t;
        setByte(w.image, pi::kModified, 1);
        w.commLoad = true;
        ++r;
    }
    // The magic is recomputed after every paste, because reference places may have been added.
    setProgramMagic(w);
}

// Takes user style slot k out of w's style area: blank name, the blank style as its data.
// False when the factory style file cannot be read.
bool takeOutStyle(ClipWindow& w, int k, const FactoryStyleReader& readFactoryStyle)
{
    // The style's name leaves the combo; if it was listed there, the combo text and the text box
    // are cleared too.
    if (removeComboEntry(w, rtrim(styleName(w.image, k)))) {
        w.comboText.clear();
        w.text1.clear();
    }
    // The slot is marked changed and its name blanked before the factory file is read, so a read
    // failure still leaves a blank name.
    setByte(w.image, ai::kStylesChanged, 1);
    putBytes(w.image, styleNameOffset(k), kBlankName);
    std::optional<Bytes> factory = readFactoryStyle ? readFactoryStyle() : std::nullopt;
    if (!factory)
        return false;
    // A blank style that does not fit leaves the slot empty (length 0).
    if (!putStyleSlot(w.image, k, blankStyle(*factory)))
        putStyleSlot(w.image, k, {});
    return true;
}

int cutArrangements(ClipWindow& w, Notices& notices, const NameTables& tables, const FactoryStyleReader& readFactoryStyle,
                    const std::string& factoryStylePath)
{
    const std::size_t base = ai::kSelectionTable;
    for (int i = 0; i < kRows; ++i) {
        if (!entryFlag(w.image, base, i))
            continue;
        std::size_t rec = ai::recordOffset(i);
        int s = byteAt(w.image, rec + arrrecord::kStyle);
        if (!hasUserStyleMarker(entryRow(w.image, base, i))) {
            bool used = false;
            // A factory style name leaves the combo only when no other non-empty row uses the same
            // style number.
            for (int k = 0; k < kRows && !used; ++k)
                used = k != i && !rowEmpty(w.rows, k) && byteAt(w.image, ai::recordOffset(k) + arrrecord::kStyle) == s;
            if (!used)
                removeComboEntry(w, factoryStyleName(tables, s));
            ArrClearRecord(i, w);
            setByte(w.image, ai::kModified, 1);
            continue;
        }
        ArrClearRecord(i, w);
        setByte(w.image, ai::kModified, 1);
        int S = s + 256 * byteAt(w.image, rec + arrrecord::kStyleBank);
        // Without a style file there is no style to take out.
        if (S < ai::kFirstUserStyle || S >= ai::kFirstUserStyle + kStyles || byteAt(w.image, ai::kStyleState) == 0)
            continue;
        bool stays = false;
        // The style stays while any record with a non-blank name still points at it with style
        // bank 0.
        for (int k = 0; k < kRows && !stays; ++k) {
            std::size_t other = ai::recordOffset(k);
            stays = bytesAt(w.image, other, ai::kNameSize) != kBlankName && byteAt(w.image, other + arrrecord::kStyle) == S
                && byteAt(w.image, other + arrrecord::kStyleBank) == 0;
        }
        if (stays)
            continue;
        if (!takeOutStyle(w, S - ai::kFirstUserStyle, readFactoryStyle)) {
            notices.ShowNotice(Notice::FileNotFound, notices.text(TextId::Reading) + factoryStylePath, "");
            // An unreadable factory style file aborts the cut with 1, and ClipCut then drops its
            // work copy, leaving the window unchanged.
            return 1;
        }
    }
    bool anyName = false;
    for (int k = 0; k < kRows && !anyName; ++k)
        anyName = !isBlank(bytesAt(w.image, ai::nameOffset(k), ai::kNameSize));
    // Load stays enabled while any arrangement name remains; with none left, the content byte is
    // reset to 0.
    w.commLoad = anyName;
    if (!anyName)
        setByte(w.image, ai::kContent, 0);
    bool anyStyle = false;
    for (int k = 0; k < kStyles && !anyStyle; ++k)
        anyStyle = !isBlank(styleName(w.image, k));
    w.commLS = anyStyle;
    // A window that never had a style file keeps style state 0: there is nothing to delete.
    if (byteAt(w.image, ai::kStyleState) != 0)
        setByte(w.image, ai::kStyleState, anyStyle ? 2 : 1);
    return 0;
}

void cutPrograms(ClipWindow& w)
{
    const std::size_t base = pi::kUserSelectionTable;
    for (int i = 0; i < kRows; ++i) {
        if (!entryFlag(w.image, base, i))
            continue;
        // Each selected place gets a zero record and a blank name, and its row keeps only its two
        // digits.
        putBytes(w.image, pi::userRecordOffset(i), std::string(pi::kRecordSize, '\0'));
        putBytes(w.image, pi::userNameOffset(i), std::string(pi::kNameSize, ' '));
        w.rows[std::size_t(i)] = w.rows[std::size_t(i)].substr(0, 2);
        setByte(w.image, pi::kModified, 1);
    }
    setProgramMagic(w);
}

} // namespace

std::string slotNumber(int i)
{
    if (i < 0 || i >= kRows)
        return {};
    // Both digits run from 1 to 8: row 0 gives "11", row 9 gives "22" and row 63 gives "88".
    return std::string{char('1' + i / 8), char('1' + i % 8)};
}

std::size_t selectionTableBase(int kind)
{
    if (IsArrangementKind(kind))
        return ai::kSelectionTable;
    if (IsProgramBankKind(kind))
        return pi::kBankSelectionTable;
    if (IsProgramFileKind(kind))
        return pi::kUserSelectionTable;
    // 0 means the kind has no selection table, and ClipCopy then writes none.
    return 0;
}

int styleSlotLength(std::string_view w, int k) { return u16le(w, styleEntry(k) + styfile::kEntryLength); }

std::string styleSlotData(std::string_view w, int k)
{
    std::size_t start = 0;
    // Slot data is stored back to back in slot order, so slot k starts after the sum of the
    // earlier lengths.
    for (int e = 0; e < k; ++e)
        start += std::size_t(styleSlotLength(w, e));
    std::size_t len = std::size_t(styleSlotLength(w, k));
    return padded(bytesAt(w, ai::kStyleData + start, len), len, '\0');
}

bool putStyleSlot(Bytes& w, int k, std::string_view data)
{
    // Lengths are stored as 16-bit values, so data longer than 0xFFFF is refused.
    if (k < 0 || k >= kStyles || data.size() > 0xFFFF)
        return false;
    std::array<unsigned, kStyles> lengths{};
    std::size_t start = 0, oldEnd = 0;
    for (int e = 0; e < kStyles; ++e) {
        lengths[e] = unsigned(styleSlotLength(w, e));
        if (e < k)
            start += lengths[e];
        oldEnd += lengths[e];
    }
    std::string tail;
    // The data of the following slots is moved along behind the new data, which keeps the area
    // packed.
    for (int e = k + 1; e < kStyles; ++e)
        tail += styleSlotData(w, e);
    std::string block = std::string(data) + tail;
    const std::size_t areaEnd = ai::kStyFile + ai::kStyFileArea;
    // The repacked block must end inside both the style file area and the image; otherwise nothing
    // is written and false is returned.
    if (ai::kStyleData + start + block.size() > std::min(areaEnd, w.size()))
        return false;
    putBytes(w, ai::kStyleData + start, block);
    // Bytes freed at the end of the data go back to the spaces of the area.
    std::size_t newEnd = start + block.size();
    if (oldEnd > newEnd)
        putBytes(w, ai::kStyleData + newEnd, std::string(std::min(oldEnd, areaEnd - ai::kStyleData) - newEnd, ' '));
    lengths[k] = unsigned(data.size());
    auto offsets = styleOffsets(lengths);
    for (int e = 0; e < kStyles; ++e) {
        // Every entry's offset and length is rewritten, because changing one length moves all
        // later offsets.
        setU16le(w, styleEntry(e) + ai::kStyEntryOffset, uint16_t(offsets[e]));
        setU16le(w, styleEntry(e) + styfile::kEntryLength, uint16_t(lengths[e]));
    }
    return true;
}

void FileStyDestPrep(Bytes& w, const Bytes& src)
{
    // The first 16 header bytes come from the arrangement file, zero-padded up to where the name
    // table starts.
    std::string header = padded(bytesAt(src, ai::kArrFile, kHeaderCopied), styfile::kNames, '\0');
    setByte(header, styfile::kFileType, styfile::kStyleFileType);
    setByte(header, kHeaderNamesAt, uint8_t(styfile::kNames));
    setByte(header, kHeaderNamesSize, uint8_t(kStyles * styfile::kNameSize));
    setByte(header, kHeaderTableAt, uint8_t(styfile::kTable));
    setByte(header, kHeaderTableSize, uint8_t(kStyles * styfile::kEntrySize));
    header += std::string(kStyles * styfile::kNameSize, ' ');
    // An empty style table, so the style file holds exactly the styles pasted into it.
    std::string table(kStyles * styfile::kEntrySize, '\0');
    for (int e = 0; e < kStyles; ++e)
        setByte(table, styfile::kEntrySize * std::size_t(e) + ai::kStyEntryOffset, uint8_t(kFirstDataOffset));
    putBytes(w, ai::kStyFile, header + table);
}

void ArrPasteRecord(const Clipboard& clip, int j, int d, ClipWindow& w)
{
    fitRows(w);
    // The record is zero-padded to full size if the clipboard image is short; its first kNameSize
    // bytes also serve as the list name.
    std::string record = padded(bytesAt(clip.ClipImage, ai::recordOffset(j), ai::kRecordSize), ai::kRecordSize, '\0');
    putBytes(w.image, ai::recordOffset(d), record);
    putBytes(w.image, ai::nameOffset(d), record.substr(0, ai::kNameSize));
    setByte(w.image, ai::kContent, 2);
    std::string row = entryRow(clip.ClipImage, ai::kSelectionTable, j);
    // The destination row puts the destination's own number in front of the source row's separator
    // and name.
    w.rows[std::size_t(d)] = rtrim(slotNumber(d) + row.substr(2));
}

void ArrClearRecord(int i, ClipWindow& w)
{
    fitRows(w);
    putBytes(w.image, ai::recordOffset(i), kBlankName);
    putBytes(w.image, ai::nameOffset(i), kBlankName);
    setByte(w.image, ai::kContent, 2);
    w.rows[std::size_t(i)] = slotNumber(i);
}

void ClipCopy(Clipboard& clip, ClipWindow& w)
{
    fitRows(w);
    clip.ClipKind = WindowKindOf(w.image);
    clip.ClipImage = w.image;
    std::size_t base = selectionTableBase(clip.ClipKind);
    if (base != 0) {
        std::string table;
        for (int i = 0; i < kRows; ++i) {
            // The table is written into the clipboard's copy of the image, and the window takes
            // that copy back, so both carry the same selection.
            table += char(w.selected[std::size_t(i)] ? 1 : 0);
            table += padded(w.rows[std::size_t(i)], kRowSize);
        }
        putBytes(clip.ClipImage, base, table);
    }
    w.image = clip.ClipImage;
}

int ClipCut(Clipboard& clip, ClipWindow& w, Notices& notices, const NameTables& tables,
            const FactoryStyleReader& readFactoryStyle, const std::string& factoryStylePath)
{
    ClipCopy(clip, w);
    int kind = clip.ClipKind;
    if (IsArrangementKind(kind)) {
        // Arrangements are cut on a copy, so a failure leaves the window as it was, while the
        // clipboard keeps its copy either way.
        ClipWindow work = w;
        if (cutArrangements(work, notices, tables, readFactoryStyle, factoryStylePath) != 0)
            return 1;
        w = std::move(work);
    } else if (IsProgramFileKind(kind)) {
        cutPrograms(w);
    }
    return 0;
}

int ClipPaste(const Clipboard& clip, ClipWindow& w, Notices& notices, const NameTables& tables)
{
    fitRows(w);
    int kind = WindowKindOf(w.image);
    auto [r, n] = selection(w);
    // With nothing selected there is nowhere to paste, so the result is 1.
    if (r < 0)
        return 1;
    if (IsArrFileKind(kind) && IsArrangementKind(clip.ClipKind)) {
        pasteArrangements(clip, w, notices, tables, r, n);
        return 0;
    }
    if (IsProgramFileKind(kind) && (IsProgramBankKind(clip.ClipKind) || IsProgramFileKind(clip.ClipKind))) {
        pastePrograms(clip, w, r, n);
        return 0;
    }
    // Any other pair of kinds, such as programs into an arrangement file, returns 1 and changes
    // nothing.
    return 1;
}

} // namespace kelvora
