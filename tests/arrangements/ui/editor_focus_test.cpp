// The window a person clicks stays in front of the arrangement editor, closing the editor
// gives the front back to the window of the edited arrangement, and every change that marks
// a file modified shows the mark in its caption.
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include "arrangements/ui/frmEditArr.h"
#include "arrangements/ui/ArrWindowFixture.h"

namespace kelvora::test {
namespace {

class EditorFocus : public ArrWindows {
protected:
    void SetUp() override
    {
        ArrWindows::SetUp();
        // Clicks move the focus, and with it the front window, only in the active window.
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void clickRow(ArrWindowBase* w, int row)
    {
        QListWidgetItem* item = w->List1->item(row);
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(item).center());
        settle();
    }
    // A menu command picked with the mouse; the offscreen platform leaves the closed menu the
    // active window, a desktop gives it back to the main window.
    void menuCommand(MenuRef menuName, MenuRef item)
    {
        clickMenu(menuName, item);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    QMdiSubWindow* front() const { return main->mdiArea()->activeSubWindow(); }
    frmEditArr* editor() const { return main->windows().first<frmEditArr>(); }
};

TEST_F(EditorFocus, ClickedWindowStaysInFrontAndClosingTheEditorReturnsToItsWindow)
{
    dir.write("i5ArrA", MakeArrFile("FA"));
    menuCommand("mnuView", "mnuWArrA");
    auto* bank = qobject_cast<ArrWindowBase*>(main->windows().byKind(KindArrA));
    ASSERT_NE(bank, nullptr);
    frmArrU* song = openFile("SONG.arr", MakeArrFile("S", 8));
    ASSERT_NE(song, nullptr);
    clickRow(song, 2);
    QTest::mouseClick(song->CommEdit, Qt::LeftButton);
    settle();
    frmEditArr* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(front(), e->subWindow());

    // A row of the file clicked: the editor follows it, the file stays in front.
    clickRow(song, 3);
    EXPECT_EQ(e->text(0)->text().toStdString(), "S3");
    EXPECT_EQ(front(), song->subWindow());
    clickRow(song, 4);
    EXPECT_EQ(e->text(0)->text().toStdString(), "S4");
    EXPECT_EQ(front(), song->subWindow());

    // The editor brought forward with a click on its tabs, then closed with File > Close.
    QTabBar* tabs = e->tabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    settle();
    ASSERT_EQ(front(), e->subWindow());
    menuCommand("mnuFile", "mnuChiudi");
    settle();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(front(), song->subWindow());
}

// Edit > Cut on a row of a user file marks its caption, as the editor's commit does.
TEST_F(EditorFocus, CutAndCommitMarkTheCaption)
{
    frmArrU* w = openFile("ROAD.arr", MakeArrFile("R", 8));
    ASSERT_NE(w, nullptr);
    clickRow(w, 1);
    EXPECT_FALSE(w->isWindowModified());
    menuCommand("mnuModifica", "mnuTaglia");
    EXPECT_EQ(rtrim(w->List1->item(1)->text().toStdString()), "12");
    EXPECT_EQ(w->windowTitle().toStdString(), "File Arrangement ROAD.arr (1)[*]");
    EXPECT_TRUE(w->isWindowModified());
    EXPECT_TRUE(w->subWindow()->isWindowModified());

    // Saved: the mark goes; an edit committed on closing the editor brings it back.
    menuCommand("mnuFile", "mnuSalva");
    EXPECT_FALSE(w->subWindow()->isWindowModified());
    clickRow(w, 2);
    QTest::mouseClick(w->CommEdit, Qt::LeftButton);
    settle();
    frmEditArr* e = editor();
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e->vscroll(0), Qt::Key_Up);
    prompts.answers = {AnswerYes};
    menuCommand("mnuFile", "mnuChiudi");
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(w->subWindow()->isWindowModified());
}

} // namespace
} // namespace kelvora::test
