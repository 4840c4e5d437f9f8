// A Kelvora run with the factory stand-ins i5ArrA and i5Sty beside the program, source
// arrangement files with companion style files, and helpers to select rows and run the
// Edit menu's commands on a window.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "arrangements/ui/ArrWindowFixture.h"
#include "formats/Factory.h"
#include "formats/StyFile.h"
#include "newfile/ui/frmArrNew.h"

namespace kelvora::test {

// A style file of four styles "<prefix>A".."<prefix>D" with the given data lengths.
inline std::string FourStyles(const std::string& prefix, std::array<uint16_t, 4> lengths, uint32_t seed)
{
    return factory::MakeStyleFile({prefix + "A", prefix + "B", prefix + "C", prefix + "D"}, lengths, seed);
}

// The data of style slot e of a style file (the data lie back to back from offset 96).
inline std::string StyleData(const std::string& sty, int e)
{
    std::size_t start = 96;
    for (int q = 0; q < e; ++q)
        start += u16le(sty, 72 + 6 * std::size_t(q) + 4);
    return sty.substr(start, u16le(sty, 72 + 6 * std::size_t(e) + 4));
}

class NewArrWindows : public ArrWindows {
protected:
    void SetUp() override
    {
        ArrWindows::SetUp();
        arrA = factory::MakeArrangementFile(app->names, 0);
        styFactory = factory::MakeStyleFile({"FACT1", "FACT2", "FACT3", "FACT4"}, factory::kFactoryStyleLengths);
        dir.write("i5ArrA", arrA);
        dir.write("i5Sty", styFactory);
    }

    frmArrNew* newWindow()
    {
        main->action(MenuItem::mnuNewArr)->trigger();
        settle();
        return qobject_cast<frmArrNew*>(main->activeChild());
    }

    void activate(ChildWindow* w)
    {
        main->mdiArea()->setActiveSubWindow(w->subWindow());
        QCoreApplication::processEvents();
    }

    // Picks exactly the rows given as a person does: a click on the first (it becomes the
    // current row), a Ctrl+click on each of the others.
    void select(QListWidget* list, std::initializer_list<int> rows)
    {
        bool first = true;
        for (int r : rows) {
            QListWidgetItem* item = list->item(r);
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                              list->visualItemRect(item).center());
            settle();
            first = false;
        }
    }

    // A click on first, a Shift+click on last.
    void selectRange(QListWidget* list, int first, int last)
    {
        select(list, {first});
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, list->visualItemRect(list->item(last)).center());
        settle();
    }

    // The Edit menu's shortcut pressed on the list of the active window.
    void shortcut(QListWidget* list, Qt::Key key)
    {
        if (!main->isActiveWindow()) {
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        }
        QTest::keyClick(list, key, Qt::ControlModifier);
        settle();
    }

    void copyRows(ChildWindow* w, QListWidget* list, std::initializer_list<int> rows)
    {
        activate(w);
        select(list, rows);
        shortcut(list, Qt::Key_C);
    }

    void pasteAt(ChildWindow* w, QListWidget* list, std::initializer_list<int> rows)
    {
        activate(w);
        select(list, rows);
        shortcut(list, Qt::Key_V);
    }

    static std::string row(QListWidget* list, int r) { return list->item(r)->text().toLatin1().toStdString(); }

    std::string arrA;
    std::string styFactory;
};

} // namespace kelvora::test
