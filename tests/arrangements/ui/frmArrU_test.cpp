// The user arrangement window: list, selection, transfers and closing.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "arrangements/ui/ArrWindowFixture.h"

namespace kelvora::test {
namespace {

class ArrUWindow : public ArrWindows {};

TEST_F(ArrUWindow, OpenBuildsTheImageAndListsTheArrangements)
{
    // The third MakeArrFile argument lists the arrangements that carry the '+' mark in the list;
    // here only arrangement 1 does (see item 1 below).
    const std::string arr = MakeArrFile("SONG", 10, {1});
    dir.write("SONG1.arr", arr);
    dir.write("SONG1.pcg", MakePcgFile());
    openThroughDialog("SONG1.arr");

    frmArrU* w = arrWindow();
    ASSERT_NE(w, nullptr);
    // The arrangement file is copied verbatim into the image at offset 270, 9056 bytes long. The
    // image's single header bytes are then checked one by one.
    EXPECT_EQ(w->image.size(), 92541u);
    EXPECT_EQ(w->image.substr(270, 9056), arr);
    EXPECT_EQ(byteAt(w->image, 0), KindArrUser);
    EXPECT_EQ(byteAt(w->image, 2), 2);
    EXPECT_EQ(byteAt(w->image, 5), 1);  // program file loaded
    EXPECT_EQ(byteAt(w->image, 8), 0);  // no style file
    EXPECT_EQ(byteAt(w->image, 14), 1);
    // The document path has no extension: dir.file("SONG1"), not "SONG1.arr".
    EXPECT_EQ(w->documentPath(), dir.file("SONG1"));
    // The list always has 64 entries, numbered 11 to 88. Item 0 is 11, item 1 is 12 and item 63 is
    // 88. Names are padded to 10 characters, and slots past the ten made arrangements have blank
    // names.
    EXPECT_EQ(w->List1->count(), 64);
    EXPECT_EQ(w->List1->item(0)->text().toStdString(), "11  SONG0     ");
    EXPECT_EQ(w->List1->item(1)->text().toStdString(), "12 +SONG1     ");
    EXPECT_EQ(w->List1->item(63)->text().toStdString(), "88            ");
    // Load Pcg/c is enabled because SONG1.pcg was written. Load Styles is disabled because there
    // is no SONG1.sty.
    EXPECT_TRUE(w->CommLoadPcg->isEnabled());
    EXPECT_FALSE(w->CommLS->isEnabled());
    // "[*]" is Qt's placeholder for the modified marker. "(1)" is the slot the window took.
    EXPECT_EQ(w->windowTitle().toStdString(), "File Arrangement SONG1.arr (1)[*]");
    // The missing style file is reported with its name.
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "File SONG1.sty not found");
}

TEST_F(ArrUWindow, ClickingAnArrangementSendsItsDumpThenArrPlay)
{
    const std::string arr = MakeArrFile("SONG", 10);
    frmArrU* w = openFile("SONG1.arr", arr);
    ASSERT_NE(w, nullptr);

    // sentAfter returns only the messages sent while its lambda ran, so earlier traffic from
    // opening is left out.
    const auto sent = sentAfter([&] { w->clickArrangement(2); });
    EXPECT_EQ(sent, (std::vector<std::string>{DumpMessage(0x64, Record(arr, 2)), kArrPlay}));
    // dumpFirst and dumpLast span 131 bytes inclusive (last − first = 130). For arrangement 2: 943
    // + 262 = 1205 to 1335. 943 is one more than 270 + 672, where the record area starts inside
    // the image.
    EXPECT_EQ(w->dumpFirst(), 943 + 131 * 2);
    EXPECT_EQ(w->dumpLast(), 943 + 131 * 2 + 130);
    // The Arrangement status panel shows the selected name padded to 10 characters.
    EXPECT_EQ(main->statusLabel(StatusPanel::Arrangement)->text().toStdString(), "SONG2     ");
    EXPECT_TRUE(w->CommEdit->isEnabled());
    EXPECT_EQ(w->Text2->text().toStdString(), "Internal");
}

TEST_F(ArrUWindow, ClickingAnEmptySlotClearsTheFieldsAndSendsNothing)
{
    frmArrU* w = openFile("SONG1.arr", MakeArrFile("SONG", 10));
    ASSERT_NE(w, nullptr);
    // A filled slot is selected first so the fields hold text. Only then can the empty-slot click
    // show that it clears them.
    w->clickArrangement(3);
    settle();
    EXPECT_FALSE(w->Text2->text().isEmpty());

    // Slot 40 lies past the 10 arrangements made, so it is empty and the click sends nothing at
    // all.
    EXPECT_TRUE(sentAfter([&] { w->clickArrangement(40); }).empty());
    EXPECT_TRUE(w->Text1->text().isEmpty());
    EXPECT_TRUE(w->Text2->text().isEmpty());
    EXPECT_TRUE(w->Combo1->currentText().isEmpty());
    EXPECT_FALSE(w->CommEdit->isEnabled());
}

TEST_F(ArrUWindow, UserStyleIsSentOnceWithTheOptionOn)
{
    // Arrangements 1 and 4 are marked for the user style and arrangement 2 is not. The style
    // file's names are what Combo1 offers.
    const std::string arr = MakeArrFile("SONG", 10, {1, 4});
    const std::string sty = MakeStyFile("MYSTYLE", 100);
    dir.write("SONG1.arr", arr);
    dir.write("SONG1.sty", sty);
    // The menu item turns on LoadStylesArr. Opening a file then sends its style file.
    trigger("mnuCaricaStiliArr");
    ASSERT_TRUE(app->settings.LoadStylesArr);

    // The loading chain of a file opened from the menu sends the styles once.
    driver->sent.clear();
    openThroughDialog("SONG1.arr");
    // Opening sends the style dump followed by ARR PLAY, and no arrangement record.
    EXPECT_EQ(sent(), (std::vector<std::string>{StyleDumpOf(sty), kArrPlay}));
    EXPECT_EQ(main->statusLabel(StatusPanel::StyleFile)->text().toStdString(), "SONG1.sty");
    frmArrU* w = arrWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->CommLS->isEnabled());

