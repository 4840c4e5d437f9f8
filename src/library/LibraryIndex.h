// The arrangement library: every arrangement of the factory banks A and B and of every file
// entered in the arrangement database, with its names decoded (style, programs) and its tempo,
// searched by a LibraryQuery. Files that cannot be read are skipped and counted. Refreshing
// reads again only the files whose size or modification time changed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/FileIo.h"
#include "library/LibraryQuery.h"
#include "session/Clipboard.h"

namespace kelvora {

struct NameTables;

// A file of the library: its file ID (1, 2 the factory banks, 3..999 database entries), its
// path without ".arr" (the factory banks: their whole path) and the name shown for it.
struct LibrarySource {
    int fileID = 0;
    std::string base;
    std::string fileName;
    bool factory = false; // i5ArrA / i5ArrB: no companion files, no extension
};

// The library's files: banks A and B (given by path), then the database entries in slot order.
// An image that is not a valid database gives the banks only; an entry whose ID is outside
// 3..999 or repeats an earlier entry's is left out.
std::vector<LibrarySource> LibrarySources(std::string_view dbImage, const std::string& arrA, const std::string& arrB);

// What the index asks of the file system; tests and the fuzzer give it files in memory.
struct LibraryStamp {
    long long size = -1;  // -1: no regular file
    long long mtime = 0;  // modification time, nanoseconds
    bool operator==(const LibraryStamp&) const = default;
};
class LibraryFiles {
public:
    virtual ~LibraryFiles() = default;
    // The existing file that path names, in any letter case of its name (path when none).
    virtual std::string resolve(const std::string& path) = 0;
    virtual LibraryStamp stamp(const std::string& path) = 0;
    // At most limit bytes of a regular file (error set for a folder or an unreadable file).
    virtual fileio::ReadOutcome read(const std::string& path, std::size_t limit) = 0;
};

// The disk: each folder is listed once for the letter-case lookups (forget() drops the lists).
class DiskLibraryFiles : public LibraryFiles {
public:
    std::string resolve(const std::string& path) override;
    LibraryStamp stamp(const std::string& path) override;
    fileio::ReadOutcome read(const std::string& path, std::size_t limit) override;
    void forget() { folders_.clear(); }

private:
    // Folded name -> the first real name of that spelling in name order.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> folders_;
};

inline constexpr int kLibraryTracks = 8; // Drum, Perc, Bass, ACC1..3, KBD1, KBD2

// One arrangement as read from its file.
struct LibraryArrangement {
    int place = 0;                 // 0..63 (shown "11".."88")
    std::string name;              // 10 bytes as stored
    std::string style;             // style name, trailing spaces removed ("" when none)
    int styleNumber = 0;
    int styleBank = 0;
    int tempo = 0;                 // 40..240
    std::array<std::string, kLibraryTracks> programs; // "A11 Piano": code, digits, name
    // The references as stored: (program byte, bank byte) per track.
    std::array<std::array<std::uint8_t, 2>, kLibraryTracks> programRefs{};
};

// One file as read: why it was skipped, or its arrangements (empty slots left out).
struct LibraryFile {
    LibrarySource source;
    std::array<LibraryStamp, 3> stamps; // .arr, .sty, .pcg/.pcc
    bool skipped = false;
    std::vector<LibraryArrangement> arrangements;
};

// Stamps of a source's file and companions, as the index compares them.
std::array<LibraryStamp, 3> LibraryStamps(const LibrarySource& source, LibraryFiles& files);
// Reads one file with the style and program files beside it (the checks of the readers; a
// missing, empty or invalid companion gives the fallback names UserStyleN / UserPrgUN).
LibraryFile ReadLibraryFile(const LibrarySource& source, LibraryFiles& files, const NameTables& tables);

// Sort keys of the results (the columns of the search window).
enum class LibrarySort { Natural, Name, Style, Tempo, File, ID, Place };

// A result row as shown.
struct LibraryHit {
    int fileID = 0;
    int place = 0;
    std::string name;     // trailing spaces removed
    std::string style;
    int tempo = 0;
    std::string fileName;
    std::string base;     // path without ".arr"; the factory banks: their path
    bool factory = false;
};

// What the index holds of each file: its base and stamps (files marked by invalidate() left out).
struct LibraryKnownFile {
    std::string base;
    std::array<LibraryStamp, 3> stamps;
};
using LibraryKnown = std::unordered_map<int, LibraryKnownFile>;

// The sources to (re)read: those not known, those whose base or stamps changed.
std::vector<LibrarySource> StaleSources(const std::vector<LibrarySource>& sources, const LibraryKnown& known,
                                        LibraryFiles& files);

class LibraryIndex {
public:
    // Keeps only the files of sources, in their order (the natural order of the results);
    // true when that changed the index.
    bool retain(const std::vector<LibrarySource>& sources);
    LibraryKnown known() const;
    // Puts a file read by ReadLibraryFile (replacing the one of the same file ID).
    void put(LibraryFile file);
    // A saved window's file is read again at the next refresh (base: path without ".arr").
    void invalidate(const std::string& base);
    // retain, then StaleSources + ReadLibraryFile + put; progress(done, total) after each file.
    void refresh(const std::vector<LibrarySource>& sources, LibraryFiles& files, const NameTables& tables,
                 const std::function<void(std::size_t, std::size_t)>& progress = {});

