// Database file bytes through the checks, the editor's rows, the counter and the lookup of
// a file ID on the image in memory; then, on disk, a sequence of the write operations (add,
// update, delete a row, add all) read from the file's spare bytes 7..23, each checked by
// the format's rules and never writing anywhere but the database file.
//
// The run works in a folder of its own (on /dev/shm when there is one: every database write
// is synced): run/ holds i5DBArr, songs/ a few arrangement files. A working directory that starts with "@" has the "@" replaced by songs/, so that
// hostile paths below and beside it are reached; any other stays as the file has it.
#include "FuzzSupport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <unistd.h>

#include "formats/DBArr.h"

using namespace kelvora;
using namespace kelvora::fuzz;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSize = 27221, kAlloc = 25974, kWorkDir = 26971, kWorkDirSize = 250;
constexpr std::size_t kScript = 7, kScriptSize = 17;

std::size_t slot(int n) { return std::size_t(n - 1) * 26; }
int idOf(std::string_view db, int n) { return At(db, slot(n) + 24) | At(db, slot(n) + 25) << 8; }

std::string upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Trailing spaces removed (the working directory); names also lose trailing NULs.
std::string rtrimmed(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string nameOf(std::string_view field)
{
    std::string s(field);
    s.erase(s.find_last_not_of(std::string(" \0", 2)) + 1);
    return s;
}

struct Entry {
    std::string name; // right-trimmed
    int id;
    bool operator==(const Entry&) const = default;
};

// Entries of slots 3.. up to the first slot whose byte 0 is 0x00.
std::vector<Entry> entries(std::string_view db)
{
    std::vector<Entry> out;
    for (int n = 3; n <= 999 && At(db, slot(n)) != 0; ++n)
        out.push_back({nameOf(db.substr(slot(n), 24)), idOf(db, n)});
    return out;
}

std::string workDir(std::string_view db) { return rtrimmed(std::string(db.substr(kWorkDir, kWorkDirSize))); }

// The format's rules: 27221 bytes, "i5DBArr"; slot 2 and every slot after the list empty
// (byte 0 and the ID 0); names in ascending upper-cased order, no two alike; IDs 3..999,
// unique, and exactly the IDs whose allocation byte (25974 + ID - 3) is 1, the others 0.
bool wellFormed(std::string_view db)
{
    if (db.size() != kSize || db.substr(0, 7) != "i5DBArr" || At(db, slot(2)) != 0 || idOf(db, 2) != 0)
        return false;
    const std::vector<Entry> e = entries(db);
    for (int n = 3 + int(e.size()); n <= 999; ++n)
        if (At(db, slot(n)) != 0 || idOf(db, n) != 0)
            return false;
    std::set<int> ids;
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (i > 0 && !(upper(e[i - 1].name) < upper(e[i].name)))
            return false;
        if (e[i].id < 3 || e[i].id > 999 || !ids.insert(e[i].id).second)
            return false;
    }
    for (int id = 3; id <= 999; ++id)
        if (At(db, kAlloc + std::size_t(id - 3)) != (ids.count(id) ? 1 : 0))
            return false;
    return true;
}

int lowestFreeId(std::string_view db)
{
    for (int id = 3; id <= 999; ++id)
        if (At(db, kAlloc + std::size_t(id - 3)) == 0)
            return id;
    return 0;
}

// The entries with name entered as the add does: a matching name keeps its entry, a new one
// goes in name order with the given ID.
std::vector<Entry> withName(std::vector<Entry> e, const std::string& name, int id)
{
    for (const Entry& x : e)
        if (upper(x.name) == upper(name))
            return e;
    auto at = std::find_if(e.begin(), e.end(), [&](const Entry& x) { return upper(name) < upper(x.name); });
    e.insert(at, Entry{name, id});
    return e;
}

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Name -> content of everything under dir (folders as "<dir>"), symbolic links not followed.
std::map<std::string, std::string> snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        out[it->path().string()] = it->is_directory() ? std::string("<dir>") : slurp(it->path());
    return out;
}

// The arrangement file check: "KORG" and bytes 32..41 equal to bytes 672..681.
bool validArr(const std::string& data)
{
    std::string d = data.substr(0, 9056);
    d.resize(9056, '\0');
    return d.compare(0, 4, "KORG") == 0 && d.compare(32, 10, d, 672, 10) == 0;
}

// The file of an entry: dir/name.arr, else the first in name order of dir's entries equal
// to it ignoring letter case. Empty when none is a regular file.
std::string fileOf(const std::string& dir, const std::string& name)
{
    const std::string want = name + ".arr";
    std::error_code ec;
    if (fs::exists(fs::path(dir) / want, ec))
        return fs::is_regular_file(fs::path(dir) / want, ec) ? slurp(fs::path(dir) / want) : std::string();
    std::vector<std::string> matches;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (upper(it->path().filename().string()) == upper(want))
            matches.push_back(it->path().filename().string());
    std::sort(matches.begin(), matches.end());
    if (matches.empty() || !fs::is_regular_file(fs::path(dir) / matches[0], ec))
        return {};
    return slurp(fs::path(dir) / matches[0]);
}

