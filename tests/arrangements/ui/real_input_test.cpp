// Every list that reacts to a selection, driven as a person drives it: a mouse click at the
// row, a Ctrl click, a Shift click, the Down and Up keys. Each input ends on the same target
// row and must send that row's messages, whole, and nothing else.
#include <QAction>
#include <QMenu>

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>

#include "arrangements/ui/frmEditArr.h"
#include "newfile/ui/NewArrFixture.h"
#include "programs/ui/ProgramFixture.h"
#include "programs/ui/ProgramWindow.h"
#include "programs/ui/frmPcgUN.h"

namespace kelvora::test {
namespace {

constexpr int kTarget = 6; // the row every input ends on

enum class Input { Click, CtrlClick, ShiftClick, KeyDown, KeyUp };

const char* inputName(Input i)
{
    switch (i) {
    case Input::Click: return "Click";
    case Input::CtrlClick: return "CtrlClick";
    case Input::ShiftClick: return "ShiftClick";
    case Input::KeyDown: return "KeyDown";
    case Input::KeyUp: return "KeyUp";
    }
    return "";
}

// The dump of program record first of a program file, on its own, in unpacked form.
std::string pcgDump(const std::string& file, int first)
{
    const std::string record = file.substr(pcgfile::kRecords + pcgfile::kRecordSize * std::size_t(first), pcgfile::kRecordSize);
    return DumpMessage(0x4C, record);
}

std::vector<int> allPlaces()
{
    std::vector<int> v(64);
    for (int i = 0; i < 64; ++i)
        v[std::size_t(i)] = i;
    return v;
}

class RealInput : public NewArrWindows {
protected:
    // Presses the row of list as a person does; the modifiers ride along.
    void clickRow(QListWidget* list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(item).center());
        settle();
    }

    void press(QListWidget* list, Qt::Key key)
    {
        QTest::keyClick(list, key);
        settle();
    }

    // Brings the list's window to the front and makes the row before the input, then runs it.
    std::vector<std::string> drive(ChildWindow* w, QListWidget* list, Input input)
    {
        activate(w);
        list->setFocus();
        const int before = input == Input::KeyDown ? kTarget - 1 : input == Input::KeyUp ? kTarget + 1 : kTarget - 2;
        if (input != Input::Click)
            clickRow(list, before);
        driver->sent.clear();
        switch (input) {
        case Input::Click: clickRow(list, kTarget); break;
        case Input::CtrlClick: clickRow(list, kTarget, Qt::ControlModifier); break;
        case Input::ShiftClick: clickRow(list, kTarget, Qt::ShiftModifier); break;
        case Input::KeyDown: press(list, Qt::Key_Down); break;
        case Input::KeyUp: press(list, Qt::Key_Up); break;
        }
        EXPECT_EQ(list->currentRow(), kTarget);
        EXPECT_TRUE(list->item(kTarget)->isSelected());
        return UnpackedDumps(driver->sent);
    }

    // A command picked with the mouse: the menu's title in the menu bar, then its item.
    void menuCommand(MenuRef menuName, MenuRef item)
    {
        QMenuBar* bar = main->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(main->menu(menuName)->menuAction()).center());
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup) << menuName.item();
        QAction* action = main->action(item);
        ASSERT_TRUE(action->isEnabled()) << item.item();
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
        settle();
        // The offscreen platform leaves the closed menu the active window; a desktop does not.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    ProgramWindow* programWindow(int kind) const { return static_cast<ProgramWindow*>(main->windows().byKind(kind)); }
};

struct ListCase {
    const char* name;
    // Opens the window; returns it, its list and the messages the target row must send.
    std::function<std::tuple<ChildWindow*, QListWidget*, std::vector<std::string>>(RealInput&)> open;
};

