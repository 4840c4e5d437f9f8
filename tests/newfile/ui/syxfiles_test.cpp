// File > Export SysEx writes what kelvora-tool syx writes; File > Import SysEx opens the
// dumps as new untitled windows; Edit > Compare lists the differing parameters.
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QScrollBar>

#include "arrangements/ui/frmCompare.h"
#include "newfile/ui/NewArrFixture.h"
#include "programs/ui/frmPcgUN.h"
#include "tool/ToolRun.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {

// Fixture for the File menu's SysEx export and import and the Edit menu's Compare. SetUp leaves a
// shown, active main window, a user arrangement image in arr, and its style file on disk as
// SONG.sty.
class SyxFiles : public NewArrWindows {
protected:
    // The main window must be shown and active before any test, because clickMenu and clickRow
    // send real mouse clicks to on-screen geometry.
    void SetUp() override
    {
        NewArrWindows::SetUp();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        // A user file made from bank A: arrangement 13 uses user style 48 of its style file.
        arr = arrA;
        // Records start at 672 and are 131 bytes long, so index 2 is the row numbered 13; byte 10
        // of a record is its style number, and byte 11 is cleared with it.
        setByte(arr, 672 + 131 * 2 + 10, 48);
        setByte(arr, 672 + 131 * 2 + 11, 0);
        // Only SONG.sty is written here, so a file opened under another name, such as PLAIN.arr,
        // has no style file beside it.
        sty = factory::MakeStyleFile({"MYSTYLE", "", "", ""}, {200, 0, 0, 0}, 5);
        dir.write("SONG.sty", sty);
    }

    // Opens the menu on the menu bar and clicks its item, as a person does.
    void clickMenu(MenuRef menuName, MenuRef item)
    {
        // The menu title is clicked on the bar and its popup must become visible before the item
        // is clicked. A failing ASSERT here returns only from this helper, not from the calling
        // test.
        QMenuBar* bar = main->menuBar();
        QMenu* menu = main->menu(menuName);
        ASSERT_TRUE(menu);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        QAction* action = main->action(item);
        // A click on a disabled action would do nothing, so the item's state is checked first and
        // its name is printed when the check fails.
        ASSERT_TRUE(action && action->isEnabled()) << item.item();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        settle();
    }

    void clickRow(QListWidget* list, int row, Qt::KeyboardModifiers mods = {})
    {
        // Clicking the centre of the row's rectangle with the given modifiers lets Ctrl build a
        // multi-row selection as a user would; settle lets the resulting slots run before the test
        // goes on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
        settle();
    }

    // kelvora-tool syx with the given words, the bytes it wrote.
    std::string toolSyx(std::vector<std::string> what)
    {
        // Every call writes to the same TOOL.syx and reads it back straight away, so reference
        // dumps from several calls can be concatenated. A non-zero exit status fails the test but
        // still returns whatever the file holds.
        std::vector<std::string> args{"syx", "-o", dir.file("TOOL.syx")};
        args.insert(args.end(), what.begin(), what.end());
        const tooltest::ToolResult r = tooltest::runTool(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return tooltest::slurp(dir.file("TOOL.syx"));
    }

    // arr is the arrangement file image the tests open or change, and sty is the exact bytes
    // written as SONG.sty.
    std::string arr, sty;
};

} // namespace

