// The Edit menu's clipboard on real windows: several rows selected, the Delete key, the
// menu state afterwards, failures that keep the window, and programs between program files.
#include "newfile/ui/NewArrFixture.h"
#include "arrangements/ui/frmArrAB.h"
#include "programs/ui/ProgramFixture.h"
#include "programs/ui/frmPcgAE.h"
#include "programs/ui/frmPcgUN.h"

namespace kelvora::test {
namespace {

// Adds openPcg to the new-arrangement fixture; it writes the program file and opens it directly
// through windows().openPcgFile, without the open dialog, casting the result to frmPcgUN.
class ClipboardWindows : public NewArrWindows {
protected:
    frmPcgUN* openPcg(const std::string& name, const std::string& bytes, bool readOnly = false)
    {
        dir.write(name, bytes);
        return static_cast<frmPcgUN*>(main->windows().openPcgFile(KindPcgUser, dir.file(name), readOnly));
    }
};

TEST_F(ClipboardWindows, DeleteInTheUserFileCutsTheSelectedRows)
{
    std::string arr = MakeArrFile("SONG", 4);
    // 672 + 131 × k is where record k starts (as in Record), so this writes byte 10 of record 2,
    // offset 944.
    setByte(arr, 672 + 131 * 2 + 10, 7);   // arrangement 2 alone uses factory style 7
    dir.write("SONG.arr", arr);
    openThroughDialog("SONG.arr");
    frmArrU* w = arrWindow();
    ASSERT_NE(w, nullptr);
    const QString style7 = QString::fromStdString(rtrim(app->names.StyleNameTable[7]));
    // The combo must list style 7 before the cut, so its absence afterwards shows the cut updated
    // the list.
    ASSERT_GE(w->Combo1->findText(style7), 0);

    activate(w);
    // Rows 0 and 2 are cut and row 1 keeps its text. Row labels are two digits, each 1 to 8, so
    // rows 0 to 2 read 11, 12, 13.
    select(w->List1, {0, 2});
    QTest::keyClick(w->List1, Qt::Key_Delete);
    settle();

    EXPECT_EQ(rtrim(row(w->List1, 0)), "11");
    EXPECT_EQ(rtrim(row(w->List1, 1)), "12  SONG1");
    EXPECT_EQ(rtrim(row(w->List1, 2)), "13");
    // Offset 302 holds the 10-byte names in row order, so these 30 bytes cover rows 0 to 2 with
    // the cut ones blanked.
    EXPECT_EQ(w->image.substr(302, 30), std::string(10, ' ') + "SONG1     " + std::string(10, ' '));
    EXPECT_EQ(byteAt(w->image, 3), 1);
    EXPECT_EQ(w->Combo1->findText(style7), -1);
    EXPECT_TRUE(w->CommLoad->isEnabled());
    // The clipboard holds the rows as they were, flagged.
    EXPECT_EQ(app->clipboard.ClipKind, KindArrUser);
    // Clipboard entries are 15 bytes from 9326: a flag byte, then the 14-character row text. Rows
    // 0 and 2 (at 9326 and 9356) are flagged 1; the unselected row 1 at 9341 is 0.
    EXPECT_EQ(byteAt(app->clipboard.ClipImage, 9326), 1);
    EXPECT_EQ(app->clipboard.ClipImage.substr(9327, 14), "11  SONG0     ");
    EXPECT_EQ(byteAt(app->clipboard.ClipImage, 9326 + 15), 0);
    EXPECT_EQ(byteAt(app->clipboard.ClipImage, 9326 + 30), 1);
    // The window is asked to save on closing.
    prompts.answers = {AnswerNo};
    EXPECT_TRUE(w->closeWindow());
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().title, "File Arrangement SONG.arr (1)");
}

TEST_F(ClipboardWindows, PasteFollowsTheDestinationSelectionAndTheMenus)
{
    dir.write("SRC.arr", MakeArrFile("SRC", 3));
    openThroughDialog("SRC.arr");
    frmArrU* src = arrWindow(1);
    frmArrNew* w = newWindow();
    ASSERT_TRUE(src && w);

    // Nothing copied yet: an empty row offers no paste.
    activate(w);
    // With nothing copied yet, an empty selected row must not enable paste.
    select(w->List1, {0});
    w->activate();
    EXPECT_FALSE(main->isEnabled("mnuIncolla"));

    copyRows(src, src->List1, {0, 1, 2});
    EXPECT_TRUE(main->isEnabled("mnuCopia"));
    EXPECT_TRUE(main->isEnabled("mnuTaglia"));

    // Two destination rows selected: only those two are filled.
    activate(w);
    // Three rows are on the clipboard but only two are selected, so only rows 10 and 11 are filled
    // and row 12 stays empty. Row 10 reads 23 because 10 / 8 + 1 = 2 and 10 % 8 + 1 = 3.
    select(w->List1, {10, 11});
    w->activate();
    EXPECT_TRUE(main->isEnabled("mnuIncolla"));
    shortcut(w->List1, Qt::Key_V);
    EXPECT_EQ(rtrim(row(w->List1, 10)), "23  SRC0");
    EXPECT_EQ(rtrim(row(w->List1, 11)), "24  SRC1");
    EXPECT_EQ(rtrim(row(w->List1, 12)), "25");
    EXPECT_TRUE(w->List1->item(10)->isSelected() && w->List1->item(11)->isSelected());
    // The filled, selected row now offers copy and cut, not paste.
    EXPECT_FALSE(main->isEnabled("mnuIncolla"));
    EXPECT_TRUE(main->isEnabled("mnuCopia"));
    EXPECT_TRUE(main->isEnabled("mnuTaglia"));

    // One row selected: the three fill consecutive empty rows from it.
    pasteAt(w, w->List1, {40});
    EXPECT_EQ(rtrim(row(w->List1, 40)), "61  SRC0");
    EXPECT_EQ(rtrim(row(w->List1, 41)), "62  SRC1");
    EXPECT_EQ(rtrim(row(w->List1, 42)), "63  SRC2");
    // A filled row stops the paste: nothing is overwritten.
    pasteAt(w, w->List1, {41});
    EXPECT_EQ(rtrim(row(w->List1, 41)), "62  SRC1");
    EXPECT_EQ(byteAt(w->image, 3), 1);
    EXPECT_TRUE(w->CommLoad->isEnabled());
}

TEST_F(ClipboardWindows, SourceWithoutStyleFileEndsThePasteKeepingWhatWasPasted)
{
    // Arrangement 1 uses style 49 and no NOSTY.sty is written, so pasting it fails.
    dir.write("NOSTY.arr", MakeArrFile("NOSTY", 3, {1}));   // style 49, but no NOSTY.sty
    openThroughDialog("NOSTY.arr");
    frmArrU* src = arrWindow(1);
    frmArrNew* w = newWindow();
    ASSERT_TRUE(src && w);
    copyRows(src, src->List1, {0, 1, 2});
    prompts.shown.clear();
    // Row 0 is pasted, then the paste stops at the second entry with one notice; row 0 stays
    // filled and rows 1 and 2 stay empty.
    pasteAt(w, w->List1, {0});

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "generic error");
    EXPECT_EQ(prompts.shown[0].title, "File .sty assente");
    EXPECT_EQ(rtrim(row(w->List1, 0)), "11  NOSTY0");
    EXPECT_EQ(rtrim(row(w->List1, 1)), "12");
    EXPECT_EQ(rtrim(row(w->List1, 2)), "13");
    EXPECT_EQ(byteAt(w->image, 3), 1);
    EXPECT_EQ(byteAt(w->image, 8), 0);
    EXPECT_EQ(w->image.substr(302, 10), "NOSTY0    ");
}

