// The search window: Ctrl+F, typing filters, Enter and double click open the arrangement
// selected and not sent, an open window is brought to the front, copying the results; while
// the index is read the status bar shows the progress and the results grow file by file; a
// save is found without touching the window.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <condition_variable>
#include <mutex>

#include "database/ui/DBWindowFixture.h"
#include "library/ui/frmSearchArr.h"
#include "support/MenuClicks.h"

namespace kelvora::test {
namespace {

class Search : public DBWindows {
protected:
    void SetUp() override
    {
        DBWindows::SetUp();
        writeSong("Aa", "A");
        song = writeSong("Bb", "B");
        writeSong("Gone", "G");
        ASSERT_EQ(enter("Aa"), 3);
        ASSERT_EQ(enter("Bb"), 4);
        ASSERT_EQ(enter("Gone"), 5);
        std::filesystem::remove(songs + "/Gone.arr");
        driver->sent.clear();
    }

    // Ctrl+F on the main window; the index is read before the test goes on.
    frmSearchArr* openSearch()
    {
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QTest::keyClick(main.get(), Qt::Key_F, Qt::ControlModifier);
        settle();
        return qobject_cast<frmSearchArr*>(main->windows().byKind(KindSearchArr));
    }
    static std::vector<std::string> column(const QTableView* table, int c)
    {
        std::vector<std::string> out;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            out.push_back(table->model()->index(r, c).data().toString().toStdString());
        return out;
    }
    static QPoint rowPoint(const QTableView* table, int row)
    {
        return table->visualRect(table->model()->index(row, 0)).center();
    }
    void type(frmSearchArr* w, const QString& text)
    {
        w->TextQuery->clear();
        QTest::keyClicks(w->TextQuery, text);
    }

    std::string song;
};

// The disk, except that reading the file whose path ends with `held` waits until the test
// lets it go.
class HeldFile : public LibraryFiles {
public:
    explicit HeldFile(std::string held) : held_(std::move(held)) {}
    std::string resolve(const std::string& path) override { return disk_.resolve(path); }
    LibraryStamp stamp(const std::string& path) override { return disk_.stamp(path); }
    fileio::ReadOutcome read(const std::string& path, std::size_t limit) override
    {
        if (path.size() >= held_.size() && path.compare(path.size() - held_.size(), held_.size(), held_) == 0) {
            std::unique_lock lock(m_);
            waiting_ = true;
            cv_.wait(lock, [this] { return released_; });
        }
        return disk_.read(path, limit);
    }
    bool waiting()
    {
        const std::lock_guard lock(m_);
        return waiting_;
    }
    void release()
    {
        const std::lock_guard lock(m_);
        released_ = true;
        cv_.notify_all();
    }

private:
    std::string held_;
    DiskLibraryFiles disk_;
    std::mutex m_;
    std::condition_variable cv_;
    bool waiting_ = false;
    bool released_ = false;
};

class SearchWhileReading : public Search {
protected:
    void SetUp() override
    {
        Search::SetUp();
        frmSearchArr::libraryFiles = &held;
    }
    void TearDown() override
    {
        held.release();
        frmSearchArr::libraryFiles = nullptr;
        Search::TearDown();
    }
    HeldFile held{"/Bb.arr"};
};

TEST_F(SearchWhileReading, StatusBarShowsTheProgressAndResultsGrowAsFilesAreRead)
{
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_F, Qt::ControlModifier);
    auto* w = qobject_cast<frmSearchArr*>(main->windows().byKind(KindSearchArr));
    ASSERT_NE(w, nullptr);
    auto* status = main->findChild<QWidget*>("Picture1")->findChild<QLabel*>("Label1");
    ASSERT_NE(status, nullptr);

    // Banks A and B and Aa are read, Bb is being read (Gone is still to come).
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.waiting(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() == "Indexing arrangements 3/5"; }, 5000))
        << status->text().toStdString();
    EXPECT_EQ(w->LabelCount->text().toStdString(), "Results: 192    Files skipped: 0");
    type(w, "a1 file:aa");
    EXPECT_EQ(column(w->TableResults, 0).size(), 11u);
    EXPECT_EQ(status->text().toStdString(), "Indexing arrangements 3/5");

    // Once every file is read: all of them, and the status bar is free again.
    held.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->text().isEmpty(); }, 10000)) << status->text().toStdString();
    type(w, "");
    EXPECT_EQ(w->LabelCount->text().toStdString(), "Results: 256    Files skipped: 1");
}

