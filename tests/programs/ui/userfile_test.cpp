/*
 * Tests the user program file windows: kind 12 is opened from a file and kind 13 is a new file
 * made from the factory file. The list marks reference records with "+". A click either dumps the
 * record as SysEx after a deferred run and then selects the first user program, or, with the
 * Change Program option on, sends a program select. The tests also cover saving, including
 * changing the extension to match the magic and keeping the name's real letter case, closing a
 * modified file through the prompts, new files and Save As, the sixteen slots and their reopen
 * flags, and the monitor trace.
 */
#include <QAction>
#include <QPushButton>
#include <QTimer>

#include "ProgramFixture.h"
#include "session/Documents.h"
#include "formats/Settings.h"
#include "programs/ui/frmPcgUN.h"
#include "support/Unpack7in8.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {

// The dump of program records first..first+count-1 of a program file, on channel 1, as
// UnpackedDump shows it.
std::string pcgDump(const std::string& file, int first, int count)
{
    // Records start at offset 3431 and are 164 bytes each. For first 5 and count 1, that is bytes
    // 4251 to 4414.
    const std::string records = file.substr(3431 + 164 * std::size_t(first), 164 * std::size_t(count));
    return msg({0xF0, 0x42, 0x30, 0x3C, 0x4C}) + records + msg({0xF7});
}

// The selection of the first user program that follows every program dump, channel c.
std::vector<std::string> firstUserProgram(int c)
{
    // User programs are selected as LSB 1, program 64 + row. The first one is therefore 0x40, the
    // same message that row 0 gives with Change Program on.
    return {msg({0xB0 + c, 0x00, 0x00}), msg({0xB0 + c, 0x20, 0x01}), msg({0xC0 + c, 0x40})};
}

} // namespace

class UserPrograms : public Programs {
protected:
    frmPcgUN* openFile(const std::string& name, const std::string& bytes, bool readOnly = false)
    {
        dir.write(name, bytes);
        // The file is opened as kind 12. The messages sent while opening are cleared, so only the
        // test's own clicks are counted.
        auto* w = static_cast<frmPcgUN*>(main->windows().openPcgFile(12, dir.file(name), readOnly));
        driver->sent.clear();
        return w;
    }
    // A click on a row and the deferred run behind it.
    void select(frmPcgUN* w, int row)
    {
        driver->sent.clear();
        click(w->List1, row);
        // Timer_1 carries the deferred run. Once it stops, whatever the click sends has been sent.
        ASSERT_TRUE(waitFor([&] { return !w->findChild<QTimer*>("Timer_1")->isActive(); }));
    }
};

TEST_F(UserPrograms, ReferenceRecordsShowAPlusAndSelectTheProgramTheyName)
{
    std::string file = programFile("KPCC", {0, 2, 9});
    makeReference(file, 2, 3, 70);   // E17
    frmPcgUN* w = openFile("SONG1.PCC", file);
    ASSERT_TRUE(w);
    // "[*]" is the caption's modified-mark placeholder, and "(1)" matches the slot the file took.
    EXPECT_EQ(w->windowTitle(), "File Program SONG1.pcc (1) - MIDI Channel 1[*]");
    ASSERT_EQ(w->List1->count(), 64);
    EXPECT_EQ(w->List1->item(0)->text(), "11  Prog0     ");
    EXPECT_EQ(w->List1->item(2)->text(), "13 +Prog2     ");
    EXPECT_EQ(w->List1->item(9)->text(), "22  Prog9     ");
    EXPECT_EQ(w->List1->item(3)->text(), "14            ");

    select(w, 2);
    ASSERT_EQ(driver->sent.size(), 1u);
    // A reference record sends the program it names, bank 3 program 70, instead of a dump.
    EXPECT_EQ(driver->sent[0], programSelect(0, 0x03, 70));
    EXPECT_EQ(main->statusLabel(StatusPanel::ProgramName)->text(), "Prog2");
    EXPECT_EQ(status(), "");
}

TEST_F(UserPrograms, ClickDumpsTheProgramUnlessTheChangeProgramOptionIsOn)
{
    const std::string file = programFile("KORG", {0, 5});
    frmPcgUN* w = openFile("A.pcg", file);
    ASSERT_TRUE(w);

    // The first pass only puts the status up; the timer sends.
    click(w->List1, 5);
    EXPECT_EQ(status(), "Loading Program");
    EXPECT_TRUE(driver->sent.empty());
    ASSERT_TRUE(waitFor([&] { return !driver->sent.empty(); }));
    std::vector<std::string> expected{pcgDump(file, 5, 1)};
    for (const std::string& m : firstUserProgram(0))
        expected.push_back(m);
    EXPECT_EQ(UnpackedDumps(driver->sent), expected);
    EXPECT_EQ(status(), "");

    trigger("mnuChangeProgram");
    select(w, 5);
    // With the option on, row 5 sends LSB 1 program 69, that is 64 + 5.
    EXPECT_EQ(driver->sent, (std::vector<std::string>{programSelect(0, 0x01, 69)}));

    // An empty slot is neither selected nor sent.
    select(w, 6);
    EXPECT_TRUE(driver->sent.empty());
}

