// The database editor: its rows, counter and headings, delete, add all, the working directory
// label and opening the file of a row.
#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiSubWindow>

#include "database/ui/DBWindowFixture.h"

namespace kelvora::test {
namespace {

class EditDBArr : public DBWindows {
protected:
    // Three entries: IDs in entry order, rows in name order.
    void enterThree()
    {
        for (const char* n : {"Cc", "aa", "Bb"})
            writeSong(n, n);
        ASSERT_EQ(enter("Cc"), 3);
        ASSERT_EQ(enter("aa"), 4);
        ASSERT_EQ(enter("Bb"), 5);
    }
    // A click on the row, as a person picks it.
    void select(frmEditDBArr* e, int row)
    {
        QListWidgetItem* item = e->List1->item(row);
        e->List1->scrollToItem(item);
        QTest::mouseClick(e->List1->viewport(), Qt::LeftButton, {}, e->List1->visualItemRect(item).center());
        settle();
    }
};

TEST_F(EditDBArr, LoadsDeferredThenListsFactoryRowsAndEntries)
{
    enterThree();
    main->action("mnuWEditDBArr")->trigger();
    // First pass: status text only, no window yet.
    EXPECT_EQ(app->notices.LastStatus, "Opening i5DBArr");
    EXPECT_EQ(editor(), nullptr);
    settle();
    frmEditDBArr* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(rows(e->List1), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "4\taa.arr", "5\tBb.arr", "3\tCc.arr"}));
    EXPECT_EQ(e->Label3->text().toStdString(), "5/999");
    // Heading and button in the session's language (English here).
    EXPECT_EQ(e->Label1->text().toStdString(), "File Name");
    EXPECT_EQ(e->CommApri->text().toStdString(), "&Open");
    EXPECT_EQ(e->Label2->text().toStdString(), "ID");
    EXPECT_EQ(e->Label4->text().toStdString(), songs);
    EXPECT_EQ(e->windowTitle().toStdString(), "Edit i5DBArr");
    EXPECT_EQ(e->kind(), 15);
    EXPECT_TRUE(app->db.DBEditorOpen);
    EXPECT_FALSE(main->isEnabled("mnuWEditDBArr"));
    EXPECT_FALSE(e->CommDelete->isEnabled());
    EXPECT_FALSE(e->CommApri->isEnabled());
    EXPECT_EQ(app->notices.LastStatus, "");
    EXPECT_EQ(app->registry.OpenWindowCount, 1);

    e->CommClose->click();
    settle();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(app->db.DBEditorOpen);
    EXPECT_TRUE(main->isEnabled("mnuWEditDBArr"));
    EXPECT_EQ(app->registry.OpenWindowCount, 0);
}

TEST_F(EditDBArr, ReopensWhereItWasClosed)
{
    enterThree();
    frmEditDBArr* e = openEditor();
    ASSERT_NE(e, nullptr);
    e->subWindow()->move(30, 20);
    QTest::mouseClick(e->CommClose, Qt::LeftButton);
    settle();
    EXPECT_EQ(app->settings.ToolWindows[ToolEditDBArr].Left, 30);
    EXPECT_EQ(app->settings.ToolWindows[ToolEditDBArr].Top, 20);
    e = openEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->subWindow()->pos(), QPoint(30, 20));
}

TEST_F(EditDBArr, FactoryRowsCannotBeDeleted)
{
    enterThree();
    frmEditDBArr* e = openEditor();
    ASSERT_NE(e, nullptr);
    const std::string before = dbBytes();
    for (int row : {0, 1}) {
        select(e, row);
        EXPECT_FALSE(e->CommDelete->isEnabled());
        EXPECT_FALSE(main->isEnabled("mnuTaglia"));
        EXPECT_TRUE(e->CommApri->isEnabled());
        e->CommDelete_Click();
        QTest::keyClick(e->List1, Qt::Key_Delete);
        main->cutActive();
        EXPECT_EQ(e->List1->count(), 5);
        EXPECT_EQ(dbBytes(), before);
    }
}