TEST_F(Search, ASavedArrangementIsFoundWithoutTouchingTheWindow)
{
    dir.write("songs/Cc.arr", MakeArrFile("C", 2));
    ASSERT_EQ(enter("Cc"), 6);
    frmSearchArr* w = openSearch();
    ASSERT_NE(w, nullptr);
    type(w, "b11");
    ASSERT_EQ(column(w->TableResults, 3), (std::vector<std::string>{"i5ArrB", "Bb.arr"}));

    // B11 of Bb copied from the results, pasted into an empty place of Cc, which is saved.
    QTest::mouseClick(w->TableResults->viewport(), Qt::LeftButton, {}, rowPoint(w->TableResults, 1));
    QTest::keyClick(w->TableResults, Qt::Key_C, Qt::ControlModifier);
    auto* cc = qobject_cast<ArrWindowBase*>(main->windows().openArrFile(songs + "/Cc", -1));
    ASSERT_NE(cc, nullptr);
    settle();
    QTest::mouseClick(cc->List1->viewport(), Qt::LeftButton, {}, cc->List1->visualItemRect(cc->List1->item(5)).center());
    QTest::keyClick(cc->List1, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(cc->List1->item(5)->text().toStdString(), "16  B11       ");
    ClickMenuPath(*main, {"mnuFile", "mnuSalva"});
    settle();
    ASSERT_EQ(dir.read("songs/Cc.arr").substr(32 + 10 * 5, 10), "B11       ");

    // The search, still behind, finds it in both files.
    EXPECT_EQ(active(), cc);
    EXPECT_TRUE(QTest::qWaitFor([&] { return column(w->TableResults, 3).size() == 3; }, 5000));
    EXPECT_EQ(column(w->TableResults, 3), (std::vector<std::string>{"i5ArrB", "Bb.arr", "Cc.arr"}));
    EXPECT_EQ(column(w->TableResults, 5).back(), "16");
}

TEST_F(Search, TypingFiltersTheLibraryAndEnterOpensTheRowSelectedNotSent)
{
    frmSearchArr* w = openSearch();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "Search Arrangements");
    EXPECT_EQ(w->LabelCount->text().toStdString(), "Results: 256    Files skipped: 1");

    type(w, "b6 file:bb");
    EXPECT_EQ(column(w->TableResults, 0), (std::vector<std::string>{"B6", "B60", "B61", "B62", "B63"}));
    EXPECT_EQ(column(w->TableResults, 3), std::vector<std::string>(5, "Bb.arr"));
    EXPECT_EQ(column(w->TableResults, 4), std::vector<std::string>(5, "4"));
    EXPECT_EQ(column(w->TableResults, 5), (std::vector<std::string>{"17", "85", "86", "87", "88"}));
    EXPECT_EQ(w->LabelCount->text().toStdString(), "Results: 5    Files skipped: 1");

    // Click the row of B62, Enter: the file's window opens with it selected; nothing is sent.
    QTest::mouseClick(w->TableResults->viewport(), Qt::LeftButton, {}, rowPoint(w->TableResults, 3));
    QTest::keyClick(w->TableResults, Qt::Key_Return);
    settle();
    auto* bb = qobject_cast<ArrWindowBase*>(main->windows().byPath(songs + "/Bb"));
    ASSERT_NE(bb, nullptr);
    EXPECT_EQ(bb->selectedIndex(), 62);
    EXPECT_EQ(active(), bb);
    EXPECT_TRUE(driver->sent.empty());
    EXPECT_EQ(app->db.DBArrCurrentID, 4);

    // Back in the search, Enter in the box opens the first result: the open window is brought
    // to the front with the row selected, not opened twice.
    main->mdiArea()->setActiveSubWindow(w->subWindow());
    type(w, "B3 file:BB");
    QTest::keyClick(w->TextQuery, Qt::Key_Return);
    settle();
    EXPECT_EQ(active(), bb);
    EXPECT_EQ(bb->selectedIndex(), 3);
    EXPECT_EQ(app->registry.ArrWindowCount, 1);
    EXPECT_TRUE(driver->sent.empty());
}