    // Another style file went to the instrument since: the click sends this one again, once.
    app->settings.LoadedStyleName = "OTHER";
    EXPECT_EQ(sentAfter([&] { w->clickArrangement(1); }),
              (std::vector<std::string>{DumpMessage(0x64, Record(arr, 1)), kArrPlay, StyleDumpOf(sty), kArrPlay}));
    EXPECT_EQ(w->Combo1->currentText().toStdString(), "STYLE2"); // style 49: the second name
    // The previous click set LoadedStyleName back to this file's style. So arrangement 4, also
    // user-style, sends only its record and ARR PLAY.
    EXPECT_EQ(sentAfter([&] { w->clickArrangement(4); }),
              (std::vector<std::string>{DumpMessage(0x64, Record(arr, 4)), kArrPlay}));
    // A factory-style arrangement never sends styles.
    app->settings.LoadedStyleName.clear();
    // Even with LoadedStyleName empty, a non-user-style arrangement sends only its record.
    EXPECT_EQ(sentAfter([&] { w->clickArrangement(2); }),
              (std::vector<std::string>{DumpMessage(0x64, Record(arr, 2)), kArrPlay}));
}

TEST_F(ArrUWindow, TransferButtonsSendTheirDumpsInOrder)
{
    const std::string arr = MakeArrFile("SONG", 10, {0});
    const std::string sty = MakeStyFile("MYSTYLE", 40);
    const std::string pcg = MakePcgFile(6);
    dir.write("SONG1.arr", arr);
    dir.write("SONG1.sty", sty);
    dir.write("SONG1.pcg", pcg);
    openThroughDialog("SONG1.arr");
    frmArrU* w = arrWindow();
    ASSERT_NE(w, nullptr);
    // The program file is opened in its own window before Load Pcg/c is used.
    openPrograms(dir.file("SONG1.pcg"), pcg);
    // The arrangement window is made the active subwindow again before its buttons are clicked.
    main->mdiArea()->setActiveSubWindow(w->subWindow());

    // All 64 records, 131 bytes each from file offset 672, go out as one dump.
    const std::string allRecords = arr.substr(672, 64 * 131);
    // Six programs of 164 bytes each, starting at offset 3431 of the program file.
    const std::string programDump = DumpMessage(0x4C, pcg.substr(3431, 6 * 164));
    // After the program dump come three standard MIDI channel messages on channel 1. Two are
    // control changes, on controllers 0 and 0x20, and one is a program change.
    const std::vector<std::string> programTail = {programDump, std::string("\xB0\x00\x00", 3),
                                                  std::string("\xB0\x20\x01", 3), std::string("\xC0\x40", 2)};
    struct Case {
        QPushButton* button;
        std::vector<std::string> expected;
    };
    // Load All is the arrangement dump, the style dump with ARR PLAY, and then the program tail,
    // in that order.
    std::vector<std::string> loadAll = {DumpMessage(0x64, allRecords), StyleDumpOf(sty), kArrPlay};
    loadAll.insert(loadAll.end(), programTail.begin(), programTail.end());
    const std::vector<Case> cases = {
        {w->CommLoad, {DumpMessage(0x64, allRecords)}},
        {w->CommLS, {StyleDumpOf(sty), kArrPlay}},
        {w->CommLoadPcg, programTail},
        {w->CommLoadAll, loadAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        EXPECT_EQ(sentAfter([&] { QTest::mouseClick(c.button, Qt::LeftButton); }), c.expected);
        EXPECT_TRUE(main->statusLabel(StatusPanel::Text)->text().isEmpty());
    }
    // After the style dump, LoadedStyleName holds the style file's base name, "SONG1".
    EXPECT_EQ(app->settings.LoadedStyleName, "SONG1");
}

TEST_F(ArrUWindow, LoadPcgDumpsUpToTheLastUsedProgram)
{
    dir.write("SONG1.pcg", MakePcgFile(1)); // Load Pcg/c is offered for a file with a program file
    frmArrU* w = openFile("SONG1.arr", MakeArrFile("SONG", 10));
    ASSERT_NE(w, nullptr);
    // Places 10..38 of the third file are unnamed: the dump still runs to place 39.
    std::string gaps = MakePcgFile(40);
    // The name table starts at offset 88 with 10 bytes per place. Place 10 begins at 88 + 10 × 10
    // = 188. Blanking 29 names clears places 10 to 38 and leaves place 39 named.
    gaps.replace(88 + 10 * 10, 10 * 29, std::string(10 * 29, ' '));
    const struct {
        std::string pcg;
        std::size_t programs;
    } cases[] = {{MakePcgFile(64), 64}, {MakePcgFile(1), 1}, {gaps, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programs);
        dir.write("SONG1.pcg", c.pcg);
        ChildWindow* programs = openPrograms(dir.file("SONG1.pcg"), c.pcg);
        main->mdiArea()->setActiveSubWindow(w->subWindow());
        const auto sent = sentAfter([&] { QTest::mouseClick(w->CommLoadPcg, Qt::LeftButton); });
        ASSERT_FALSE(sent.empty());
        // The dump length follows the count. For the gap case, 40 × 164 = 6560 bytes from offset
        // 3431.
        EXPECT_EQ(sent.front(), DumpMessage(0x4C, c.pcg.substr(3431, c.programs * 164)));
        // The program window is unloaded so the next case opens the rewritten file into a new one.
        programs->unloadNow();
        settle();
    }
}

TEST_F(ArrUWindow, LoadPcgFollowsEitherCompanionProgramFile)
{
    std::string pcc = MakePcgFile(3);
    // The first four bytes are overwritten with "KPCC", making a copy that is used for the .pcc
    // companion files.
    pcc.replace(0, 4, "KPCC");
    struct Case {
        const char* base;
        const char* companion;   // nullptr: none
        std::string bytes;
        bool enabled;
    };
    // The companion file may be .pcg, .pcc or upper-case .PCC; with none, Load Pcg/c stays
    // disabled.
    const Case cases[] = {
        {"SONG1", "SONG1.pcg", MakePcgFile(3), true},
        {"SONG2", "SONG2.pcc", pcc, true},
        {"SONG3", "SONG3.PCC", pcc, true},
        {"SONG4", nullptr, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        if (c.companion)
            dir.write(c.companion, c.bytes);
        dir.write(std::string(c.base) + ".arr", MakeArrFile("SONG", 10));
        openThroughDialog(std::string(c.base) + ".arr");
        // Each case opens a new window, so it is looked up as the active subwindow rather than by
        // slot.
        auto* w = qobject_cast<frmArrU*>(main->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->CommLoadPcg->isEnabled(), c.enabled);
        if (!c.enabled)
            continue;
        ChildWindow* programs = openPrograms(dir.file(c.companion), c.bytes);
        main->mdiArea()->setActiveSubWindow(w->subWindow());
        const auto sent = sentAfter([&] { QTest::mouseClick(w->CommLoadPcg, Qt::LeftButton); });
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), DumpMessage(0x4C, c.bytes.substr(3431, 3 * 164)));
        programs->unloadNow();
        settle();
    }
}

