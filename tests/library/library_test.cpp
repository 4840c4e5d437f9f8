// The library index: sources from the database, reading files with their companions, skipped
// files, queries and filters, sorting, refreshing only what changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <thread>

#include "base/Bytes.h"
#include "formats/NameTables.h"
#include "library/LibraryIndex.h"
#include "library/LibraryQuery.h"
#include "library/LibraryReader.h"
#include "support/TempDir.h"

namespace kelvora {
namespace {

using test::TempDir;

// Sizes and offsets the builders write to: 64 ten-byte names from kNameTable end at 32 + 640 = 672
// = kRecords, and 64 records of kRecordSize bytes end at 672 + 131 * 64 = 9056 = kArrSize, so the
// two tables fill the image exactly.
constexpr std::size_t kArrSize = 9056, kNameTable = 32, kRecords = 672, kRecordSize = 131;
// In dbImage, 999 slots of 26 bytes end at 25974, where one flag byte per ID 3..999 follows (997
// bytes, up to 26970); kWorkDir starts right after, and its 250-byte folder name ends at 26971 +
// 250 = 27221 = kDbSize.
constexpr std::size_t kDbSize = 27221, kWorkDir = 26971;

// place picks one of the 64 record slots; arrFile does not check it, so it must stay in 0..63 for
// the image to keep its size.
struct Rec {
    int place;
    std::string name;
    uint8_t style = 0, styleBank = 0, tempo = 90; // tempo byte: tempo - 30
    std::array<std::pair<uint8_t, uint8_t>, 8> programs{}; // (program byte, bank byte)
};

// An arrangement file: the given records, every other slot blank.
std::string arrFile(const std::vector<Rec>& recs)
{
    // Starts all zero, then every slot is blanked with spaces before the given records overwrite
    // theirs, so unused names read as ten spaces, not zeros.
    std::string f(kArrSize, '\0');
    f.replace(0, 4, "KORG");
    for (int k = 0; k < 64; ++k) {
        f.replace(kNameTable + 10 * k, 10, std::string(10, ' '));
        f.replace(kRecords + kRecordSize * k, 10, std::string(10, ' '));
    }
    for (const Rec& r : recs) {
        // For place 9 the record starts at 672 + 131 * 9 = 1851 and its name-table entry at 32 +
        // 10 * 9 = 122; the same padded name goes to both.
        const std::size_t rec = kRecords + kRecordSize * std::size_t(r.place);
        const std::string name = padded(r.name, 10);
        f.replace(kNameTable + 10 * std::size_t(r.place), 10, name);
        f.replace(rec, 10, name);
        f[rec + 10] = char(r.style);
        f[rec + 11] = char(r.styleBank);
        f[rec + 14] = char(r.tempo);
        // Each track takes an 8-byte step from record byte 34, so track 6 puts its program at rec
        // + 82 and its bank at rec + 83.
        for (std::size_t t = 0; t < 8; ++t) {
            f[rec + 34 + 8 * t] = char(r.programs[t].first);
            f[rec + 35 + 8 * t] = char(r.programs[t].second);
        }
    }
    return f;
}

// A style file whose four user styles are named as given.
std::string styFile(const std::string& first, const std::string& second)
{
    // A 112-byte image: the two given names fill the first two of four 10-byte slots at 32, the
    // other two stay blank, and the first name is written again at 96; the tests expect Ballad's
    // style byte 49 to show the second name.
    std::string f(96 + 16, '\0');
    f.replace(0, 4, "KORG");
    f[6] = 4;
    f.replace(32, 40, padded(first, 10) + padded(second, 10) + std::string(20, ' '));
    f[72 + 4] = 16;
    f.replace(96, 10, padded(first, 10));
    return f;
}

// A program file whose user program u is named "Prog" + u.
std::string pcgFile()
{
    // User program u's name sits at 88 + 10 * u; the tests expect program bytes {70, 1} to show as
    // U17 with the name Prog6 taken from here.
    std::string f(14255, '\0');
    f.replace(0, 4, "KORG");
    for (int u = 0; u < 64; ++u)
        f.replace(88 + 10 * std::size_t(u), 10, padded("Prog" + std::to_string(u), 10));
    return f;
}

// Entries fill slots from 3 on, in the order given, each with a 24-byte name and then a
// little-endian ID; slot n starts at (n - 1) * 26, so the first entry is at 52.
std::string dbImage(const std::string& dir, const std::vector<std::pair<std::string, int>>& entries)
{
    std::string db(kDbSize, '\0');
    db.replace(0, 7, "i5DBArr");
    // Every slot from 2 to 999 gets 23 spaces from its second byte, so slots without an entry are
    // not all zero.
    for (int n = 2; n <= 999; ++n)
        db.replace(std::size_t(n - 1) * 26 + 1, 23, std::string(23, ' '));
    int n = 3;
    for (const auto& [name, id] : entries) {
        const std::size_t slot = std::size_t(n++ - 1) * 26;
        db.replace(slot, 24, padded(name, 24));
        db[slot + 24] = char(id & 0xFF);
        db[slot + 25] = char(id >> 8);
        // IDs outside 3..999 get no flag; without this guard an ID such as 1 would index before
        // the flag area.
        if (id >= 3 && id <= 999)
            db[25974 + std::size_t(id - 3)] = 1;
    }
    // The folder the entries' files are looked up in; SetUp passes the temporary directory, so the
    // database names resolve to the files written there.
    db.replace(kWorkDir, 250, padded(dir, 250));
    return db;
}

// All eight tracks get {24, 2}; tracks 6 and 7 then take the given pairs, which programs[6] and
// programs[7] report in the tests.
std::array<std::pair<uint8_t, uint8_t>, 8> progs(std::pair<uint8_t, uint8_t> kbd1, std::pair<uint8_t, uint8_t> kbd2)
{
    std::array<std::pair<uint8_t, uint8_t>, 8> p{};
    for (auto& t : p)
        t = {24, 2}; // drum kit 24: Dr41, no name
    p[6] = kbd1;
    p[7] = kbd2;
    return p;
}

// A library folder: bank A, bank B missing, and database entries of every kind.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Bank A holds records at places 0 and 9; i5ArrB is never written, so bank B is a missing
        // file.
        dir.write("i5ArrA", arrFile({{0, "Grand Pno", 16, 0, 90, progs({0, 0}, {64, 0})},
                                     {9, "\xE9t\xE9 Samba", 33, 0, 100, progs({8, 3}, {0, 1})}}));
        // The file is SONG1.ARR on disk, while its source is named SONG1.arr from the database
        // entry; the counting test's read keys show the disk name.
        dir.write("SONG1.ARR", arrFile({{0, "Ballad", 49, 0, 70, progs({70, 1}, {1, 0})},
                                        {63, "Rocker", 2, 0, 145, progs({0, 0}, {0, 0})}}));
        dir.write("SONG1.STY", styFile("MyStyle", "Slow Swing"));
        dir.write("SONG1.PCG", pcgFile());
        // bare.arr has 0-byte style and program files beside it, so its user style and user
        // program take fallback names.
        dir.write("bare.arr", arrFile({{5, "Ballad", 50, 0, 250, progs({70, 1}, {0, 0})}}));
        dir.write("bare.sty", "");
        dir.write("bare.pcg", "");
        dir.write("ctl.arr", arrFile({{1, std::string("Bad\x01\x1b Name"), 80, 0, 90, progs({0, 0}, {0, 0})}}));
        // Cut to 100 bytes; together with text.arr (no KORG mark) and folder.arr (a directory)
        // these are three of the five skipped files.
        dir.write("trunc.arr", arrFile({{0, "Cut", 0, 0, 90, {}}}).substr(0, 100));
        dir.write("text.arr", std::string(kArrSize, 'x'));
        std::filesystem::create_directory(dir.file("folder.arr"));
        // IDs 7, 8, 5, 4, 3, 9, 6 do not follow slot order, so sorting by ID differs from source
        // order; gone has no file.
        dir.write("i5DBArr", dbImage(dir.dir(), {{"bare", 7}, {"ctl", 8}, {"folder", 5}, {"gone", 4},
                                                 {"SONG1", 3}, {"text", 9}, {"trunc", 6}}));
        // Banks come first as IDs 1 and 2, then the database entries; the refresh reads every
        // source through the disk.
        sources = LibrarySources(dir.read("i5DBArr"), dir.file("i5ArrA"), dir.file("i5ArrB"));
        index.refresh(sources, files, tables);
    }