TEST_F(UserPrograms, ChannelListChangesTheNextMessageAndIsKeptInTheSlot)
{
    frmPcgUN* w = openFile("A.pcg", programFile("KORG", {0}));
    trigger("mnuChangeProgram");
    click(w->List2, 4);
    EXPECT_EQ(w->windowTitle(), "File Program A.pcg (1) - MIDI Channel 5[*]");
    select(w, 0);
    // Channel list row 4 puts the message on 0-based channel 4.
    EXPECT_EQ(driver->sent, (std::vector<std::string>{programSelect(4, 0x01, 64)}));
    ASSERT_TRUE(w->closeWindow());
    QApplication::processEvents();
    // Opened again into its slot, it keeps the channel.
    w = static_cast<frmPcgUN*>(main->windows().openPcgFile(12, dir.file("A.pcg"), false));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->List2->currentRow(), 4);
}

TEST_F(UserPrograms, LoadSendsUpToTheLastProgramAndSongPlaySetsTheMode)
{
    const std::string file = programFile("KORG", {1, 6});
    frmPcgUN* w = openFile("A.pcg", file);
    w->CommLoad->click();
    ASSERT_TRUE(waitFor([&] { return !driver->sent.empty(); }));
    // Only programs 1 and 6 are named, and Load dumps records 0 to 6, seven in all.
    std::vector<std::string> expected{pcgDump(file, 0, 7)};
    for (const std::string& m : firstUserProgram(0))
        expected.push_back(m);
    EXPECT_EQ(UnpackedDumps(driver->sent), expected);

    driver->sent.clear();
    w->CommSongPlay->click();
    EXPECT_EQ(driver->sent, (std::vector<std::string>{msg({0xF0, 0x42, 0x30, 0x39, 0x4E, 0x06, 0xF7})}));
    EXPECT_EQ(main->statusLabel(StatusPanel::Mode)->text(), "Mode: SONG PLAY");
}

// A recent program file that has gone since: its notice is titled with the file's name.
TEST_F(UserPrograms, AGoneRecentFileIsNamedInItsNoticeTitle)
{
    // Recent entry 0 points to a file that does not exist.
    app->settings.RecentFiles[0] = dir.file("GONE.pcg");
    main->action(MenuItem::mnuRecentFile_0)->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "File not found");
    EXPECT_EQ(prompts.shown[0].title, "Opening GONE.pcg");
    EXPECT_TRUE(main->windows().all().empty());
}

