// The library index on a database image and file images in memory: sources, reading every
// file with its style and program files (or a folder, or nothing), queries, sorting, hits and
// the copy of a file's results.
// Input: chunks of a 16-bit little-endian length and that many bytes. Chunk 0 is the database,
// chunk 1 a query; then bank A, bank B and, per database entry, its .arr, .sty and .pcg. A
// missing chunk is a missing file; a chunk of length 0xFFFF (no bytes) is a folder.
#include "FuzzSupport.h"

#include <map>
#include <set>

#include "base/Bytes.h"
#include "library/LibraryIndex.h"

using namespace kelvora;
using namespace kelvora::fuzz;

namespace {

constexpr std::size_t kFolder = 0xFFFF;
constexpr int kPlaces = 64;
// The database: 27221 bytes from "i5DBArr"; slot n (3..999) at (n - 1) * 26 holds a
// 24-byte name and a 16-bit ID; the working directory is 250 bytes at 26971.
constexpr std::size_t kDbSize = 27221, kSlotSize = 26, kDbNameSize = 24, kWorkDir = 26971, kWorkDirSize = 250;
// The arrangement file: 9056 bytes, "KORG", 64 names of 10 bytes from byte 32; the first
// record at 672 starts with the first name.
constexpr std::size_t kArrSize = 9056, kArrNames = 32, kArrNameSize = 10, kArrFirstRecord = 672;

char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

class MemoryFiles : public LibraryFiles {
public:
    std::map<std::string, std::optional<std::string>> files; // nullopt: a folder

