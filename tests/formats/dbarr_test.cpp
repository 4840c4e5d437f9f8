/*
 * Tests the DBArr database functions against a real file in a fresh temporary directory. They
 * cover adding single files and whole directories, looking up IDs, updating against the files on
 * disk, deleting editor rows, and rejecting malformed database files. The fixture points
 * state.DBArrPath at a file under root and keeps arrangement files in root/songs, which the first
 * add records as the working directory. Helpers read the image back and decode slots and the
 * allocation table directly, so tests check exact bytes rather than only return values. Notices go
 * to ScriptedPrompts, whose shown list records each one raised.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "base/Bytes.h"
#include "base/MenuModel.h"
#include "base/Notices.h"
#include "formats/DBArr.h"

using namespace kelvora;
namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode. A missing file gives an empty string because the stream
// fails at once.
std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& p, const std::string& data)
{
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the next line reads it.
    std::ofstream(p, std::ios::binary) << data;
}

// A valid arrangement file: "KORG", first name-table entry equal to record 0's name.
std::string arrFile(bool valid = true)
{
    // arrFile(false) changes only the four-byte tag, so the update test can tell a failed tag
    // check apart from a missing file.
    std::string f(9056, '\0');
    putBytes(f, 0, valid ? "KORG" : "KORX");
    putBytes(f, 32, "Ballad    ");
    putBytes(f, 672, "Ballad    ");
    return f;
}

// Pairs a slot's ID with its name, trailing spaces trimmed. The operator== and operator<< below
// let gtest compare and print vectors of these.
struct Entry {
    int id;
    std::string name;
};

class DBArrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // A random suffix keeps repeated or parallel runs from sharing a directory; TearDown
        // removes the whole tree.
        root = fs::temp_directory_path() / ("kelvora_dbarr_" + std::to_string(rd()));
        work = root / "songs";
        fs::create_directories(work);
        // The database file lives in root, beside the working directory rather than inside it, so
        // directory scans of work never see it.
        state.DBArrPath = (root / "i5DBArr").string();
    }
    void TearDown() override { fs::remove_all(root); }

    // Returns DBArrCurrentID after the call. The tests treat this as the ID given to or found for
    // the name, and 0 when nothing was entered.
    int add(const std::string& name)
    {
        DBArrAddFile(state, notices, work.string(), name);
        return state.DBArrCurrentID;
    }

    std::string db() const { return readAll(state.DBArrPath); }

    // Entries of the file in slot order, up to the first empty slot.
    std::vector<Entry> entries() const
    {
        const std::string image = db();
        std::vector<Entry> out;
        // The scan starts at kFirstSlot and stops at the first slot whose first byte is 0, so any
        // entries after a gap would not be listed.
        for (int n = dbarr::kFirstSlot; n <= DBArrMaxID && byteAt(image, dbarr::slotOffset(n)) != 0; ++n)
            out.push_back({u16le(image, dbarr::slotOffset(n) + 24), rtrim(image.substr(dbarr::slotOffset(n), 24))});
        return out;
    }

    // The allocation table holds one byte per ID from 3 upward: table index k is ID k + 3, and a
    // byte of 1 marks that ID as taken. For example, index 4 set means ID 7 is used.
    std::vector<int> usedIds() const
    {
        const std::string image = db();
        std::vector<int> ids;
        for (int k = 0; k < DBArrMaxID - 2; ++k)
            if (byteAt(image, dbarr::kAllocTable + k) == 1)
                ids.push_back(k + 3);
        return ids;
    }

    // A database image holding `count` entries N000.. with IDs 3.. in the working directory.
    std::string filledImage(int count) const
    {
        // Slots 3 to count + 2 get names N000 onward and IDs in step, so with 997 entries every
        // slot up to 999 and every ID is taken. The working directory is written so that adds from
        // work are accepted.
        std::string image = DBArrNewImage();
        for (int i = 0; i < count; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "N%03d", i);
            putBytes(image, dbarr::slotOffset(3 + i), padded(name, 24));
            setU16le(image, dbarr::slotOffset(3 + i) + 24, uint16_t(3 + i));
            setByte(image, dbarr::kAllocTable + std::size_t(i), 1);
        }
        putBytes(image, dbarr::kWorkDir, padded(work.string(), 250));
        return image;
    }

    fs::path root, work;
    DBArrState state;
    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
};

bool operator==(const Entry& a, const Entry& b) { return a.id == b.id && a.name == b.name; }
std::ostream& operator<<(std::ostream& os, const Entry& e) { return os << e.id << ":" << e.name; }

} // namespace

// With no file yet, the first add writes a fresh database and reports DBArrCreated rather than
// DBArrOk.
TEST_F(DBArrTest, FirstAddCreatesTheDatabase)
{
    // The database items the shell then enables: frmEditDBArr_test.
    EXPECT_EQ(DBArrAddFile(state, notices, work.string(), "Song1"), DBArrCreated);
    EXPECT_EQ(state.DBArrCurrentID, 3);

    const std::string image = db();
    ASSERT_EQ(image.size(), dbarr::kSize);
    EXPECT_EQ(image.substr(0, 7), "i5DBArr");
    EXPECT_EQ(image.substr(7, 19), std::string(19, '\0'));
    // An empty slot is a zero byte, 23 spaces and a zero ID; slots 2, 4 and 999 all keep that
    // form.
    const std::string empty = std::string(1, '\0') + std::string(23, ' ') + std::string(2, '\0');
    EXPECT_EQ(image.substr(dbarr::slotOffset(2), 26), empty);
    EXPECT_EQ(image.substr(dbarr::slotOffset(4), 26), empty);
    EXPECT_EQ(image.substr(dbarr::slotOffset(999), 26), empty);
    EXPECT_EQ(entries(), (std::vector<Entry>{{3, "Song1"}}));
    EXPECT_EQ(usedIds(), std::vector<int>{3});
    EXPECT_EQ(DBArrWorkingDir(image), work.string());
    EXPECT_TRUE(prompts.shown.empty());
}

// A database built by hand at the layout's offsets: magic at 0, slot n at (n - 1) * 26 with
// its ID at 24..25 (low byte first), the allocation table at 25974, the directory at 26971.
std::string handBuiltDatabase(const std::string& dir, const std::vector<Entry>& slots)
{
    // The layout is a 26-byte header, 998 slots for n = 2 to 999, 997 allocation bytes and a
    // 250-byte directory. That totals 26 + 25948 + 997 + 250 = 27221, the size asserted below.
    std::string image = "i5DBArr" + std::string(19, '\0');
    for (int n = 2; n <= 999; ++n)
        image += std::string(1, '\0') + std::string(23, ' ') + std::string(2, '\0');
    image += std::string(997, '\0') + dir + std::string(250 - dir.size(), ' ');
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Slot 3 sits at (3 - 1) * 26 = 52, so entry i goes to 52 + 26 * i.
        const std::size_t at = 52 + 26 * i; // slot 3 onwards
        image.replace(at, 24, slots[i].name + std::string(24 - slots[i].name.size(), ' '));
        image[at + 24] = char(slots[i].id & 0xFF);
        image[at + 25] = char(slots[i].id >> 8);
        image[25974 + std::size_t(slots[i].id - 3)] = 1;
    }
    return image;
}

TEST_F(DBArrTest, HandBuiltFileIsReadAndWrittenAtItsOffsets)
{
    const std::string before = handBuiltDatabase(work.string(), {{7, "Alpha"}, {259, "Beta"}});
    ASSERT_EQ(before.size(), 27221u);
    writeAll(state.DBArrPath, before);
    // Lookups match the name in any letter case, and only when the file's directory is the working
    // directory; a name with no entry gives 0.
    EXPECT_EQ(DBArrFindFileID(state, (work / "ALPHA").string()), 7);
    EXPECT_EQ(DBArrFindFileID(state, (work / "beta").string()), 259);
    EXPECT_EQ(DBArrFindFileID(state, (work / "Gamma").string()), 0);
    // Rows start with the two factory files at IDs 1 and 2, then list each entry in slot order as
    // the ID, a tab, and the name with .arr appended.
    EXPECT_EQ(DBArrListRows(before), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "7\tAlpha.arr", "259\tBeta.arr"}));

    // A name sorting first moves both entries down a slot and takes the lowest free ID, 3.
    EXPECT_EQ(add("Aardvark"), 3);
    // Comparing against a fully hand-built image checks every byte, including that IDs 7 and 259
    // moved along with their names.
    EXPECT_EQ(db(), handBuiltDatabase(work.string(), {{3, "Aardvark"}, {7, "Alpha"}, {259, "Beta"}}));
}

TEST_F(DBArrTest, InsertsSortedByUpperCaseAndKeepsIds)
{
    for (const char* name : {"MANGO", "apple", "Zebra", "banana", "_under", "Apple2"})
        add(name);
    // Order follows the upper-cased name. "_UNDER" sorts after "ZEBRA" because '_' (0x5F) is above
    // 'Z' (0x5A). IDs stay in the order the names were added: apple got 4 as the second add.
    EXPECT_EQ(entries(), (std::vector<Entry>{{4, "apple"}, {8, "Apple2"}, {6, "banana"}, {3, "MANGO"}, {5, "Zebra"}, {7, "_under"}}));

    const std::string before = db();
    EXPECT_EQ(add("APPLE"), 4); // same name in other letter case: existing ID, nothing written
    // Trailing spaces are ignored as well, so "mango  " finds the existing ID 3.
    EXPECT_EQ(add("mango  "), 3);
    EXPECT_EQ(db(), before);
    EXPECT_EQ(byteAt(db(), dbarr::slotOffset(2)), 0); // the sentinel slot stays empty
}

TEST_F(DBArrTest, OtherDirectoryIsNeverEntered)
{
    add("Song1");
    const std::string before = db();
    // A file outside the working directory gives DBArrNotEntered and leaves the current ID as it
    // was.
    EXPECT_EQ(DBArrAddFile(state, notices, (root / "elsewhere").string(), "Song2"), DBArrNotEntered);
    EXPECT_EQ(state.DBArrCurrentID, 3); // unchanged
    EXPECT_EQ(db(), before);
    // The directory is compared as well as the name, so Song1 under another directory has no ID.
    EXPECT_EQ(DBArrFindFileID(state, (root / "elsewhere" / "Song1").string()), 0);
    EXPECT_EQ(DBArrFindFileID(state, (work / "SONG1").string()), 3);
    EXPECT_EQ(DBArrFindFileID(state, (work / "Song9").string()), 0);
}

TEST_F(DBArrTest, NamesLongerThanTheNameFieldAreNotEntered)
{
    const std::string name24(24, 'L');
    const std::string name25(25, 'L');
    EXPECT_EQ(add(name24), 3);
    const std::string before = db();
    // A 25-character name is refused outright. Unlike the other-directory case, this path sets
    // DBArrCurrentID to 0.
    EXPECT_EQ(DBArrAddFile(state, notices, work.string(), name25), DBArrNotEntered);
    EXPECT_EQ(state.DBArrCurrentID, 0);
    EXPECT_EQ(db(), before);
    EXPECT_EQ(DBArrFindFileID(state, (work / name24).string()), 3);
    EXPECT_EQ(DBArrFindFileID(state, (work / name25).string()), 0); // never the entry of its first 24 characters
}

TEST_F(DBArrTest, UpdateDropsMissingAndInvalidFilesAndFreesTheirIds)
{
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"})
        add(name);
    writeAll(work / "Alpha.arr", arrFile());
    writeAll(work / "GAMMA.ARR", arrFile());          // found by a case-insensitive match
    writeAll(work / "Delta.arr", arrFile(false));     // no longer "KORG": entry removed, file kept
    // Beta.arr is missing

    EXPECT_EQ(DBArrUpdate(state, notices), DBArrOk);
    EXPECT_EQ(entries(), (std::vector<Entry>{{3, "Alpha"}, {5, "Gamma"}}));
    EXPECT_EQ(usedIds(), (std::vector<int>{3, 5}));
    EXPECT_TRUE(fs::exists(work / "Delta.arr"));
    // Update only reads arrangement files: Delta's file stays although its entry is gone.
    EXPECT_FALSE(fs::exists(work / "Beta.arr"));
    EXPECT_TRUE(prompts.shown.empty());

    EXPECT_EQ(add("Omega"), 4); // lowest freed ID first
    // After Omega takes 4, the next free ID is 6, since 3 and 5 are still held.
    EXPECT_EQ(add("Aardvark"), 6);
    EXPECT_EQ(entries(), (std::vector<Entry>{{6, "Aardvark"}, {3, "Alpha"}, {5, "Gamma"}, {4, "Omega"}}));
}

TEST_F(DBArrTest, UpdateWithAnUnreachableWorkingDirectoryKeepsEveryEntry)
{
    add("Alpha");
    const std::string before = db();
    // With the directory gone the scan fails. Update reports DBArrIoError with one notice and
    // leaves the database untouched rather than dropping every entry.
    fs::remove_all(work);
    EXPECT_EQ(DBArrUpdate(state, notices), DBArrIoError);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Reading Error");
    EXPECT_EQ(prompts.shown[0].title, "Reading i5DBArr");
    EXPECT_EQ(db(), before);
}

TEST_F(DBArrTest, BadDatabaseFilesAreReportedAndNeverWrittenOver)
{
    // Three malformed images: wrong magic, cut to 1000 bytes, and one byte too long. Each is
    // DBArrInvalid, while a missing or empty file is DBArrMissing.
    std::string wrongMagic = DBArrNewImage();
    putBytes(wrongMagic, 0, "i5DBArX");
    std::string shortFile = DBArrNewImage();
    shortFile.resize(1000);
    std::string longFile = DBArrNewImage() + "x";
    struct Case {
        const char* what;
        bool exists;
        std::string content;
        int check;
        const char* checkText;
        const char* otherText; // notice of the clean-up
    };
    const Case cases[] = {
        {"missing", false, "", DBArrMissing, "File i5DBArr not found", "File not found"},
        {"empty", true, "", DBArrMissing, "File i5DBArr not found", "File not found"},
        {"wrong magic", true, wrongMagic, DBArrInvalid, "File i5DBArr data error", "Error reading "},
        {"short", true, shortFile, DBArrInvalid, "File i5DBArr data error", "Error reading "},
        {"long", true, longFile, DBArrInvalid, "File i5DBArr data error", "Error reading "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(state.DBArrPath);
        if (c.exists)
            writeAll(state.DBArrPath, c.content);
        prompts.shown.clear();

        // With the startup flag set, the check returns the same code but raises no notice; the
        // second call, without the flag, raises exactly one.
        EXPECT_EQ(DBArrCheckFile(state, notices, true), c.check);
        EXPECT_TRUE(prompts.shown.empty()); // silent while starting up
        EXPECT_EQ(DBArrCheckFile(state, notices, false), c.check);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, c.checkText);
        EXPECT_EQ(prompts.shown[0].title, "Edit i5DBArr");

        // Update returns the check code with its own notice, while AddAll and FindFileID fail
        // silently. None of them creates, removes or rewrites the file.
        EXPECT_EQ(DBArrUpdate(state, notices), c.check);
        ASSERT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(prompts.shown[1].text, c.otherText);
        EXPECT_EQ(prompts.shown[1].title, "Reading i5DBArr");

        EXPECT_EQ(DBArrFindFileID(state, (work / "Song1").string()), 0);
        EXPECT_EQ(DBArrAddAll(state, work.string(), notices), c.check);
        EXPECT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(fs::exists(state.DBArrPath), c.exists); // no file made, none removed
        if (c.exists) {
            EXPECT_EQ(db(), c.content);
        }

        if (c.check == DBArrInvalid) {
            // A nonzero current ID is set first, to show that AddFile resets it to 0 on an invalid
            // database.
            state.DBArrCurrentID = 7;
            EXPECT_EQ(DBArrAddFile(state, notices, work.string(), "Song1"), DBArrInvalid);
            EXPECT_EQ(state.DBArrCurrentID, 0);
            ASSERT_EQ(prompts.shown.size(), 3u);
            EXPECT_EQ(prompts.shown[2].text, "Error reading ");
            EXPECT_EQ(db(), c.content);
        }
    }
    // None of the failures above leaves a temporary file beside the database.
    EXPECT_FALSE(fs::exists(state.DBArrPath + ".tmp"));
}

TEST_F(DBArrTest, ValidDatabasePassesTheCheck)
{
    add("Song1");
    EXPECT_EQ(DBArrCheckFile(state, notices, false), DBArrOk);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DBArrTest, FullDatabaseEntersNothing)
{
    // All 997 user slots are full, so a new name gets ID 0 and the file is unchanged. Lookups of
    // existing names still work: n500 is in slot 503 with ID 503.
    writeAll(state.DBArrPath, filledImage(997));
    const std::string before = db();
    state.DBArrCurrentID = 9;
    EXPECT_EQ(add("ZZZ"), 0);
    EXPECT_EQ(add("n500"), 503); // entries are still found
    EXPECT_EQ(db(), before);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DBArrTest, AddAllEntersEveryArrangementFileInAnyLetterCase)
{
    add("Middle");
    // Only regular files ending in .arr, in any letter case, are entered; notes.txt, x.arr.bak and
    // the directory dir.arr are skipped. middle.arr matches the existing Middle entry instead of
    // adding a second one.
    for (const char* f : {"b.arr", "A.ARR", "C.Arr", "middle.arr", "notes.txt", "x.arr.bak"})
        writeAll(work / f, arrFile());
    fs::create_directory(work / "dir.arr");
    bool refreshed = false;
    state.DBEditorOpen = true;
    // With the editor open, AddAll copies the new image into DBArrImage and calls this callback.
    state.DBEditorRefresh = [&] { refreshed = true; };

    EXPECT_EQ(DBArrAddAll(state, work.string(), notices), DBArrOk);
    EXPECT_EQ(entries(), (std::vector<Entry>{{4, "A"}, {5, "b"}, {6, "C"}, {3, "Middle"}}));
    EXPECT_EQ(state.DBArrImage, db());
    EXPECT_TRUE(refreshed);

    const std::string before = db();
    // Running again over the same files finds every name already entered, so the file stays byte
    // for byte the same.
    EXPECT_EQ(DBArrAddAll(state, work.string(), notices), DBArrOk); // all entered: same image again
    EXPECT_EQ(db(), before);
}

TEST_F(DBArrTest, AddAllIntoAFullDatabaseEntersNoneOfTheRun)
{
    // 996 entries leave one free slot but the run needs two. AddAll enters neither, returns
    // DBArrNotEntered, zeroes the current ID, and leaves both the file and DBArrImage unchanged.
    writeAll(state.DBArrPath, filledImage(996)); // room for one more
    DBArrReadImage(state.DBArrPath, state.DBArrImage);
    const std::string before = db();
    for (const char* f : {"New1.arr", "New2.arr"})
        writeAll(work / f, arrFile());
    state.DBArrCurrentID = 9;

    EXPECT_EQ(DBArrAddAll(state, work.string(), notices), DBArrNotEntered);
    EXPECT_EQ(state.DBArrCurrentID, 0);
    EXPECT_EQ(db(), before);
    EXPECT_EQ(state.DBArrImage, before); // the editor's image still mirrors the file
}

TEST_F(DBArrTest, EditorRowsAndCounter)
{
    for (const char* name : {"Mango", "apple"})
        add(name);
    EXPECT_EQ(DBArrListRows(db()), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "4\tapple.arr", "3\tMango.arr"}));
    // The counter shows the row count over the 999 maximum.
    EXPECT_EQ(DBArrCounterText(4), "4/999");
    // A new image lists only the two factory rows.
    EXPECT_EQ(DBArrListRows(DBArrNewImage()).size(), 2u);
}

TEST_F(DBArrTest, DeleteRowsKeepsIdsAndSelectsTheNextRow)
{
    for (const char* name : {"A", "B", "C", "D"})
        add(name); // IDs 3, 4, 5, 6 in rows 2..5
    // DeleteRow works on the editor's DBArrImage, so it is loaded from the file first.
    DBArrReadImage(state.DBArrPath, state.DBArrImage);

    // Rows 0 and 1 are the factory files and row 6 is past the last entry. Each gives -1 and
    // changes nothing.
    EXPECT_EQ(DBArrDeleteRow(state, 0, notices), -1); // factory rows stay
    EXPECT_EQ(DBArrDeleteRow(state, 1, notices), -1);
    EXPECT_EQ(DBArrDeleteRow(state, 6, notices), -1); // no such row

    // The return value is the row to select. It is the same index while a row follows, which now
    // holds the next entry, and the new last row after deleting the last one. The freed ID returns
    // to the pool, so later adds take 4 and then 6.
    EXPECT_EQ(DBArrDeleteRow(state, 3, notices), 3); // B: the row of C moves into its place
    EXPECT_EQ(entries(), (std::vector<Entry>{{3, "A"}, {5, "C"}, {6, "D"}}));
    EXPECT_EQ(state.DBArrImage, db());
    EXPECT_EQ(DBArrDeleteRow(state, 4, notices), 3); // last row: the new last row
    EXPECT_EQ(entries(), (std::vector<Entry>{{3, "A"}, {5, "C"}}));
    EXPECT_EQ(usedIds(), (std::vector<int>{3, 5}));
    EXPECT_EQ(add("E"), 4);
    EXPECT_EQ(add("F"), 6);
}

TEST_F(DBArrTest, DeleteInAFullDatabaseBlanksTheLastSlot)
{
    writeAll(state.DBArrPath, filledImage(997));
    DBArrReadImage(state.DBArrPath, state.DBArrImage);
    // In a full database, deleting row 2 shifts slots 4 to 999 up one and blanks both the name and
    // the ID of slot 999.
    EXPECT_EQ(DBArrDeleteRow(state, 2, notices), 2); // slot 3
    const std::string image = db();
    EXPECT_EQ(rtrim(image.substr(dbarr::slotOffset(3), 24)), "N001");
    EXPECT_EQ(rtrim(image.substr(dbarr::slotOffset(998), 24)), "N996");
    EXPECT_EQ(byteAt(image, dbarr::slotOffset(999)), 0);
    EXPECT_EQ(u16le(image, dbarr::slotOffset(999) + 24), 0);
    // The count is 2 factory rows plus the 996 remaining entries.
    EXPECT_EQ(DBArrListRows(image).size(), 2u + 996u);

    // ZZZ sorts after every N name, so it goes to slot 999 and reuses the freed ID 3.
    EXPECT_EQ(add("ZZZ"), 3); // the freed ID goes to the next file, appended in slot 999
    EXPECT_EQ(rtrim(db().substr(dbarr::slotOffset(999), 24)), "ZZZ");
    // Row 998 is slot 999; deleting it selects row 997, the new last row.
    EXPECT_EQ(DBArrDeleteRow(state, 998, notices), 997); // slot 999: the new last row is selected
    EXPECT_EQ(byteAt(db(), dbarr::slotOffset(999)), 0);
}