    // Formats each hit, in the order query returns, as ID, two-digit place, name, style, tempo and
    // file name: the form of the expected strings below.
    std::vector<std::string> lines(const std::string& query, LibrarySort key = LibrarySort::Natural, bool down = false)
    {
        std::vector<std::string> out;
        for (std::uint32_t row : index.query(ParseLibraryQuery(query), key, down)) {
            const LibraryHit h = index.hit(row);
            out.push_back(std::to_string(h.fileID) + " " + TwoDigits(h.place) + " " + h.name + " | " + h.style + " | "
                          + std::to_string(h.tempo) + " | " + h.fileName);
        }
        return out;
    }

    TempDir dir;
    NameTables tables = BuildNameTables();
    DiskLibraryFiles files;
    std::vector<LibrarySource> sources;
    LibraryIndex index;
};

// Places show as two digits, place 9 as 22 and place 63 as 88; Grand's tempo byte 90 shows as 120.
const std::string kGrand = "1 11 Grand Pno | Big Band | 120 | i5ArrA";
const std::string kEte = "1 22 \xE9t\xE9 Samba | Samba | 130 | i5ArrA";
const std::string kBare = "7 16 Ballad | UserStyle3 | 40 | bare.arr";
const std::string kCtl = std::string("8 12 Bad\x01\x1b Name |  | 120 | ctl.arr");
const std::string kBallad = "3 11 Ballad | Slow Swing | 100 | SONG1.arr";
const std::string kRocker = "3 88 Rocker | Hard Rock | 175 | SONG1.arr";

