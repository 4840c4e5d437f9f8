// A row selected without being sent (a search result opened, an ID found in a bank window
// that opens for it) shows what a click shows beside the list, and offers no Edit: the
// editor never edits a record the instrument does not hold. The search explains a filter
// it cannot read.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

#include "arrangements/ui/frmEditArr.h"
#include "database/ui/DBWindowFixture.h"
#include "library/ui/frmSearchArr.h"
#include "support/MenuClicks.h"

namespace kelvora::test {
namespace {

const std::string kParamChangeHead("\xF0\x42\x30\x3C\x41", 5);

class SelectedRow : public DBWindows {
protected:
    void SetUp() override
    {
        DBWindows::SetUp();
        song = writeSong("Bb", "B");
        ASSERT_EQ(enter("Bb"), 3);
        driver->sent.clear();
    }

    // View > Search Arrangements, picked with the mouse; the index is read before going on.
    frmSearchArr* openSearch()
    {
        clickMenu("mnuView", "mnuWSearchArr");
        settle();
        return qobject_cast<frmSearchArr*>(main->windows().byKind(KindSearchArr));
    }
    // Types query into the search and opens its first result with Enter.
    void openFirstResult(frmSearchArr* w, const QString& query)
    {
        main->mdiArea()->setActiveSubWindow(w->subWindow());
        w->TextQuery->clear();
        QTest::keyClicks(w->TextQuery, query);
        QTest::keyClick(w->TextQuery, Qt::Key_Return);
        settle();
    }
    void clickRow(ArrWindowBase* w, int row)
    {
        QListWidgetItem* item = w->List1->item(row);
        w->List1->scrollToItem(item);
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(item).center());
        settle();
    }
    // The ways a person asks for the editor on the selected row without clicking it: the
    // Edit button, Enter in the list. Returns the parameter changes sent when the editor's
    // tempo is then moved with the keyboard (none when no editor opened).
    std::vector<std::string> tryToEdit(ArrWindowBase* w)
    {
        QTest::mouseClick(w->CommEdit, Qt::LeftButton);
        settle();
        w->List1->setFocus();
        QTest::keyClick(w->List1, Qt::Key_Return);
        settle();
        return moveTempo();
    }
    // The parameter changes sent when the open editor's tempo is moved up with the keyboard.
    std::vector<std::string> moveTempo()
    {
        driver->sent.clear();
        if (auto* editor = main->windows().first<frmEditArr>())
            QTest::keyClick(editor->vscroll(0), Qt::Key_Up);
        std::vector<std::string> changes;
        for (const std::string& m : driver->sent)
            if (m.rfind(kParamChangeHead, 0) == 0)
                changes.push_back(m);
        return changes;
    }
    struct Panel {
        std::string text1, text2, style;
        bool operator==(const Panel&) const = default;
    };
    static Panel panel(ArrWindowBase* w)
    {
        auto* text2 = w->findChild<QLineEdit*>("Text2");
        return {w->Text1->text().toStdString(), text2 ? text2->text().toStdString() : "",
                w->Combo1->currentText().toStdString()};
    }
    std::string factoryStyle(int s) const { return rtrim(app->names.StyleNameTable[std::size_t(s)]); }