TEST_F(EditDBArr, DeleteSelectsTheRowMovedUpOrTheNewLastRowAndFreesTheID)
{
    enterThree();
    frmEditDBArr* e = openEditor();
    ASSERT_NE(e, nullptr);

    // A middle row through the main window's Cut: the next entry moves into its place.
    select(e, 3);
    EXPECT_TRUE(e->CommDelete->isEnabled());
    EXPECT_TRUE(main->isEnabled("mnuTaglia"));
    EXPECT_TRUE(main->isEnabled("mnuModifica"));
    main->action("mnuTaglia")->trigger();
    EXPECT_EQ(rows(e->List1), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "4\taa.arr", "3\tCc.arr"}));
    EXPECT_EQ(selected(e->List1), 3);
    EXPECT_EQ(e->Label3->text().toStdString(), "4/999");
    EXPECT_FALSE(e->CommDelete->isEnabled());
    EXPECT_TRUE(e->CommApri->isEnabled());
    EXPECT_TRUE(main->isEnabled("mnuTaglia"));

    // The last row through the Delete key: the new last row is selected.
    QTest::keyClick(e->List1, Qt::Key_Delete);
    EXPECT_EQ(rows(e->List1), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "4\taa.arr"}));
    EXPECT_EQ(selected(e->List1), 2);

    // The file on disk holds the one entry left, and the freed IDs go to the next files.
    std::string image;
    ASSERT_EQ(DBArrReadImage(app->db.DBArrPath, image), DBArrOk);
    EXPECT_EQ(DBArrListRows(image), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "4\taa.arr"}));
    EXPECT_TRUE(std::filesystem::exists(songs + "/Bb.arr")); // files themselves stay

    // Entered by another window while the editor is open: the list follows.
    writeSong("Dd", "D");
    EXPECT_EQ(enter("Dd"), 3);
    EXPECT_EQ(rows(e->List1), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "4\taa.arr", "3\tDd.arr"}));
    EXPECT_EQ(e->Label3->text().toStdString(), "4/999");
    EXPECT_EQ(enter("Bb"), 5);
}

TEST_F(EditDBArr, AddAllEntersTheFolderAndRewritesTheSameBytesWhenAllAreEntered)
{
    writeSong("Bb", "B");
    ASSERT_EQ(enter("Bb"), 3);
    dir.write("songs/AA.ARR", MakeArrFile("A"));   // upper-case extension
    dir.write("songs/notes.txt", "text");
    frmEditDBArr* e = openEditor();
    ASSERT_NE(e, nullptr);

    e->CommAddAll->click();
    EXPECT_EQ(app->notices.LastStatus, "Update i5DBArr");
    settle();
    EXPECT_EQ(rows(e->List1), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "4\tAA.arr", "3\tBb.arr"}));
    EXPECT_EQ(e->Label3->text().toStdString(), "4/999");

    const std::string before = dbBytes();
    const auto stamp = std::filesystem::last_write_time(dir.file("i5DBArr"));
    std::filesystem::last_write_time(dir.file("i5DBArr"), stamp - std::chrono::hours(1));
    e->CommAddAll->click();
    settle();
    EXPECT_EQ(dbBytes(), before);
    EXPECT_GT(std::filesystem::last_write_time(dir.file("i5DBArr")), stamp - std::chrono::hours(1)); // written
    EXPECT_EQ(rows(e->List1).size(), 4u);
}

TEST_F(EditDBArr, LongWorkingDirectoryShowsItsStartAndItsEnd)
{
    std::string deep = songs;
    for (int i = 0; i < 5; ++i)
        deep += "/folder_with_a_rather_long_name_" + std::to_string(i);
    std::filesystem::create_directories(deep);
    dir.write(deep.substr(dir.dir().size() + 1) + "/Song.arr", MakeArrFile("S"));
    ASSERT_EQ(DBArrAddFile(app->db, app->notices, deep, "Song"), DBArrCreated);
    main->updateMenus();

    frmEditDBArr* e = openEditor();
    ASSERT_NE(e, nullptr);
    const std::string shown = e->Label4->text().toStdString();
    ASSERT_LT(shown.size(), deep.size());
    EXPECT_EQ(shown.substr(0, 6), deep.substr(0, 3) + "...");
    const std::string tail = shown.substr(6);
    EXPECT_GT(tail.size(), 10u);
    EXPECT_EQ(deep.substr(deep.size() - tail.size()), tail);
    EXPECT_LE(QFontMetrics(e->Label4->font()).horizontalAdvance(e->Label4->text()), e->Label4->width());
    EXPECT_EQ(e->workingDir(), deep);

    // The rule itself: a text that fits stays whole; one more character of the end never fits.
    const QFontMetrics m(e->Label4->font());
    EXPECT_EQ(frmEditDBArr::ShortenToWidth("/tmp/x", 1000, m), "/tmp/x");
    const std::string cut = frmEditDBArr::ShortenToWidth(deep, 200, m);
    const std::string end = cut.substr(6);
    EXPECT_GT(m.horizontalAdvance(QString::fromStdString(deep.substr(deep.size() - end.size() - 1))),
              200 - m.horizontalAdvance(QString::fromStdString(deep.substr(0, 3) + "...")));
}

