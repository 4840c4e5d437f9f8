/*
 * Tests AssignProgramToEditor. A program chosen from a row of a bank, drum or user window is
 * written into one track of the edit record and sent as exactly one parameter-change message, and
 * the returned name and bank caption are checked. Window images are zero-filled strings with only
 * the kind byte set, plus a named slot 5 for user windows. Invalid boxes, rows, window kinds or
 * references must leave both the record and the driver untouched.
 */
#include <gtest/gtest.h>

#include "base/WindowKind.h"
#include "base/Notices.h"
#include "formats/EditRecord.h"
#include "midi/SysEx.h"
#include "midi/MemoryMidiDriver.h"
#include "midi/MidiState.h"
#include "formats/PcgImage.h"
#include "arrangements/ProgramAssign.h"

using namespace kelvora;

namespace {

std::string msg(std::initializer_list<int> b)
{
    // Each int becomes one char that keeps its low eight bits, so 0xF0 and 0xF7 come through as
    // those bytes.
    std::string s;
    for (int v : b)
        s += char(v);
    return s;
}

// Parameter change on channel 1 (header 30).
std::string paramChange(int p, int low, int high)
{
    return msg({0xF0, 0x42, 0x30, 0x3C, 0x41, p, low, high, 0xF7});
}

std::string window(int kind)
{
    // User kinds get the larger user image, every other kind the bank image, and all bytes but the
    // kind stay zero.
    std::string w(kind >= KindPcgUser ? pcgimage::kUserImageSize : pcgimage::kBankImageSize, '\0');
    setByte(w, pcgimage::kKind, uint8_t(kind));
    return w;
}

// A user program file window whose slot 5 is named "MyProgram5" and, when bank >= 0, refers
// to (bank, program).
std::string userWindow(int bank = -1, int program = 0)
{
    std::string w = window(KindPcgUser);
    putBytes(w, pcgimage::userNameOffset(5), "MyProgram5");
    putBytes(w, pcgimage::userRecordOffset(5), "MyProgram5");
    if (bank >= 0) {
        // A first record byte of 1 followed by bank and program bytes turns the named slot into a
        // reference; with bank < 0 the slot only carries its name.
        setByte(w, pcgimage::userRecordOffset(5), 1);
        setByte(w, pcgimage::userRecordOffset(5) + 1, uint8_t(bank));
        setByte(w, pcgimage::userRecordOffset(5) + 2, uint8_t(program));
    }
    return w;
}

struct Rig {
    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
    MidiState midi;
    MemoryMidiDriver driver;
    SysExLink link{midi, &driver, notices, {}, {}, {}};
    NameTables tables = BuildNameTables();
    EditRecord edit;
    Rig()
    {
        // The output is opened and flagged open so sends go through, then the sent list is emptied
        // so each test counts only its own messages.
        driver.openOutput(0);
        midi.MidiOutOpen = true;
        driver.sent.clear();
    }
};

// Program box numbers; the track's bytes start at 34 + 8 * ((box - 3) / 2), giving 34 for Drum, 50
// for Bass and 82 for KBD1.
constexpr int kDrumBox = 3, kBassBox = 7, kKbd1Box = 15;

} // namespace