    std::string song;
};

TEST_F(SelectedRow, SearchResultShowsItsRowAndOffersEditOnlyOnceSent)
{
    frmSearchArr* search = openSearch();
    ASSERT_NE(search, nullptr);

    // A file opened from the search: row 62 (place 87) selected, not sent.
    openFirstResult(search, "b62 file:bb");
    auto* bb = qobject_cast<ArrWindowBase*>(main->windows().byPath(songs + "/Bb"));
    ASSERT_NE(bb, nullptr);
    ASSERT_EQ(bb->selectedIndex(), 62);
    EXPECT_TRUE(driver->sent.empty());
    const Panel selected = panel(bb);
    EXPECT_EQ(selected.text1, "3 87");
    EXPECT_EQ(selected.style, factoryStyle(5));
    EXPECT_FALSE(bb->CommEdit->isEnabled());
    EXPECT_EQ(tryToEdit(bb), std::vector<std::string>{});
    EXPECT_EQ(main->windows().first<frmEditArr>(), nullptr);

    // Clicked, it is sent and shows the same; now it can be edited and the edit goes out.
    clickRow(bb, 62);
    EXPECT_EQ(sent(), (std::vector<std::string>{DumpMessage(0x64, Record(song, 62)), kArrPlay}));
    EXPECT_EQ(panel(bb), selected);
    EXPECT_TRUE(bb->CommEdit->isEnabled());
    EXPECT_EQ(tryToEdit(bb).size(), 1u);
    auto* editor = main->windows().first<frmEditArr>();
    ASSERT_NE(editor, nullptr);
    prompts.answers = {AnswerNo};
    ASSERT_TRUE(editor->closeWindow());
    settle();

    // The open window with another row selected by the search: shown, and not editable,
    // although the instrument holds a record of the same window.
    openFirstResult(search, "b3 file:bb");
    ASSERT_EQ(bb->selectedIndex(), 3);
    EXPECT_EQ(panel(bb).text1, "3 14");
    EXPECT_FALSE(bb->CommEdit->isEnabled());
    EXPECT_EQ(tryToEdit(bb), std::vector<std::string>{});
    EXPECT_EQ(main->windows().first<frmEditArr>(), nullptr);
}

// Keys that move the selection send the row they land on, which can then be edited; the
// side panel follows each.
TEST_F(SelectedRow, KeysInTheListSendTheRowAndEditFollows)
{
    auto* bb = qobject_cast<ArrWindowBase*>(main->windows().openArrFile(songs + "/Bb", -1));
    ASSERT_NE(bb, nullptr);
    settle();
    clickRow(bb, 20);
    const struct {
        Qt::Key key;
        int row;
        const char* text1;
    } keys[] = {{Qt::Key_End, 63, "3 88"}, {Qt::Key_Home, 0, "3 11"}, {Qt::Key_PageDown, -1, nullptr},
                {Qt::Key_Down, -1, nullptr}, {Qt::Key_Up, -1, nullptr}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        driver->sent.clear();
        QTest::keyClick(bb->List1, k.key);
        settle();
        const int row = bb->selectedIndex();
        if (k.row >= 0)
            EXPECT_EQ(row, k.row);
        ASSERT_GE(row, 0);
        EXPECT_EQ(sent(), (std::vector<std::string>{DumpMessage(0x64, Record(song, row)), kArrPlay}));
        if (k.text1)
            EXPECT_EQ(bb->Text1->text().toStdString(), k.text1);
        EXPECT_TRUE(bb->CommEdit->isEnabled());
    }
}

// An open editor follows the instrument only while it holds the edited record: after the
// output is closed and opened again (another instrument, maybe) the changes stay in the
// editor, which says so once; a row sent again brings it back.
TEST_F(SelectedRow, AnOpenEditorStopsSendingOnceTheInstrumentMayHoldAnotherRecord)
{
    auto* bb = qobject_cast<ArrWindowBase*>(main->windows().openArrFile(songs + "/Bb", -1));
    ASSERT_NE(bb, nullptr);
    settle();
    clickRow(bb, 20);
    ASSERT_EQ(tryToEdit(bb).size(), 1u);
    auto* editor = main->windows().first<frmEditArr>();
    ASSERT_NE(editor, nullptr);
    const int tempo = editor->vscroll(0)->value();

    ClickMenuPath(*main, {"mnuPreferenze", "mnuMIDIOut", "mnuDevMIDIOut_0"});
    ASSERT_FALSE(app->midi.MidiOutOpen);
    ClickMenuPath(*main, {"mnuPreferenze", "mnuMIDIOut", "mnuDevMIDIOut_0"});
    ASSERT_TRUE(app->midi.MidiOutOpen);
    prompts.shown.clear();
    EXPECT_EQ(moveTempo(), std::vector<std::string>{});
    EXPECT_EQ(moveTempo(), std::vector<std::string>{});
    EXPECT_EQ(editor->vscroll(0)->value(), tempo + 2);   // still edited
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "The instrument no longer holds the arrangement being edited: from now on the "
                                     "changes stay in the editor and are not sent");
    EXPECT_TRUE(prompts.shown[0].modeless);