class EveryList : public RealInput, public ::testing::WithParamInterface<std::tuple<int, Input>> {
public:
    static const std::vector<ListCase>& cases();
    std::tuple<ChildWindow*, QListWidget*, std::vector<std::string>> openUserFile()
    {
        const std::string arr = MakeArrFile("SONG", 64);
        frmArrU* w = openFile("SONG.arr", arr);
        return {w, w ? w->List1 : nullptr, {DumpMessage(0x64, Record(arr, kTarget)), kArrPlay}};
    }
    std::tuple<ChildWindow*, QListWidget*, std::vector<std::string>> openBankA()
    {
        trigger("mnuWArrA");
        settle();
        auto* w = qobject_cast<ArrWindowBase*>(main->windows().byKind(KindArrA));
        return {w, w ? w->List1 : nullptr, {DumpMessage(0x64, Record(arrA, kTarget)), kArrPlay}};
    }
    std::tuple<ChildWindow*, QListWidget*, std::vector<std::string>> openNewFile()
    {
        // The new file receives the 64 arrangements of a user file by paste.
        const std::string arr = MakeArrFile("SONG", 64);
        frmArrU* src = openFile("SONG.arr", arr);
        frmArrNew* w = newWindow();
        if (!src || !w)
            return {nullptr, nullptr, {}};
        activate(src);
        src->List1->selectAll();
        trigger("mnuCopia");
        activate(w);
        w->List1->setCurrentRow(0);
        trigger("mnuIncolla");
        settle();
        return {w, w->List1, {DumpMessage(0x64, Record(arr, kTarget)), kArrPlay}};
    }
    std::tuple<ChildWindow*, QListWidget*, std::vector<std::string>> openBank(MenuRef item, int kind, int lsb, int program)
    {
        trigger(item);
        ProgramWindow* w = programWindow(kind);
        // The stored channel of a new settings file is 2 (byte 1).
        return {w, w ? w->List1 : nullptr, {programSelect(1, lsb, program)}};
    }
    std::tuple<ChildWindow*, QListWidget*, std::vector<std::string>> openProgramFile()
    {
        std::vector<int> all = allPlaces();
        std::string file = programFile("KORG", {});
        for (int p : all) {
            const std::string name = padded("Prog" + std::to_string(p), pcgfile::kNameSize);
            putBytes(file, pcgfile::kNames + pcgfile::kNameSize * std::size_t(p), name);
            putBytes(file, pcgfile::kRecords + pcgfile::kRecordSize * std::size_t(p), name);
        }
        dir.write("P.pcg", file);
        auto* w = static_cast<ProgramWindow*>(main->windows().openPcgFile(KindPcgUser, dir.file("P.pcg"), false));
        return {w, w ? w->List1 : nullptr,
                {pcgDump(file, kTarget), msg({0xB0, 0x00, 0x00}), msg({0xB0, 0x20, 0x01}), msg({0xC0, 0x40})}};
    }
    // The channel list: the next program selection goes out on the chosen channel.
    std::tuple<ChildWindow*, QListWidget*, std::vector<std::string>> openChannelList()
    {
        trigger("mnuWProgA");
        ProgramWindow* w = programWindow(KindPcgA);
        return {w, w ? w->List2 : nullptr, {}};
    }
};

const std::vector<ListCase>& EveryList::cases()
{
    static const std::vector<ListCase> table = {
        {"UserFile", [](RealInput& t) { return static_cast<EveryList&>(t).openUserFile(); }},
        {"FactoryBankA", [](RealInput& t) { return static_cast<EveryList&>(t).openBankA(); }},
        {"NewFile", [](RealInput& t) { return static_cast<EveryList&>(t).openNewFile(); }},
        {"ProgramA", [](RealInput& t) { return static_cast<EveryList&>(t).openBank("mnuWProgA", KindPcgA, 0x00, kTarget); }},
        {"Drum", [](RealInput& t) { return static_cast<EveryList&>(t).openBank("mnuWDrum", KindDrum, 0x02, 26); }},
        {"ProgramFile", [](RealInput& t) { return static_cast<EveryList&>(t).openProgramFile(); }},
        {"ChannelList", [](RealInput& t) { return static_cast<EveryList&>(t).openChannelList(); }},
    };
    return table;
}