TEST(AssignProgramToEditor, ValuesByWindowKind)
{
    struct Case {
        const char* what;
        std::string window;
        int box, index;
        int parameter, low, high;
        int program, bank;
        const char* name;
        const char* bankText;
    };
    // The user rows show a reference taking over the slot's own program: userWindow(0, 20) sends
    // program 20 and shows A  35 instead of U  16, while the name stays MyProgram5.
    const Case cases[] = {
        {"bank B row 0 on KBD1", window(6), kKbd1Box, 0, 70, 64, 0, 64, 0, "SopranoSax", "B  11"},
        {"bank A row 63 on Bass", window(5), kBassBox, 63, 30, 63, 0, 63, 0, "SynBrass 2", "A  88"},
        {"bank C row 2", window(7), kDrumBox, 2, 10, 2, 1, 2, 1, "Fresh Air ", "C  13"},
        {"bank D row 8", window(8), kDrumBox, 8, 10, 8, 2, 8, 3, "Warm EP   ", "D  21"},
        {"bank E row 63", window(9), kDrumBox, 63, 10, 127, 2, 127, 3, "Sunrise   ", "E  88"},
        {"drum row 9 on Drum", window(10), kDrumBox, 9, 10, 9, 3, 9, 2, "Orch Kit  ", "Dr  22"},
        {"percussion row 15", window(11), kDrumBox, 15, 10, 15, 3, 15, 2, "Perc Kit2 ", "Dr  28"},
        {"user slot 5", userWindow(), kDrumBox, 5, 10, 69, 1, 69, 1, "MyProgram5", "U  16"},
        {"user slot 5 refers to A35", userWindow(0, 20), kDrumBox, 5, 10, 20, 0, 20, 0, "MyProgram5", "A  35"},
        {"reference to C16", userWindow(1, 5), kDrumBox, 5, 10, 5, 1, 5, 1, "MyProgram5", "C  16"},
        {"reference to a user program", userWindow(1, 70), kDrumBox, 5, 10, 70, 1, 70, 1, "MyProgram5", "U  17"},
        {"reference to a drum kit", userWindow(2, 3), kDrumBox, 5, 10, 3, 3, 3, 2, "MyProgram5", "Dr  14"},
        {"reference to E17", userWindow(3, 70), kDrumBox, 5, 10, 70, 2, 70, 3, "MyProgram5", "E  17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Rig per case keeps one case's messages and record bytes out of the next.
        Rig rig;
        const auto a = AssignProgramToEditor(&rig.link, rig.tables, rig.edit, c.box, c.index, c.window);
        ASSERT_TRUE(a);
        ASSERT_EQ(rig.driver.sent.size(), 1u);
        EXPECT_EQ(rig.driver.sent[0], paramChange(c.parameter, c.low, c.high));
        const std::size_t track = 34 + 8 * std::size_t((c.box - 3) / 2);
        EXPECT_EQ(rig.edit.at(track), c.program);
        EXPECT_EQ(rig.edit.at(track + 1), c.bank);
        EXPECT_EQ(a->name, c.name);
        EXPECT_EQ(a->bankText, c.bankText);
    }
}

TEST(AssignProgramToEditor, KeyboardOneBytesOfTheEditRecord)
{
    Rig rig;
    ASSERT_TRUE(AssignProgramToEditor(&rig.link, rig.tables, rig.edit, kKbd1Box, 0, window(6)));
    EXPECT_EQ(rig.edit.at(82), 64);
    EXPECT_EQ(rig.edit.at(83), 0);
    // The other tracks keep their bytes.
    EXPECT_EQ(rig.edit.at(34), ' ');
    EXPECT_EQ(rig.edit.at(90), ' ');
}

TEST(AssignProgramToEditor, NothingOutsideTheListsAndBoxes)
{
    const struct {
        const char* what;
        std::string window;
        int box, index;
    } cases[] = {
        {"bank box", window(5), 4, 0},
        {"name box", window(5), 0, 0},
        {"past KBD2", window(5), 19, 0},
        {"drum kit 16", window(10), kDrumBox, 16},
        {"bank row 64", window(5), kDrumBox, 64},
        {"negative row", window(5), kDrumBox, -1},
        {"arrangement window", window(3), kDrumBox, 0},
        {"reference to bank byte 4", userWindow(4, 0), kDrumBox, 5},
    };
    // The refused cases cover boxes that are not program boxes (0, 4, 19), rows past a list, a
    // negative row, an arrangement window and a reference with bank byte 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        // The whole record is copied first, so a byte written before the refusal would show up.
        const std::string before = rig.edit.bytes;
        EXPECT_FALSE(AssignProgramToEditor(&rig.link, rig.tables, rig.edit, c.box, c.index, c.window));
        EXPECT_TRUE(rig.driver.sent.empty());
        EXPECT_EQ(rig.edit.bytes, before);
    }
}
