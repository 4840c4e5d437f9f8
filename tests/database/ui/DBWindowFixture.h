// A Kelvora run with a folder of arrangement files entered in i5DBArr and the factory banks
// beside the program.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <filesystem>

#include "arrangements/ui/ArrWindowFixture.h"
#include "formats/DBArr.h"
#include "database/ui/frmEditDBArr.h"
#include "database/ui/frmFindID.h"

namespace kelvora::test {

class DBWindows : public ArrWindows {
protected:
    void SetUp() override
    {
        ArrWindows::SetUp();
        songs = dir.file("songs");
        std::filesystem::create_directories(songs);
        dir.write("i5ArrA", bankA);
        dir.write("i5ArrB", bankB);
    }

    // songs/NAME.arr with its style file (so that its window opens without notices).
    std::string writeSong(const std::string& name, const std::string& prefix)
    {
        const std::string arr = MakeArrFile(prefix);
        dir.write("songs/" + name + ".arr", arr);
        dir.write("songs/" + name + ".sty", MakeStyFile("S" + prefix));
        return arr;
    }
    // Enters songs/NAME as the opening code does; returns its ID.
    int enter(const std::string& name)
    {
        DBArrAddFile(app->db, app->notices, songs, name);
        main->updateMenus();   // as the windows that add a file do
        return app->db.DBArrCurrentID;
    }
    std::string dbBytes() const { return dir.read("i5DBArr"); }

    frmEditDBArr* editor() const
    {
        for (frmEditDBArr* e : main->findChildren<frmEditDBArr*>())
            if (e->loaded())
                return e;
        return nullptr;
    }
    frmEditDBArr* openEditor()
    {
        main->action("mnuWEditDBArr")->trigger();
        settle();
        return editor();
    }
    static std::vector<std::string> rows(const QListWidget* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->item(i)->text().toStdString());
        return out;
    }
    static int selected(const QListWidget* list)
    {
        const QListWidgetItem* item = list->currentItem();
        return item && item->isSelected() ? list->currentRow() : -1;
    }

    frmFindID* findWindow() const
    {
        for (frmFindID* f : main->findChildren<frmFindID*>())
            if (f->loaded())
                return f;
        return nullptr;
    }
    // Types id into the find window (opened when needed) and presses OK.
    void find(const std::string& id)
    {
        if (!findWindow())
            main->windows().show(KindFindID);
        frmFindID* f = findWindow();
        ASSERT_NE(f, nullptr);
        f->Text1->setText(QString::fromLatin1(id.c_str()));
        QTest::mouseClick(f->CommOK, Qt::LeftButton);
        settle();
    }
    ArrWindowBase* active() const
    {
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        return sub ? qobject_cast<ArrWindowBase*>(sub->widget()) : nullptr;
    }

    std::string songs;
    const std::string bankA = MakeArrFile("FA");
    const std::string bankB = MakeArrFile("FB");
};

} // namespace kelvora::test
