/*
 * Tests the registry helpers that name windows and plan their reopening. MakeWindowCaption builds
 * a window title from a fixed-layout byte image that the local image helper writes. ToggleOption
 * flips a menu option in the settings, and the menus are then redrawn from those settings.
 * ScheduleRestore, RestoreStepDone and the was-open flags decide which windows the next run
 * reopens. The language is passed as a notice offset of 0 for Italian or 200 for English.
 */
#include <gtest/gtest.h>

#include "base/Bytes.h"
#include "session/MenuState.h"
#include "session/Registry.h"
#include "formats/Settings.h"
#include "support/TempDir.h"

using namespace kelvora;

namespace {

// A window image: kind, read-only byte, slot, channel, the text at 20 (path or title)
// and, for program files, the 4-byte magic at 270.
std::string image(int kind, int readOnly = 0, int slot = 0, int channel = 0, const std::string& text = {},
                  const std::string& magic = {}, int untitled = 0)
{
    // A 300-byte zero image; the text is padded to 250 bytes at offset 20, so it ends exactly at
    // 270, where the magic is placed, and all fields fit inside the buffer.
    std::string img(300, '\0');
    setByte(img, 0, uint8_t(kind));
    setByte(img, 17, uint8_t(untitled));
    setByte(img, 1, uint8_t(readOnly));
    setByte(img, 14, uint8_t(slot));
    setByte(img, 15, uint8_t(channel));
    putBytes(img, 20, padded(text, 250));
    putBytes(img, 270, magic);
    return img;
}

} // namespace