TEST_P(EveryList, TheTargetRowSendsItsMessagesOnce)
{
    const ListCase& c = cases()[std::size_t(std::get<0>(GetParam()))];
    const Input input = std::get<1>(GetParam());
    auto [w, list, expected] = c.open(*this);
    ASSERT_TRUE(w && list);
    settle();
    const std::vector<std::string> sent = drive(w, list, input);
    if (std::string(c.name) == "ChannelList") {
        // Nothing is sent by the channel; the next program goes out on it.
        EXPECT_TRUE(sent.empty());
        auto* programs = static_cast<ProgramWindow*>(w);
        driver->sent.clear();
        clickRow(programs->List1, 0);
        EXPECT_EQ(driver->sent, (std::vector<std::string>{programSelect(kTarget, 0x00, 0)}));
        return;
    }
    EXPECT_EQ(sent, expected);
}

INSTANTIATE_TEST_SUITE_P(ListsByInput, EveryList,
                         ::testing::Combine(::testing::Range(0, 7),
                                            ::testing::Values(Input::Click, Input::CtrlClick, Input::ShiftClick,
                                                              Input::KeyDown, Input::KeyUp)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Input>>& info) {
                             return std::string(EveryList::cases()[std::size_t(std::get<0>(info.param))].name) + "_"
                                 + inputName(std::get<1>(info.param));
                         });


// ---------------------------------------------------------------- the Edit menu by real input

class EditByInput : public RealInput {
protected:
    void SetUp() override
    {
        RealInput::SetUp();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    void shortcut(QListWidget* list, Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QTest::keyClick(list, key, mods);
        settle();
    }

    // Right click on the list, then a click on the item of the pop-up through the menu widget.
    void popupCommand(QListWidget* list, int row, MenuRef item)
    {
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(list->item(row)).center());
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup);
        QAction* action = main->action(item);
        ASSERT_TRUE(action->isEnabled()) << item.item();
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
        settle();
    }
};

