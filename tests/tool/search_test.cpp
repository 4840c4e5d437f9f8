// search: arrangements of the banks beside a database and of the files it lists.
#include <gtest/gtest.h>

#include "ToolRun.h"

using namespace kelvora::tooltest;

namespace {

// The name table holds 64 ten-byte names from offset 32 to 672, where 64 records of 131 bytes
// begin; 672 + 131 × 64 = 9056, so the last record ends exactly at the end of the file.
constexpr std::size_t kArrSize = 9056, kNameTable = 32, kRecords = 672, kRecordSize = 131;

// An arrangement file with named arrangements at places (style, tempo byte); others blank.
std::string arrFile(const std::vector<std::tuple<int, std::string, int, int>>& recs)
{
    std::string f(kArrSize, '\0');
    f.replace(0, 4, "KORG");
    // Each of the 64 places first gets a blank name in both the table and its record, so places
    // not listed read as blank names rather than zero bytes.
    for (int k = 0; k < 64; ++k) {
        f.replace(kNameTable + 10 * std::size_t(k), 10, std::string(10, ' '));
        f.replace(kRecords + kRecordSize * std::size_t(k), 10, std::string(10, ' '));
    }
    for (const auto& [place, name, style, tempo] : recs) {
        std::string n = name;
        // Names are padded or cut to exactly ten bytes; "Night Walk" fills all ten.
        n.resize(10, ' ');
        // A name is written twice, into the table and at the start of its record, so both copies
        // agree.
        f.replace(kNameTable + 10 * std::size_t(place), 10, n);
        f.replace(kRecords + kRecordSize * std::size_t(place), 10, n);
        // Style sits at record offset 10 and the tempo byte at offset 14; the expected output
        // shows tempo bytes printed 30 higher, as 60 becomes 90 and 150 becomes 180.
        f[kRecords + kRecordSize * std::size_t(place) + 10] = char(style);
        f[kRecords + kRecordSize * std::size_t(place) + 14] = char(tempo);
    }
    return f;
}

// A database in home listing i5ArrA beside it and four song files, three of which are damaged
// after being added, so search meets each kind of unreadable entry.
struct SearchRig {
    Folder songs;
    Folder home;
    // Must follow home, since members are initialized in declaration order and this uses home's
    // file path.
    std::string db = home.file("i5DBArr");

    SearchRig()
    {
        // Only i5ArrA is written beside the database; i5ArrB is never written and is counted as
        // skipped. Places 0 and 63 print as 11 and 88, the first and last of eight banks of eight.
        spit(home.file("i5ArrA"), arrFile({{0, "Evening", 24, 60}, {63, "Night Walk", 17, 50}}));
        for (const char* name : {"Waltzes", "Broken", "Gone", "Place"}) {
            // The name at place 9 carries an escape byte, which search prints as the text \x1b.
            spit(songs.file(std::string(name) + ".arr"), arrFile({{8, "Evening Wz", 40, 150}, {9, "Dawn\x1b", 41, 100}}));
            // Each add must succeed, since the files are damaged only after all four are listed.
            EXPECT_EQ(runTool({"db", db, "add", songs.path.string(), name}).status, 0);
        }
        // After entering: one file cut short, one removed, one replaced by a folder.
        spit(songs.file("Broken.arr"), std::string(100, 'K'));
        std::filesystem::remove(songs.file("Gone.arr"));
        std::filesystem::remove(songs.file("Place.arr"));
        std::filesystem::create_directory(songs.file("Place.arr"));
    }
};

} // namespace