// Rows picked with the mouse, the second with Ctrl held: the factory bank lists take several.
TEST_F(ClipboardWindows, TwoFactoryArrangementsPickedWithCtrlArePastedIntoAUserFile)
{
    frmArrU* song = openFile("SONG.arr", MakeArrFile("SONG", 2));
    main->windows().show(KindArrA);
    settle();
    auto* bank = qobject_cast<frmArrAB*>(main->windows().byKind(KindArrA));
    ASSERT_TRUE(song && bank);

    activate(bank);
    select(bank->List1, {0, 2});
    ASSERT_TRUE(bank->List1->item(0)->isSelected());
    ASSERT_TRUE(bank->List1->item(2)->isSelected());
    // Ctrl+C on the bank list copies both selected rows; the clipboard kind becomes the bank
    // window's kind.
    shortcut(bank->List1, Qt::Key_C);
    EXPECT_EQ(app->clipboard.ClipKind, KindArrA);

    pasteAt(song, song->List1, {5});
    // Pasted rows take the destination's two-digit label; the rest of the text matches the source
    // row.
    EXPECT_EQ(rtrim(row(song->List1, 5)), "16" + rtrim(row(bank->List1, 0)).substr(2));
    EXPECT_EQ(rtrim(row(song->List1, 6)), "17" + rtrim(row(bank->List1, 2)).substr(2));
    EXPECT_EQ(rtrim(row(song->List1, 7)), "18");
    // Record 6 of the file, the second pasted row, is byte for byte the bank's record 2.
    EXPECT_EQ(song->image.substr(arrimage::recordOffset(6), arrimage::kRecordSize),
              bank->image.substr(arrimage::recordOffset(2), arrimage::kRecordSize));
}