TEST_F(SyxFiles, ExportThenImportGivesBackTheFileWithItsUserStyle)
{
    frmArrU* w = openFile("SONG.arr", arr);
    ASSERT_TRUE(w);
    // With no row selected, the export covers the whole file: every arrangement's dump, followed
    // by the style file's dump.
    ASSERT_TRUE(w->List1->selectedItems().isEmpty());
    prompts.saveNames.push_back(dir.file("OUT.syx"));
    clickMenu("mnuFile", "mnuExportSyx");
    const std::string exported = tooltest::slurp(dir.file("OUT.syx"));
    EXPECT_EQ(exported, toolSyx({"arr", dir.file("SONG.arr")}) + toolSyx({"sty", dir.file("SONG.sty")}));

    prompts.files.push_back(FileDialogResult{dir.file("OUT.syx"), false});
    clickMenu("mnuFile", "mnuImportSyx");
    auto* imported = qobject_cast<frmArrNew*>(main->activeChild());
    ASSERT_TRUE(imported);
    // The imported window is an untitled new file and is already marked modified, so it can be
    // saved at once.
    EXPECT_EQ(byteAt(imported->image, arrimage::kUntitled), 1);
    // Row 2 is the arrangement that points at user style 48, so its text has to match the source
    // window's row exactly.
    EXPECT_EQ(row(imported->List1, 2), row(w->List1, 2));
    EXPECT_EQ(imported->windowTitle().toStdString(), "New File Arrangement - Untitled.arr (1)[*]");
    EXPECT_TRUE(imported->isWindowModified());

    prompts.saveNames.push_back(dir.file("BACK.arr"));
    clickMenu("mnuFile", "mnuSalvaAs");
    // Saving the imported dumps reproduces both source files byte for byte, including the user
    // style.
    EXPECT_EQ(dir.read("BACK.arr"), arr);
    EXPECT_EQ(dir.read("BACK.sty"), sty);
    // Saved, it is a user arrangement file.
    EXPECT_EQ(imported->windowTitle().toStdString(), "File Arrangement BACK.arr (1)[*]");
    EXPECT_FALSE(imported->isWindowModified());
}

TEST_F(SyxFiles, SelectedArrangementsAreOneDumpEach)
{
    frmArrU* w = openFile("SONG.arr", arr);
    ASSERT_TRUE(w);
    // Row 15 is clicked before row 12, yet the expected dumps run 12, then 15: export follows list
    // order, not click order.
    clickRow(w->List1, 4);
    clickRow(w->List1, 1, Qt::ControlModifier);
    prompts.saveNames.push_back(dir.file("TWO.syx"));
    clickMenu("mnuFile", "mnuExportSyx");
    // The style file's dump still follows the selected arrangements, even though neither of them
    // is row 13.
    EXPECT_EQ(tooltest::slurp(dir.file("TWO.syx")), toolSyx({"arr", dir.file("SONG.arr"), "12"})
                                                       + toolSyx({"arr", dir.file("SONG.arr"), "15"})
                                                       + toolSyx({"sty", dir.file("SONG.sty")}));
}

TEST_F(SyxFiles, AFileWithoutStylesExportsItsArrangementsOnly)
{
    // Same bytes as SONG.arr, but no PLAIN.sty exists, so only the arrangement dumps are expected.
    dir.write("PLAIN.arr", arr);
    prompts.files.push_back(FileDialogResult{dir.file("PLAIN.arr"), false});
    clickMenu("mnuFile", "mnuOpenArrU");
    ASSERT_TRUE(qobject_cast<frmArrU*>(main->activeChild()));
    prompts.saveNames.push_back(dir.file("PLAIN.syx"));
    clickMenu("mnuFile", "mnuExportSyx");
    EXPECT_EQ(tooltest::slurp(dir.file("PLAIN.syx")), toolSyx({"arr", dir.file("PLAIN.arr")}));
}

