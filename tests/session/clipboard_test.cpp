/*
 * Exercises the clipboard's copy, cut and paste on window images built in memory. Helpers lay out
 * arrangement windows (records, a name list and an optional style file) and program windows (bank
 * lists or a user program file), then wrap each in a ClipWindow with a 64-entry selection. The
 * fixture sends ClipCopy, ClipCut and ClipPaste through one shared Clipboard, a scripted prompt
 * sink and a factory-style reader that counts its calls. Each paste reads whatever the last copy
 * or cut left in the clipboard. Tests check record bytes, row text, style slot tables, state
 * bytes, combo lists and the notices shown.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "base/WindowKind.h"
#include "base/Bytes.h"
#include "base/Notices.h"
#include "base/Prompts.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"
#include "session/Clipboard.h"
#include "formats/NameTables.h"
#include "support/Tables.h"
#include "formats/PcgImage.h"

using namespace kelvora;
using kelvora::test::tables;
namespace ai = kelvora::arrimage;
namespace pi = kelvora::pcgimage;

namespace {

// An arrangement window image of the given kind with 64 empty places.
Bytes arrWindow(int kind)
{
    // The file starts with the four-byte tag and 28 more header bytes, then 640 spaces, then one
    // record per arrangement whose first 10 bytes are a blank name and whose remaining bytes are
    // zero.
    Bytes file = "KORG" + std::string(28, '\x07');
    file += std::string(640, ' ');
    for (int k = 0; k < ai::kArrangements; ++k)
        file += std::string(10, ' ') + std::string(ai::kRecordSize - 10, '\0');
    // The file sits between a 20-byte zero prefix with 250 spaces and a 960-space tail. Only kinds
    // 3 and 4 also get a PCG area and a style file area, so setStyles is used only on kind 3
    // images here.
    Bytes w = std::string(20, '\0') + std::string(250, ' ') + file + std::string(960, ' ');
    if (kind == 3 || kind == 4)
        w += std::string(ai::kPcgFileSize, ' ') + std::string(ai::kStyFileArea, ' ');
    // Byte 0 holds the window kind, which arrRows and window() read to decide how rows look.
    setByte(w, 0, uint8_t(kind));
    setByte(w, ai::kContent, 2);
    putBytes(w, ai::kPath, padded("/home/u/SONG1", ai::kPathSize));
    return w;
}

// Writes the name into both the record's first 10 bytes and the separate name list, so row text
// and record agree. Byte 20 gets k + 1 so that whole-record comparisons can tell records apart.
void setArr(Bytes& w, int k, const std::string& name, int style, int bank = 0)
{
    std::size_t rec = ai::recordOffset(k);
    putBytes(w, rec, padded(name, 10));
    putBytes(w, ai::nameOffset(k), padded(name, 10));
    setByte(w, rec + arrrecord::kStyle, uint8_t(style));
    setByte(w, rec + arrrecord::kStyleBank, uint8_t(bank));
    setByte(w, rec + 20, uint8_t(k + 1)); // a distinguishing record byte
}

// len must be at least 10, because the body is the padded name followed by len - 10 fill bytes.
std::string styleData(const std::string& name, std::size_t len, char fill)
{
    return padded(name, 10) + std::string(len - 10, fill);
}

// Puts a style file with the given styles (name, data) into the window; state 2.
void setStyles(Bytes& w, const std::vector<std::pair<std::string, std::string>>& styles)
{
    // 32-byte header with byte 6 set to 4. It is followed by four 10-byte names and a 24-byte
    // table with six bytes per entry. Only each entry's u16 length at 6e + 4 is filled in here;
    // offsets stay zero.
    std::string header = "KORG" + std::string(28, '\0');
    setByte(header, 6, 4);
    std::string names, table(24, '\0'), data;
    // Entries past styles.size() get blank names and length 0, so the table always has four
    // entries; pairs past the fourth are ignored.
    for (int e = 0; e < 4; ++e) {
        std::string name = e < int(styles.size()) ? styles[e].first : "";
        std::string d = e < int(styles.size()) ? styles[e].second : "";
        names += padded(name, 10);
        setU16le(table, 6 * e + 4, uint16_t(d.size()));
        data += d;
    }
    putBytes(w, ai::kStyFile, header + names + table + data);
    setByte(w, ai::kStyleState, 2);
}

// List rows as the arrangement windows show them.
std::vector<std::string> arrRows(const Bytes& w)
{
    std::vector<std::string> rows;
    // Images of kind 2 or below never show the user-style marker.
    bool factory = byteAt(w, 0) <= 2;
    for (int k = 0; k < 64; ++k) {
        std::size_t rec = ai::recordOffset(k);
        int s = byteAt(w, rec + arrrecord::kStyle);
        // A '+' marks style numbers 48 to 51 in bank 0, the four user style slots. For example, k
        // = 9 with style 49 gives "22 +Beta", since slotNumber maps 0 to 11, 9 to 22 and 63 to 88
        // in the tests below.
        bool user = !factory && s >= 48 && s <= 51 && byteAt(w, rec + arrrecord::kStyleBank) == 0;
        // rtrim drops the padding, so an empty record shows only its number, e.g. "12".
        rows.push_back(rtrim(slotNumber(k) + (user ? " +" : "  ") + bytesAt(w, ai::nameOffset(k), 10)));
    }
    return rows;
}

ClipWindow window(Bytes image, std::initializer_list<int> selected)
{
    ClipWindow w;
    w.image = std::move(image);
    // Kinds 5 and above are not arrangement windows, so rows stay empty; program windows are built
    // with programWindow instead.
    w.rows = byteAt(w.image, 0) >= 5 ? std::vector<std::string>{} : arrRows(w.image);
    // The selection always has 64 entries, so indices passed in must lie in 0..63.
    w.selected.assign(64, false);
    for (int i : selected)
        w.selected[std::size_t(i)] = true;
    return w;
}

// Reads the trimmed name from the record itself rather than the name list, so an empty record
// gives "".
std::string recordName(const ClipWindow& w, int k) { return rtrim(bytesAt(w.image, ai::recordOffset(k), 10)); }

// Every test shares one Clipboard, so paste uses whatever the last copy or cut stored. Notices
// appear through the scripted prompts, which record each shown prompt for inspection.
struct Fixture : ::testing::Test {
    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
    Clipboard clip;
    // Bytes handed out by the reader; clearing this makes every read fail.
    Bytes factoryStyle; // the i5Sty file
    // Counts reader calls, so tests can check that a cut reads the factory style file only when a
    // user slot is freed.
    int factoryReads = 0;

    Fixture()
    {
        Bytes sty = arrWindow(3);
        setStyles(sty, {{"Factory1", styleData("Factory1", 24, 'f')}, {"Factory2", styleData("Factory2", 40, 'g')}});
        // Takes the 96 bytes of header, names and table (32 + 40 + 24), plus the two bodies of 24
        // and 40 bytes.
        factoryStyle = bytesAt(sty, ai::kStyFile, 96 + 64);
    }

    FactoryStyleReader reader()
    {
        // Returns nullopt when factoryStyle is empty, which stands for an unreadable file;
        // otherwise it returns the stored bytes.
        return [this]() -> std::optional<Bytes> {
            ++factoryReads;
            if (factoryStyle.empty())
                return std::nullopt;
            return factoryStyle;
        };
    }

    void copy(Bytes image, std::initializer_list<int> selected)
    {
        ClipWindow src = window(std::move(image), selected);
        ClipCopy(clip, src);
    }
    // Cut also needs the factory reader and the path that the failure notice quotes; paste needs
    // neither.
    int cut(ClipWindow& w) { return ClipCut(clip, w, notices, tables(), reader(), "/opt/kelvora/i5Sty"); }
    int paste(ClipWindow& w) { return ClipPaste(clip, w, notices, tables()); }
};

// The body a cut writes into a freed user slot: Factory1's 24-byte body with its 10 name bytes
// blanked.
std::string blankStyle() { return std::string(10, ' ') + std::string(14, 'f'); }

} // namespace

using ClipboardTest = Fixture;

// Copy writes one 15-byte entry per row into the window's selection table: a selected flag byte,
// then the row text padded to 14 characters. Empty rows keep only their number. The clipboard
// keeps the kind and an image equal to the window's after that write.
TEST_F(ClipboardTest, CopyWritesTheSelectionTableIntoClipboardAndWindow)
{
    Bytes img = arrWindow(3);
    setArr(img, 0, "Alpha", 3);
    setArr(img, 9, "Beta", 49);
    ClipWindow w = window(img, {9});
    ClipCopy(clip, w);
    EXPECT_EQ(clip.ClipKind, 3);
    EXPECT_EQ(clip.ClipImage, w.image);
    EXPECT_EQ(bytesAt(w.image, ai::kSelectionTable, 15), std::string("\0" "11  Alpha     ", 15));
    EXPECT_EQ(bytesAt(w.image, ai::kSelectionTable + 15 * 9, 15), std::string("\1" "22 +Beta      ", 15));
    EXPECT_EQ(bytesAt(w.image, ai::kSelectionTable + 15 * 63, 15), std::string("\0" "88            ", 15));
    EXPECT_EQ(w.image.size(), ai::kSize);
}

// A factory bank record (kind 1) pasted into a user file is copied whole and its name goes into
// the name list. The modified byte becomes 1 and the content byte 2. Factory style 5 needs no
// style file, so style state stays 0, the combo lists only that style's factory name, and no
// prompt appears.
TEST_F(ClipboardTest, FactoryArrangementPastedIntoUserFile)
{
    Bytes bankA = arrWindow(1);
    // Kind 1 images carry no PCG or style area, hence this smaller size.
    ASSERT_EQ(bankA.size(), 10286u);
    setArr(bankA, 2, "Factory", 5);
    copy(bankA, {2});

    Bytes dest = arrWindow(3);
    setArr(dest, 0, "Mine", 7);
    ClipWindow w = window(dest, {10});
    ASSERT_EQ(paste(w), 0);

    EXPECT_EQ(w.rows[10], "23  Factory");
    EXPECT_EQ(bytesAt(w.image, ai::recordOffset(10), ai::kRecordSize), bytesAt(bankA, ai::recordOffset(2), ai::kRecordSize));
    EXPECT_EQ(bytesAt(w.image, ai::nameOffset(10), 10), "Factory   ");
    EXPECT_EQ(byteAt(w.image, ai::kModified), 1);
    EXPECT_EQ(byteAt(w.image, ai::kContent), 2);
    EXPECT_EQ(byteAt(w.image, ai::kStyleState), 0);
    EXPECT_EQ(w.combo, std::vector<std::string>{tables().StyleNameTable[5]});
    EXPECT_TRUE(w.commLoad);
    EXPECT_TRUE(prompts.shown.empty());
}

// Both records use style 49 (source slot 1, MyStyle), but the style is added to the destination
// only once, in its free slot 0, so both records are renumbered to 48. Its 40 bytes start at
// offset 32 and end at 72, which rounds up to 80, the offset of the three empty entries.
TEST_F(ClipboardTest, TwoArrangementsWithTheSameUserStyleAddItOnce)
{
    Bytes src = arrWindow(3);
    std::string mine = styleData("MyStyle", 40, 'm');
    setStyles(src, {{"Other", styleData("Other", 30, 'o')}, {"MyStyle", mine}});
    setArr(src, 0, "First", 49);
    setArr(src, 1, "Second", 49);
    copy(src, {0, 1});

    ClipWindow w = window(arrWindow(3), {5});
    ASSERT_EQ(paste(w), 0);

    EXPECT_EQ(w.rows[5], "16 +First");
    EXPECT_EQ(w.rows[6], "17 +Second");
    for (int k : {5, 6}) {
        EXPECT_EQ(byteAt(w.image, ai::recordOffset(k) + arrrecord::kStyle), 48);
        EXPECT_EQ(byteAt(w.image, ai::recordOffset(k) + arrrecord::kStyleBank), 0);
    }
    EXPECT_EQ(bytesAt(w.image, ai::kStyleNames, 40), padded("MyStyle", 40));
    // The style file holds exactly the pasted style: lengths 40, 0, 0, 0; offsets 32, 80, 80, 80.
    std::string table = bytesAt(w.image, ai::kStyleTable, 24);
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(u16le(table, 6 * e + 4), e == 0 ? 40 : 0) << e;
        EXPECT_EQ(u16le(table, 6 * e), e == 0 ? 32 : 80) << e;
    }
    EXPECT_EQ(bytesAt(w.image, ai::kStyleData, 40), mine);
    // Header from the source's arrangement file, file type 4.
    std::string header = bytesAt(w.image, ai::kStyFile, 32);
    EXPECT_EQ(header.substr(0, 4), "KORG");
    EXPECT_EQ(byteAt(header, 6), 4);
    EXPECT_EQ(byteAt(header, 16), 32);
    EXPECT_EQ(byteAt(header, 28), 24);
    EXPECT_EQ(byteAt(w.image, ai::kStyleState), 2);
    EXPECT_EQ(byteAt(w.image, ai::kStylesChanged), 1);
    EXPECT_EQ(w.combo, std::vector<std::string>{"MyStyle"});
    EXPECT_TRUE(w.commLS);
}

// The destination's four user slots are full, so the style of NeedsFive has nowhere to go. The
// paste shows notice 83 as title and 82 as message, skips that record, and Factory takes row 3
// instead of row 4. The destination style area, 96 bytes of header, names and table plus 4 × 12
// data bytes, stays unchanged.
TEST_F(ClipboardTest, FifthStyleIsSkippedAndTheNextArrangementTakesItsRow)
{
    Bytes src = arrWindow(3);
    setStyles(src, {{"Fifth", styleData("Fifth", 20, 'x')}});
    setArr(src, 0, "NeedsFive", 48);
    setArr(src, 1, "Factory", 12);
    copy(src, {0, 1});

    Bytes dest = arrWindow(3);
    setStyles(dest, {{"S0", styleData("S0", 12, 'a')}, {"S1", styleData("S1", 12, 'b')},
                     {"S2", styleData("S2", 12, 'c')}, {"S3", styleData("S3", 12, 'd')}});
    std::string styleArea = bytesAt(dest, ai::kStyFile, 96 + 48);
    ClipWindow w = window(dest, {3});
    ASSERT_EQ(paste(w), 0);

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, notices.text(83));
    EXPECT_EQ(notices.MessageText, notices.text(82));
    EXPECT_EQ(w.rows[3], "14  Factory");
    EXPECT_EQ(w.rows[4], "15");
    EXPECT_EQ(bytesAt(w.image, ai::kStyFile, 96 + 48), styleArea);
}

// The destination already holds 65,000 data bytes. A 526-byte style brings the total to 65,526 and
// is still pasted, into slot 1. At 527 bytes the record is skipped with the "File Style" notice,
// whose message is the part of notice 14 before its first underscore, and Factory moves up to row
// 0.
TEST_F(ClipboardTest, StyleDataOverTheLimitIsSkippedWithItsNotice)
{
    struct Case {
        std::size_t length;
        bool pasted;
    };
    for (Case c : {Case{526, true}, Case{527, false}}) { // 65,000 + length against 65,526
        prompts.shown.clear();
        Bytes src = arrWindow(3);
        setStyles(src, {{"Big", styleData("Big", c.length, 'x')}});
        setArr(src, 0, "Styled", 48);
        setArr(src, 1, "Factory", 12);
        copy(src, {0, 1});

        Bytes dest = arrWindow(3);
        setStyles(dest, {{"Huge", styleData("Huge", 65000, 'h')}});
        ClipWindow w = window(dest, {0});
        ASSERT_EQ(paste(w), 0);

        EXPECT_EQ(prompts.shown.size(), c.pasted ? 0u : 1u) << c.length;
        if (!c.pasted) {
            EXPECT_EQ(prompts.shown[0].title, "File Style");
            EXPECT_EQ(notices.MessageText, notices.text(14).substr(0, notices.text(14).find('_')));
        }
        EXPECT_EQ(w.rows[0], c.pasted ? "11 +Styled" : "11  Factory") << c.length;
        EXPECT_EQ(styleSlotLength(w.image, 1), c.pasted ? int(c.length) : 0);
    }
}

// Plain is pasted first. The next record has a user style but the source has no style file, so
// notice 76 ends the paste. Neither that record nor After is pasted, and style state stays 0.
TEST_F(ClipboardTest, SourceWithoutStyleFileEndsThePasteKeepingWhatWasPasted)
{
    Bytes src = arrWindow(3); // no style file: state 0
    setArr(src, 0, "Plain", 3);
    setArr(src, 1, "UserSty", 50);
    setArr(src, 2, "After", 4);
    copy(src, {0, 1, 2});

    ClipWindow w = window(arrWindow(3), {0});
    ASSERT_EQ(paste(w), 0);

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "File .sty assente");
    EXPECT_EQ(notices.MessageText, notices.text(76));
    EXPECT_EQ(w.rows[0], "11  Plain");
    EXPECT_EQ(w.rows[1], "12");
    EXPECT_EQ(w.rows[2], "13");
    EXPECT_EQ(byteAt(w.image, ai::kStyleState), 0);
}

// One selected row fills consecutive rows from it; several selected rows fill only those. Filling
// stops at an unselected row, at an occupied row or after row 63, even when copied records remain.
// The first filled row always gets the first copied record.
TEST_F(ClipboardTest, DestinationSelectionDecidesWhichRowsAreFilled)
{
    struct Case {
        std::initializer_list<int> selected;
        std::vector<int> occupied;
        std::vector<int> filled;
    };
    const Case cases[] = {
        {{2}, {}, {2, 3, 4}},     // one row: consecutive rows
        {{2, 3}, {}, {2, 3}},     // two rows: only those
        {{2, 6}, {}, {2}},        // the next row is not selected: stop
        {{2}, {3}, {2}},          // stops at a filled row, never overwrites
        {{62}, {}, {62, 63}},     // stops past the last row
    };
    Bytes src = arrWindow(3);
    setArr(src, 0, "One", 1);
    setArr(src, 1, "Two", 2);
    setArr(src, 2, "Three", 3);
    copy(src, {0, 1, 2});
    for (const Case& c : cases) {
        Bytes dest = arrWindow(3);
        for (int k : c.occupied)
            setArr(dest, k, "Taken", 9);
        ClipWindow w = window(dest, c.selected);
        ASSERT_EQ(paste(w), 0);
        std::vector<int> filled;
        // A row counts as filled when its record name is neither empty nor the "Taken" marker.
        for (int k = 0; k < 64; ++k)
            if (recordName(w, k) != "" && recordName(w, k) != "Taken")
                filled.push_back(k);
        EXPECT_EQ(filled, c.filled) << "first selected " << *c.selected.begin();
        EXPECT_EQ(recordName(w, c.filled[0]), "One");
    }
}

// An empty selection returns 1 and leaves the image byte-for-byte unchanged. A kind 1 destination,
// a bank window, also returns 1 and gets no record.
TEST_F(ClipboardTest, NothingSelectedOrWrongKindPastesNothing)
{
    Bytes src = arrWindow(3);
    setArr(src, 0, "One", 1);
    copy(src, {0});
    ClipWindow none = window(arrWindow(3), {});
    Bytes before = none.image;
    EXPECT_EQ(paste(none), 1);
    EXPECT_EQ(none.image, before);

    ClipWindow bank = window(arrWindow(1), {0});
    EXPECT_EQ(paste(bank), 1);
    EXPECT_EQ(recordName(bank, 0), "");
}

// Cutting the only user of style 49 blanks slot 1's name and writes the 24-byte blank body there.
// The later bodies shift down, so the offsets are 32, then 32 + 30 = 62 rounded to 64, then 64 +
// 24 = 88 rounded to 96, then 96 + 20 = 116 rounded to 128. The combo loses S1, comboText and
// text1 are cleared, and the clipboard holds the cut row.
TEST_F(ClipboardTest, CuttingTheOnlyUserOfStyle49PutsTheBlankStyleInItsSlot)
{
    Bytes img = arrWindow(3);
    std::string s0 = styleData("S0", 30, 'a'), s2 = styleData("S2", 20, 'c'), s3 = styleData("S3", 17, 'd');
    setStyles(img, {{"S0", s0}, {"S1", styleData("S1", 50, 'b')}, {"S2", s2}, {"S3", s3}});
    setArr(img, 0, "UsesS1", 49);
    setArr(img, 1, "UsesS0", 48);
    setArr(img, 2, "UsesS2", 50);
    setArr(img, 3, "UsesS3", 51);
    ClipWindow w = window(img, {0});
    w.combo = {"S0", "S1", "S2", "S3"};
    w.comboText = "S1";
    w.text1 = "12 11";
    ASSERT_EQ(cut(w), 0);

    EXPECT_EQ(w.rows[0], "11");
    EXPECT_EQ(bytesAt(w.image, ai::nameOffset(0), 10), std::string(10, ' '));
    EXPECT_EQ(bytesAt(w.image, ai::kStyleNames, 40), padded("S0", 10) + std::string(10, ' ') + padded("S2", 10) + padded("S3", 10));
    const int lengths[] = {30, 24, 20, 17}, offsets[] = {32, 64, 96, 128};
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(styleSlotLength(w.image, e), lengths[e]) << e;
        EXPECT_EQ(u16le(w.image, ai::kStyleTable + 6 * e), offsets[e]) << e;
    }
    EXPECT_EQ(bytesAt(w.image, ai::kStyleData, 91), s0 + blankStyle() + s2 + s3);
    // The old data took 30 + 50 + 20 + 17 = 117 bytes and the new data 91, so the 26 bytes left
    // over are reset to spaces.
    EXPECT_EQ(bytesAt(w.image, ai::kStyleData + 91, 26), std::string(26, ' ')); // freed bytes
    EXPECT_EQ(byteAt(w.image, ai::kStylesChanged), 1);
    EXPECT_EQ(byteAt(w.image, ai::kStyleState), 2);
    EXPECT_EQ(byteAt(w.image, ai::kModified), 1);
    EXPECT_EQ(w.combo, (std::vector<std::string>{"S0", "S2", "S3"}));
    EXPECT_EQ(w.comboText, "");
    EXPECT_EQ(w.text1, "");
    EXPECT_TRUE(w.commLS);
    EXPECT_TRUE(w.commLoad);
    EXPECT_EQ(clip.ClipKind, 3);
    EXPECT_EQ(byteAt(clip.ClipImage, ai::kSelectionTable), 1);
}

// Style 48 still has user B after the cut, so the style area is untouched, the changed byte stays
// 0 and the factory file is never read.
TEST_F(ClipboardTest, CuttingOneOfTwoUsersOfAStyleKeepsTheStyleArea)
{
    Bytes img = arrWindow(3);
    setStyles(img, {{"S0", styleData("S0", 30, 'a')}});
    setArr(img, 0, "A", 48);
    setArr(img, 1, "B", 48);
    std::string area = bytesAt(img, ai::kStyFile, 96 + 30);
    ClipWindow w = window(img, {0});
    ASSERT_EQ(cut(w), 0);
    EXPECT_EQ(bytesAt(w.image, ai::kStyFile, 96 + 30), area);
    EXPECT_EQ(byteAt(w.image, ai::kStylesChanged), 0);
    EXPECT_EQ(factoryReads, 0);
}

// Removing every record that uses a user style blanks all four names, sets style state 1 and
// clears commLS. Factory still remains, so content stays 2 and commLoad stays true. Both freed
// slots hold blank bodies.
TEST_F(ClipboardTest, CuttingEveryUserStyleArrangementMarksTheStyleFileForDeletion)
{
    Bytes img = arrWindow(3);
    setStyles(img, {{"S0", styleData("S0", 30, 'a')}, {"S1", styleData("S1", 30, 'b')}});
    setArr(img, 0, "A", 48);
    setArr(img, 5, "B", 49);
    setArr(img, 6, "Factory", 2);
    ClipWindow w = window(img, {0, 5});
    ASSERT_EQ(cut(w), 0);
    EXPECT_EQ(bytesAt(w.image, ai::kStyleNames, 40), std::string(40, ' '));
    EXPECT_EQ(byteAt(w.image, ai::kStyleState), 1);
    EXPECT_FALSE(w.commLS);
    EXPECT_TRUE(w.commLoad);
    EXPECT_EQ(byteAt(w.image, ai::kContent), 2);
    // Both slots hold the blank style, back to back.
    EXPECT_EQ(bytesAt(w.image, ai::kStyleData, 48), blankStyle() + blankStyle());

    // Reuses the image after the first cut; removing the last record, Factory, sets content to 0
    // and clears commLoad.
    ClipWindow last = window(w.image, {6});
    ASSERT_EQ(cut(last), 0);
    EXPECT_FALSE(last.commLoad);
    EXPECT_EQ(byteAt(last.image, ai::kContent), 0);
}

// A record with style 49 but no loaded style file frees nothing: the style area stays spaces,
// state stays 0 and the factory file is never read.
TEST_F(ClipboardTest, CutInAFileWithoutStylesKeepsStyleStateZero)
{
    Bytes img = arrWindow(3);
    setArr(img, 0, "A", 2);
    setArr(img, 1, "NoStyFile", 49); // user style number, but no style file loaded
    ClipWindow w = window(img, {0, 1});
    ASSERT_EQ(cut(w), 0);
    EXPECT_EQ(byteAt(w.image, ai::kStyleState), 0);
    EXPECT_EQ(factoryReads, 0);
    EXPECT_EQ(bytesAt(w.image, ai::kStyFile, 200), std::string(200, ' '));
}

// With the factory file unreadable, the cut returns 1 after a prompt titled notice 105 plus the
// path, with message 15. Rows, combo, the image before the selection table and the PCG area are
// unchanged. The selection table is not compared, because the copy has already been made and
// written it.
TEST_F(ClipboardTest, UnreadableFactoryStyleFileStopsTheCutAndKeepsTheWindow)
{
    factoryStyle.clear();
    Bytes img = arrWindow(3);
    setStyles(img, {{"S0", styleData("S0", 30, 'a')}});
    setArr(img, 0, "Factory", 2);
    setArr(img, 1, "User", 48);
    ClipWindow w = window(img, {0, 1});
    w.combo = {tables().StyleNameTable[2], "S0"};
    ClipWindow before = w;
    EXPECT_EQ(cut(w), 1);

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, notices.text(105) + "/opt/kelvora/i5Sty");
    EXPECT_EQ(notices.MessageText, notices.text(15));
    EXPECT_EQ(w.rows, before.rows);
    EXPECT_EQ(w.combo, before.combo);
    EXPECT_EQ(bytesAt(w.image, 0, ai::kSelectionTable), bytesAt(before.image, 0, ai::kSelectionTable));
    EXPECT_EQ(bytesAt(w.image, ai::kPcgFile, 70000), bytesAt(before.image, ai::kPcgFile, 70000));
    EXPECT_EQ(byteAt(clip.ClipImage, ai::kSelectionTable + 15), 1); // the copy stays
}

// A factory style's name leaves the combo only with its last user, here row 0 alone. The name of
// style 8, still used by row 5, stays last in both cases.
TEST_F(ClipboardTest, CutRemovesAFactoryStyleNameOnlyWithItsLastUser)
{
    const std::string name = tables().StyleNameTable[7];
    for (bool shared : {false, true}) {
        Bytes img = arrWindow(3);
        setArr(img, 0, "A", 7);
        if (shared)
            setArr(img, 4, "B", 7);
        setArr(img, 5, "C", 8);
        ClipWindow w = window(img, {0});
        w.combo = {name, tables().StyleNameTable[8]};
        ASSERT_EQ(cut(w), 0);
        bool kept = std::find(w.combo.begin(), w.combo.end(), name) != w.combo.end();
        EXPECT_EQ(kept, shared);
        EXPECT_EQ(w.combo.back(), tables().StyleNameTable[8]);
    }
}

// The cut frees slot 0 while S1 stays in slot 1. The pasted style then lands in slot 0 and the
// record keeps style 48. Its 33 bytes put the next offset at 65, rounded to 80.
TEST_F(ClipboardTest, CutThenPasteBringsAStyleIntoTheFreedSlot)
{
    Bytes img = arrWindow(3);
    setStyles(img, {{"S0", styleData("S0", 30, 'a')}, {"S1", styleData("S1", 50, 'b')}});
    setArr(img, 0, "UsesS0", 48);
    setArr(img, 1, "UsesS1", 49);
    ClipWindow w = window(img, {0});
    ASSERT_EQ(cut(w), 0);

    Bytes src = arrWindow(3);
    std::string fresh = styleData("Fresh", 33, 'z');
    setStyles(src, {{"Fresh", fresh}});
    setArr(src, 0, "New", 48);
    copy(src, {0});
    w.selected.assign(64, false);
    w.selected[0] = true;
    ASSERT_EQ(paste(w), 0);
    EXPECT_EQ(styleSlotData(w.image, 0), fresh);
    EXPECT_EQ(styleSlotData(w.image, 1), styleData("S1", 50, 'b'));
    EXPECT_EQ(u16le(w.image, ai::kStyleTable + 6), 80); // 32 + 33 rounded up to 16
    EXPECT_EQ(byteAt(w.image, ai::recordOffset(0) + arrrecord::kStyle), 48);
}

namespace {

// Program bank window: 20 zero bytes, a 24-byte title, 64 ten-byte names "Prog0" to "Prog63", then
// 960 zeros, with the kind in byte 0.
Bytes bankWindow(int kind)
{
    Bytes w = std::string(20, '\0') + padded("Program", 24);
    for (int p = 0; p < 64; ++p)
        w += padded("Prog" + std::to_string(p), 10);
    w += std::string(960, '\0');
    setByte(w, 0, uint8_t(kind));
    return w;
}

// User program file window with the "KORG" tag, blank names and zeroed records, so every row
// starts empty.
Bytes userPcgWindow()
{
    Bytes file = "KORG" + std::string(84, '\0') + std::string(640, ' ') + std::string(2703, '\0')
        + std::string(10496, '\0') + std::string(328, '\0');
    Bytes w = std::string(20, '\0') + std::string(250, ' ') + file + std::string(960, '\0');
    setByte(w, 0, KindPcgUser);
    return w;
}

std::vector<std::string> programRows(const Bytes& w)
{
    std::vector<std::string> rows;
    for (int p = 0; p < 64; ++p) {
        // In user files, first record byte 1 marks a reference, shown as '+'. Bank windows read
        // the plain name list and show no marker. Rows are not trimmed here, so they keep their
        // padding.
        std::size_t off = byteAt(w, 0) == KindPcgUser ? pi::userNameOffset(p) : pi::bankNameOffset(p);
        bool ref = byteAt(w, 0) == KindPcgUser && byteAt(w, pi::userRecordOffset(p)) == 1;
        rows.push_back(slotNumber(p) + (ref ? " +" : "  ") + bytesAt(w, off, 10));
    }
    return rows;
}

ClipWindow programWindow(Bytes image, std::initializer_list<int> selected)
{
    ClipWindow w;
    w.image = std::move(image);
    w.rows = programRows(w.image);
    w.selected.assign(64, false);
    for (int i : selected)
        w.selected[std::size_t(i)] = true;
    return w;
}

} // namespace

// Each bank kind turns the copied program into a 164-byte reference record: byte 0 is 1, followed
// by the bank and program numbers, and the rest is zero. In the cases, kind 6 and KindPcgE map row
// 5 to program 69, while kinds 7, 8 and E give banks 1, 3 and 3. A reference sets the file tag to
// "KPCC" and marks the file modified.
TEST_F(ClipboardTest, FactoryProgramsBecomeReferenceRecords)
{
    struct Case {
        int kind, j, bank, program;
    };
    const Case cases[] = {{KindPcgA, 5, 0, 5}, {6, 5, 0, 69}, {7, 5, 1, 5}, {8, 5, 3, 5}, {KindPcgE, 5, 3, 69}};
    for (const Case& c : cases) {
        ClipWindow src = programWindow(bankWindow(c.kind), {c.j});
        ClipCopy(clip, src);
        ClipWindow w = programWindow(userPcgWindow(), {0});
        ASSERT_EQ(paste(w), 0);
        std::string expected(164, '\0');
        expected[0] = 1;
        expected[1] = char(c.bank);
        expected[2] = char(c.program);
        EXPECT_EQ(bytesAt(w.image, pi::userRecordOffset(0), 164), expected) << c.kind;
        EXPECT_EQ(w.rows[0], "11 +Prog5     ");
        EXPECT_EQ(bytesAt(w.image, pi::userNameOffset(0), 10), "Prog5     ");
        EXPECT_EQ(bytesAt(w.image, pi::kPcgFile, 4), "KPCC");
        EXPECT_EQ(byteAt(w.image, pi::kModified), 1);
        EXPECT_TRUE(w.commLoad);
    }
}

// A user record is copied whole and shows no marker, so the tag stays "KORG". A pasted reference
// switches the tag to "KPCC". Cutting that reference again restores "KORG", zeroes its record,
// blanks its name and leaves the clipboard holding a user PCG cut.
TEST_F(ClipboardTest, UserProgramsAreCopiedAndCutResetsTheMagic)
{
    Bytes srcImg = userPcgWindow();
    putBytes(srcImg, pi::userNameOffset(3), "MyProg    ");
    std::string rec = "MyProg    " + std::string(154, '\x55');
    putBytes(srcImg, pi::userRecordOffset(3), rec);
    ClipWindow src = programWindow(srcImg, {3});
    ClipCopy(clip, src);
    ClipWindow w = programWindow(userPcgWindow(), {7});
    ASSERT_EQ(paste(w), 0);
    EXPECT_EQ(bytesAt(w.image, pi::userRecordOffset(7), 164), rec);
    EXPECT_EQ(w.rows[7], "18  MyProg    ");
    EXPECT_EQ(bytesAt(w.image, pi::kPcgFile, 4), "KORG");

    // A reference pasted beside it, then cut again: the magic returns to "KORG".
    ClipWindow bank = programWindow(bankWindow(KindPcgE), {0});
    ClipCopy(clip, bank);
    w.selected.assign(64, false);
    w.selected[8] = true;
    ASSERT_EQ(paste(w), 0);
    EXPECT_EQ(bytesAt(w.image, pi::kPcgFile, 4), "KPCC");
    ClipWindow cutFrom = w;
    cutFrom.selected.assign(64, false);
    cutFrom.selected[8] = true;
    ASSERT_EQ(cut(cutFrom), 0);
    EXPECT_EQ(bytesAt(cutFrom.image, pi::kPcgFile, 4), "KORG");
    EXPECT_EQ(bytesAt(cutFrom.image, pi::userRecordOffset(8), 164), std::string(164, '\0'));
    EXPECT_EQ(bytesAt(cutFrom.image, pi::userNameOffset(8), 10), std::string(10, ' '));
    EXPECT_EQ(cutFrom.rows[8], "21");
    EXPECT_EQ(clip.ClipKind, KindPcgUser);
}

// Row 11 already has a name, so the three copied programs stop after row 10, and row 11's record
// stays zero with no marker.
TEST_F(ClipboardTest, ProgramsArePastedOnlyIntoEmptyRows)
{
    ClipWindow bank = programWindow(bankWindow(KindPcgA), {0, 1, 2});
    ClipCopy(clip, bank);
    Bytes dest = userPcgWindow();
    putBytes(dest, pi::userNameOffset(11), "Taken     ");
    ClipWindow w = programWindow(dest, {10});
    ASSERT_EQ(paste(w), 0);
    EXPECT_EQ(w.rows[10], "23 +Prog0     ");
    EXPECT_EQ(w.rows[11], "24  Taken     ");
    EXPECT_EQ(byteAt(w.image, pi::userRecordOffset(11)), 0);
}