TEST_F(ClipboardWindows, UnreadableFactoryStyleFileLeavesTheWindowAsItWas)
{
    dir.write("ONE.arr", MakeArrFile("ONE", 2, {1}));
    dir.write("ONE.sty", FourStyles("ONE", {100, 120, 140, 160}, 1));
    openThroughDialog("ONE.arr");
    frmArrU* src = arrWindow(1);
    frmArrNew* w = newWindow();
    ASSERT_TRUE(src && w);
    copyRows(src, src->List1, {0, 1});
    pasteAt(w, w->List1, {0});
    ASSERT_EQ(rtrim(row(w->List1, 1)), "12 +ONE1");

    // With i5Sty removed, deleting row 1 makes the window try to read it. The failure must show
    // one File not found notice and leave the image, row text and combo count unchanged.
    std::filesystem::remove(dir.file("i5Sty"));
    const std::string before = w->image;
    const int combo = w->Combo1->count();
    prompts.shown.clear();
    activate(w);
    select(w->List1, {1});
    QTest::keyClick(w->List1, Qt::Key_Delete);
    settle();

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "File not found");
    EXPECT_EQ(prompts.shown[0].title, "Reading " + dir.file("i5Sty"));
    EXPECT_EQ(w->image, before);
    EXPECT_EQ(rtrim(row(w->List1, 1)), "12 +ONE1");
    EXPECT_EQ(w->Combo1->count(), combo);
    EXPECT_TRUE(w->CommLS->isEnabled());
}

TEST_F(ClipboardWindows, DeleteInAProgramFileCutsTheSelectedRows)
{
    // P.pcc holds programs 0 to 2 under a KPCC header.
    frmPcgUN* w = openPcg("P.pcc", programFile("KPCC", {0, 1, 2}));
    ASSERT_NE(w, nullptr);
    activate(w);
    select(w->List1, {1, 2});
    QTest::keyClick(w->List1, Qt::Key_Delete);
    EXPECT_EQ(rtrim(w->List1->item(0)->text().toStdString()), "11  Prog0");
    EXPECT_EQ(rtrim(w->List1->item(1)->text().toStdString()), "12");
    EXPECT_EQ(rtrim(w->List1->item(2)->text().toStdString()), "13");
    // The cut zeroes the 164-byte record of row 1 and blanks the 10-byte name of row 2.
    EXPECT_EQ(w->image.substr(pcgimage::userRecordOffset(1), 164), std::string(164, '\0'));
    EXPECT_EQ(w->image.substr(pcgimage::userNameOffset(2), 10), std::string(10, ' '));
    EXPECT_EQ(byteAt(w->image, pcgimage::kModified), 1);
    // No reference is left: the file becomes a ".pcg".
    EXPECT_EQ(w->image.substr(270, 4), "KORG");
    EXPECT_EQ(w->windowTitle().toStdString(), "File Program P.pcg (1) - MIDI Channel 1[*]");
    EXPECT_EQ(app->clipboard.ClipKind, KindPcgUser);
}