TEST_F(SyxFiles, ProgramFileRoundTrip)
{
    const std::string pcg = factory::MakeProgramFile(app->names, 2);
    dir.write("i5Pcg", factory::MakeProgramFile(app->names, 0));
    dir.write("SONG.pcg", pcg);
    prompts.files.push_back(FileDialogResult{dir.file("SONG.pcg"), false});
    clickMenu("mnuFile", "mnuOpenPcgU");
    // The program file is opened through the menu's file dialog, and the active child must be the
    // user program window before exporting.
    ASSERT_EQ(main->activeChild()->kind(), KindPcgUser);
    prompts.saveNames.push_back(dir.file("P.syx"));
    clickMenu("mnuFile", "mnuExportSyx");
    EXPECT_EQ(tooltest::slurp(dir.file("P.syx")), toolSyx({"pcg", dir.file("SONG.pcg"), "0", "64"}));

    prompts.files.push_back(FileDialogResult{dir.file("P.syx"), false});
    clickMenu("mnuFile", "mnuImportSyx");
    // Importing a program dump opens a new program window, not a new arrangement window.
    ASSERT_EQ(main->activeChild()->kind(), KindPcgNew);
    prompts.saveNames.push_back(dir.file("BACK.pcg"));
    clickMenu("mnuFile", "mnuSalvaAs");
    EXPECT_EQ(dir.read("BACK.pcg"), pcg);
}

TEST_F(SyxFiles, ImportRefusesOtherFilesWithANotice)
{
    // The three refused inputs are a short SysEx message that is not a dump, a dump cut off at 60
    // bytes, and an empty file.
    const struct { const char* name; std::string bytes; } cases[] = {
        {"PARAM.syx", std::string("\xF0\x42\x30\x3C\x41\x03\x48\x01\xF7", 9)},
        {"CUT.syx", DumpMessage(0x64, Record(arr, 0)).substr(0, 60)},
        {"EMPTY.syx", ""},
    };
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        // Clearing the notices for each case means the one-notice check sees only that case's
        // message.
        prompts.shown.clear();
        const int windows = main->windows().all().size();
        prompts.files.push_back(FileDialogResult{dir.file(c.name), false});
        clickMenu("mnuFile", "mnuImportSyx");
        EXPECT_EQ(noticesShown(), std::vector<std::string>{"The file " + std::string(c.name)
                                                           + " does not hold Kelvora SysEx dumps (arrangements, styles, programs)"});
        EXPECT_EQ(main->windows().all().size(), windows);
    }
}

