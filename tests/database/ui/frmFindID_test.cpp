// The find window: the ID checks, the factory banks, database files, missing and spoilt
// databases, and the restore at start.
#include <QAction>
#include <QLineEdit>

#include "database/ui/DBWindowFixture.h"

namespace kelvora::test {
namespace {

class FindID : public DBWindows {
protected:
    std::vector<std::string> shownSince(std::size_t from) const
    {
        std::vector<std::string> out;
        for (std::size_t i = from; i < prompts.shown.size(); ++i)
            out.push_back(prompts.shown[i].text);
        return out;
    }
};

TEST_F(FindID, MalformedIDsAreRejectedWithTheirNotice)
{
    writeSong("Bb", "B");
    enter("Bb");
    // The bad forms are empty, only two digits, a blank inside, a place digit of 0 or 9 (110, 119,
    // 101, 191), or a non-digit before the place.
    for (const char* id : {"", "12", "1 11", "110", "119", "101", "191", "3a11", "1.11"}) {
        SCOPED_TRACE(id);
        const std::size_t before = prompts.shown.size();
        driver->sent.clear();
        find(id);
        // Each attempt gives exactly one ID error notice, sends no MIDI, opens no window and
        // leaves the search flag cleared.
        ASSERT_EQ(prompts.shown.size(), before + 1);
        EXPECT_EQ(prompts.shown.back().text, "ID error");
        EXPECT_EQ(prompts.shown.back().title, "Find Arrangement (ID)");
        EXPECT_TRUE(driver->sent.empty());
        EXPECT_EQ(app->registry.ArrWindowCount, 0);
        EXPECT_FALSE(app->db.FindInProgress);
    }
}

TEST_F(FindID, IDsSplitIntoFileAndPlace)
{
    struct Case {
        const char* id;
        int file, index;
    };
    // The last two digits pick the place, each 1 to 8, as (first − 1) × 8 + (second − 1), so 88
    // gives 63 and 12 gives 1. The digits before them are the file, with leading zeros allowed,
    // and 999999 parses as DBArrMaxID + 1 rather than failing.
    for (const Case& c : {Case{"111", 1, 0}, Case{"1788", 17, 63}, Case{"288", 2, 63}, Case{"00312", 3, 1},
                          Case{"011", 0, 0}, Case{"99999911", DBArrMaxID + 1, 0}}) {
        int file = -1, index = -1;
        ASSERT_TRUE(ParseArrangementID(c.id, file, index)) << c.id;
        EXPECT_EQ(file, c.file) << c.id;
        EXPECT_EQ(index, c.index) << c.id;
    }
}

TEST_F(FindID, BankIDsSelectInTheBankWindow)
{
    // 288 opens bank B with its last arrangement selected; the entry is cleaned of blanks.
    find("  288 ");
    // Blanks around the ID are trimmed and the cleaned text is put back in the box.
    EXPECT_EQ(findWindow()->Text1->text().toStdString(), "288");
    auto* bank = qobject_cast<ArrWindowBase*>(main->windows().byKind(KindArrB));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->selectedIndex(), 63);
    EXPECT_EQ(app->db.DBArrCurrentID, 2);
    EXPECT_FALSE(app->db.FindInProgress);