TEST_F(LibraryTest, SourcesAreTheBanksThenTheDatabaseInSlotOrder)
{
    std::vector<std::string> got;
    for (const LibrarySource& s : sources)
        got.push_back(std::to_string(s.fileID) + " " + s.fileName + (s.factory ? " factory" : ""));
    EXPECT_EQ(got, (std::vector<std::string>{"1 i5ArrA factory", "2 i5ArrB factory", "7 bare.arr", "8 ctl.arr",
                                             "5 folder.arr", "4 gone.arr", "3 SONG1.arr", "9 text.arr",
                                             "6 trunc.arr"}));
    // A database image that is all x yields only the two banks.
    EXPECT_EQ(LibrarySources(std::string(kDbSize, 'x'), "A", "B").size(), 2u);
    // Spoilt IDs: a repeated one, a bank's, one above 999.
    std::string db = dbImage("/s", {{"a", 3}, {"b", 3}, {"c", 1}, {"d", 4}});
    // Slot 7 is rewritten as e with ID 0x03E8 = 1000; of a, b, c, d and e only a (3) and d (4)
    // survive, because b repeats 3 and c takes bank A's 1.
    db[std::size_t(6) * 26 + 24] = char(0xE8); // slot 7: ID 1000
    db[std::size_t(6) * 26 + 25] = char(0x03);
    db.replace(std::size_t(6) * 26, 24, padded("e", 24));
    std::vector<std::string> names;
    for (const LibrarySource& s : LibrarySources(db, "A", "B"))
        names.push_back(std::to_string(s.fileID) + s.fileName);
    EXPECT_EQ(names, (std::vector<std::string>{"1i5ArrA", "2i5ArrB", "3a.arr", "4d.arr"}));
    EXPECT_EQ(LibrarySources("", "A", "B").size(), 2u);
}

TEST_F(LibraryTest, UnreadableFilesAreSkippedAndCounted)
{
    // i5ArrB missing, folder, gone, text (not KORG), trunc: five of nine files.
    EXPECT_EQ(index.fileCount(), 9u);
    EXPECT_EQ(index.skippedCount(), 5u);
    // Six records: two each in i5ArrA and SONG1, one each in bare and ctl.
    EXPECT_EQ(index.arrangementCount(), 6u);
    // Natural order is source order, then place within a file.
    EXPECT_EQ(lines(""), (std::vector<std::string>{kGrand, kEte, kBare, kCtl, kBallad, kRocker}));
}