// Delete in a file opened read-only, arrangements or programs: the notice, nothing changed.
TEST_F(ClipboardWindows, DeleteInAReadOnlyFileShowsReadOnlyAndChangesNothing)
{
    struct Case {
        const char* what;
        // Each case opens its window and returns it with its list, or nulls if the open failed.
        std::function<std::pair<ChildWindow*, QListWidget*>()> open;
        std::string firstRow;
    };
    const Case cases[] = {
        {"arrangements",
         [&] {
             frmArrU* w = openFile("SONG1.arr", MakeArrFile("SONG", 10), true);
             return std::pair<ChildWindow*, QListWidget*>{w, w ? w->List1 : nullptr};
         },
         "11  SONG0"},
        {"programs",
         [&] {
             frmPcgUN* w = openPcg("RO.pcg", programFile("KORG", {0}), true);
             return std::pair<ChildWindow*, QListWidget*>{w, w ? w->List1 : nullptr};
         },
         "11  Prog0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [w, list] = c.open();
        ASSERT_TRUE(w && list);
        // Byte 1 of the image is 1 in both kinds of read-only window.
        EXPECT_EQ(byteAt(w->image, 1), 1);
        EXPECT_TRUE(w->caption().endsWith(" - Read Only File")) << w->windowTitle().toStdString();
        activate(w);
        // A mouse click on row 0 gives the list a selection for Delete to act on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        settle();
        const std::string before = w->image;
        prompts.shown.clear();
        QTest::keyClick(list, Qt::Key_Delete);
        // Exactly one Read Only File notice, with the image and first row as before Delete.
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "Read Only File");
        EXPECT_EQ(w->image, before);
        EXPECT_EQ(rtrim(list->item(0)->text().toStdString()), c.firstRow);
    }
    // Two No answers are queued before the test ends with both windows open.
    prompts.answers = {AnswerNo, AnswerNo};
}

// Each window answers Delete by its own read-only flag, whatever the last open dialog said.
TEST_F(ClipboardWindows, DeleteFollowsTheWindowsOwnReadOnlyFlag)
{
    frmArrU* writable = openFile("W.arr", MakeArrFile("W", 10));
    // The read-only file opens into slot 2; the writable one holds slot 1.
    openFile("RO.arr", MakeArrFile("RO", 10), true);
    frmArrU* readOnly = arrWindow(2);
    ASSERT_TRUE(writable && readOnly);
    for (auto [w, cuts] : {std::pair{writable, true}, std::pair{readOnly, false}}) {
        SCOPED_TRACE(cuts ? "writable" : "read-only");
        activate(w);
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(w->List1->item(0)).center());
        settle();
        prompts.shown.clear();
        QTest::keyClick(w->List1, Qt::Key_Delete);
        settle();
        EXPECT_EQ(prompts.shown.size(), cuts ? 0u : 1u);
        // The writable window cuts row 0 with no notice, leaving 11; the read-only one shows a
        // notice and keeps 11  RO0.
        EXPECT_EQ(rtrim(w->List1->item(0)->text().toStdString()), cuts ? "11" : "11  RO0");
    }
    prompts.answers = {AnswerNo};
}