    std::string resolve(const std::string& path) override
    {
        if (files.contains(path))
            return path;
        for (const auto& [name, bytes] : files)
            if (name.size() == path.size()
                && std::equal(name.begin(), name.end(), path.begin(), [](char a, char b) { return fold(a) == fold(b); }))
                return name;
        return path;
    }
    LibraryStamp stamp(const std::string& path) override
    {
        const auto it = files.find(path);
        if (it == files.end() || !it->second)
            return {};
        return {static_cast<long long>(it->second->size()), 1};
    }
    fileio::ReadOutcome read(const std::string& path, std::size_t limit) override
    {
        const auto it = files.find(path);
        if (it == files.end()) {
            fileio::ReadOutcome r;
            r.missing = true;
            return r;
        }
        if (!it->second) {
            fileio::ReadOutcome r;
            r.error = 21; // EISDIR
            return r;
        }
        return fileio::OutcomeOfBytes(*it->second, limit);
    }
};

std::vector<std::optional<std::string>> chunks(std::string_view in)
{
    std::vector<std::optional<std::string>> out;
    while (in.size() >= 2) {
        const std::size_t n = u16le(in, 0);
        in.remove_prefix(2);
        if (n == kFolder) {
            out.push_back(std::nullopt);
            continue;
        }
        out.push_back(std::string(in.substr(0, n)));
        in.remove_prefix(std::min(n, in.size()));
    }
    return out;
}

std::string trimmed(std::string_view s, std::string_view pad)
{
    const std::size_t end = s.find_last_not_of(pad);
    return std::string(s.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

struct DbEntry {
    int id;
    std::string base; // working directory / name
};

// The entries of slots 3.. up to the first with byte 0 or the ID 0; an entry with no name,
// an ID outside 3..999 or the ID of an earlier entry names no file.
std::vector<DbEntry> dbEntries(std::string_view db)
{
    std::vector<DbEntry> out;
    if (db.size() != kDbSize || db.substr(0, 7) != "i5DBArr")
        return out;
    const std::string dir = trimmed(db.substr(kWorkDir, kWorkDirSize), " ");
    std::set<int> seen;
    for (int n = 3; n <= 999; ++n) {
        const std::size_t at = std::size_t(n - 1) * kSlotSize;
        const int id = u16le(db, at + kDbNameSize);
        if (At(db, at) == 0 || id == 0)
            break;
        const std::string name = trimmed(db.substr(at, kDbNameSize), std::string_view(" \0", 2));
        if (!name.empty() && id >= 3 && id <= 999 && seen.insert(id).second)
            out.push_back({id, dir + "/" + name});
    }
    return out;
}

// The arrangement reader's rule.
bool readableArr(const std::optional<std::string>& f)
{
    return f && f->size() == kArrSize && f->compare(0, 4, "KORG") == 0
           && f->compare(kArrNames, kArrNameSize, *f, kArrFirstRecord, kArrNameSize) == 0;
}

// The named places of an arrangement file and their names.
std::vector<std::pair<int, std::string>> namedPlaces(const std::string& arr)
{
    std::vector<std::pair<int, std::string>> out;
    for (int k = 0; k < kPlaces; ++k) {
        const std::string_view field = std::string_view(arr).substr(kArrNames + kArrNameSize * std::size_t(k), kArrNameSize);
        if (field.find_first_not_of(' ') != std::string_view::npos)
            out.emplace_back(k, trimmed(field, std::string_view(" \0", 2)));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::optional<std::string>> c = chunks(AsBytes(data, size));
    const std::string db = c.size() > 0 && c[0] ? *c[0] : std::string();
    const std::string query = c.size() > 1 && c[1] ? *c[1] : std::string();

    const std::vector<LibrarySource> sources = LibrarySources(db, "/p/i5ArrA", "/p/i5ArrB");
    const std::vector<DbEntry> entries = dbEntries(db);
    FUZZ_CHECK(sources.size() == 2 + entries.size());
    // The files in the chunks' order: the banks, then each entry's .arr, .sty and .pcg.
    MemoryFiles files;
    std::size_t next = 2;
    for (const char* bank : {"/p/i5ArrA", "/p/i5ArrB"})
        if (next < c.size())
            files.files[bank] = c[next++];
    for (const DbEntry& e : entries)
        for (const char* ext : {".arr", ".sty", ".pcg"})
            if (next < c.size())
                files.files[e.base + ext] = c[next++];

    LibraryIndex index;
    index.refresh(sources, files, Tables());
    FUZZ_CHECK(index.fileCount() == sources.size());
    FUZZ_CHECK(index.skippedCount() <= index.fileCount());
    FUZZ_CHECK(index.arrangementCount() <= kPlaces * index.fileCount());
    // Every database file that can be read gives its named places, by the database's ID.
    const std::vector<std::uint32_t> everything = index.query(ParseLibraryQuery(""));
    for (const DbEntry& e : entries) {
        const auto it = files.files.find(e.base + ".arr");
        if (it == files.files.end() || !readableArr(it->second))
            continue;
        std::vector<std::pair<int, std::string>> held;
        for (std::uint32_t row : everything)
            if (const LibraryHit h = index.hit(row); h.fileID == e.id)
                held.emplace_back(h.place, h.name);
        FUZZ_CHECK(held == namedPlaces(*it->second));
    }
    // A second refresh of unchanged files reads nothing and changes nothing.
    FUZZ_CHECK(StaleSources(sources, index.known(), files).empty());

    const LibraryQuery q = ParseLibraryQuery(query);
    const std::vector<std::uint32_t> all = index.query(ParseLibraryQuery(""));
    FUZZ_CHECK(all.size() == index.arrangementCount());
    for (LibrarySort key : {LibrarySort::Natural, LibrarySort::Name, LibrarySort::Style, LibrarySort::Tempo,
                            LibrarySort::File, LibrarySort::ID, LibrarySort::Place}) {
        const std::vector<std::uint32_t> rows = index.query(q, key, key == LibrarySort::Name);
        FUZZ_CHECK(rows.size() <= all.size());
        FUZZ_CHECK(q.valid || rows.empty());
    }
    for (std::uint32_t row : all) {
        const LibraryHit h = index.hit(row);
        FUZZ_CHECK(h.place >= 0 && h.place < kPlaces);
        FUZZ_CHECK(h.tempo >= 40 && h.tempo <= 240);
        FUZZ_CHECK(h.name.size() <= 10 && h.style.size() <= 10);
    }
    if (!all.empty()) {
        const LibraryFile& f = index.fileOf(all.front());
        ClipWindow w;
        FUZZ_CHECK(LibraryClipDocument(f.source, {index.arrangementOf(all.front()).place}, files, w));
        FUZZ_CHECK(w.rows.size() == kPlaces && w.selected.size() == kPlaces);
    }
    return 0;
}
