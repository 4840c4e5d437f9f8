/*
 * Tests the fixed program bank windows on a running shell with MIDI output open. A click on a list
 * row sends one message to the driver: bank select MSB and LSB plus a program change on the
 * window's channel. The tests also cover the list text, captions and menu items, the channel list,
 * the Edit menu state, the editor hook that takes clicks instead of the instrument, the right
 * button, and how channel, position and open windows are kept in settings across closes and
 * restarts.
 */
#include <QAction>
#include <QMenu>

#include "ProgramFixture.h"

using namespace kelvora;
using namespace kelvora::test;

TEST_F(Programs, SelectingAProgramInEachBankWindow)
{
    // The stored channel byte of a new settings file is 1: the messages go on channel 2.
    const struct {
        MenuItem item;
        int kind, row, lsb, program;
        // label6 is the program name expected in the status bar. Drum and percussion cases leave
        // it null and are not checked.
        const char* label6;
    } cases[] = {
        {MenuItem::mnuWProgA, 5, 3, 0x00, 3, "HonkeyTonk"},
        {MenuItem::mnuWProgB, 6, 0, 0x00, 64, "SopranoSax"},
        {MenuItem::mnuWProgC, 7, 5, 0x01, 5, "DigiPiano2"},
        {MenuItem::mnuWProgD, 8, 63, 0x03, 63, "Ana Str 2"},
        {MenuItem::mnuWProgE, 9, 1, 0x03, 65, "Glassglide"},
        {MenuItem::mnuWDrum, 10, 6, 0x02, 26, nullptr},
        {MenuItem::mnuWPerc, 11, 9, 0x02, 121, nullptr},
        {MenuItem::mnuWPerc, 11, 15, 0x02, 127, nullptr},
    };
    // Each row maps to an LSB and program. B adds 64 to the row (row 0 → 64), E row 1 → 65 under
    // LSB 3, and percussion rows 9 and 15 → 121 and 127 under LSB 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The percussion window appears in two cases. The second reuses the window that is already
        // open instead of triggering again.
        if (!window(c.kind))
            trigger(c.item);
        ProgramWindow* w = window(c.kind);
        ASSERT_TRUE(w);
        // A bank's menu item stays disabled while its window is open.
        EXPECT_FALSE(main->action(c.item)->isEnabled());
        // The label is cleared so that the check below can only see text set by this click.
        main->statusLabel(StatusPanel::ProgramName)->clear();
        driver->sent.clear();
        click(w->List1, c.row);
        ASSERT_EQ(driver->sent.size(), 1u);
        EXPECT_EQ(driver->sent[0], programSelect(1, c.lsb, c.program));
        if (c.label6)
            EXPECT_EQ(main->statusLabel(StatusPanel::ProgramName)->text().toStdString(), c.label6);
    }
}

TEST_F(Programs, BankWindowListsCaptionAndMenu)
{
    trigger("mnuWProgB");
    ProgramWindow* b = window(6);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->List1->count(), 64);
    EXPECT_EQ(b->List1->item(0)->text(), "11  SopranoSax");
    // Names are padded to ten characters. Row 8 is 21, because numbering moves to the next ten
    // after eight rows.
    EXPECT_EQ(b->List1->item(8)->text(), "21  Piccolo   ");
    EXPECT_EQ(b->List1->item(63)->text(), "88  GunShot   ");
    EXPECT_EQ(b->windowTitle(), "Program B - MIDI Channel 2 - Read Only File");
    EXPECT_EQ(b->List2->count(), 16);
    // The channel list is 0-based: row 1 is the stored channel byte 1, shown as channel 2 in the
    // caption.
    EXPECT_EQ(b->List2->currentRow(), 1);
    EXPECT_EQ(b->image.size(), pcgimage::kBankImageSize);
    EXPECT_EQ(byteAt(b->image, 16), 1);
    EXPECT_TRUE(app->settings.ProgramWindows[1].Initialised);

    trigger("mnuWDrum");
    ProgramWindow* d = window(10);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->List1->count(), 16);
    EXPECT_EQ(d->List1->item(15)->text(), "28  Perc Kit2 ");
    EXPECT_EQ(d->image.size(), pcgimage::kDrumImageSize);
    EXPECT_EQ(d->windowTitle(), "Drum - MIDI Channel 2 - Read Only File");

    // Closing gives the menu item back; the next open is a new window.
    EXPECT_FALSE(main->isEnabled("mnuWProgB"));
    ASSERT_TRUE(b->closeWindow());
    QApplication::processEvents();
    EXPECT_TRUE(main->isEnabled("mnuWProgB"));
    // After B closes, only the drum window is still counted.
    EXPECT_EQ(app->registry.PcgWindowCount, 1);
}