// Copy of an arrangement with a user style chosen by mouse and keys, paste into an empty row
// of another file chosen the same way: Ctrl+C and Ctrl+V, then the pop-up and Delete.
TEST_F(EditByInput, CopyAndPasteByShortcutsPopupAndDelete)
{
    const std::string src = MakeArrFile("SRC", 12, {0});
    dir.write("SRC.sty", MakeStyFile("USTY"));
    frmArrU* a = openFile("SRC.arr", src);
    openFile("DST.arr", MakeArrFile("DST", 4));
    frmArrU* b = arrWindow(2);
    ASSERT_TRUE(a && b);

    // Row 12 clicked, then Up: row 11 (the user-style arrangement) selected.
    activate(a);
    clickRow(a->List1, 1);
    press(a->List1, Qt::Key_Up);
    EXPECT_TRUE(main->isEnabled("mnuCopia"));
    shortcut(a->List1, Qt::Key_C);
    ASSERT_EQ(app->clipboard.ClipKind, KindArrUser);

    // Row 14 clicked, then Down: the empty row 15 selected; Ctrl+V pastes there.
    activate(b);
    clickRow(b->List1, 3);
    press(b->List1, Qt::Key_Down);
    EXPECT_TRUE(main->isEnabled("mnuModifica"));
    EXPECT_TRUE(main->isEnabled("mnuIncolla"));
    shortcut(b->List1, Qt::Key_V);
    EXPECT_EQ(rtrim(b->List1->item(4)->text().toStdString()), "15 +SRC0");
    EXPECT_EQ(b->image.substr(arrimage::recordOffset(4), 10), "SRC0      ");
    EXPECT_EQ(b->image.substr(arrimage::kStyleNames, 10), "STYLE2    ");

    // The pop-up pastes into the empty row 16 clicked with the mouse.
    clickRow(b->List1, 5);
    popupCommand(b->List1, 5, "mnuIncolla");
    EXPECT_EQ(rtrim(b->List1->item(5)->text().toStdString()), "16 +SRC0");

    // Delete cuts the selected row.
    shortcut(b->List1, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(rtrim(b->List1->item(5)->text().toStdString()), "16");
    EXPECT_EQ(byteAt(b->image, arrimage::kModified), 1);
}

// A factory bank opened while a program bank is open: the Edit menu follows its first
// selection and every one after it.
TEST_F(EditByInput, EditMenuFollowsANewFactoryBankWindow)
{
    ASSERT_FALSE(main->isEnabled("mnuAggArr")); // no database: the Edit menu follows the rows
    menuCommand("mnuView", "mnuWProgA");
    menuCommand("mnuView", "mnuWArrA");
    auto* bank = qobject_cast<ArrWindowBase*>(main->windows().byKind(KindArrA));
    ASSERT_TRUE(bank);
    clickRow(bank->List1, 0);
    EXPECT_TRUE(main->isEnabled("mnuModifica"));
    EXPECT_TRUE(main->isEnabled("mnuCopia"));
    press(bank->List1, Qt::Key_Down);
    press(bank->List1, Qt::Key_Down);
    clickRow(bank->List1, 4);
    EXPECT_TRUE(main->isEnabled("mnuModifica"));
    EXPECT_TRUE(main->isEnabled("mnuCopia"));
    EXPECT_FALSE(main->isEnabled("mnuIncolla"));
    shortcut(bank->List1, Qt::Key_C);
    EXPECT_EQ(app->clipboard.ClipKind, KindArrA);
}

// ---------------------------------------------------------------- windows that open

TEST_F(RealInput, OpeningProgramWindowsSendsAndAssignsNothing)
{
    for (MenuItem item : {MenuItem::mnuWProgA, MenuItem::mnuWDrum}) {
        SCOPED_TRACE(item);
        driver->sent.clear();
        menuCommand("mnuView", item);
        EXPECT_TRUE(driver->sent.empty());
    }
    dir.write("P.pcg", MakePcgFile());
    driver->sent.clear();
    ASSERT_TRUE(main->windows().openPcgFile(KindPcgUser, dir.file("P.pcg"), false));
    settle();
    EXPECT_TRUE(driver->sent.empty());

    // With a program box of the editor highlighted, opening Program B assigns nothing.
    frmArrU* w = openFile("SONG.arr", MakeArrFile("SONG", 8));
    ASSERT_TRUE(w);
    clickRow(w->List1, 2);
    QTest::mouseClick(w->CommEdit, Qt::LeftButton);
    settle();
    frmEditArr* editor = main->windows().first<frmEditArr>();
    ASSERT_TRUE(editor);
    QTest::mouseClick(editor->findChild<QLineEdit*>("Text1_15"), Qt::LeftButton);
    ASSERT_EQ(app->arrEditor.SelectedProgramBox, 15);
    app->arrEditor.flags.EditorChanged = false;
    driver->sent.clear();
    menuCommand("mnuView", "mnuWProgB");
    EXPECT_TRUE(driver->sent.empty());
    EXPECT_FALSE(app->arrEditor.flags.EditorChanged);
}

// Load All after clicks on rows: the programs of the companion file go out once.
TEST_F(RealInput, LoadAllSendsTheProgramsOnce)
{
    const std::string arr = MakeArrFile("SONG", 10);
    const std::string pcg = MakePcgFile(64);
    dir.write("SONG.pcg", pcg);
    frmArrU* w = openFile("SONG.arr", arr);
    ASSERT_TRUE(w);
    activate(w);
    clickRow(w->List1, 1);
    clickRow(w->List1, 3);
    driver->sent.clear();
    QTest::mouseClick(w->CommLoadAll, Qt::LeftButton);
    settle();
    settle();
    const std::string records = pcg.substr(pcgfile::kRecords, pcgfile::kRecordSize * 64);
    EXPECT_EQ(UnpackedDumps(driver->sent), (std::vector<std::string>{
                                DumpMessage(0x64, arr.substr(672, 64 * 131)), kArrPlay,
                                DumpMessage(0x4C, records), msg({0xB0, 0x00, 0x00}), msg({0xB0, 0x20, 0x01}),
                                msg({0xC0, 0x40})}));
}

// ---------------------------------------------------------------- the arrangement editor

// A double click or Enter on a row opens the editor. With changes pending, a click on
// another row asks first: Cancel sends nothing and puts the list back on the edited row;
// No sends the clicked row and the editor shows it; Yes commits into the file first.
TEST_F(RealInput, EditorAsksBeforeAnotherRowIsSent)
{
    const std::string arr = MakeArrFile("SONG", 8);
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "double click");
        frmArrU* w = openFile("SONG.arr", arr);
        ASSERT_TRUE(w);
        activate(w);
        clickRow(w->List1, 2);
        if (enter) {
            press(w->List1, Qt::Key_Return);
        } else {
            QTest::mouseDClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(w->List1->item(2)).center());
            settle();
        }
        frmEditArr* e = main->windows().first<frmEditArr>();
        ASSERT_TRUE(e);
        ASSERT_EQ(app->arrEditor.edit.index(), 2);
        auto* tempo = e->findChild<QScrollBar*>("VScroll1_0");
        const auto changeTempo = [&] {
            QTest::keyClick(tempo, Qt::Key_PageUp);
            ASSERT_TRUE(app->arrEditor.flags.EditorChanged);
        };

        changeTempo();
        driver->sent.clear();
        prompts.answers = {AnswerCancel};
        clickRow(w->List1, 3);
        EXPECT_EQ(prompts.last()->text.rfind("The Arrangement has changed.", 0), 0u);
        EXPECT_TRUE(driver->sent.empty());
        EXPECT_EQ(w->List1->currentRow(), 2);
        EXPECT_TRUE(w->List1->item(2)->isSelected());
        EXPECT_FALSE(w->List1->item(3)->isSelected());
        EXPECT_EQ(app->arrEditor.edit.index(), 2);
        EXPECT_TRUE(app->arrEditor.flags.EditorChanged);

        prompts.answers = {AnswerNo};
        clickRow(w->List1, 3);
        EXPECT_EQ(UnpackedDumps(driver->sent), (std::vector<std::string>{DumpMessage(0x64, Record(arr, 3)), kArrPlay}));
        EXPECT_EQ(app->arrEditor.edit.index(), 3);
        EXPECT_EQ(w->image.substr(arrimage::recordOffset(2), 131), Record(arr, 2));
        EXPECT_FALSE(w->isWindowModified());

        changeTempo();
        const uint8_t changed = app->arrEditor.edit.at(arrrecord::kTempo);
        driver->sent.clear();
        prompts.answers = {AnswerYes};
        clickRow(w->List1, 4);
        EXPECT_EQ(UnpackedDumps(driver->sent), (std::vector<std::string>{DumpMessage(0x64, Record(arr, 4)), kArrPlay}));
        EXPECT_EQ(app->arrEditor.edit.index(), 4);
        EXPECT_EQ(byteAt(w->image, arrimage::recordOffset(3) + arrrecord::kTempo), changed);
        EXPECT_NE(changed, byteAt(Record(arr, 3), arrrecord::kTempo));
        EXPECT_TRUE(w->isWindowModified());

        prompts.answers = {AnswerNo};
        ASSERT_TRUE(w->closeWindow());
        settle();
        ASSERT_FALSE(main->windows().first<frmEditArr>());
    }
}

