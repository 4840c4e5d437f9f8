/*
 * Works out which window a file opens in from its extension, finds the lowest free window slot,
 * checks whether a path is already open in a saved slot record, chooses the open dialog's start
 * folder, and keeps the eight-entry recent-files list with its menu captions. The functions keep
 * no state; the registry, settings and recent list are passed in by the caller. Caption lengths
 * are counted in UTF-8 characters, not bytes, so names with accented letters are shortened at the
 * same visible width.
 */
#include "session/Documents.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/Bytes.h"
#include "base/FileIo.h"
#include "session/Registry.h"
#include "formats/Settings.h"

namespace kelvora {

namespace {

// Paths longer than this many characters are shortened in RecentCaption.
constexpr std::size_t kShortCaption = 35; // paths up to this many characters are shown whole
constexpr std::size_t kTailChars = 28;    // characters kept after the folder mark
// Characters kept from the start of a shortened path, before the "...".
constexpr std::size_t kHeadChars = 3;

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upperAscii(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// UTF-8 text split into characters (a stray byte counts as one character).
std::vector<std::string> characters(const std::string& s)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xF0 and up four bytes, 0xE0 three, 0xC0 two, anything
        // else one; "é" (C3 A9) becomes one two-byte character.
        if (b >= 0xF0) n = 4;
        else if (b >= 0xE0) n = 3;
        else if (b >= 0xC0) n = 2;
        // A sequence cut off at the end of the text is shortened to the bytes that are there.
        n = std::min(n, s.size() - i);
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                // A byte that is not a continuation byte (10xxxxxx) ends the character early, and
                // the next character starts at that byte.
                n = k;
                break;
            }
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Stops at the end of chars, so a count reaching past the end returns only what exists.
std::string joinRange(const std::vector<std::string>& chars, std::size_t from, std::size_t count)
{
    std::string out;
    for (std::size_t i = from; i < chars.size() && i < from + count; ++i)
        out += chars[i];
    return out;
}

bool isOpenIn(const std::array<FileSlot, kSlotCount>& slots, const std::string& path)
{
    // The stored path is right-trimmed before the compare, and only records with Open == 1 count.
    return std::any_of(slots.begin(), slots.end(), [&](const FileSlot& s) { return s.Open == 1 && rtrim(s.Path) == path; });
}

} // namespace

std::string StripProgramExtension(const std::string& name)
{
    if (name.size() >= 4) {
        // Only one extension is removed: "Song.PCG" gives "Song", while "Song.pcg.pcc" gives
        // "Song.pcg".
        std::string ext = lowerAscii(name.substr(name.size() - 4));
        if (ext == ".pcg" || ext == ".pcc")
            return name.substr(0, name.size() - 4);
    }
    return name;
}

int FreeSlot(const std::array<bool, 16>& inUse)
{
    for (std::size_t i = 0; i < inUse.size(); ++i)
        if (!inUse[i])
            return int(i) + 1;
    return 0;
}

int FreeArrSlot(const Registry& reg) { return FreeSlot(reg.ArrSlotUsed); }
int FreePcgSlot(const Registry& reg) { return FreeSlot(reg.PcgSlotUsed); }

bool IsArrFileOpen(const SettingsData& data, const std::string& path) { return isOpenIn(data.ArrSlots, path); }
bool IsPcgFileOpen(const SettingsData& data, const std::string& path) { return isOpenIn(data.PcgSlots, path); }

WindowKind OpenedFileKind(const std::string& path)
{
    if (path.size() < 3)
        return KindNone;
    std::string ext = upperAscii(path.substr(path.size() - 3));
    if (ext == "ARR")
        return KindArrUser;
    if (ext == "PCG" || ext == "PCC")
        return KindPcgUser;
    return KindNone;
}

WindowKind RecentFileKind(const std::string& path)
{
    if (path.size() < 4)
        return KindNone;
    std::string ext = lowerAscii(path.substr(path.size() - 4));
    if (ext == ".arr")
        return KindArrUser;
    if (ext == ".pcg" || ext == ".pcc")
        return KindPcgUser;
    return KindNone;
}

int CommandLineFileKind(const std::string& path)
{
    // ".syx" is checked first; every other path gets the kinds that RecentFileKind returns.
    if (path.size() >= 4 && lowerAscii(path.substr(path.size() - 4)) == ".syx")
        return kSyxFileKind;
    return RecentFileKind(path);
}

std::string OpenDialogFolder(int kind, const SettingsData& data)
{
    // Arrangement kinds look in the arrangement folder first and all other kinds in the program
    // folder; when that folder is empty, the other folder is used, and if both are empty the
    // result is empty.
    const bool arrangements = kind >= KindArrA && kind <= KindArrUser;
    const std::string& first = arrangements ? data.ArrFolder : data.PcgFolder;
    const std::string& second = arrangements ? data.PcgFolder : data.ArrFolder;
    return !first.empty() ? first : second;
}

int AddRecentFile(RecentList& recent, const std::string& path)
{
    int used = -1;
    for (int i = 0; i < int(recent.size()); ++i)
        if (rtrim(recent[i]).empty()) {
            used = i;
            break;
        }
    // The list is full: entries move down from the end, so the entry at index 7 is lost and index
    // 0 is freed. For example, A..H becomes new, A..G.
    if (used < 0) {
        for (int i = int(recent.size()) - 1; i > 0; --i)
            recent[i] = recent[i - 1];
        used = 0;
    }
    // The path is cut to settings::kRecentSize bytes before it is trimmed.
    recent[used] = rtrim(path.substr(0, std::size_t(settings::kRecentSize)));
    return used;
}

std::string RecentCaption(const RecentList& recent, int i)
{
    if (i < 0 || i >= int(recent.size()))
        return {};
    std::string p = rtrim(recent[i]);
    std::vector<std::string> chars = characters(p);
    const std::size_t L = chars.size();
    // A separator of the system (on Windows the backslash as well as the slash).
    auto isSep = [](const std::string& c) { return c.size() == 1 && fileio::LastSeparator(c) == 0; };
    if (L > kShortCaption) {
        // The search starts at the fourth character, after the kHeadChars that are always kept; L
        // > 35 keeps begin() + 3 inside the list.
        bool hasSep = std::find_if(chars.begin() + 3, chars.end(), isSep) != chars.end();
        if (!hasSep) {
            p = joinRange(chars, 0, kShortCaption) + "...";
        } else {
            std::size_t last = 0; // 1-based position of the last separator seen
            bool done = false;
            // Separators are checked from the left, and the first one followed by at most 28
            // characters is used. For example, in a 50-character path with separators at 10 and
            // 30, the one at 30 leaves 20: first three + "..." + separator + those 20.
            for (std::size_t k = 1; k <= L && !done; ++k) {
                if (!isSep(chars[k - 1]))
                    continue;
                last = k;
                if (L - k <= kTailChars) {
                    p = joinRange(chars, 0, kHeadChars) + "..." + chars[k - 1] + joinRange(chars, k, L - k);
                    done = true;
                }
            }
            // Even the last separator leaves more than 28 characters, so 28 of them are kept and
            // "..." is added.
            if (!done)
                p = joinRange(chars, 0, kHeadChars) + "..." + chars[last - 1] + joinRange(chars, last, kTailChars) + "...";
        }
    }
    // The "&" before the number makes that digit the menu entry's access key.
    return "&" + std::to_string(i + 1) + "  " + p;
}

} // namespace kelvora