TEST_F(SyxFiles, CompareTwoRowsOfOneListAndOneRowInEachOfTwoWindows)
{
    // Arrangement 12 is arrangement 11 at another tempo.
    setByte(arr, 672 + 14, 90);
    // Record 1 becomes a copy of record 0, and its name table entry is copied from the record's
    // first 10 bytes. The two rows then differ only in tempo, which is why one line is expected.
    putBytes(arr, 672 + 131, arr.substr(672, 131));
    putBytes(arr, 32 + 10, arr.substr(672, 10));
    setByte(arr, 672 + 131 + 14, 102);
    frmArrU* w = openFile("SONG.arr", arr);
    ASSERT_TRUE(w);
    clickRow(w->List1, 0);
    clickRow(w->List1, 1, Qt::ControlModifier);
    clickMenu("mnuModifica", "mnuCompare");
    auto* cmp = qobject_cast<frmCompare*>(main->activeChild());
    ASSERT_TRUE(cmp);
    ASSERT_EQ(cmp->List1->count(), 1);
    // The editor's captions; the values in columns: the caption column is as wide as the
    // longest caption, "Percussion Out Status" (21), and two spaces.
    const auto line = [&](int i) { return cmp->List1->item(i)->text().toStdString(); };
    // The caption column is 23 characters wide (21 plus 2), so the first value starts at column
    // 23.
    EXPECT_EQ(line(0).substr(0, 26), padded("Tempo", 23) + "120");
    EXPECT_EQ(line(0).substr(line(0).size() - 5), "  132");
    const std::string tempo = line(0);
    // The click lands 4 pixels in, on the check box itself, which switches the list to every
    // parameter.
    QTest::mouseClick(cmp->Check1, Qt::LeftButton, {}, QPoint(4, cmp->Check1->height() / 2));
    // 24 general parameters; drum, perc, KBD1, KBD2 seven each; bass and ACC1..3 nine each.
    EXPECT_EQ(cmp->List1->count(), 88);
    // In the full list the tempo line is at index 6 and keeps the same text it had as the only
    // difference.
    EXPECT_EQ(line(6), tempo);
    const std::string name = rtrim(arr.substr(672, 10));
    EXPECT_EQ(line(0).substr(0, 23 + name.size()), padded("Arrangement", 23) + name);
    // The second values start in one column.
    EXPECT_EQ(line(6).rfind("132"), line(0).rfind(name));
    for (const auto& [i, caption] : std::vector<std::pair<int, std::string>>{
             {4, "Fill 1"}, {11, "Effect 1 Type"}, {15, "Dynamic Velocity"}, {24, "Drum Program"}, {31, "Percussion Program"}}) {
        EXPECT_EQ(line(i).substr(0, 23), padded(caption, 23)) << i;
    }
    // The window shows the longest line whole: no sideways scrolling.
    QCoreApplication::processEvents();
    // A scroll bar maximum of 0 means nothing scrolls sideways. Each line's pixel width is also
    // checked against the viewport.
    EXPECT_EQ(cmp->List1->horizontalScrollBar()->maximum(), 0);
    const QFontMetrics metrics(cmp->List1->font());
    for (int i = 0; i < cmp->List1->count(); ++i)
        EXPECT_LE(metrics.horizontalAdvance(cmp->List1->item(i)->text()), cmp->List1->viewport()->width()) << i;

    // Factory bank A's 11 beside the file's 12: the file changed only the tempo of its records.
    main->windows().show(KindArrA);
    settle();
    auto* bank = qobject_cast<frmArrAB*>(main->windows().byKind(KindArrA));
    ASSERT_TRUE(bank);
    // A plain click replaces the two-row selection with row 12 alone, so one row is selected in
    // each of two windows.
    clickRow(w->List1, 1);
    activate(bank);
    clickRow(bank->List1, 0);
    clickMenu("mnuModifica", "mnuCompare");
    cmp = qobject_cast<frmCompare*>(main->activeChild());
    ASSERT_TRUE(cmp);
    ASSERT_EQ(cmp->List1->count(), 1);
    // The bank's raw tempo byte is converted the same way, by adding 30.
    const int bankTempo = byteAt(arrA, 672 + 14) + 30;
    const std::string bankLine = cmp->List1->item(0)->text().toStdString();
    // The file's row, selected first, supplies the first value column; the bank's value ends the
    // line.
    EXPECT_EQ(bankLine.substr(0, 26), padded("Tempo", 23) + "132");
    EXPECT_TRUE(bankLine.ends_with("  " + std::to_string(bankTempo))) << bankLine;

    // An Italian session: the window speaks Italian, the parameters keep the editor's captions.
    app->settings.LanguageCode = 1;
    app->notices.LangOffset = 0;
    // Both selections from the previous comparison are still in place, so Compare runs again
    // without new clicks.
    activate(bank);
    clickMenu("mnuModifica", "mnuCompare");
    cmp = qobject_cast<frmCompare*>(main->activeChild());
    ASSERT_TRUE(cmp);
    EXPECT_EQ(cmp->windowTitle().toStdString(), "Confronto arrangiamenti");
    EXPECT_EQ(cmp->Check1->text().toStdString(), "mostra tutti");
    EXPECT_EQ(cmp->List1->item(0)->text().toStdString(), bankLine);
}

TEST_F(SyxFiles, CompareWithoutTwoArrangementsSaysWhatToSelect)
{
    frmArrU* w = openFile("SONG.arr", arr);
    ASSERT_TRUE(w);
    // A single selected row is not enough for Compare; it shows the notice instead of opening a
    // window.
    clickRow(w->List1, 0);
    clickMenu("mnuModifica", "mnuCompare");
    EXPECT_EQ(noticesShown().back(),
              "Select two arrangements: two rows of one list (with Ctrl) or one row in each of two windows");
}