TEST_F(EditDBArr, DoubleClickOnBankAOpensItOrBringsItToTheFront)
{
    writeSong("Bb", "B");
    enter("Bb");
    frmEditDBArr* e = openEditor();
    ASSERT_NE(e, nullptr);
    auto doubleClick = [&](int row) {
        const QRect r = e->List1->visualItemRect(e->List1->item(row));
        QTest::mouseClick(e->List1->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(e->List1->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    };
    doubleClick(0);
    ArrWindowBase* bank = qobject_cast<ArrWindowBase*>(main->windows().byKind(KindArrA));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(active(), bank);
    EXPECT_EQ(app->db.DBArrCurrentID, 1);
    EXPECT_EQ(app->registry.ArrWindowCount, 1);

    main->mdiArea()->setActiveSubWindow(e->subWindow());
    doubleClick(0);
    EXPECT_EQ(active(), bank);
    EXPECT_EQ(app->registry.ArrWindowCount, 1);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(EditDBArr, OpenOfAFileRowOpensItsWindowOnceWithoutEnteringItAgain)
{
    writeSong("Bb", "B");
    enter("Bb");
    app->settings.DBArrAutoUpdate = true;
    frmEditDBArr* e = openEditor();
    ASSERT_NE(e, nullptr);
    const std::string before = dbBytes();
    select(e, 2);
    driver->sent.clear();
    e->CommApri->click();
    EXPECT_EQ(app->notices.LastStatus, "Opening Bb.arr");
    settle();
    auto* w = qobject_cast<frmArrU*>(active());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->documentPath(), songs + "/Bb");
    EXPECT_EQ(w->fileID(), 3);
    EXPECT_TRUE(driver->sent.empty()); // no loading chain
    EXPECT_EQ(dbBytes(), before);

    main->mdiArea()->setActiveSubWindow(e->subWindow());
    e->CommApri->click();
    settle();
    EXPECT_EQ(active(), w);
    EXPECT_EQ(app->registry.ArrWindowCount, 1);

    // A file gone from the folder: the reader's notice, no window.
    w->closeWindow();
    settle();
    std::filesystem::remove(songs + "/Bb.arr");
    main->mdiArea()->setActiveSubWindow(e->subWindow());
    e->CommApri->click();
    settle();
    EXPECT_EQ(app->registry.ArrWindowCount, 0);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "File Bb.arr not found");
}

TEST_F(EditDBArr, ADatabaseSpoiltSinceStartOpensNoEditorAndIsNotWritten)
{
    writeSong("Bb", "B");
    enter("Bb");
    std::string bad = dbBytes();
    bad[0] = 'X';
    dir.write("i5DBArr", bad);
    main->action("mnuWEditDBArr")->trigger();
    settle();
    EXPECT_EQ(editor(), nullptr);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "File i5DBArr data error");
    EXPECT_EQ(prompts.shown.back().title, "Edit i5DBArr");
    EXPECT_EQ(dbBytes(), bad);
    EXPECT_FALSE(app->db.DBEditorOpen);
}

// The database by mouse: the file window's Add i5DBArr button, the option that enters every
// file opened, Edit > Update i5DBArr after a file went, and a row clicked before Delete.
TEST_F(EditDBArr, EnteredByTheButtonByTheOptionAndCleanedByTheMenu)
{
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    for (const char* n : {"Aa", "Bb", "Cc"})
        writeSong(n, n);
    const auto entries = [&] {
        std::string image;
        EXPECT_EQ(DBArrReadImage(app->db.DBArrPath, image), DBArrOk);
        return DBArrListRows(image);
    };
    ASSERT_FALSE(main->isChecked("mnuAddi5DBArr"));
    prompts.files.push_back(FileDialogResult{songs + "/Aa.arr", false});
    clickMenu("mnuFile", "mnuOpenArrU");
    frmArrU* a = arrWindow(1);
    ASSERT_TRUE(a);
    EXPECT_FALSE(std::filesystem::exists(dir.file("i5DBArr")));
    ASSERT_TRUE(a->CommAdd->isEnabled());
    QTest::mouseClick(a->CommAdd, Qt::LeftButton);
    settle();
    EXPECT_EQ(entries(), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "3\tAa.arr"}));

    // With the option on, the button is off and every file opened is entered.
    clickMenu("mnuPreferenze", "mnuAddi5DBArr");
    EXPECT_TRUE(main->isChecked("mnuAddi5DBArr"));
    EXPECT_FALSE(a->CommAdd->isEnabled());
    for (const char* n : {"Bb", "Cc"}) {
        prompts.files.push_back(FileDialogResult{songs + "/" + n + ".arr", false});
        clickMenu("mnuFile", "mnuOpenArrU");
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "3\tAa.arr", "4\tBb.arr", "5\tCc.arr"}));

    // A file gone from the folder leaves the database on Edit > Update i5DBArr.
    std::filesystem::remove(songs + "/Bb.arr");
    clickMenu("mnuModifica", "mnuAggArr");
    EXPECT_EQ(entries(), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "3\tAa.arr", "5\tCc.arr"}));

    // In the editor, the row clicked is the one Delete takes out.
    clickMenu("mnuView", "mnuWEditDBArr");
    frmEditDBArr* e = editor();
    ASSERT_TRUE(e);
    ASSERT_EQ(rows(e->List1), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "3\tAa.arr", "5\tCc.arr"}));
    select(e, 3);
    QTest::keyClick(e->List1, Qt::Key_Delete);
    settle();
    EXPECT_EQ(entries(), (std::vector<std::string>{"1\ti5ArrA", "2\ti5ArrB", "3\tAa.arr"}));
}

} // namespace
} // namespace kelvora::test