TEST_F(ClipboardWindows, ProgramsBetweenProgramFilesAndAFactoryReference)
{
    frmPcgUN* a = openPcg("A.pcg", programFile("KORG", {0, 1}));
    frmPcgUN* b = openPcg("B.pcg", programFile("KORG", {3}));
    ASSERT_TRUE(a && b);

    copyRows(a, a->List1, {0, 1});
    // Rows 0 and 1 of A fill rows 0 and 1 of B; B's own program in row 3 is untouched, and B's
    // record 1 equals A's.
    pasteAt(b, b->List1, {0});
    EXPECT_EQ(rtrim(b->List1->item(0)->text().toStdString()), "11  Prog0");
    EXPECT_EQ(rtrim(b->List1->item(1)->text().toStdString()), "12  Prog1");
    EXPECT_EQ(rtrim(b->List1->item(3)->text().toStdString()), "14  Prog3");
    EXPECT_EQ(b->image.substr(pcgimage::userRecordOffset(1), 164), a->image.substr(pcgimage::userRecordOffset(1), 164));
    EXPECT_EQ(byteAt(b->image, pcgimage::kModified), 1);

    // Program E16 of the factory bank E becomes a reference record in an empty row.
    main->windows().show(9);
    auto* bankE = static_cast<ProgramWindow*>(main->windows().byKind(9));
    ASSERT_NE(bankE, nullptr);
    copyRows(bankE, bankE->List1, {5});
    EXPECT_EQ(app->clipboard.ClipKind, 9);
    pasteAt(b, b->List1, {2});
    // The pasted record expected in row 2: 164 bytes, all zero except the first three.
    std::string reference(164, '\0');
    reference[0] = 1;
    reference[1] = 3;
    reference[2] = 69;
    EXPECT_EQ(b->image.substr(pcgimage::userRecordOffset(2), 164), reference);
    const std::string rowText = b->List1->item(2)->text().toStdString();
    // The row gets label 13 and a + in place of the second space, followed by ten characters taken
    // from ProgramNameTable[4].
    EXPECT_EQ(rowText.substr(0, 4), "13 +");
    EXPECT_EQ(rowText.substr(4, 10), app->names.ProgramNameTable[4].substr(50, 10));
    // The paste switches B's header at 270 to KPCC and its title to B.pcc.
    EXPECT_EQ(b->image.substr(270, 4), "KPCC");
    EXPECT_EQ(b->windowTitle().toStdString(), "File Program B.pcc (2) - MIDI Channel 1[*]");

    // Saved, the file is a ".pcc" holding the pasted programs.
    activate(b);
    // Saving writes B.pcc; record 2 in the file equals the reference, and the names area starts
    // with Prog0 and Prog1.
    main->action(MenuItem::mnuSalva)->trigger();
    ASSERT_TRUE(dir.exists("B.pcc"));
    const std::string saved = dir.read("B.pcc");
    EXPECT_EQ(saved.substr(0, 4), "KPCC");
    EXPECT_EQ(saved.substr(pcgfile::kRecords + 2 * pcgfile::kRecordSize, 164), reference);
    EXPECT_EQ(saved.substr(pcgfile::kNames, 20), "Prog0     Prog1     ");
}

TEST_F(ClipboardWindows, ProgramsPastedIntoANewProgramFileAreListed)
{
    dir.write("i5Pcg", programFile("KORG", {0, 1, 2}));
    frmPcgUN* a = openPcg("A.pcg", programFile("KORG", {0, 1}));
    // KindPcgNew with an empty path opens an unnamed program window whose rows are all empty.
    auto* fresh = static_cast<frmPcgUN*>(main->windows().openPcgFile(KindPcgNew, "", false));
    ASSERT_TRUE(a && fresh);
    EXPECT_EQ(rtrim(fresh->List1->item(0)->text().toStdString()), "11");
    copyRows(a, a->List1, {0, 1});
    pasteAt(fresh, fresh->List1, {4});
    EXPECT_EQ(rtrim(fresh->List1->item(4)->text().toStdString()), "15  Prog0");
    EXPECT_EQ(rtrim(fresh->List1->item(5)->text().toStdString()), "16  Prog1");
    // CommLoad must be enabled after the paste.
    EXPECT_TRUE(fresh->CommLoad->isEnabled());
    prompts.answers = {AnswerNo};
}

} // namespace
} // namespace kelvora::test