    prompts.answers = {AnswerNo};   // the editor's changes are not kept
    clickRow(bb, 20);
    EXPECT_EQ(sent(), (std::vector<std::string>{DumpMessage(0x64, Record(song, 20)), kArrPlay}));
    EXPECT_EQ(moveTempo().size(), 1u);
}

// An ID found in bank B, whose window opens for it: the row is selected, not sent, shown.
TEST_F(SelectedRow, IDFoundInANewBankWindowIsShownAndNotEditableUntilSent)
{
    find("215");
    auto* bank = qobject_cast<ArrWindowBase*>(main->windows().byKind(KindArrB));
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->selectedIndex(), 4);
    EXPECT_TRUE(driver->sent.empty());
    EXPECT_EQ(bank->Text1->text().toStdString(), " 215");
    EXPECT_EQ(bank->Combo1->currentText().toStdString(), factoryStyle(5));
    EXPECT_FALSE(bank->CommEdit->isEnabled());
    EXPECT_EQ(tryToEdit(bank), std::vector<std::string>{});
    EXPECT_EQ(main->windows().first<frmEditArr>(), nullptr);

    // Found again with the window open, it is sent: Edit is offered.
    find("215");
    EXPECT_EQ(sent(), (std::vector<std::string>{DumpMessage(0x64, Record(bankB, 4)), kArrPlay}));
    EXPECT_TRUE(bank->CommEdit->isEnabled());
}

// A filter the search cannot read is explained below the results, in the run's language, as
// the tool explains it; the sorted header keeps its whole text.
TEST_F(SelectedRow, SearchExplainsAFilterItCannotRead)
{
    frmSearchArr* w = openSearch();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* query;
        const char* shown;
    } cases[] = {
        {"tempo:", "tempo:: the tempo is missing (tempo:N or tempo:N-M)"},
        {"tempo:abc", "tempo:abc: a tempo is a number from 0 to 999 (tempo:N or tempo:N-M)"},
        {"b1 tempo:120-90", "tempo:120-90: the first tempo is higher than the second (tempo:N-M with N not above M)"},
        {"style:", "style:: the word to look for is missing (style:WORD, prog:WORD, file:WORD)"},
        {"piano FILE:", "FILE:: the word to look for is missing (style:WORD, prog:WORD, file:WORD)"},
        {"b62 file:bb", "Results: 1    Files skipped: 0"},
    };
    for (const auto& c : cases) {
        w->TextQuery->clear();
        QTest::keyClicks(w->TextQuery, c.query);
        EXPECT_EQ(w->LabelCount->text().toStdString(), c.shown) << c.query;
    }

    // Sorted by tempo with a click on its header: the header's text and the indicator fit.
    QHeaderView* header = w->TableResults->horizontalHeader();
    const int tempo = 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(tempo) + 5, header->height() / 2));
    ASSERT_EQ(header->sortIndicatorSection(), tempo);
    for (int c = 0; c < header->count() - 1; ++c) {
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.text = header->model()->headerData(c, Qt::Horizontal).toString();
        opt.sortIndicator = QStyleOptionHeader::SortDown;
        const QSize needed = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header);
        EXPECT_GE(header->sectionSize(c), needed.width()) << opt.text.toStdString();
    }
}

} // namespace
} // namespace kelvora::test