TEST_F(Search, DoubleClickOpensAFactoryBankAndColumnsSort)
{
    frmSearchArr* w = openSearch();
    ASSERT_NE(w, nullptr);
    type(w, "file:i5arrb fb1");
    EXPECT_EQ(column(w->TableResults, 0).size(), 11u);

    // Sorting by name, then descending: a click on the header each time.
    QHeaderView* header = w->TableResults->horizontalHeader();
    const QPoint nameHeader(header->sectionViewportPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    EXPECT_EQ(column(w->TableResults, 0).front(), "FB1");
    EXPECT_EQ(column(w->TableResults, 0).back(), "FB19");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
    EXPECT_EQ(column(w->TableResults, 0).front(), "FB19");

    // A double click as a person makes it: a click, then the second press.
    QTest::mouseClick(w->TableResults->viewport(), Qt::LeftButton, {}, rowPoint(w->TableResults, 0));
    QTest::mouseDClick(w->TableResults->viewport(), Qt::LeftButton, {}, rowPoint(w->TableResults, 0));
    settle();
    auto* bank = qobject_cast<ArrWindowBase*>(main->windows().byKind(KindArrB));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->selectedIndex(), 19);
    EXPECT_TRUE(driver->sent.empty());
}

TEST_F(Search, CopyTakesTheSelectedResultsOfOneFile)
{
    frmSearchArr* w = openSearch();
    ASSERT_NE(w, nullptr);
    type(w, "b1 file:bb");
    ASSERT_EQ(column(w->TableResults, 0).at(2), "B11");
    EXPECT_FALSE(main->isEnabled("mnuCopia"));
    QTest::mouseClick(w->TableResults->viewport(), Qt::LeftButton, {}, rowPoint(w->TableResults, 0));
    QTest::mouseClick(w->TableResults->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(w->TableResults, 2));
    EXPECT_TRUE(main->isEnabled("mnuCopia"));
    EXPECT_FALSE(main->isEnabled("mnuTaglia"));
    QTest::keyClick(w->TableResults, Qt::Key_C, Qt::ControlModifier);

    // The file's window image with its selection table: places 1 (B1) and 11 (B11).
    const Clipboard& clip = app->clipboard;
    EXPECT_EQ(clip.ClipKind, 3);
    ASSERT_GE(clip.ClipImage.size(), 9326u + 960u);
    EXPECT_EQ(clip.ClipImage.substr(270, 9056), song);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(clip.ClipImage[9326 + 15 * std::size_t(i)], (i == 1 || i == 11) ? 1 : 0) << i;
    EXPECT_EQ(clip.ClipImage.substr(9326 + 15 * 11 + 1, 14), "24  B11       ");
    // The search window keeps its own kind.
    EXPECT_EQ(main->windows().byKind(KindSearchArr), w);

    // Pasted into empty places of a user file, as from a bank window.
    dir.write("songs/Cc.arr", MakeArrFile("C", 2));
    auto* cc = qobject_cast<ArrWindowBase*>(main->windows().openArrFile(songs + "/Cc", -1));
    ASSERT_NE(cc, nullptr);
    settle();
    QTest::mouseClick(cc->List1->viewport(), Qt::LeftButton, {}, cc->List1->visualItemRect(cc->List1->item(5)).center());
    settle();
    QTest::keyClick(cc->List1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cc->List1->item(5)->text().toStdString(), "16  B1        ");
    EXPECT_EQ(cc->List1->item(6)->text().toStdString(), "17  B11       ");
    EXPECT_EQ(cc->image.substr(942 + 131 * 6, 131), Record(song, 11));
    EXPECT_TRUE(driver->sent.empty());
}

} // namespace
} // namespace kelvora::test