bool plainName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

struct Folder {
    fs::path root, run, songs, db;
    Folder()
    {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        root = base / ("kelvora_fuzz_db_" + std::to_string(::getpid()));
        run = root / "run";
        songs = root / "songs";
        db = run / "i5DBArr";
        fs::remove_all(root);
        fs::create_directories(run);
        fs::create_directories(songs / "Sub.arr"); // a folder named like a file
        auto put = [&](const char* name, const std::string& bytes) { std::ofstream(songs / name, std::ios::binary) << bytes; };
        put("Alpha.arr", factory::MakeArrangementFile(Tables(), 0));
        put("BETA.ARR", factory::MakeArrangementFile(Tables(), 1));
        put("gamma.arr", std::string(9056, 'x'));
        put("Delta.arr", factory::MakeArrangementFile(Tables(), 0).substr(0, 700));
        put("Epsilon.txt", "not an arrangement");
        put("A_name_of_exactly_24_chr.arr", factory::MakeArrangementFile(Tables(), 1));
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

const char* const kNames[] = {"Alpha", "beta", "Gamma", "delta", "Zeta", "A", "alpha", "A_name_of_exactly_24_chr",
                              "A_name_of_exactly_25_chrs", "../Alpha", "Sub", " Lead"};

void onDisk(std::string image)
{
    Folder& f = folder();
    const std::string songs = f.songs.string();
    if (At(image, kWorkDir) == '@') {
        std::string dir = rtrimmed(songs + image.substr(kWorkDir + 1, kWorkDirSize - 1));
        if (dir.size() <= kWorkDirSize) {
            dir.resize(kWorkDirSize, ' ');
            image.replace(kWorkDir, kWorkDirSize, dir);
        }
    }
    std::error_code ec;
    fs::remove(f.db, ec);
    std::ofstream(f.db, std::ios::binary) << image;
    const auto before = snapshot(f.root);

    DBArrState st;
    st.DBArrPath = f.db.string();
    const std::string script = image.substr(kScript, kScriptSize);
    std::string db = image;
    for (char c : script) {
        const uint8_t b = uint8_t(c);
        const bool formed = wellFormed(db);
        const std::vector<Entry> e = entries(db);
        const std::string dir = workDir(db);
        int r = 0;
        switch (b % 5) {
        case 0: { // add a name, from the songs folder or from the working directory
            const std::string name = kNames[(b / 5) % std::size(kNames)];
            const std::string addDir = (b / 5) % 2 ? songs : dir;
            const int freeId = lowestFreeId(db);
            r = DBArrAddFile(st, QuietNotices(), addDir, name);
            FUZZ_CHECK(r == DBArrOk || r == DBArrNotEntered);
            FUZZ_CHECK(r == DBArrNotEntered || name.size() <= 24);
            const std::string after = slurp(f.db);
            if (r != DBArrOk) {
                FUZZ_CHECK(after == db);
            } else {
                // Entered in the working directory (or the first file fixes an empty one).
                FUZZ_CHECK(workDir(after) == addDir && (dir.empty() || dir == addDir));
                if (formed) {
                    const std::vector<Entry> want = withName(e, name, freeId);
                    FUZZ_CHECK(entries(after) == want && wellFormed(after));
                    FUZZ_CHECK(st.DBArrCurrentID == std::find_if(want.begin(), want.end(), [&](const Entry& x) {
                        return upper(x.name) == upper(name);
                    })->id);
                }
            }
            break;
        }
        case 1: { // update: drops exactly the entries without a valid file
            r = DBArrUpdate(st, QuietNotices());
            FUZZ_CHECK(r == DBArrOk || r == DBArrIoError);
            const std::string after = slurp(f.db);
            if (r != DBArrOk) {
                FUZZ_CHECK(after == db);
                break;
            }
            FUZZ_CHECK(after.compare(kWorkDir, kWorkDirSize, db, kWorkDir, kWorkDirSize) == 0);
            if (!formed)
                break;
            FUZZ_CHECK(wellFormed(after));
            std::vector<Entry> want;
            bool known = true;
            for (const Entry& x : e) {
                known = known && plainName(x.name);
                if (!known || validArr(fileOf(dir, x.name)))
                    want.push_back(x);
            }
            const std::vector<Entry> got = entries(after);
            if (known)
                FUZZ_CHECK(got == want);
            else
                FUZZ_CHECK(std::includes(e.begin(), e.end(), got.begin(), got.end(), [](const Entry& a, const Entry& b2) {
                    return upper(a.name) < upper(b2.name);
                }));
            break;
        }
        case 2: { // delete a row of the editor's list
            st.DBEditorOpen = true;
            st.DBArrImage = db;
            const int row = 2 + (b / 5) % 6;
            const int next = DBArrDeleteRow(st, row, QuietNotices());
            st.DBEditorOpen = false;
            const std::string after = slurp(f.db);
            if (next < 0) {
                FUZZ_CHECK(after == db);
                break;
            }
            FUZZ_CHECK(next >= 1 && next <= row && after == st.DBArrImage);
            if (formed) {
                std::vector<Entry> want = e;
                FUZZ_CHECK(std::size_t(row - 2) < want.size());
                want.erase(want.begin() + (row - 2));
                FUZZ_CHECK(entries(after) == want && wellFormed(after));
            }
            break;
        }
        case 3: { // add all of the working directory
            r = DBArrAddAll(st, dir, QuietNotices());
            FUZZ_CHECK(r == DBArrOk || r == DBArrNotEntered);
            const std::string after = slurp(f.db);
            if (r != DBArrOk) {
                FUZZ_CHECK(after == db);
                break;
            }
            if (!formed)
                break;
            FUZZ_CHECK(wellFormed(after));
            // Every entry stays with its ID; the new ones are the listed .arr files.
            const std::vector<Entry> got = entries(after);
            for (const Entry& x : e)
                FUZZ_CHECK(std::find(got.begin(), got.end(), x) != got.end());
            std::error_code dec;
            std::set<std::string> listed;
            for (fs::directory_iterator it(dir, dec), end; !dec && it != end; it.increment(dec)) {
                const std::string n = it->path().filename().string();
                std::error_code fec;
                if (n.size() > 4 && n.size() <= 28 && upper(n.substr(n.size() - 4)) == ".ARR" && it->is_regular_file(fec))
                    listed.insert(upper(n.substr(0, n.size() - 4)));
            }
            for (const Entry& x : e)
                listed.insert(upper(x.name));
            FUZZ_CHECK(got.size() == listed.size());
            break;
        }
        default: { // find the ID of a name of the working directory
            st.DBEditorOpen = false;
            const std::string name = kNames[(b / 5) % std::size(kNames)];
            const int id = DBArrFindFileID(st, dir + "/" + name);
            int want = 0;
            for (const Entry& x : e)
                if (want == 0 && upper(x.name) == upper(name))
                    want = x.id;
            if (formed && plainName(name))
                FUZZ_CHECK(id == want);
            break;
        }
        }
        db = slurp(f.db);
        FUZZ_CHECK(db.size() == kSize && db.compare(0, 7, "i5DBArr") == 0);
    }
    // Nothing but the database changed: no file made, removed or changed beside it, in the
    // songs folder or anywhere else in the run's folder; no temporary file left.
    auto after = snapshot(f.root);
    FUZZ_CHECK(after.count(f.db.string()) == 1);
    after[f.db.string()] = before.at(f.db.string());
    FUZZ_CHECK(after == before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    std::string image;
    const int r = DBArrImageOf(bytes, image);
    FUZZ_CHECK(r == DBArrOk || r == DBArrInvalid || (r == DBArrMissing && size == 0));
    FUZZ_CHECK((r == DBArrOk) == (size == dbarr::kSize && bytes.substr(0, 7) == "i5DBArr"));
    if (r != DBArrOk)
        return 0;
    const std::vector<std::string> rows = DBArrListRows(image);
    FUZZ_CHECK(rows.size() >= 2 && rows.size() <= 2 + 997);
    FUZZ_CHECK(rows[0] == "1\ti5ArrA" && rows[1] == "2\ti5ArrB");
    FUZZ_CHECK(DBArrCounterText(rows.size()) == std::to_string(rows.size()) + "/999");
    // The rows: slots 3.. up to the first ID 0, "ID<tab>NAME.arr" with the name right-trimmed.
    for (std::size_t i = 2; i < rows.size(); ++i) {
        const int n = int(i) + 1;
        FUZZ_CHECK(idOf(image, n) != 0);
        FUZZ_CHECK(rows[i] == std::to_string(idOf(image, n)) + "\t" + nameOf(image.substr(slot(n), 24)) + ".arr");
    }

    DBArrState state;
    state.DBEditorOpen = true;
    state.DBArrImage = image;
    const std::string dir = DBArrWorkingDir(image);
    FUZZ_CHECK(dir == workDir(image));
    for (std::size_t i = 2; i < rows.size() && i < 6; ++i) {
        const std::string name = nameOf(image.substr(slot(int(i) + 1), 24));
        const int id = DBArrFindFileID(state, dir + "/" + name);
        FUZZ_CHECK(id >= 0 && id <= 0xFFFF);
    }
    FUZZ_CHECK(state.DBArrImage == image);

    onDisk(image);
    return 0;
}