TEST_F(Programs, ChannelListChangesTheNextMessage)
{
    trigger("mnuWProgA");
    ProgramWindow* a = window(5);
    ASSERT_TRUE(a);
    click(a->List2, 9);
    EXPECT_EQ(a->windowTitle(), "Program A - MIDI Channel 10 - Read Only File");
    // Channel list row 9 is stored as 9 and shown as channel 10. The message below goes on 0-based
    // channel 9.
    EXPECT_EQ(app->settings.ProgramWindows[0].Channel, 9);
    driver->sent.clear();
    click(a->List1, 0);
    ASSERT_EQ(driver->sent.size(), 1u);
    EXPECT_EQ(driver->sent[0], programSelect(9, 0, 0));
}

TEST_F(Programs, ActivatingABankWindowSetsTheEditMenu)
{
    trigger("mnuWProgC");
    ProgramWindow* c = window(7);
    ASSERT_TRUE(c);
    EXPECT_FALSE(main->isEnabled("mnuCopia"));
    EXPECT_FALSE(main->isEnabled("mnuSalva"));
    EXPECT_TRUE(main->isEnabled("mnuStampaTabella"));
    EXPECT_FALSE(main->isEnabled("mnuStampaLista"));
    click(c->List1, 2);
    // Copy is enabled only once a row is selected. Cut and paste stay disabled, since the file is
    // read-only.
    EXPECT_TRUE(main->isEnabled("mnuCopia"));
    EXPECT_FALSE(main->isEnabled("mnuTaglia"));
    EXPECT_FALSE(main->isEnabled("mnuIncolla"));

    trigger("mnuWDrum");
    EXPECT_FALSE(main->isEnabled("mnuCopia"));
    EXPECT_FALSE(main->isEnabled("mnuStampa"));
    EXPECT_FALSE(main->isEnabled("mnuSalvaAs"));
}

TEST_F(Programs, EditorHookTakesTheClickInsteadOfTheInstrument)
{
    std::vector<std::pair<int, int>> assigned; // (row, kind)
    // The hook receives the clicked row and the window's kind, read from byte 0 of its image.
    main->events().assignProgram = [&](int row, const std::string& image) { assigned.emplace_back(row, byteAt(image, 0)); };
    trigger("mnuWProgB");
    trigger("mnuWPerc");
    click(window(6)->List1, 0);
    click(window(11)->List1, 9);
    EXPECT_TRUE(driver->sent.empty());
    // Rows and kinds are recorded in click order, and nothing goes to the driver.
    EXPECT_EQ(assigned, (std::vector<std::pair<int, int>>{{0, 6}, {9, 11}}));
}

TEST_F(Programs, RightButtonLeavesTheSelectionAlone)
{
    trigger("mnuWProgA");
    ProgramWindow* a = window(5);
    click(a->List1, 4);
    driver->sent.clear();
    click(a->List1, 7, Qt::RightButton);
    EXPECT_EQ(a->List1->currentRow(), 4);
    EXPECT_TRUE(driver->sent.empty());
    // The release pops the Edit menu up, with Copy enabled.
    QMenu* edit = main->menu("mnuModifica");
    ASSERT_NE(edit, nullptr);
    // The menu pops up on the release, so the test waits for it instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
    EXPECT_TRUE(main->isEnabled("mnuCopia"));
    edit->close();
}

TEST_F(Programs, StoredChannelAndPositionComeBackAtTheNextOpen)
{
    trigger("mnuWProgE");
    ProgramWindow* e = window(9);
    click(e->List2, 3);
    e->subWindow()->move(40, 30);
    ASSERT_TRUE(e->closeWindow());
    QApplication::processEvents();
    // Bank E's settings live at index 4 and are written when the window closes.
    const ProgramWindowRecord r = app->settings.ProgramWindows[4];
    EXPECT_EQ(r.Channel, 3);
    EXPECT_EQ(r.Left, 40);
    EXPECT_EQ(r.Top, 30);
    trigger("mnuWProgE");
    e = window(9);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->List2->currentRow(), 3);
    EXPECT_EQ(e->subWindow()->pos(), QPoint(40, 30));
}

TEST_F(Programs, BankWindowsOpenedBeforeComeBackAtTheNextStart)
{
    trigger("mnuWProgC");
    click(window(7)->List2, 5);
    trigger("mnuWPerc");
    // The windows are reopened after the restart, not during it, so the test polls until both
    // exist.
    restart(std::make_unique<MemoryMidiDriver>());
    ASSERT_TRUE(waitFor([&] { return window(7) && window(11); }));
    EXPECT_EQ(window(7)->windowTitle(), "Program C - MIDI Channel 6 - Read Only File");
    // Window A was never opened, so it does not come back.
    EXPECT_FALSE(window(5));
    EXPECT_FALSE(main->isEnabled("mnuWProgC"));
    EXPECT_FALSE(main->isEnabled("mnuWPerc"));
}