TEST_F(LibraryTest, ProgramsAreNamedFromTheTablesAndTheProgramFileBeside)
{
    // Expects exactly one hit and returns the names of tracks 0, 6 and 7.
    const auto programs = [this](const std::string& q) {
        const std::vector<std::uint32_t> rows = index.query(ParseLibraryQuery(q));
        EXPECT_EQ(rows.size(), 1u);
        const LibraryArrangement& a = index.arrangementOf(rows.at(0));
        return a.programs[0] + "|" + a.programs[6] + "|" + a.programs[7];
    };
    EXPECT_EQ(programs("grand"), "Dr41|A11 Piano|B11 SopranoSax");
    EXPECT_EQ(programs("samba file:i5arra"), "Dr41|D21 Warm EP|C11 MIDI Piano");
    // Program bytes {70, 1} on track 6 name a user program, read from SONG1.PCG.
    EXPECT_EQ(programs("file:song1 ballad"), "Dr41|U17 Prog6|A12 BritePiano");
    // 0-byte program file beside: the editor's fallback name.
    EXPECT_EQ(programs("file:bare"), "Dr41|U17 UserPrgU6|A11 Piano");
}

TEST_F(LibraryTest, QueriesMatchWordsAndFilters)
{
    const struct {
        const char* query;
        std::vector<std::string> hits;
    } cases[] = {
        {"BALLAD", {kBare, kBallad}},
        {"ballad song1", {}},                              // file names only through file:
        {"ballad file:SONG1", {kBallad}},
        {"swing", {kBallad}},                             // the user style's name from SONG1.STY
        {"style:userstyle", {kBare}},                     // 0-byte style file: fallback name
        {"style:rock", {kRocker}},
        {"prog6", {kBallad}},                             // user program name from SONG1.PCG
        {"prog:u17", {kBare, kBallad}},
        {"u17", {}},                                      // plain words see program names, not numbers
        {"piano", {kGrand, kEte, kBallad, kRocker, kBare, kCtl}},
        {"tempo:100-130", {kGrand, kEte, kCtl, kBallad}},
        {"tempo:175", {kRocker}},
        {"tempo:-50", {kBare}},
        {"tempo:150-", {kRocker}},
        {"tempo:abc", {}},
        {"tempo:130-100", {}},
        {"\xC9T\xC9", {kEte}},                            // Latin-1 capitals fold
        {"\"t\xE9 s\"", {kEte}},                          // a quoted phrase is one word
        {"bad\x01", {kCtl}},
        {"zzz", {}},
        {"grand rocker", {}},                             // every word must match
    };
    // Both sides are sorted, so these cases check which hits match, not their order.
    for (const auto& c : cases) {
        std::vector<std::string> want = c.hits;
        std::vector<std::string> got = lines(c.query);
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << c.query;
    }
}

TEST_F(LibraryTest, ResultsSortByEveryColumn)
{
    // Ties keep natural order, so bare's Ballad (earlier in the sources) precedes SONG1's; été
    // comes last, as its first byte 0xE9 sorts after the ASCII names.
    EXPECT_EQ(lines("", LibrarySort::Name), (std::vector<std::string>{kCtl, kBare, kBallad, kGrand, kRocker, kEte}));
    // Descending is the ascending order reversed, ties included: ctl and Grand both have tempo 120
    // and come ctl first, the reverse of their natural order.
    EXPECT_EQ(lines("", LibrarySort::Tempo, true), (std::vector<std::string>{kRocker, kEte, kCtl, kGrand, kBallad, kBare}));
    EXPECT_EQ(lines("", LibrarySort::Style), (std::vector<std::string>{kCtl, kGrand, kRocker, kEte, kBallad, kBare}));
    // File names compare without case: SONG1.arr follows i5ArrA, although S is below i in ASCII.
    EXPECT_EQ(lines("", LibrarySort::File), (std::vector<std::string>{kBare, kCtl, kGrand, kEte, kBallad, kRocker}));
    EXPECT_EQ(lines("", LibrarySort::ID), (std::vector<std::string>{kGrand, kEte, kBallad, kRocker, kBare, kCtl}));
    // Grand and Ballad both sit at place 11 and keep natural order.
    EXPECT_EQ(lines("", LibrarySort::Place), (std::vector<std::string>{kGrand, kBallad, kCtl, kBare, kEte, kRocker}));
}