// Moved right and down and closed, the editor reopens with its title bar and close button
// inside the visible area, no larger than it.
TEST_F(RealInput, EditorReopensInsideTheVisibleArea)
{
    main->showNormal();
    main->resize(900, 650);
    settle();
    frmArrU* w = openFile("SONG.arr", MakeArrFile("SONG", 8));
    ASSERT_TRUE(w);
    clickRow(w->List1, 2);
    QTest::mouseClick(w->CommEdit, Qt::LeftButton);
    settle();
    frmEditArr* e = main->windows().first<frmEditArr>();
    ASSERT_TRUE(e);
    const QRect area = main->mdiArea()->viewport()->rect();
    e->subWindow()->move(area.width() / 2, area.height() / 2);
    ASSERT_TRUE(e->closeWindow());
    settle();
    clickRow(w->List1, 3);
    QTest::mouseClick(w->CommEdit, Qt::LeftButton);
    settle();
    e = main->windows().first<frmEditArr>();
    ASSERT_TRUE(e);
    const QRect frame = e->subWindow()->geometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
}

// Qt's MDI convention carries a maximized frame over to the next window; the fixed forms
// stay at their own size in the top left corner instead of stretching.
TEST_F(RealInput, MaximizedFramesLeaveTheFormsAtTheirSize)
{
    frmArrU* first = openFile("A.arr", MakeArrFile("A", 4));
    ASSERT_TRUE(first);
    QMdiSubWindow* sub = first->subWindow();
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    // A double click on the title bar, the pointer brought there first.
    QTest::mouseMove(sub, QPoint(sub->width() / 2, title / 2));
    QTest::mouseDClick(sub, Qt::LeftButton, {}, QPoint(sub->width() / 2, title / 2));
    settle();
    ASSERT_TRUE(sub->isMaximized());
    dir.write("B.arr", MakeArrFile("B", 4));
    openThroughDialog("B.arr");
    dir.write("P.pcg", MakePcgFile());
    main->windows().openPcgFile(KindPcgUser, dir.file("P.pcg"), false);
    settle();
    for (ChildWindow* w : {static_cast<ChildWindow*>(arrWindow(2)), main->windows().byKind(KindPcgUser)}) {
        ASSERT_TRUE(w);
        SCOPED_TRACE(w->objectName().toStdString());
        activate(w);
        EXPECT_TRUE(w->subWindow()->isMaximized());
        EXPECT_EQ(w->size(), w->sizeHint());
        EXPECT_LT(w->width(), w->subWindow()->width() - 20);
    }
}

