/*
 * Keeps a database of arrangement file names, each tied to a numeric ID: an image of exactly kSize
 * bytes that starts with kMagic and holds slots kept in case-insensitive name order, with no gaps,
 * plus an ID allocation table and a working folder. Every change reads the image, or takes a copy
 * of the current one, and edits it with enterName or removeSlot. storeImage then writes it over
 * the file and only afterwards makes it state.DBArrImage, so a failed write leaves both the file
 * and the state as they were. refreshEditor runs after each stored change.
 */
#include "formats/DBArr.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cerrno>
#include <system_error>

#include "base/Bytes.h"
#include "base/CatalogueIds.h"
#include "base/Notices.h"
#include "base/FileIo.h"

namespace kelvora {

namespace fs = std::filesystem;
using namespace dbarr;

namespace {

constexpr const char* kDBName = "i5DBArr";
constexpr const char* kCheckTitle = "Edit i5DBArr";

// Notice codes.

std::string readingTitle(Notices& notices)
{
    // The title is the Reading text followed by "i5DBArr", and every notice about the database
    // file uses it.
    return notices.text(TextId::Reading) + kDBName;
}

std::string upper(std::string_view s)
{
    std::string out(s);
    // The cast to unsigned char keeps std::toupper defined for bytes above 127.
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

enum class ReadResult { Ok, Missing, Empty, Error };

// The first limit bytes of the file at path. A path that names nothing (the file or one of
// its folders) is missing.
ReadResult readFile(const std::string& path, std::string& data, std::size_t limit)
{
    fileio::ReadOutcome r = fileio::ReadFilePrefix(path, limit);
    // ENOTDIR is raised when a folder in the path is really a file, so that case counts as missing
    // too.
    if (r.missing || r.error == ENOENT || r.error == ENOTDIR)
        return ReadResult::Missing;
    if (r.error != 0)
        return ReadResult::Error;
    data = std::move(r.data);
    // An empty file is reported apart from a missing one; DBArrReadImage treats both the same way.
    return data.empty() ? ReadResult::Empty : ReadResult::Ok;
}

std::string emptySlot()
{
    // Byte 0 is the emptiness marker that slotEmpty tests, and a zero ID field is what
    // DBArrListRows stops at.
    std::string s(kSlotSize, ' ');
    s[0] = '\0';
    s[kIdField] = '\0';
    s[kIdField + 1] = '\0';
    return s;
}

bool slotEmpty(std::string_view image, int n)
{
    return byteAt(image, slotOffset(n)) == 0;
}

std::string slotName(std::string_view image, int n)
{
    return rtrim(bytesAt(image, slotOffset(n), kNameSize));
}

int slotId(std::string_view image, int n)
{
    return u16le(image, slotOffset(n) + kIdField);
}

void copySlot(std::string& image, int from, int to)
{
    putBytes(image, slotOffset(to), bytesAt(image, slotOffset(from), kSlotSize));
}

bool namesMatch(std::string_view stored, std::string_view wanted)
{
    // Matching ignores case and trailing spaces, so "song1   " matches "SONG1".
    return upper(rtrim(stored)) == upper(rtrim(wanted));
}

// Blanks slot n, frees its ID and closes the gap: the following slots move up one place
// until a moved slot is empty; when the move reaches the last slot, that slot is blanked.
void removeSlot(std::string& image, int n)
{
    const int id = slotId(image, n);
    // IDs outside the range, such as the 0 of an empty slot, leave the allocation table untouched.
    if (id >= kFirstSlot && id <= DBArrMaxID)
        setByte(image, kAllocTable + std::size_t(id - kFirstSlot), 0);
    putBytes(image, slotOffset(n), emptySlot());
    if (n >= DBArrMaxID)
        return;
    int j = n + 1;
    // Example with slots 1 to 4 used and slot 5 empty, removing 2: slot 3 goes to 2, 4 to 3, then
    // the empty slot 5 goes to 4 and the loop stops, so the list stays gap-free.
    for (; j <= DBArrMaxID; ++j) {
        const bool wasEmpty = slotEmpty(image, j);
        copySlot(image, j, j - 1);
        if (wasEmpty)
            return;
    }
    // Reached only when every later slot was full: the last slot still holds the copy just moved
    // up, so it is blanked.
    putBytes(image, slotOffset(DBArrMaxID), emptySlot());
}

enum class Enter { Found, Inserted, Full };

// Finds name among the entries or inserts it in name order with the lowest free ID.
Enter enterName(std::string& image, const std::string& name, int& id)
{
    int n = kFirstSlot;
    // Entries have no gaps, so the first empty slot ends the search, and n is then the slot an
    // insertion fills.
    for (; n <= DBArrMaxID; ++n) {
        if (slotEmpty(image, n))
            break;
        if (namesMatch(slotName(image, n), name)) {
            id = slotId(image, n);
            return Enter::Found;
        }
    }
    if (n > DBArrMaxID)
        return Enter::Full;
    // The first zero byte in the table is the lowest free ID; index k stands for ID k +
    // kFirstSlot.
    auto freeId = std::find(image.begin() + std::ptrdiff_t(kAllocTable),
                            image.begin() + std::ptrdiff_t(kAllocTable + (DBArrMaxID - kFirstSlot + 1)), '\0');
    const std::size_t k = std::size_t(freeId - (image.begin() + std::ptrdiff_t(kAllocTable)));
    if (k >= std::size_t(DBArrMaxID - kFirstSlot + 1))
        return Enter::Full; // allocation table full although a slot is free: inconsistent image

    const std::string key = upper(name);
    const int last = n - 1;
    int target = n;
    // A key after the last name is appended at n. Otherwise, with A, C, D in three slots and key
    // B, k2 walks back past D and C and stops at A, so target is A's slot + 1; C and D move down
    // one and B takes C's old slot.
    if (!(key > upper(slotName(image, last)))) {
        int k2 = last;
        while (k2 >= kFirstSlot && !(upper(slotName(image, k2)) < key))
            --k2;
        target = k2 + 1;
        for (int j = last; j >= target; --j)
            copySlot(image, j, j + 1);
    }
    putBytes(image, slotOffset(target), padded(name, kNameSize));
    *freeId = '\1';
    id = int(k) + kFirstSlot;
    setU16le(image, slotOffset(target) + kIdField, uint16_t(id));
    return Enter::Inserted;
}

// A base name that the 24-character name field can hold whole.
bool storableName(const std::string& name)
{
    // Longer names are never entered; callers either skip them or report not entered.
    return name.size() <= kNameSize;
}

void refreshEditor(DBArrState& state)
{
    if (state.DBEditorOpen && state.DBEditorRefresh)
        state.DBEditorRefresh();
}

// Writes the database image over the file and keeps it as the current one; a failed
// write shows the reading-error notice and leaves the current image as it was.
bool storeImage(DBArrState& state, std::string& image, Notices& notices)
{
    if (!WriteFileAtomically(state.DBArrPath, image)) {
        notices.ShowNotice(Notice::ReadingError, readingTitle(notices));
        return false;
    }
    state.DBArrImage = std::move(image);
    return true;
}

// Arrangement file check of the clean-up: "KORG" and the first name-table entry equal to
// the name of record 0.
bool validArrangementFile(const std::string& data)
{
    return data.compare(0, 4, "KORG") == 0 && bytesAt(data, 32, 10) == bytesAt(data, 672, 10);
}

} // namespace

int DBArrReadImage(const std::string& path, std::string& image)
{
    std::string data;
    // Reading one byte past kSize lets an oversized file fail the exact-size test instead of being
    // truncated to a valid-looking image.
    switch (readFile(path, data, kSize + 1)) {
    case ReadResult::Missing:
    case ReadResult::Empty: return DBArrMissing;
    case ReadResult::Error: return DBArrIoError;
    case ReadResult::Ok: break;
    }
    return DBArrImageOf(data, image);
}

int DBArrImageOf(std::string_view data, std::string& image)
{
    if (data.empty())
        return DBArrMissing;
    if (data.size() != kSize || data.substr(0, kMagic.size()) != kMagic)
        return DBArrInvalid;
    image = std::string(data);
    return DBArrOk;
}

std::string DBArrNewImage()
{
    std::string image(kSize, '\0');
    putBytes(image, 0, kMagic);
    // Every slot is blanked and the working folder is filled with spaces; all other bytes stay
    // zero, so every ID starts out free.
    for (int n = kSentinelSlot; n <= DBArrMaxID; ++n)
        putBytes(image, slotOffset(n), emptySlot());
    putBytes(image, kWorkDir, std::string(kWorkDirSize, ' '));
    return image;
}

std::string DBArrWorkingDir(std::string_view image)
{
    // A field of nothing but spaces comes back as an empty string, which callers take to mean that
    // no working folder is set yet.
    std::string dir = bytesAt(image, kWorkDir, kWorkDirSize);
    while (!dir.empty() && dir.back() == ' ')
        dir.pop_back();
    return dir;
}

int DBArrCheckFile(DBArrState& state, Notices& notices, bool startingUp)
{
    std::string image;
    const int r = DBArrReadImage(state.DBArrPath, image);
    // On failure the previous DBArrImage is kept, but Usable is cleared.
    state.Usable = r == DBArrOk;
    if (r == DBArrOk) {
        state.DBArrImage = std::move(image);
        return DBArrOk;
    }
    if (!startingUp) {
        const Notice code = r == DBArrMissing ? Notice::DBNotFound : r == DBArrInvalid ? Notice::DBDataError : Notice::ReadingError;
        notices.ShowNotice(code, kCheckTitle);
    }
    // A read error reaches the caller as missing, although its notice is the reading-error one.
    return r == DBArrInvalid ? DBArrInvalid : DBArrMissing;
}

int DBArrAddFile(DBArrState& state, Notices& notices, const std::string& dir, const std::string& name)
{
    // A name too long for the slot leaves no current ID.
    if (!storableName(name)) {
        state.DBArrCurrentID = 0;
        return DBArrNotEntered;
    }
    std::string image;
    const int r = DBArrReadImage(state.DBArrPath, image);
    if (r == DBArrMissing) {
        if (dir.size() > kWorkDirSize) {
            state.DBArrCurrentID = 0;
            return DBArrNotEntered;
        }
        // The database is created here. On a fresh image enterName always inserts, so its result
        // is not checked, and the given folder becomes the working folder.
        image = DBArrNewImage();
        int id = 0;
        enterName(image, name, id);
        putBytes(image, kWorkDir, padded(dir, kWorkDirSize));
        if (!storeImage(state, image, notices)) {
            state.DBArrCurrentID = 0;
            return DBArrIoError;
        }
        state.DBArrCurrentID = id;
        state.Usable = true;
        refreshEditor(state);
        return DBArrCreated;
    }
    if (r == DBArrIoError) {
        notices.ShowNotice(Notice::ReadingError, readingTitle(notices));
        return DBArrIoError;
    }
    if (r == DBArrInvalid) {
        notices.ShowNotice(Notice::ErrorReading, readingTitle(notices), "");
        state.DBArrCurrentID = 0;
        return DBArrInvalid;
    }
    // An empty database made without a file (kelvora-tool db init) has no working directory
    // yet: the first file entered fixes it, as when the database is created by an add.
    if (DBArrWorkingDir(image).empty() && dir.size() <= kWorkDirSize)
        putBytes(image, kWorkDir, padded(dir, kWorkDirSize));
    // A file from another folder is refused without a notice, and DBArrCurrentID keeps whatever
    // value it had.
    if (!fileio::SameFolder(DBArrWorkingDir(image), dir))
        return DBArrNotEntered;

    int id = 0;
    switch (enterName(image, name, id)) {
    case Enter::Full:
        state.DBArrCurrentID = 0;
        return DBArrNotEntered;
    // A name already present needs no write; its existing ID becomes the current one.
    case Enter::Found:
        state.DBArrCurrentID = id;
        return DBArrOk;
    case Enter::Inserted: break;
    }
    if (!storeImage(state, image, notices)) {
        state.DBArrCurrentID = 0;
        return DBArrIoError;
    }
    state.DBArrCurrentID = id;
    refreshEditor(state);
    return DBArrOk;
}

int DBArrFindFileID(DBArrState& state, const std::string& path)
{
    std::string read;
    const std::string* image = &state.DBArrImage;
    // While the editor is open the in-memory image is the current one; otherwise the file is read
    // fresh and a failed read yields ID 0.
    if (!state.DBEditorOpen) {
        if (DBArrReadImage(state.DBArrPath, read) != DBArrOk)
            return 0;
        image = &read;
    }
    if (image->size() != kSize || !fileio::SameFolder(DBArrWorkingDir(*image), fileio::DirOf(path)))
        return 0;
    const std::string name = rtrim(fileio::NameOf(path));
    if (!storableName(name))
        return 0;
    // An ID of 0 means the name is not entered.
    for (int n = kFirstSlot; n <= DBArrMaxID; ++n) {
        if (slotEmpty(*image, n))
            return 0;
        if (namesMatch(slotName(*image, n), name))
            return slotId(*image, n);
    }
    return 0;
}

int DBArrUpdate(DBArrState& state, Notices& notices)
{
    std::string image;
    const int r = DBArrReadImage(state.DBArrPath, image);
    if (r == DBArrMissing) {
        notices.ShowNotice(Notice::FileNotFound, readingTitle(notices));
        return DBArrMissing;
    }
    if (r == DBArrInvalid) {
        notices.ShowNotice(Notice::ErrorReading, readingTitle(notices), "");
        return DBArrInvalid;
    }
    if (r == DBArrIoError) {
        notices.ShowNotice(Notice::ReadingError, readingTitle(notices));
        return DBArrIoError;
    }
    // An unreachable working directory (unmounted disk, renamed folder) is a read error, not
    // a reason to drop every entry.
    const std::string dir = DBArrWorkingDir(image);
    std::error_code ec;
    // This check runs only when there is at least one entry; an empty database is stored as it is.
    if (!slotEmpty(image, kFirstSlot) && !fs::is_directory(dir, ec)) {
        notices.ShowNotice(Notice::ReadingError, readingTitle(notices));
        return DBArrIoError;
    }
    int n = kFirstSlot;
    // After removeSlot the next entry has moved into slot n, so n is not advanced.
    while (n <= DBArrMaxID && !slotEmpty(image, n)) {
        const std::string file = ResolveCaseInsensitive(dir, slotName(image, n) + ".arr");
        std::string data;
        // A missing or empty file is dropped in the same way as an invalid one; only a read error
        // stops the whole update.
        const ReadResult rr = readFile(file, data, kArrFileSize);
        if (rr == ReadResult::Error) {
            notices.ShowNotice(Notice::ReadingError, readingTitle(notices));
            return DBArrIoError;
        }
        // Padding with zeros keeps the fixed-offset checks inside the string for a short file.
        data.resize(kArrFileSize, '\0'); // a short file is compared as far as it goes
        if (rr == ReadResult::Ok && validArrangementFile(data)) {
            ++n;
            continue;
        }
        removeSlot(image, n);
    }
    if (!storeImage(state, image, notices))
        return DBArrIoError;
    refreshEditor(state);
    return DBArrOk;
}

std::vector<std::string> DBArrListRows(std::string_view image)
{
    // The two factory banks always head the list with IDs 1 and 2; user entries follow in slot
    // order until an ID of 0.
    std::vector<std::string> rows{"1\ti5ArrA", "2\ti5ArrB"};
    for (int n = kFirstSlot; n <= DBArrMaxID; ++n) {
        const int id = slotId(image, n);
        if (id == 0)
            break;
        rows.push_back(std::to_string(id) + "\t" + slotName(image, n) + ".arr");
    }
    return rows;
}

std::string DBArrCounterText(std::size_t rows)
{
    return std::to_string(rows) + "/" + std::to_string(DBArrMaxID);
}

int DBArrDeleteRow(DBArrState& state, int row, Notices& notices)
{
    const int s = row + 1;
    // The first two rows are the factory banks and cannot be deleted; -1 means nothing was
    // removed.
    if (row < 2 || s > DBArrMaxID || state.DBArrImage.size() != kSize || slotId(state.DBArrImage, s) == 0)
        return -1;
    std::string image = state.DBArrImage;
    removeSlot(image, s);
    if (!storeImage(state, image, notices))
        return -1;
    const int rows = int(DBArrListRows(state.DBArrImage).size());
    // Returns the row to select next: the same index, or the new last row. Deleting row 4 of 5
    // leaves 4 rows, so min(4, 3) = 3.
    return std::min(row, rows - 1);
}

int DBArrAddAll(DBArrState& state, const std::string& dir, Notices& notices)
{
    std::string image;
    const int r = DBArrReadImage(state.DBArrPath, image);
    if (r == DBArrIoError)
        notices.ShowNotice(Notice::ReadingError, readingTitle(notices));
    // Missing and invalid databases are returned without a notice.
    if (r != DBArrOk)
        return r;

    std::vector<std::string> names;
    std::error_code ec;
    // An iteration error ends the scan, and the names gathered so far are still entered.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        std::error_code fec;
        // Only regular files qualify, with ".arr" in any case and at least one character before
        // it.
        if (file.size() > 4 && upper(file.substr(file.size() - 4)) == ".ARR" && it->is_regular_file(fec))
            names.push_back(file.substr(0, file.size() - 4));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = upper(a), ub = upper(b);
        // Names equal apart from case are ordered case-sensitively, so the order does not depend
        // on the order the folder lists them in.
        return ua != ub ? ua < ub : a < b;
    });

    for (const std::string& name : names) {
        if (!storableName(name))
            continue;
        int id = 0;
        // A full database aborts before anything is stored, so names entered earlier in this call
        // are not written either.
        if (enterName(image, name, id) == Enter::Full) {
            state.DBArrCurrentID = 0;
            return DBArrNotEntered;
        }
    }
    if (!storeImage(state, image, notices))
        return DBArrIoError;
    refreshEditor(state);
    return DBArrOk;
}

} // namespace kelvora