// Counts the reads of arrangement files.
class CountingFiles : public DiskLibraryFiles {
public:
    fileio::ReadOutcome read(const std::string& path, std::size_t limit) override
    {
        // Only arrangement reads are counted, keyed by file name; style and program files read
        // beside them are not.
        if (path.size() > 4 && (path.ends_with(".arr") || path.ends_with(".ARR") || path.find("i5Arr") != std::string::npos))
            ++reads[std::filesystem::path(path).filename().string()];
        return DiskLibraryFiles::read(path, limit);
    }
    std::map<std::string, int> reads;
};

TEST_F(LibraryTest, RefreshReadsOnlyChangedFiles)
{
    CountingFiles counting;
    // Nothing changed since SetUp's refresh, so no arrangement file is read again.
    index.refresh(sources, counting, tables);
    EXPECT_TRUE(counting.reads.empty());

    // A changed style file beside SONG1 reads SONG1 again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dir.write("SONG1.STY", styFile("MyStyle", "Blues Two"));
    index.refresh(sources, counting, tables);
    // Only SONG1's arrangement is read again, under its disk name.
    EXPECT_EQ(counting.reads, (std::map<std::string, int>{{"SONG1.ARR", 1}}));
    EXPECT_EQ(lines("two"), (std::vector<std::string>{"3 11 Ballad | Blues Two | 100 | SONG1.arr"}));

    // A file that appears is read; a saved window's file is read again.
    counting.reads.clear();
    counting.forget();
    dir.write("i5ArrB", arrFile({{0, "Bossa", 32, 0, 80, {}}}));
    // ctl is named without its extension here, and its file is still read again.
    index.invalidate(dir.file("ctl"));
    index.refresh(sources, counting, tables);
    EXPECT_EQ(counting.reads, (std::map<std::string, int>{{"ctl.arr", 1}, {"i5ArrB", 1}}));
    // i5ArrB now reads, so the skipped count falls from 5 to 4.
    EXPECT_EQ(index.skippedCount(), 4u);
    EXPECT_EQ(lines("bossa"), (std::vector<std::string>{"2 11 Bossa | Bossa Nova | 110 | i5ArrB"}));

    // An entry gone from the database leaves the index.
    sources.erase(sources.begin() + 4); // folder.arr
    index.refresh(sources, counting, tables);
    EXPECT_EQ(index.fileCount(), 8u);
    // folder.arr was a skipped file, so both counts drop by one.
    EXPECT_EQ(index.skippedCount(), 3u);
}

// The worker thread reads every file the index does not know, each handed over once in the
// order of the sources; the run ends joined, and the index it fills answers as a refresh's.
TEST_F(LibraryTest, TheReaderHandsOverEveryFileItReadsOnce)
{
    LibraryIndex filled;
    filled.retain(sources);
    LibraryReader reader;
    reader.start(sources, filled.known(), tables);
    EXPECT_TRUE(reader.running());
    std::vector<int> ids;
    std::size_t total = 0;
    // Polls take() until finished, putting each handed-over file into filled; total is kept from
    // the last call.
    for (bool finished = false; !finished; std::this_thread::yield()) {
        LibraryReader::Taken t = reader.take();
        for (LibraryFile& f : t.files) {
            ids.push_back(f.source.fileID);
            filled.put(std::move(f));
        }
        total = t.total;
        finished = t.finished;
    }
    EXPECT_FALSE(reader.running());
    std::vector<int> expected;
    for (const LibrarySource& s : sources)
        expected.push_back(s.fileID);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(total, sources.size());
    // Skipped files are handed over too, so the skip counts match the refreshed index.
    EXPECT_EQ(filled.skippedCount(), index.skippedCount());
    const auto all = [](const LibraryIndex& i) {
        std::vector<std::string> rows;
        for (std::uint32_t row : i.query(ParseLibraryQuery(""), LibrarySort::Natural, false))
            rows.push_back(i.hit(row).fileName + " " + i.hit(row).name);
        return rows;
    };
    EXPECT_EQ(all(filled), all(index));
    EXPECT_FALSE(all(filled).empty());

    // A second run over what the index now knows reads nothing.
    reader.start(sources, filled.known(), tables);
    LibraryReader::Taken t;
    // Every file is known now, so the run reads nothing and reports total 0.
    while (!(t = reader.take()).finished)
        std::this_thread::yield();
    EXPECT_TRUE(t.files.empty());
    EXPECT_EQ(t.total, 0u);
}