TEST_F(ArrUWindow, LoadAllWithoutStyleFileSendsNoStyleData)
{
    const std::string arr = MakeArrFile("SONG", 10);
    frmArrU* w = openFile("SONG1.arr", arr);
    ASSERT_NE(w, nullptr);
    // No program file either: its notice ends the sequence.
    EXPECT_EQ(sentAfter([&] { QTest::mouseClick(w->CommLoadAll, Qt::LeftButton); }),
              (std::vector<std::string>{DumpMessage(0x64, arr.substr(672, 64 * 131)), kArrPlay}));
    // The notice for the missing program file names no file.
    EXPECT_EQ(prompts.shown.back().text, "File not found");
    // No style dump was sent, so LoadedStyleName stays empty.
    EXPECT_TRUE(app->settings.LoadedStyleName.empty());
}

// Closing a modified window asks to save: Cancel keeps the window, Yes writes the file and
// closes, No closes without writing.
TEST_F(ArrUWindow, ClosingAModifiedWindowAsksToSave)
{
    const std::string arr = MakeArrFile("SONG", 10);
    const struct {
        Answer answer;
        bool closes;
        bool writes;
    } cases[] = {{AnswerCancel, false, false}, {AnswerYes, true, true}, {AnswerNo, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        frmArrU* w = openFile("SONG1.arr", arr);
        ASSERT_NE(w, nullptr);
        // The name table entry and record 0's name are both changed so they agree. A mismatch
        // between them makes a file unreadable, as the opening tests show. `changed` is the image
        // after both edits.
        modify(*w, arrimage::nameOffset(0), name10("CHANGED"));
        const std::string changed = modify(*w, arrimage::recordOffset(0), name10("CHANGED"));
        EXPECT_EQ(w->List1->item(0)->text().toStdString(), "11  CHANGED   ");

        prompts.answers = {c.answer};
        EXPECT_EQ(w->closeWindow(), c.closes);
        settle();
        EXPECT_EQ(prompts.shown.back().text, "The file has changed\r\nSave changes ?");
        // With Yes, the file receives the 9056 bytes at offset 270 of the changed image. Otherwise
        // it keeps its first contents.
        EXPECT_EQ(dir.read("SONG1.arr"), c.writes ? changed.substr(270, 9056) : arr);
        EXPECT_EQ(arrWindow(), c.closes ? nullptr : w);
        // Slot 1 is index 0 and is freed only when the window closes.
        EXPECT_EQ(app->registry.ArrSlotUsed[0], !c.closes);
        EXPECT_EQ(app->registry.ArrWindowCount, c.closes ? 0 : 1);
        EXPECT_TRUE(main->isEnabled("mnuOpenArrU"));
        // A window kept by Cancel is closed with No, so the next case opens into slot 1 again.
        if (!c.closes) {
            prompts.answers = {AnswerNo};
            ASSERT_TRUE(w->closeWindow());
            settle();
        }
    }
}

TEST_F(ArrUWindow, ArrPlayButtonSendsTheModeChange)
{
    frmArrU* w = openFile("SONG1.arr", MakeArrFile("SONG", 10));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(sentAfter([&] { QTest::mouseClick(w->CommArrPlay, Qt::LeftButton); }), std::vector<std::string>{kArrPlay});
    // The Mode status panel reports the new mode.
    EXPECT_EQ(main->statusLabel(StatusPanel::Mode)->text().toStdString(), "Mode: ARR PLAY");
}

} // namespace
} // namespace kelvora::test