// The loading chain of a file opened from the menu ends with that window in front, over the
// program window it opened and over the windows opened before it; also when the transfer
// is cancelled from the status bar while the chain runs.
TEST_F(RealInput, OpeningChainEndsWithTheNewWindowInFront)
{
    for (MenuItem option : {MenuItem::mnuCaricaArr, MenuItem::mnuCaricaStiliArr, MenuItem::mnuCaricaPrograms})
        if (!main->action(option)->isChecked())
            trigger(option);
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    auto* cancel = main->findChild<QPushButton*>("CommCancelTransfer");
    ASSERT_TRUE(cancel);
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "whole");
        const std::string name = cancelled ? "TWO" : "ONE";
        frmArrU* older = openFile("OLD" + name + ".arr", MakeArrFile("OLD", 4));
        ASSERT_TRUE(older);
        dir.write(name + ".sty", MakeStyFile("USTY"));
        dir.write(name + ".pcg", MakePcgFile());
        dir.write(name + ".arr", MakeArrFile(name, 4, {0}));
        if (cancelled) {
            // A transfer under way: the status bar offers Cancel.
            driver->streaming = TransferState{std::string("\xF0\x42\x30\x3C\x65", 5), 1000, 61200};
            ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->isVisible(); }));
        }
        prompts.files.push_back(FileDialogResult{dir.file(name + ".arr"), false});
        QTest::keyClick(main.get(), Qt::Key_O, Qt::ControlModifier);
        if (cancelled)
            QTest::mouseClick(cancel, Qt::LeftButton); // the chain has only begun
        settle();
        auto* w = qobject_cast<frmArrU*>(main->windows().byPath(dir.file(name)));
        ASSERT_TRUE(w);
        ASSERT_NE(w, older);
        EXPECT_EQ(main->activeChild(), w);
        prompts.answers = {AnswerNo, AnswerNo, AnswerNo, AnswerNo};
        for (ChildWindow* child : main->windows().all())
            child->closeWindow();
        settle();
    }
}

