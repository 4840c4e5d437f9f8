// Opening arrangement files from the menu and the recent files, and the factory banks.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

#include "arrangements/ui/ArrWindowFixture.h"

namespace kelvora::test {
namespace {

class Opening : public ArrWindows {};

TEST_F(Opening, OpenDialogIsAskedWithFilterFolderTitleAndReadOnlyBox)
{
    // With ArrFolder empty, the dialog starts in PcgFolder (see initialDir below).
    app->settings.ArrFolder.clear();
    app->settings.PcgFolder = dir.dir();
    // A nullopt result means the dialog returns no file, so no window opens.
    prompts.files.push_back(std::nullopt);
    main->action(MenuItem::mnuOpenArrU)->trigger();
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    const FileDialogRequest& req = prompts.dialogs[0];
    // The filter is a run of label|pattern pairs. Index 1 selects the first pair, the
    // arrangements.
    EXPECT_EQ(req.filter, "Arrangements (*.arr)|*.arr|Programs (*.pcg;*.pcc)|*.pcg;*.pcc| All files (*.*)|*.*|");
    EXPECT_EQ(req.filterIndex, 1);
    EXPECT_EQ(req.initialDir, dir.dir());
    EXPECT_EQ(req.title, "Kelvora - Kelvora Console v 3.1 - Open File");
    EXPECT_TRUE(req.showReadOnly);
    EXPECT_EQ(app->registry.ArrWindowCount, 0);
}

TEST_F(Opening, RecentFilesListAndReopen)
{
    dir.write("A.arr", MakeArrFile("A"));
    dir.write("B.arr", MakeArrFile("B"));
    openThroughDialog("A.arr");
    openThroughDialog("B.arr");
    // Recent entries keep the full name with its extension, in the order the files were opened.
    EXPECT_EQ(app->settings.RecentFiles[0], dir.file("A.arr"));
    EXPECT_EQ(app->settings.RecentFiles[1], dir.file("B.arr"));
    // With two entries, the separator and items 0 and 1 are shown, while item 2 stays hidden.
    EXPECT_TRUE(main->action("mnuSep16")->isVisible());
    EXPECT_TRUE(main->action("mnuRecentFile_1")->isVisible());
    EXPECT_FALSE(main->action("mnuRecentFile_2")->isVisible());
    EXPECT_EQ(app->settings.ArrFolder, dir.dir());
    EXPECT_EQ(app->registry.ArrWindowCount, 2);
    EXPECT_TRUE(main->isEnabled("mnuSalva"));

    // Reopening an open file is refused.
    main->action(MenuItem::mnuRecentFile_0)->trigger();
    EXPECT_EQ(prompts.shown.back().text, "File already open");
    EXPECT_EQ(app->registry.ArrWindowCount, 2);

    // Closed, it reopens from its entry, into the free slot; the list stays as it was.
    arrWindow(1)->closeWindow();
    settle();
    const auto recent = app->settings.RecentFiles;
    main->action("mnuRecentFile_0")->trigger();
    settle();
    ASSERT_NE(arrWindow(1), nullptr);
    EXPECT_EQ(arrWindow(1)->documentPath(), dir.file("A"));
    // Reopening from the list does not reorder it.
    EXPECT_EQ(app->settings.RecentFiles, recent);
}

// Two files opened one after the other from the File menu: each window holds its own
// arrangement, style and program files, and so does the program window its Load Pcg/c opens.
TEST_F(Opening, EachFileOpenedHoldsItsOwnBytes)
{
    struct File {
        std::string base, arr, sty, pcg;
    };
    const File files[] = {
        {"ONE", MakeArrFile("ONE", 4), MakeStyFile("STYONE", 100), MakePcgFile(3)},
        {"TWO", MakeArrFile("TWO", 6), MakeStyFile("STYTWO", 60), MakePcgFile(5)},
    };
    for (const File& f : files) {
        dir.write(f.base + ".arr", f.arr);
        dir.write(f.base + ".sty", f.sty);
        dir.write(f.base + ".pcg", f.pcg);
        prompts.files.push_back(FileDialogResult{dir.file(f.base + ".arr"), false});
        clickMenu("mnuFile", "mnuOpenArrU");
    }
    // A program window is matched by its kind and by the path in image bytes 20 to 259,
    // blank-padded. That path is the base name without extension.
    const auto programWindowOf = [&](const std::string& base) -> ChildWindow* {
        for (ChildWindow* c : main->windows().all())
            if (c->kind() == KindPcgUser && rtrim(c->image.substr(20, 240)) == dir.file(base))
                return c;
        return nullptr;
    };
    for (int slot : {1, 2}) {
        const File& f = files[slot - 1];
        SCOPED_TRACE(f.base);
        frmArrU* w = arrWindow(slot);
        ASSERT_TRUE(w);
        // Each window keeps its own files: the arrangement at 270, the program file at 10286
        // (14255 bytes) and the style file at 24541.
        EXPECT_EQ(w->image.substr(270, 9056), f.arr);
        EXPECT_EQ(w->image.substr(10286, 14255), f.pcg);
        EXPECT_EQ(w->image.substr(24541, f.sty.size()), f.sty);
        EXPECT_EQ(w->List1->item(0)->text().toStdString(), "11  " + name10(f.base + "0"));
        // The next-to-last Combo1 item is the name stored in the style file.
        EXPECT_EQ(w->Combo1->itemText(w->Combo1->count() - 2).toStdString(), "STY" + f.base);

        main->mdiArea()->setActiveSubWindow(w->subWindow());
        QTest::mouseClick(w->CommLoadPcg, Qt::LeftButton);
        settle();
        ChildWindow* programs = programWindowOf(f.base);
        ASSERT_TRUE(programs);
        // The program window that Load Pcg/c opens holds the program file at offset 270.
        EXPECT_EQ(programs->image.substr(270, 14255), f.pcg);
    }
}

TEST_F(Opening, AlreadyOpenThroughTheDialog)
{
    dir.write("A.arr", MakeArrFile("A"));
    openThroughDialog("A.arr");
    openThroughDialog("A.arr");
    EXPECT_EQ(prompts.shown.back().text, "File already open");
    EXPECT_EQ(app->registry.ArrWindowCount, 1);
}

TEST_F(Opening, MissingOrInvalidFileGivesItsNoticeAndNoWindow)
{
    std::string bad = MakeArrFile("A");
    bad[672] = 'X'; // first record name differs from the name table
    dir.write("BAD.arr", bad);
    dir.write("NOTARR.txt", MakeArrFile("A"));
    struct Case {
        const char* what;
        std::function<void()> open;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"invalid", [&] { openThroughDialog("BAD.arr"); }, "Error reading "},
        {"other type", [&] { openThroughDialog("NOTARR.txt"); }, "Error reading NOTARR.txt"},
        {"missing recent", [&] {
             app->settings.RecentFiles[0] = dir.file("GONE.arr");
             main->action(MenuItem::mnuRecentFile_0)->trigger();
             settle();
         }, "File GONE.arr not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        EXPECT_EQ(prompts.shown.back().text, c.notice);
        EXPECT_EQ(app->registry.ArrWindowCount, 0);
        // A failed open neither takes slot 1 nor counts a window.
        EXPECT_FALSE(app->registry.ArrSlotUsed[0]);
    }
    // A failed open of a missing recent file does not create that file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("GONE.arr")));
}

TEST_F(Opening, UpperCaseFilesAreFoundAndNamedAsOnDisk)
{
    dir.write("SONG1.ARR", MakeArrFile("S", 4, {0}));
    dir.write("SONG1.STY", MakeStyFile("UP"));
    dir.write("SONG1.PCG", MakePcgFile());
    openThroughDialog("SONG1.ARR");
    frmArrU* w = arrWindow();
    ASSERT_NE(w, nullptr);
    // With the upper-case style file found, byte 8 is 2, where it was 0 when no style file
    // existed. Byte 5 again shows the program file loaded.
    EXPECT_EQ(byteAt(w->image, 8), 2);
    EXPECT_EQ(byteAt(w->image, 5), 1);
    // Shown and remembered by the name on disk.
    EXPECT_EQ(app->settings.RecentFiles[0], dir.file("SONG1.ARR"));
    // caption() carries no "[*]" placeholder, unlike windowTitle().
    EXPECT_EQ(w->caption().toStdString(), "File Arrangement SONG1.ARR (1)");
}

TEST_F(Opening, FactoryBankWindow)
{
    const std::string bankA = MakeArrFile("FACT");
    dir.write("i5ArrA", bankA);

    // Bank B is missing: its notice, no window.
    main->windows().show(KindArrB);
    EXPECT_EQ(prompts.shown.back().text, "File i5ArrB not found");
    EXPECT_EQ(app->registry.ArrWindowCount, 0);

    main->windows().show(KindArrA);
    auto* w = qobject_cast<frmArrAB*>(main->windows().byKind(KindArrA));
    ASSERT_NE(w, nullptr);
    // A bank image is 10286 bytes, ending where a user window's image starts its program file.
    EXPECT_EQ(w->image.size(), 10286u);
    EXPECT_EQ(w->windowTitle().toStdString(), "Arrangement A[*]");
    // The menu item for bank A is disabled while its window is open and enabled again once it
    // closes.
    EXPECT_FALSE(main->isEnabled("mnuWArrA"));
    EXPECT_EQ(w->Text1->text().toStdString(), " 1");
    EXPECT_EQ(w->List1->item(1)->text().toStdString(), "12  FACT1     ");

    EXPECT_EQ(sentAfter([&] { w->clickArrangement(2); }),
              (std::vector<std::string>{DumpMessage(0x64, Record(bankA, 2)), kArrPlay}));
    EXPECT_EQ(w->Text1->text().toStdString(), " 113");
    EXPECT_FALSE(main->isEnabled("mnuTaglia"));
    // After an arrangement is selected, Copy is enabled while Cut and Paste stay disabled.
    EXPECT_TRUE(main->isEnabled("mnuCopia"));
    EXPECT_FALSE(main->isEnabled("mnuIncolla"));

    // Closing a changed bank: Yes writes i5ArrA.
    const std::string changed = modify(*w, arrimage::recordOffset(5) + 30, "\x07");
    // The subwindow's position is saved on close into BankWindows[0]: Left 30, Top 40.
    w->subWindow()->move(30, 40);
    prompts.answers = {AnswerYes};
    EXPECT_TRUE(w->closeWindow());
    settle();
    // Yes writes the 9056 arrangement bytes of the changed image back to i5ArrA.
    EXPECT_EQ(dir.read("i5ArrA"), changed.substr(270, 9056));
    EXPECT_TRUE(main->isEnabled("mnuWArrA"));
    EXPECT_EQ(app->settings.BankWindows[0].Top, 40);
    EXPECT_EQ(app->settings.BankWindows[0].Left, 30);
    EXPECT_EQ(app->registry.ArrWindowCount, 0);
}

TEST_F(Opening, FactoryBankSaveAsIsAnExport)
{
    const std::string bankA = MakeArrFile("FACT");
    dir.write("i5ArrA", bankA);
    main->windows().show(KindArrA);
    auto* w = qobject_cast<ArrWindowBase*>(main->windows().byKind(KindArrA));
    ASSERT_NE(w, nullptr);
    const std::string changed = modify(*w, arrimage::recordOffset(1) + 40, "\x11");
    prompts.saveNames.push_back(dir.file("copy.arr"));
    main->mdiArea()->setActiveSubWindow(w->subWindow());
    main->action(MenuItem::mnuSalvaAs)->trigger();
    // Save As writes the changed bytes to the chosen file and leaves i5ArrA as it was.
    EXPECT_EQ(dir.read("copy.arr"), changed.substr(270, 9056));
    EXPECT_EQ(dir.read("i5ArrA"), bankA);
    EXPECT_EQ(w->windowTitle().toStdString(), "Arrangement A[*]");
    // The window keeps its title and its modified byte stays 1, so the bank still counts as
    // unsaved.
    EXPECT_EQ(byteAt(w->image, arrimage::kModified), 1);
}

TEST_F(Opening, SaveWritesTheActiveArrangementFile)
{
    frmArrU* w = openFile("A.arr", MakeArrFile("A"));
    ASSERT_NE(w, nullptr);
    const std::string changed = modify(*w, arrimage::recordOffset(9) + 50, "\x22");
    main->action(MenuItem::mnuSalva)->trigger();
    EXPECT_EQ(dir.read("A.arr"), changed.substr(270, 9056));
    // Saving clears the modified byte at kModified.
    EXPECT_EQ(byteAt(w->image, arrimage::kModified), 0);
    // Closing needs no question now.
    const auto shown = prompts.shown.size();
    EXPECT_TRUE(w->closeWindow());
    // No prompt was added, because the saved window closes without asking.
    EXPECT_EQ(prompts.shown.size(), shown);
}

TEST_F(Opening, WindowsOpenAtExitReopenAtStart)
{
    dir.write("A.arr", MakeArrFile("A"));
    dir.write("B.arr", MakeArrFile("B"));
    openThroughDialog("A.arr");
    openThroughDialog("B.arr");
    // The app restarts with a fresh MIDI driver. Windows open at exit come back into the same
    // slots with the same documents.
    restart(std::make_unique<MemoryMidiDriver>());
    settle();
    ASSERT_NE(arrWindow(1), nullptr);
    ASSERT_NE(arrWindow(2), nullptr);
    EXPECT_EQ(arrWindow(1)->documentPath(), dir.file("A"));
    EXPECT_EQ(arrWindow(2)->documentPath(), dir.file("B"));
    EXPECT_EQ(app->registry.ArrWindowCount, 2);
}

} // namespace
} // namespace kelvora::test