TEST(Search, PrintsOneLinePerHitAndCountsSkippedFiles)
{
    SearchRig rig;
    // Words match regardless of case, so EVENING finds both Evening and Evening Wz.
    const ToolResult r = runTool({"search", rig.db, "EVENING"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The first column tells the files apart (1 for i5ArrA, 3 for Waltzes.arr); the place prints
    // as bank and number, so place 8 becomes 21.
    EXPECT_EQ(r.outLines(), (std::vector<std::string>{"1 11 Evening | 4/4 Ballad | 90 | i5ArrA",
                                                      "3 21 Evening Wz | Waltz | 180 | Waltzes.arr"}));
    // i5ArrB, Broken, Gone and Place of six files.
    EXPECT_EQ(r.errLines(), (std::vector<std::string>{"kelvora-tool: 4 of 6 files skipped (missing or not arrangement files)"}));

    // Each case runs against the same database; status 1 with no output means no hit, not an
    // error.
    const struct {
        std::vector<std::string> query;
        int status;
        std::vector<std::string> lines;
    } cases[] = {
        {{"style:waltz"}, 0, {"3 21 Evening Wz | Waltz | 180 | Waltzes.arr", "3 22 Dawn\\x1b | Slow Waltz | 130 | Waltzes.arr"}},
        {{"tempo:80-130", "file:i5arra"}, 0, {"1 11 Evening | 4/4 Ballad | 90 | i5ArrA", "1 88 Night Walk | Slow Swing | 80 | i5ArrA"}},
        {{"\"night w\""}, 0, {"1 88 Night Walk | Slow Swing | 80 | i5ArrA"}},
        {{"n\xC3\x8Dght"}, 1, {}}, // "nÍght": Latin-1 capital I-acute is not an I
        {{"nobody"}, 1, {}},
    };
    // The tempo case shows that a range includes both ends (80 matches) and that terms combine,
    // since Dawn at 130 in Waltzes.arr is left out by the file term; the quoted case matches a
    // phrase across its space.
    for (const auto& c : cases) {
        std::vector<std::string> args{"search", rig.db};
        args.insert(args.end(), c.query.begin(), c.query.end());
        const ToolResult q = runTool(args);
        // The first query word labels a failure so the cases can be told apart.
        EXPECT_EQ(q.status, c.status) << c.query.at(0);
        EXPECT_EQ(q.outLines(), c.lines) << c.query.at(0);
    }
}

// Every error exits 2 with nothing on standard output and a single line on standard error.
TEST(Search, ErrorsExitTwo)
{
    SearchRig rig;
    // A file of 27221 x bytes stands for a database whose content cannot be read, giving the data
    // error case.
    spit(rig.home.file("bad"), std::string(27221, 'x'));
    // The missing-file and bad-file messages name i5DBArr although the paths given are none and
    // bad; "evening tempo:" shows a bad term fails the search even after a good word, and "Style:"
    // is still taken as a key despite its capital.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"search"}, "kelvora-tool: usage: kelvora-tool search DBFILE QUERY... (words; style:X prog:X file:X tempo:N-M)"},
        {{"search", rig.db}, "kelvora-tool: usage: kelvora-tool search DBFILE QUERY... (words; style:X prog:X file:X tempo:N-M)"},
        {{"search", rig.home.file("none"), "x"}, "kelvora-tool: File i5DBArr not found"},
        {{"search", rig.home.file("bad"), "x"}, "kelvora-tool: File i5DBArr data error"},
        {{"search", rig.db, "tempo:fast"}, "kelvora-tool: tempo:fast: a tempo is a number from 0 to 999 (tempo:N or tempo:N-M)"},
        {{"search", rig.db, "evening", "tempo:"}, "kelvora-tool: tempo:: the tempo is missing (tempo:N or tempo:N-M)"},
        {{"search", rig.db, "tempo:120-90"},
         "kelvora-tool: tempo:120-90: the first tempo is higher than the second (tempo:N-M with N not above M)"},
        {{"search", rig.db, "Style:"}, "kelvora-tool: Style:: the word to look for is missing (style:WORD, prog:WORD, file:WORD)"},
    };
    for (const auto& c : cases) {
        const ToolResult r = runTool(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.errLines(), std::vector<std::string>{c.err});
    }
}
