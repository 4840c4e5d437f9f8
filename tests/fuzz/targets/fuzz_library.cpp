// The library index on a database image and file images in memory: sources, reading every
// file with its style and program files (or a folder, or nothing), queries, sorting, hits and
// the copy of a file's results.
// Input: chunks of a 16-bit little-endian length and that many bytes. Chunk 0 is the database,
// chunk 1 a query; then bank A, bank B and, per database entry, its .arr, .sty and .pcg. A
// missing chunk is a missing file; a chunk of length 0xFFFF (no bytes) is a folder.
#include "FuzzSupport.h"

#include <map>

#include "base/Bytes.h"
#include "library/LibraryIndex.h"

using namespace kelvora;
using namespace kelvora::fuzz;

namespace {

constexpr std::size_t kFolder = 0xFFFF;
constexpr int kPlaces = 64;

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::optional<std::string>> c = chunks(AsBytes(data, size));
    const std::string db = c.size() > 0 && c[0] ? *c[0] : std::string();
    const std::string query = c.size() > 1 && c[1] ? *c[1] : std::string();

    const std::vector<LibrarySource> sources = LibrarySources(db, "/p/i5ArrA", "/p/i5ArrB");
    FUZZ_CHECK(sources.size() >= 2 && sources.size() <= 2 + 997);
    MemoryFiles files;
    std::size_t next = 2;
    for (const LibrarySource& s : sources) {
        const char* exts[] = {".arr", ".sty", ".pcg"};
        for (int e = 0; e < (s.factory ? 1 : 3); ++e, ++next)
            if (next < c.size())
                files.files[s.factory ? s.base : s.base + exts[e]] = c[next];
    }

    LibraryIndex index;
    index.refresh(sources, files, Tables());
    FUZZ_CHECK(index.fileCount() == sources.size());
    FUZZ_CHECK(index.skippedCount() <= index.fileCount());
    FUZZ_CHECK(index.arrangementCount() <= kPlaces * index.fileCount());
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