TEST(Registry, CaptionsByKind)
{
    struct Case {
        std::string img;
        int lang;
        const char* caption;
    };
    // Kinds 3 and 4 take the last path part with ".arr" added and the slot in brackets. Kind 4
    // with the untitled byte becomes a new file; without it, it reads as a user file. The channel
    // byte is shown plus one (0 gives 1, 15 gives 16). The "KPCC" magic forces ".pcc" even on
    // x.pcg, while the other magic keeps the path's own extension. Kind 16 gets an empty caption.
    const Case cases[] = {
        {image(1, 0, 0, 0, "Arrangement A"), 2, "Arrangement A"},
        {image(3, 0, 2, 0, "/home/u/SONG1"), 2, "File Arrangement SONG1.arr (2)"},
        {image(3, 1, 16, 0, "/home/u/SONG1"), 2, "File Arrangement SONG1.arr (16) - Read Only File"},
        {image(3, 1, 1, 0, "/home/u/SONG1"), 1, "File Arrangement SONG1.arr (1) - File di Sola Lettura"},
        {image(4, 1, 3, 0, "Untitled", {}, 1), 2, "New File Arrangement Untitled.arr (3)"},
        {image(4, 0, 3, 0, "SenzaNome", {}, 1), 1, "Nuovo File Arrangement SenzaNome.arr (3)"},
        // Saved under a name (an import or a composed file): a user file.
        {image(4, 0, 3, 0, "/home/u/IMP"), 2, "File Arrangement IMP.arr (3)"},
        {image(13, 0, 6, 0, "/d/N.pcg", "KORG"), 2, "File Program N.pcg (6) - MIDI Channel 1"},
        {image(5, 1, 0, 1, "Program A"), 2, "Program A - MIDI Channel 2 - Read Only File"},
        {image(11, 1, 0, 15, "Percussion"), 2, "Percussion - MIDI Channel 16 - Read Only File"},
        {image(12, 0, 4, 0, "/d/BANK.PCG", "KORG"), 2, "File Program BANK.PCG (4) - MIDI Channel 1"},
        {image(12, 1, 4, 9, "/d/refs.pcc", "KPCC"), 2, "File Program refs.pcc (4) - MIDI Channel 10 - Read Only File"},
        {image(12, 0, 5, 0, "/d/x.pcg", "KPCC"), 2, "File Program x.pcc (5) - MIDI Channel 1"},
        {image(13, 1, 6, 0, "Untitled", "KORG", 1), 2, "New File Program Untitled.pcg (6) - MIDI Channel 1"},
        {image(16), 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeWindowCaption(c.img, (c.lang - 1) * 200), c.caption);
}

TEST(Registry, FileCaptionsNameTheFileAsItIsOnDisk)
{
    // When a matching file exists, the caption uses its spelling on disk: "song1" finds SONG1.ARR
    // regardless of case, and "SONG2" shows as Song2.Arr. A missing file gets ".arr" as typed, and
    // "KPCC" still turns the extension into ".pcc".
    const test::TempDir dir;
    for (const char* name : {"SONG1.ARR", "Song2.Arr", "BANK.PCG"})
        dir.write(name, "x");
    const struct {
        std::string img;
        std::string caption;
    } cases[] = {
        {image(3, 0, 1, 0, dir.file("SONG1")), "File Arrangement SONG1.ARR (1)"},
        {image(3, 0, 1, 0, dir.file("song1")), "File Arrangement SONG1.ARR (1)"},
        {image(3, 0, 2, 0, dir.file("SONG2")), "File Arrangement Song2.Arr (2)"},
        {image(4, 0, 3, 0, dir.file("SONG1")), "File Arrangement SONG1.ARR (3)"},
        {image(3, 0, 1, 0, dir.file("SONG3")), "File Arrangement SONG3.arr (1)"},   // not on disk
        {image(12, 0, 4, 0, dir.file("BANK.PCG"), "KORG"), "File Program BANK.PCG (4) - MIDI Channel 1"},
        {image(12, 0, 4, 0, dir.file("BANK.PCG"), "KPCC"), "File Program BANK.pcc (4) - MIDI Channel 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeWindowCaption(c.img, 200), c.caption);
}

TEST(Registry, ProgramOptionsKeepLoadingImpliesShowing)
{
    MapMenuModel m;
    SettingsData d;
    // The shell toggles the option, then draws the marks from the settings.
    auto draw = [&] { ApplyMenuState(ComputeMenus(MenuInputs{.settings = &d}), m); };
    auto toggle = [&](MenuRef item) {
        const bool option = ToggleOption(d, item);
        draw();
        return option;
    };
    draw();
    // Loading programs also turns showing on; showing cannot be cleared while loading is on, and
    // turning loading off leaves showing as it was until it is toggled itself.
    EXPECT_TRUE(toggle("mnuCaricaPrograms"));
    EXPECT_TRUE(m.isChecked("mnuCaricaPrograms") && m.isChecked("mnuVisualizzaPrograms"));
    EXPECT_TRUE(d.LoadPrograms && d.ShowPrograms);

    toggle("mnuVisualizzaPrograms"); // cannot be unchecked while loading
    EXPECT_TRUE(m.isChecked("mnuVisualizzaPrograms"));
    EXPECT_TRUE(d.ShowPrograms);

    toggle("mnuCaricaPrograms");
    EXPECT_FALSE(m.isChecked("mnuCaricaPrograms"));
    EXPECT_FALSE(d.LoadPrograms);
    EXPECT_TRUE(d.ShowPrograms);

    toggle("mnuVisualizzaPrograms");
    EXPECT_FALSE(m.isChecked("mnuVisualizzaPrograms"));
    EXPECT_FALSE(d.ShowPrograms);
    toggle("mnuVisualizzaPrograms");
    EXPECT_TRUE(d.ShowPrograms);

    EXPECT_TRUE(toggle("mnuRdOnly"));
    EXPECT_TRUE(d.ReadOnly && m.isChecked("mnuRdOnly"));
    toggle("mnuVisBarraStato");
    EXPECT_FALSE(d.StatusBarShown); // checked from the settings, so the first click hides
    // For an item that is not an option ToggleOption returns false.
    EXPECT_FALSE(toggle("mnuSalva"));
}

TEST(Registry, RestoreOfThePreviousRun)
{
    Registry reg;
    SettingsData d;
    // Empty settings schedule no steps and leave RestoreCount at 0.
    EXPECT_TRUE(ScheduleRestore(reg, d).empty());
    EXPECT_EQ(reg.RestoreCount, 0); // the arrangement files are reopened at once

    d.FindWindow.Flag = 1;
    d.BankWindows[1].Initialised = 1;
    d.ProgramWindows[6].Initialised = 1;
    // The three flagged windows give three steps, returned in the order 14, 2, 11. RestoreStepDone
    // is true only for 11, the last of them, and false for the others and for 0.
    EXPECT_EQ(ScheduleRestore(reg, d), (std::vector<int>{14, 2, 11}));
    EXPECT_FALSE(RestoreStepDone(reg, 14));
    EXPECT_FALSE(RestoreStepDone(reg, 2));
    EXPECT_FALSE(RestoreStepDone(reg, 0)); // not a restore timer
    EXPECT_TRUE(RestoreStepDone(reg, 11));

    // Closing: normal and minimised windows are marked, maximised ones are not reopened.
    d.ArrSlots[0].Open = d.ArrSlots[5].Open = d.PcgSlots[3].Open = 1;
    // ClearWasOpenFlags zeroes every Open flag, arrangement and program slots alike, so nothing is
    // listed for reopening.
    ClearWasOpenFlags(d);
    EXPECT_TRUE(ArrSlotsToReopen(d).empty());
    EXPECT_EQ(d.PcgSlots[3].Open, 0);
    reg.Closing = true;
    d.ArrSlots[4].Open = uint8_t(WasOpenFlagOnUnload(reg, 0));
    d.ArrSlots[1].Open = uint8_t(WasOpenFlagOnUnload(reg, 1));
    d.ArrSlots[2].Open = uint8_t(WasOpenFlagOnUnload(reg, 2));
    // While Closing, WasOpenFlagOnUnload gives a nonzero flag for 0 and 1 (1 gives 2) and zero for
    // 2. ArrSlotsToReopen then lists the slots with a nonzero flag in ascending order: 1 and 4.
    EXPECT_EQ(d.ArrSlots[1].Open, 2);
    EXPECT_EQ(ArrSlotsToReopen(d), (std::vector<int>{1, 4}));
    reg.Closing = false;
    // With Closing false every window gives 0, so windows closed during the run are not marked.
    EXPECT_EQ(WasOpenFlagOnUnload(reg, 0), 0);
}