// Every document that can be saved marks unsaved changes the Qt way: "[*]" in its title,
// shown while the window is modified, in the frame and in the Window menu; Save clears it.
TEST_F(RealInput, ChangedDocumentsAreMarkedUntilSaved)
{
    struct Case {
        const char* what;
        std::function<ChildWindow*()> change;
    };
    // The Delete key cuts the second row of a file window.
    auto cutSecondRow = [&](auto* w) -> ChildWindow* {
        if (!w)
            return nullptr;
        activate(w);
        clickRow(w->List1, 1);
        press(w->List1, Qt::Key_Delete);
        return w;
    };
    const Case cases[] = {
        {"arrangement file", [&] { return cutSecondRow(openFile("SONG.arr", MakeArrFile("SONG", 8))); }},
        {"program file",
         [&]() -> ChildWindow* {
             dir.write("P.pcg", MakePcgFile());
             auto* w = programWindow(KindPcgUser);
             if (!w) {
                 main->windows().openPcgFile(KindPcgUser, dir.file("P.pcg"), false);
                 w = programWindow(KindPcgUser);
             }
             return cutSecondRow(w);
         }},
        {"new arrangement file",
         [&]() -> ChildWindow* {
             frmArrU* src = arrWindow(1);
             frmArrNew* w = newWindow();
             if (!src || !w)
                 return nullptr;
             copyRows(src, src->List1, {0});
             pasteAt(w, w->List1, {0});
             prompts.saveNames = {dir.file("NEW.arr")}; // Save of an untitled file asks for a name
             return w;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChildWindow* w = c.change();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->windowTitle().endsWith("[*]"));
        EXPECT_TRUE(w->isWindowModified());
        EXPECT_TRUE(w->subWindow()->isWindowModified());
        const QString shown = w->caption() + "*";
        QMenu* windows = main->menu("mnuWindow");
        QTest::mouseClick(main->menuBar(), Qt::LeftButton, {}, main->menuBar()->actionGeometry(windows->menuAction()).center());
        bool listed = false;
        for (QAction* a : windows->actions())
            listed = listed || a->text().endsWith(shown);
        EXPECT_TRUE(listed) << shown.toStdString();
        windows->close();
        main->activateWindow();
        menuCommand("mnuFile", "mnuSalva");
        EXPECT_FALSE(w->isWindowModified());
        EXPECT_FALSE(w->subWindow()->isWindowModified());
    }
}

// ---------------------------------------------------------------- closing the program

// Closing with a changed arrangement file and a changed program file, by File > Exit, by
// Ctrl+X and by the frame's close button: Yes saves both, No leaves both files as they
// were, Cancel keeps the program running with its changes.
TEST_F(RealInput, ExitWithChangedFilesAsksForEach)
{
    enum class Way { Menu, CtrlX, CloseButton };
    const std::string arr = MakeArrFile("SONG", 8);
    const std::string pcg = MakePcgFile();
    // The Delete key cuts row 12 of each: the name and the record go, in the file's bytes.
    std::string arrCut = arr;
    putBytes(arrCut, 32 + 10, std::string(10, ' '));
    putBytes(arrCut, 672 + 131, std::string(10, ' '));
    std::string pcgCut = pcg;
    putBytes(pcgCut, 88 + 10, std::string(10, ' '));
    putBytes(pcgCut, 3431 + 164, std::string(164, '\0'));
    for (const Way way : {Way::Menu, Way::CtrlX, Way::CloseButton}) {
        for (const int answer : {AnswerYes, AnswerNo, AnswerCancel}) {
            SCOPED_TRACE(std::to_string(int(way)) + " answer " + std::to_string(answer));
            restart(std::make_unique<MemoryMidiDriver>());
            ASSERT_TRUE(main);
            main->show();
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
            frmArrU* a = openFile("SONG.arr", arr);
            dir.write("P.pcg", pcg);
            main->windows().openPcgFile(KindPcgUser, dir.file("P.pcg"), false);
            ProgramWindow* p = programWindow(KindPcgUser);
            ASSERT_TRUE(a && p);
            for (auto [w, list] : {std::pair<ChildWindow*, QListWidget*>{a, a->List1}, {p, p->List1}}) {
                activate(w);
                clickRow(list, 1);
                press(list, Qt::Key_Delete);
                ASSERT_TRUE(w->isWindowModified());
            }
            main->activateWindow();
            const int open = int(main->windows().all().size());
            prompts.answers = {answer, answer};
            prompts.shown.clear();
            switch (way) {
            case Way::Menu: {
                QMenuBar* bar = main->menuBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(main->menu("mnuFile")->menuAction()).center());
                auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_TRUE(popup);
                QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(main->action("mnuExit")).center());
                break;
            }
            case Way::CtrlX: QTest::keyClick(main.get(), Qt::Key_X, Qt::ControlModifier); break;
            case Way::CloseButton: main->close(); break;
            }
            QCoreApplication::processEvents();
            if (answer == AnswerCancel) {
                ASSERT_EQ(prompts.shown.size(), 1u); // the first question ends it
                EXPECT_TRUE(main->isVisible());
                EXPECT_EQ(main->windows().all().size(), open);
                EXPECT_TRUE(a->isWindowModified() && p->isWindowModified());
                EXPECT_EQ(dir.read("SONG.arr"), arr);
                EXPECT_EQ(dir.read("P.pcg"), pcg);
                prompts.answers = {AnswerNo, AnswerNo};
                continue;
            }
            ASSERT_EQ(prompts.shown.size(), 2u);
            for (const auto& shown : prompts.shown)
                EXPECT_EQ(shown.buttons, Buttons::YesNoCancel);
            EXPECT_FALSE(main->isVisible());
            EXPECT_EQ(dir.read("SONG.arr"), answer == AnswerYes ? arrCut : arr);
            EXPECT_EQ(dir.read("P.pcg"), answer == AnswerYes ? pcgCut : pcg);
        }
    }
}