TEST_F(UserPrograms, SavingKeepsEveryByteAndTakesTheExtensionOfTheMagic)
{
    const struct {
        const char* name;
        const char* magic;
        const char* written;
        const char* removed;
        const char* caption;
    } cases[] = {
        {"KEEP.pcg", "KORG", "KEEP.pcg", nullptr, "File Program KEEP.pcg (1) - MIDI Channel 1"},
        {"MOVE.pcg", "KPCC", "MOVE.pcc", "MOVE.pcg", "File Program MOVE.pcc (1) - MIDI Channel 1"},
        {"BACK.pcc", "KORG", "BACK.pcg", "BACK.pcc", "File Program BACK.pcg (1) - MIDI Channel 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = programFile(c.magic, {0, 1, 63});
        frmPcgUN* w = openFile(c.name, file);
        ASSERT_TRUE(w);
        setByte(w->image, pcgimage::kModified, 1);
        EXPECT_EQ(w->save(), 0);
        // The saved file equals the one opened, byte for byte.
        EXPECT_EQ(dir.read(c.written), file);
        if (c.removed)
            EXPECT_FALSE(dir.exists(c.removed));
        EXPECT_EQ(byteAt(w->image, pcgimage::kModified), 0);
        EXPECT_EQ(w->caption().toStdString(), c.caption);
        EXPECT_EQ(app->settings.PcgSlots[0].Path, dir.file(c.written));
        ASSERT_TRUE(w->closeWindow());
        QApplication::processEvents();
    }
}

TEST_F(UserPrograms, ClosingAModifiedFileAsks)
{
    const std::string file = programFile("KORG", {0});
    frmPcgUN* w = openFile("A.pcg", file);
    std::string changed = file;
    putBytes(changed, pcgfile::kNames, "Changed   ");
    putBytes(w->image, pcgimage::kPcgFile, changed);
    setByte(w->image, pcgimage::kModified, 1);

    // The first close consumes Cancel and keeps the window. The second consumes No and closes it
    // without saving, as the unchanged file shows.
    prompts.answers = {AnswerCancel, AnswerNo};
    EXPECT_FALSE(w->closeWindow());
    EXPECT_EQ(main->windows().byKind(12), w);
    ASSERT_TRUE(prompts.last());
    // The prompt is titled with the caption without its modified mark.
    EXPECT_EQ(prompts.last()->title, "File Program A.pcg (1) - MIDI Channel 1");
    EXPECT_TRUE(w->closeWindow());
    QApplication::processEvents();
    EXPECT_EQ(dir.read("A.pcg"), file);

    w = openFile("A.pcg", file);
    putBytes(w->image, pcgimage::kPcgFile, changed);
    setByte(w->image, pcgimage::kModified, 1);
    prompts.answers = {AnswerYes};
    EXPECT_TRUE(w->closeWindow());
    QApplication::processEvents();
    EXPECT_EQ(dir.read("A.pcg"), changed);
    EXPECT_TRUE(main->isEnabled("mnuOpenPcgU"));
}

TEST_F(UserPrograms, NewFileIsBlankAndClosesThroughSaveAs)
{
    std::string factory = programFile("KORG", {0, 1, 2, 30});
    // The reference at 4 in the factory file must not carry over: row 4 of the new file shows only
    // its number.
    makeReference(factory, 4, 0, 3);
    dir.write("i5Pcg", factory);
    auto* w = static_cast<frmPcgUN*>(main->windows().openPcgFile(13, "", false));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "New File Program Untitled.pcg (1) - MIDI Channel 1[*]");
    EXPECT_EQ(w->List1->item(0)->text(), "11  ");
    EXPECT_EQ(w->List1->item(4)->text(), "15  ");
    const std::string blank = w->image.substr(pcgimage::kPcgFile, pcgfile::kSize);
    // The new file keeps the first 88 bytes of the factory file and everything after the records.
    // 3431 + 64 × 164 = 13927. The 640 name bytes, ten for each of the 64 programs, are spaces and
    // every record is zeroed.
    EXPECT_EQ(blank.substr(0, 88), factory.substr(0, 88));
    EXPECT_EQ(blank.substr(pcgfile::kNames, 640), std::string(640, ' '));
    EXPECT_EQ(blank.substr(pcgfile::kRecords, 64 * 164), std::string(64 * 164, '\0'));
    EXPECT_EQ(blank.substr(13927), factory.substr(13927));
    // The new file's slot is not reopened at the next start.
    EXPECT_EQ(app->settings.PcgSlots[0].Open, 0);

    setByte(w->image, pcgimage::kModified, 1);
    prompts.answers = {AnswerYes};
    // Answering Yes on an untitled file goes through Save As, which asks for the name given here.
    prompts.saveNames = {dir.file("NEW1.pcg")};
    EXPECT_TRUE(w->closeWindow());
    QApplication::processEvents();
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].initialName, "Untitled.pcg");
    EXPECT_EQ(dir.read("NEW1.pcg"), blank);
    EXPECT_FALSE(main->windows().byKind(13));

    // Save As cancelled keeps the window open.
    w = static_cast<frmPcgUN*>(main->windows().openPcgFile(13, "", false));
    setByte(w->image, pcgimage::kModified, 1);
    prompts.answers = {AnswerYes};
    prompts.saveNames = {std::nullopt};
    // A cancelled Save As makes the close fail, and the window stays.
    EXPECT_FALSE(w->closeWindow());
    EXPECT_EQ(main->windows().byKind(13), w);
}

TEST_F(UserPrograms, NamedNewFileSavesToItsFile)
{
    dir.write("i5Pcg", programFile("KORG", {0}));
    auto* w = static_cast<frmPcgUN*>(main->windows().openPcgFile(13, "", false));
    prompts.saveNames = {dir.file("N.pcg")};
    ASSERT_EQ(w->saveAs(), 0);
    EXPECT_EQ(w->windowTitle(), "File Program N.pcg (1) - MIDI Channel 1[*]");
    putBytes(w->image, pcgimage::userNameOffset(0), "Pasted    ");
    setByte(w->image, pcgimage::kModified, 1);
    ASSERT_EQ(w->save(), 0);
    EXPECT_EQ(dir.read("N.pcg").substr(pcgfile::kNames, 10), "Pasted    ");
    // After Save As the window keeps its kind 13, while its caption and slot path take the new
    // name.
    EXPECT_EQ(byteAt(w->image, pcgimage::kKind), 13);
    EXPECT_EQ(byteAt(w->image, pcgimage::kModified), 0);
    EXPECT_EQ(app->settings.PcgSlots[0].Path, dir.file("N.pcg"));
}