    // With the window open, the arrangement found is selected and sent.
    driver->sent.clear();
    find("213");
    EXPECT_EQ(bank->selectedIndex(), 2);
    // With bank B already open, the dump of its record 2 goes out, followed by kArrPlay, and no
    // second window appears.
    EXPECT_EQ(sent(), (std::vector<std::string>{DumpMessage(0x64, Record(bankB, 2)), kArrPlay}));
    EXPECT_EQ(app->registry.ArrWindowCount, 1);
    // The window stays for further IDs.
    EXPECT_NE(findWindow(), nullptr);
    // The menu item stays disabled while the find window is open.
    EXPECT_FALSE(main->isEnabled("mnuWFindID"));
}

TEST_F(FindID, DatabaseIDOpensTheFileWithTheArrangementSelectedAndSent)
{
    writeSong("Aa", "A");
    const std::string song = writeSong("Bb", "B");
    ASSERT_EQ(enter("Aa"), 3);
    ASSERT_EQ(enter("Bb"), 4);
    app->settings.DBArrAutoUpdate = true;
    // Kept to show that opening a file by its ID, even with DBArrAutoUpdate on, does not enter it
    // again.
    const std::string db = dbBytes();

    driver->sent.clear();
    find("4 88");
    EXPECT_EQ(prompts.shown.back().text, "ID error"); // blank inside
    find("488");
    auto* w = qobject_cast<frmArrU*>(main->windows().byPath(songs + "/Bb"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->selectedIndex(), 63);
    EXPECT_EQ(sent(), (std::vector<std::string>{DumpMessage(0x64, Record(song, 63)), kArrPlay}));
    EXPECT_EQ(app->db.DBArrCurrentID, 4);
    EXPECT_EQ(dbBytes(), db); // not entered again

    // Searching again in the same file: the window is closed and opened again on the new place.
    driver->sent.clear();
    // A second ID in a file already open closes and reopens its window, so the count stays at one
    // and the new place is selected and sent.
    find("412");
    settle();
    auto* again = qobject_cast<frmArrU*>(main->windows().byPath(songs + "/Bb"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->selectedIndex(), 1);
    EXPECT_EQ(app->registry.ArrWindowCount, 1);
    EXPECT_EQ(sent(), (std::vector<std::string>{DumpMessage(0x64, Record(song, 1)), kArrPlay}));
}

TEST_F(FindID, EnterInTheBoxRunsTheSearch)
{
    main->windows().show(KindFindID);
    frmFindID* f = findWindow();
    ASSERT_NE(f, nullptr);
    f->Text1->setText("111");
    QTest::keyClick(f->Text1, Qt::Key_Return);
    // The status is set before the deferred open runs and is cleared once it has run.
    EXPECT_EQ(app->notices.LastStatus, "Opening ID =111");
    settle();
    auto* bank = qobject_cast<ArrWindowBase*>(main->windows().byKind(KindArrA));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->selectedIndex(), 0);
    EXPECT_EQ(app->notices.LastStatus, "");
}

TEST_F(FindID, IDOfNoEntryNamesTheIDTyped)
{
    writeSong("Bb", "B");
    enter("Bb");
    // A file number with no entry, including 0 and one past the range, gives a notice that names
    // the ID exactly as typed, leading zeros kept.
    for (const char* id : {"711", "0011", "99999911"}) {
        find(id);
        EXPECT_EQ(prompts.shown.back().text, "File ID = " + std::string(id) + " not found") << id;
        EXPECT_EQ(prompts.shown.back().title, "Find Arrangement (ID)");
    }
    EXPECT_EQ(app->registry.ArrWindowCount, 0);
}

TEST_F(FindID, MissingEmptyOrSpoiltDatabaseGivesItsNoticeAndIsLeftAsItWas)
{
    writeSong("Bb", "B");
    enter("Bb");
    const std::string good = dbBytes();
    std::string magic = good;
    // Changing byte 3 alone keeps the length right, yet the file must still fail to read.
    magic[3] = 'x';
    struct Case {
        const char* what;
        std::optional<std::string> bytes;
        const char* notice;
    };
    for (const Case& c : {Case{"missing", std::nullopt, "File i5DBArr not found"},
                          Case{"empty", std::string(), "File i5DBArr not found"},
                          Case{"short", good.substr(0, good.size() - 1), "File i5DBArr data error"},
                          Case{"long", good + "x", "File i5DBArr data error"},
                          Case{"magic", magic, "File i5DBArr data error"}}) {
        SCOPED_TRACE(c.what);
        // Each case starts with no file, so the missing case is truly missing and earlier writes
        // do not carry over.
        std::filesystem::remove(dir.file("i5DBArr"));
        if (c.bytes)
            dir.write("i5DBArr", *c.bytes);
        find("311");
        EXPECT_EQ(prompts.shown.back().text, c.notice);
        EXPECT_EQ(prompts.shown.back().title, "Find Arrangement (ID)");
        // A failed read leaves the file as it was: it is not created, deleted or rewritten.
        EXPECT_EQ(dir.exists("i5DBArr"), c.bytes.has_value());
        if (c.bytes) {
            EXPECT_EQ(dbBytes(), *c.bytes);
        }
        EXPECT_EQ(app->registry.ArrWindowCount, 0);
    }
}

TEST_F(FindID, OpenAtExitReopensAtStart)
{
    enter("Song"); // the find is offered with a database
    main->windows().show(KindFindID);
    ASSERT_NE(findWindow(), nullptr);
    EXPECT_FALSE(main->isEnabled("mnuWFindID"));
    // A find window open at exit comes back at the next start, with an empty box.
    restart(std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"Out A"}, std::vector<std::string>{}));
    settle();
    frmFindID* f = findWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle().toStdString(), "Find Arrangement (ID)");
    EXPECT_TRUE(f->Text1->text().isEmpty());

    // Closed by the user: not reopened.
    f->closeWindow();
    // Closing it by hand re-enables the menu, and the next start shows no find window.
    settle();
    EXPECT_TRUE(main->isEnabled("mnuWFindID"));
    restart(std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"Out A"}, std::vector<std::string>{}));
    settle();
    EXPECT_EQ(findWindow(), nullptr);
}

} // namespace
} // namespace kelvora::test