// The shortcuts of the File, Edit and View menus pressed on the main window.
TEST_F(RealInput, MenuShortcutsPressedOnTheMainWindow)
{
    dir.write("i5ArrB", factory::MakeArrangementFile(app->names, 1));
    dir.write("SONG.arr", MakeArrFile("SONG", 8));
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    const auto key = [&](Qt::Key k) {
        main->activateWindow();
        QTest::keyClick(main.get(), k, Qt::ControlModifier);
        settle();
    };
    prompts.files.push_back(FileDialogResult{dir.file("SONG.arr"), false});
    key(Qt::Key_O);
    frmArrU* w = arrWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(prompts.files.empty());
    for (const auto& [k, kind] : {std::pair{Qt::Key_N, int(KindArrNew)}, {Qt::Key_A, int(KindArrA)}, {Qt::Key_B, int(KindArrB)}}) {
        SCOPED_TRACE(kind);
        key(k);
        ASSERT_TRUE(main->windows().byKind(kind));
        EXPECT_EQ(main->activeChild(), main->windows().byKind(kind));
    }
    // Ctrl+Z is Cut: the selected row of the file goes.
    activate(w);
    clickRow(w->List1, 2);
    key(Qt::Key_Z);
    EXPECT_EQ(rtrim(w->List1->item(2)->text().toStdString()), "13");
    EXPECT_EQ(byteAt(w->image, arrimage::kModified), 1);
}

} // namespace
} // namespace kelvora::test