    std::size_t fileCount() const { return files_.size(); }
    std::size_t skippedCount() const;
    std::size_t arrangementCount() const;

    // Rows that match q, in the order of key (descending reverses it).
    std::vector<std::uint32_t> query(const LibraryQuery& q, LibrarySort key = LibrarySort::Natural,
                                     bool descending = false) const;
    LibraryHit hit(std::uint32_t row) const;
    // The source file of a row and its arrangement.
    const LibraryFile& fileOf(std::uint32_t row) const;
    const LibraryArrangement& arrangementOf(std::uint32_t row) const;

private:
    struct Row {
        std::uint32_t file;      // index in files_
        std::uint32_t arrangement;
        std::array<char, 10> name; // folded
        std::uint8_t nameSize;
        std::uint32_t style;     // texts_
        std::array<std::uint32_t, kLibraryTracks> programs;
        int tempo;
    };
    struct Text {
        std::string folded;
        std::size_t nameFrom = 0; // where the name starts (after "A11 " in a program text)
    };
    void build() const;
    std::uint32_t intern(const std::string& text, std::size_t nameFrom) const;
    // A text by the reference it comes from: every file names a factory program or style alike.
    std::uint32_t internRef(std::vector<std::int32_t>& ids, std::size_t ref, const std::string& text,
                            std::size_t nameFrom) const;
    const std::vector<std::uint32_t>& order(LibrarySort key) const;

    std::vector<LibraryFile> files_;
    std::vector<std::string> invalid_;        // bases to read again
    std::unordered_map<int, std::size_t> position_; // file ID -> place among the sources
    // Flat rows and interned folded texts, rebuilt when files change.
    mutable bool dirty_ = true;
    mutable std::size_t builtFiles_ = 0; // files_[0..builtFiles_) have their rows
    mutable std::vector<Row> rows_;
    mutable std::vector<Text> texts_;
    mutable std::unordered_map<std::string, std::uint32_t> textIds_;
    mutable std::vector<std::int32_t> programIds_; // by bank byte * 256 + program byte, -1 unknown
    mutable std::vector<std::int32_t> styleIds_;   // by style bank * 256 + style number
    mutable std::unordered_map<int, std::vector<std::uint32_t>> orders_;
};

// Line k of an arrangement window's list: the two-digit place, " +" for an arrangement of a
// user file that uses a user style (48..51, bank 0) or two spaces, and the name.
std::string LibraryListLine(std::string_view arrFile, int k, bool userFile);

// The clipboard's view of places of one library file, as its window would give it: the window
// image (KindArrA or KindArrB for the banks, KindArrUser with the style and program files beside it), the 64
// list lines and the places selected. false when the file cannot be read as an arrangement file.
bool LibraryClipDocument(const LibrarySource& source, const std::vector<int>& places, LibraryFiles& files,
                         ClipWindow& out);

} // namespace kelvora
