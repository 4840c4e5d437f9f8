// The arrangement database i5DBArr: a 27221-byte file that gives every entered arrangement
// file of one working directory a permanent file ID (3..999), kept sorted by name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

class Notices;

namespace dbarr {
inline constexpr std::size_t kSize = 27221;
inline constexpr std::string_view kMagic = "i5DBArr";
inline constexpr std::size_t kSlotSize = 26;      // slot n at (n - 1) * 26
inline constexpr std::size_t kNameSize = 24;      // name field, space padded; 0x00 in byte 0 = empty
inline constexpr std::size_t kIdField = 24;       // 16-bit ID, low byte first
inline constexpr int kSentinelSlot = 2;           // always empty, lower bound of insertion
inline constexpr int kFirstSlot = 3;
inline constexpr std::size_t kAllocTable = 25974; // byte k = 1 when ID k + 3 is in use
inline constexpr std::size_t kWorkDir = 26971;    // working directory, space padded
inline constexpr std::size_t kWorkDirSize = 250;
inline constexpr std::size_t kArrFileSize = 9056; // arrangement file checked by the clean-up

inline constexpr std::size_t slotOffset(int n) { return std::size_t(n - 1) * kSlotSize; }
} // namespace dbarr

inline constexpr int DBArrMaxID = 999;
inline constexpr int kBankAFileID = 1;
inline constexpr int kBankBFileID = 2;

// Database state of the run.
struct DBArrState {
    std::string DBArrPath;   // the database file beside the program
    std::string DBArrImage;  // the image last read or written (the editor's list mirrors it)
    int DBArrCurrentID = 0;  // ID of the last add or search; 0 when none
    bool DBEditorOpen = false;
    // The last check found the file good, or an add made it: the database commands are offered.
    bool Usable = false;
    bool DBArrAutoUpdate = false;
    // Set while the find opens the window of the arrangement found; FoundIndex is that
    // arrangement's place (0..63) in its file.
    bool FindInProgress = false;
    int FoundIndex = -1;
    // Rebuilds the editor's list and counter from DBArrImage; called after a change while
    // DBEditorOpen is true.
    std::function<void()> DBEditorRefresh;
};

// Result codes.
enum DBArrResult : int {
    DBArrOk = 0,
    DBArrMissing = 1,   // file missing or empty
    DBArrInvalid = 2,   // wrong size or magic
    DBArrNotEntered = 3, // other directory, full database, name too long
    DBArrIoError = 4,   // read or write failure (reported)
    DBArrCreated = 5,   // DBArrAddFile made a new database
};

// Reads the database file. DBArrOk with the image; DBArrMissing; DBArrInvalid (size other
// than 27221 or wrong magic); DBArrIoError when it exists but cannot be read. No notices.
int DBArrReadImage(const std::string& path, std::string& image);
// The checks of DBArrReadImage on the bytes of a database file: DBArrOk (image set),
// DBArrMissing (empty) or DBArrInvalid.
int DBArrImageOf(std::string_view data, std::string& image);

// A fresh, empty image: magic, empty slots 2..999, no ID in use, blank working directory.
std::string DBArrNewImage();

// Working directory of an image, trailing spaces removed.
std::string DBArrWorkingDir(std::string_view image);

// Start-up check (sets Usable): DBArrOk, DBArrMissing (notice "File i5DBArr not found") or DBArrInvalid
// (notice "File i5DBArr data error"); no notice while starting up. An unreadable file gives
// DBArrMissing with the "Reading Error" notice.
int DBArrCheckFile(DBArrState& state, Notices& notices, bool startingUp);

// Enters the arrangement file `name` (base name, without ".arr") of directory `dir` and sets
// DBArrCurrentID. Creates the database when it is missing or empty (DBArrCreated; Usable is set).
// Base names longer than 24 characters are never entered (DBArrNotEntered, ID 0): the name
// field holds 24 characters, and a cut name would not match its file again, or would match
// another file with the same first 24 characters.
int DBArrAddFile(DBArrState& state, Notices& notices, const std::string& dir, const std::string& name);

// ID of the arrangement file at path (full path without ".arr"), or 0.
int DBArrFindFileID(DBArrState& state, const std::string& path);

// Clean-up: drops the entries whose file is missing or not a valid arrangement file.
// DBArrOk, DBArrMissing (notice "File not found"), DBArrInvalid (notice "Error reading "),
// DBArrIoError (notice "Reading Error"); nothing is written unless the result is DBArrOk.
int DBArrUpdate(DBArrState& state, Notices& notices);

// Rows of the database editor's list: "1\ti5ArrA", "2\ti5ArrB", then "ID\tNAME.arr" per entry.
std::vector<std::string> DBArrListRows(std::string_view image);
// The editor's counter: the number of rows followed by "/999".
std::string DBArrCounterText(std::size_t rows);

// The editor's Delete on list row `row` (2 and above; the factory rows are never deleted):
// removes the entry from DBArrImage, frees its ID and writes the file. Returns the row to
// select afterwards (same index, or the new last row), or -1 when nothing was deleted. A write
// failure is reported ("Reading Error") and leaves the image as it was.
int DBArrDeleteRow(DBArrState& state, int row, Notices& notices);

// Add All: enters every "*.arr" file of dir (extension in any letter case) in name order.
// When the database is full, nothing of the run is entered, DBArrCurrentID = 0 and the file and
// image stay as they were (DBArrNotEntered). Missing, empty or invalid database: nothing entered.
int DBArrAddAll(DBArrState& state, const std::string& dir, Notices& notices);

} // namespace kelvora