TEST(LibraryQueryTest, ParsesWordsAndFilters)
{
    // Extra spaces are ignored; words and filter names fold to lower case, and a quoted value
    // keeps its inner space.
    const LibraryQuery q = ParseLibraryQuery(" Piano  STYLE:Rock prog:\"a 1\" tempo:90-120 file:x \"two words\" ");
    ASSERT_TRUE(q.valid);
    ASSERT_EQ(q.terms.size(), 6u);
    EXPECT_EQ(q.terms[0].field, QueryField::Any);
    EXPECT_EQ(q.terms[0].word, "piano");
    EXPECT_EQ(q.terms[1].field, QueryField::Style);
    EXPECT_EQ(q.terms[1].word, "rock");
    EXPECT_EQ(q.terms[2].field, QueryField::Program);
    EXPECT_EQ(q.terms[2].word, "a 1");
    EXPECT_EQ(q.terms[3].field, QueryField::Tempo);
    EXPECT_EQ(q.terms[3].tempoMin, 90);
    EXPECT_EQ(q.terms[3].tempoMax, 120);
    EXPECT_EQ(q.terms[4].field, QueryField::File);
    EXPECT_EQ(q.terms[5].word, "two words");
    EXPECT_TRUE(ParseLibraryQuery("").terms.empty());
    // An empty quoted phrase alone does not make the query invalid.
    EXPECT_TRUE(ParseLibraryQuery("\"\" piano").valid);
    // A filter that cannot be read makes the query invalid; the first one is named.
    const struct {
        const char* text;
        QueryError error;
        const char* filter;
    } bad[] = {
        {"style:", QueryError::NoWord, "style:"},
        {"piano PROG:\"\"", QueryError::NoWord, "PROG:"}, // the word without its quotes
        {"file: tempo:x", QueryError::NoWord, "file:"},
        {"tempo:", QueryError::NoTempo, "tempo:"},
        {"tempo:-", QueryError::NoTempo, "tempo:-"},
        {"tempo:x", QueryError::TempoNotNumber, "tempo:x"},
        {"tempo:1000", QueryError::TempoNotNumber, "tempo:1000"},
        {"tempo:99999999999", QueryError::TempoNotNumber, "tempo:99999999999"},
        {"tempo:9-8", QueryError::TempoReversed, "tempo:9-8"},
    };
    // Each bad query names its first unreadable filter as typed, case kept: file: is named ahead
    // of the later tempo:x.
    for (const auto& b : bad) {
        const LibraryQuery q = ParseLibraryQuery(b.text);
        EXPECT_FALSE(q.valid) << b.text;
        EXPECT_EQ(q.error, b.error) << b.text;
        EXPECT_EQ(q.badFilter, b.filter) << b.text;
    }
    // The second argument picks the wording: 0 gives this Italian text and 200 the English one
    // below; a valid query gives an empty string.
    EXPECT_EQ(QueryErrorText(ParseLibraryQuery("tempo:120-90"), 0),
              "tempo:120-90: il primo tempo è maggiore del secondo (tempo:N-M con N non maggiore di M)");
    EXPECT_EQ(QueryErrorText(ParseLibraryQuery("tempo:abc"), 200),
              "tempo:abc: a tempo is a number from 0 to 999 (tempo:N or tempo:N-M)");
    EXPECT_EQ(QueryErrorText(ParseLibraryQuery("tempo:90-120"), 200), "");
    // ASCII capitals and Latin-1 bytes 0xC0..0xDE fold up by 0x20, but 0xD7 and 0xDF stay as they
    // are.
    EXPECT_EQ(FoldLatin1("AZ az \xC0\xDE\xD7\xDF\xE0"), "az az \xE0\xFE\xD7\xDF\xE0");
}

} // namespace
} // namespace kelvora