TEST_F(UserPrograms, SlotsAndWasOpenFlags)
{
    frmPcgUN* a = openFile("A.pcg", programFile("KORG", {0}), true);
    frmPcgUN* b = openFile("B.pcc", programFile("KPCC", {0}));
    ASSERT_TRUE(a && b);
    // Slots are numbered from 1 in the order files open. The settings below index them from 0.
    EXPECT_EQ(a->slot(), 1);
    EXPECT_EQ(b->slot(), 2);
    EXPECT_EQ(a->windowTitle(), "File Program A.pcg (1) - MIDI Channel 1 - Read Only File[*]");
    EXPECT_TRUE(IsPcgFileOpen(app->settings, dir.file("B.pcc")));
    EXPECT_EQ(app->registry.PcgWindowCount, 2);

    // Closed by the user: the slot is free and not reopened.
    ASSERT_TRUE(a->closeWindow());
    QApplication::processEvents();
    EXPECT_EQ(app->settings.PcgSlots[0].Open, 0);
    EXPECT_FALSE(app->registry.PcgSlotUsed[0]);

    // Open at exit: marked for the next start.
    main->close();
    // Closing the main window marks the files still open for reopening, but does not clear that
    // mark as a user close does.
    EXPECT_EQ(app->settings.PcgSlots[1].Open, 1);
    EXPECT_EQ(app->settings.PcgSlots[1].Path, dir.file("B.pcc"));
    main.reset();
}

TEST_F(UserPrograms, AllSixteenSlotsUsedDisablesOpening)
{
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(openFile("F" + std::to_string(i) + ".pcg", programFile("KORG", {0})));
    EXPECT_FALSE(main->isEnabled("mnuOpenPcgU"));
    EXPECT_FALSE(main->isEnabled("mnuNewPcg"));
    // A seventeenth file does not open.
    EXPECT_FALSE(openFile("G.pcg", programFile("KORG", {0})));
    main->windows().byKind(12)->closeWindow();
    QApplication::processEvents();
    EXPECT_TRUE(main->isEnabled("mnuOpenPcgU"));
}

TEST_F(UserPrograms, EditorHookTakesEvenAnEmptySlot)
{
    frmPcgUN* w = openFile("A.pcg", programFile("KORG", {0}));
    std::vector<int> rows;
    main->events().assignProgram = [&](int row, const std::string&) { rows.push_back(row); };
    click(w->List1, 7);
    // The hook is called even for an empty slot, and no deferred run starts.
    EXPECT_EQ(rows, std::vector<int>{7});
    EXPECT_FALSE(w->findChild<QTimer*>("Timer_1")->isActive());
    EXPECT_TRUE(driver->sent.empty());
}

TEST_F(UserPrograms, AFileNamedInAnotherLetterCaseIsSavedUnderItsRealName)
{
    const std::string file = programFile("KORG", {0});
    dir.write("SONG1.PCG", file);
    // The file is asked for in lower case while it is stored in upper case.
    auto* w = static_cast<frmPcgUN*>(main->windows().openPcgFile(12, dir.file("song1.pcg"), false));
    ASSERT_TRUE(w);
    putBytes(w->image, pcgimage::userNameOffset(0), "Renamed   ");
    ASSERT_EQ(w->save(), 0);
    // The save goes to the file's real name and does not create a second file under the lower-case
    // spelling.
    EXPECT_FALSE(dir.exists("song1.pcg"));
    EXPECT_EQ(dir.read("SONG1.PCG").substr(pcgfile::kNames, 10), "Renamed   ");
}

TEST_F(UserPrograms, TheMonitorSeesAnEmptyLineThenTheMessage)
{
    frmPcgUN* w = openFile("A.pcg", programFile("KORG", {0}));
    std::vector<std::string> traced;
    app->traceHook = [&](std::string_view m) { traced.emplace_back(m); };
    trigger("mnuChangeProgram");
    select(w, 0);
    // An empty line is traced first, then the message itself.
    EXPECT_EQ(traced, (std::vector<std::string>{"", programSelect(0, 0x01, 64)}));
}
