/*
 * Tests the global parameter encodings and GlobalParamForm without any widgets. A Recorder stands
 * in for the form's output and keeps a copy of the MidiState SysEx buffer at each send.
 * dumpedBlock checks a dump's 38-byte frame and unpacks its 28 parameter bytes. The GlobalWindow
 * fixture wires one table, one MidiState and the recorder into a form, and open() selects a setup
 * and loads it. Tests then call the form's handlers directly and read back the table, the control
 * values and the last dump sent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Bytes.h"
#include "globalparams/GlobalParamForm.h"
#include "midi/MidiState.h"
#include "support/Unpack7in8.h"

using namespace kelvora;

namespace {

// Output double. SysExSend copies midi->SysExBuffer at the moment of each send, so later rewrites
// of the buffer do not change what was recorded. midi must be set before the first send; the
// fixture constructor sets it.
struct Recorder : GlobalParamOutput {
    MidiState* midi = nullptr;
    std::vector<std::string> sent;
    std::vector<std::string> traces;
    // Counts ModeGlobal calls, so a test can tell a mode change from a dump.
    int modeGlobal = 0;

    int SysExSend() override { sent.push_back(midi->SysExBuffer); return 0; }
    void TraceMessage(const std::string& m) override { traces.push_back(m); }
    void ModeGlobal() override { ++modeGlobal; }
};

// The 28 parameter bytes carried by a dump message.
std::string dumpedBlock(const std::string& msg)
{
    // Frame layout: F0, 42, a channel byte, 3C, 51, 32 packed bytes, F7, which is 5 + 32 + 1 = 38.
    // Byte 2 is left unchecked here because it varies with the channel.
    EXPECT_EQ(msg.size(), 38u);
    EXPECT_EQ(byteAt(msg, 0), 0xF0);
    EXPECT_EQ(byteAt(msg, 1), 0x42);
    EXPECT_EQ(byteAt(msg, 3), 0x3C);
    EXPECT_EQ(byteAt(msg, 4), 0x51);
    EXPECT_EQ(byteAt(msg, 37), 0xF7);
    // The 32 packed bytes are four groups of one flag byte and seven data bytes, which unpack to 4
    // × 7 = 28 parameter bytes.
    return test::Unpack7in8(std::string_view(msg).substr(5, 32));
}

// Members are built in declaration order, so table, midi and out exist before form takes
// references to them.
struct GlobalWindow : ::testing::Test {
    GlobalParamTable table;
    MidiState midi;
    Recorder out;
    GlobalParamForm form{table, midi, out};

    // Points the recorder at this fixture's MidiState, so each send copies the buffer the form
    // just wrote.
    GlobalWindow() { out.midi = &midi; }
    // Column 0 of kSelectionRow holds the selected setup, and Form_Load reads it. Load itself
    // sends a dump and traces, so both lists are cleared afterwards. Each test then sees only what
    // its own handlers produce.
    void open(int selected)
    {
        table.set(kSelectionRow, 0, selected);
        form.Form_Load();
        out.sent.clear();
        out.traces.clear();
    }
    // Needs at least one recorded send.
    std::string lastBlock() { return dumpedBlock(out.sent.back()); }
};

} // namespace

// Key transpose list index i holds 12 − i. Negative values are stored as 256 + value, for example
// index 13 ("-1") stores 255 and index 24 ("-12") stores 244.
TEST(GlobalParamEncodings, TransposeAndSignedColumns)
{
    struct Case { int listIndex; int column; const char* text; };
    for (const Case& c : {Case{0, 12, " 12"}, Case{12, 0, " 0"}, Case{13, 255, "-1"}, Case{24, 244, "-12"}}) {
        EXPECT_EQ(keyTransposeColumn(c.listIndex), c.column);
        EXPECT_EQ(keyTransposeIndex(c.column), c.listIndex);
        EXPECT_EQ(keyTransposeEntries()[std::size_t(c.listIndex)], c.text);
    }
    // Columns the window never writes land on the nearest end of the list.
    EXPECT_EQ(keyTransposeIndex(13), 0);
    // Columns 13 and 243 sit just outside the stored ranges 0..12 and 244..255, and map to the +12
    // and −12 ends of the list.
    EXPECT_EQ(keyTransposeIndex(243), 24);

    struct Signed { int column; int shown; };
    // Signed columns: 0..50 show as they are and 206..255 show as column − 256. Values 51..127
    // clamp to 50 and 128..205 clamp to −50, for example 127 shows 50 and 128 shows −50.
    for (const Signed& s : {Signed{0, 0}, Signed{50, 50}, Signed{206, -50}, Signed{255, -1}, Signed{51, 50},
                            Signed{127, 50}, Signed{128, -50}, Signed{205, -50}})
        EXPECT_EQ(signedShown(s.column), s.shown) << s.column;
    EXPECT_EQ(signedColumn(-1), 255);
    EXPECT_EQ(signedColumn(-50), 206);
    // A value equal to the list length (44) falls back to index 0, while 43 keeps its place.
    EXPECT_EQ(listIndexOf(44, 44), 0);
    EXPECT_EQ(listIndexOf(43, 44), 43);

    EXPECT_EQ(kPedalFunctions[35], std::string("OFF"));
    EXPECT_EQ(kPedalFunctions[43], std::string("MASTER VOLUME"));
    EXPECT_EQ(setupNames()[8], "User 8");
    EXPECT_EQ(curveEntries()[0], " 1");
    EXPECT_EQ(channelEntries()[15], "16");
}

// Row 4 is a setup and is kept. A selection of 12 names no setup, so selectedRow reports 0, the
// DEFAULT entry.
TEST(GlobalParamTable, ASelectionThatNamesNoSetupOpensDefault)
{
    GlobalParamTable t;
    t.set(kSelectionRow, 0, 4);
    EXPECT_EQ(t.selectedRow(), 4);
    t.set(kSelectionRow, 0, 12);
    EXPECT_EQ(t.selectedRow(), 0);
}

// GlobalDumpMessage(table, row, channel) puts 0x30 | channel in byte 2, so channel 5 gives 0x35.
// Master tune −1 is stored as 255: its bit 7 goes into the group's flag byte (0x01) and its low
// seven bits (0x7F) into the first data byte.
TEST(GlobalDumpMessage, TwentyEightBytesPackedWithHeader)
{
    GlobalParamTable t;
    t.set(3, 0, signedColumn(-1));
    t.set(3, 22, 11);
    t.set(3, 27, 0x44); // whatever a row holds in 23..27 goes out as it is
    const std::string msg = GlobalDumpMessage(t, 3, 5);
    EXPECT_EQ(byteAt(msg, 2), 0x35);
    EXPECT_EQ(byteAt(msg, 5), 0x01); // flag byte of the first group: bit 7 of master tune
    EXPECT_EQ(byteAt(msg, 6), 0x7F);
    const std::string block = dumpedBlock(msg);
    ASSERT_EQ(block.size(), 28u);
    EXPECT_EQ(byteAt(block, 0), 255);
    EXPECT_EQ(byteAt(block, 22), 11);
    EXPECT_EQ(byteAt(block, 27), 0x44);
}

// Load reads row 2. Column 206 shows −50, column 255 picks transpose index 13, polarity 1 checks
// Option1, and Combo1[9] mirrors MidiChannel 6. One dump goes out with header byte 0x30 | 6 =
// 0x36.
TEST_F(GlobalWindow, LoadShowsTheSelectedSetupAndSendsIt)
{
    table.set(2, gpcol::MasterTune, 206);
    table.set(2, gpcol::KeyTranspose, 255);
    table.set(2, gpcol::DamperPolarity, 1);
    table.set(2, gpcol::UserScale + 11, 50);
    table.set(kSelectionRow, 0, 2);
    midi.MidiChannel = 6;
    form.Form_Load();
    EXPECT_EQ(form.r, 2);
    EXPECT_EQ(form.List1, 2);
    EXPECT_EQ(form.controls.VScrollMT, -50);
    EXPECT_EQ(form.LabelMT, "-50");
    EXPECT_EQ(form.controls.Combo1[0], 13);
    EXPECT_EQ(form.controls.Combo1[9], 6);
    EXPECT_TRUE(form.controls.Option1);
    EXPECT_EQ(form.Label1[11], "50");
    ASSERT_EQ(out.sent.size(), 1u);
    EXPECT_EQ(byteAt(out.sent[0], 2), 0x36);
    EXPECT_EQ(byteAt(lastBlock(), 0), 206);
    EXPECT_EQ(out.traces, (std::vector<std::string>{""}));   // cleared before the dump
}

// Each Change or Click handler writes its table column for the open row and then dumps that row.
// Master tune −1 is stored as 255.
TEST_F(GlobalWindow, HandlersStoreTheirColumnAndDump)
{
    open(1);
    form.VScrollMT_Change(-1);
    EXPECT_EQ(table.at(1, gpcol::MasterTune), 255);
    EXPECT_EQ(byteAt(lastBlock(), 0), 255);
    form.VScrollMT_Change(50);
    EXPECT_EQ(byteAt(lastBlock(), 0), 50);

    struct Case { int listIndex; int stored; };
    for (const Case& c : {Case{0, 12}, Case{13, 255}, Case{24, 244}}) {
        form.Combo1_Click(0, c.listIndex);
        EXPECT_EQ(table.at(1, gpcol::KeyTranspose), c.stored);
        EXPECT_EQ(byteAt(lastBlock(), 1), c.stored);
    }

    // Combo1 index → block column: 1→19, 2→20, 3→5, 4→6, 5→21, 6→22, 7→3, 8→4. For these combos
    // the list index itself is stored.
    struct ComboCase { int index; int column; int listIndex; };
    for (const ComboCase& c : {ComboCase{1, 19, 7}, ComboCase{2, 20, 3}, ComboCase{3, 5, 9}, ComboCase{4, 6, 11},
                               ComboCase{5, 21, 2}, ComboCase{6, 22, 1}, ComboCase{7, 3, 43}, ComboCase{8, 4, 12}}) {
        form.Combo1_Click(c.index, c.listIndex);
        EXPECT_EQ(byteAt(lastBlock(), std::size_t(c.column)), c.listIndex) << c.index;
    }

    // Damper polarity lives in column 2: Option1 stores 1 and Option2 stores 0.
    form.Option1_Click();
    EXPECT_EQ(byteAt(lastBlock(), 2), 1);
    form.Option2_Click();
    EXPECT_EQ(byteAt(lastBlock(), 2), 0);

    // User scale note k is column 7 + k, and −50 is stored as 206. Columns 23..27 of row 1 were
    // never written, so they dump as zeros.
    form.VScroll1_Change(3, -50);
    EXPECT_EQ(table.at(1, gpcol::UserScale + 3), 206);
    EXPECT_EQ(form.Label1[3], "-50");
    EXPECT_EQ(lastBlock().size(), 28u);
    EXPECT_EQ(lastBlock().substr(23), std::string(5, '\0'));

    // Scrolling only moves the label.
    const std::size_t sends = out.sent.size();
    // The Scroll handlers only update the label. The table keeps the 50 written by the last
    // VScrollMT_Change, and nothing is sent.
    form.VScrollMT_Scroll(20);
    form.VScroll1_Scroll(0, -7);
    EXPECT_EQ(form.LabelMT, "20");
    EXPECT_EQ(form.Label1[0], "-7");
    EXPECT_EQ(out.sent.size(), sends);
    EXPECT_EQ(table.at(1, gpcol::MasterTune), 50);
}

// Combo 9 writes midi.MidiChannel and sends nothing. The next dump carries the new channel: 0x30 |
// 11 = 0x3B.
TEST_F(GlobalWindow, NewChannelSendsNothingAndChangesTheNextHeader)
{
    open(0);
    form.Combo1_Click(9, 11);
    EXPECT_EQ(midi.MidiChannel, 11);
    EXPECT_TRUE(out.sent.empty());
    form.VScrollMT_Change(3);
    ASSERT_EQ(out.sent.size(), 1u);
    EXPECT_EQ(byteAt(out.sent[0], 2), 0x3B);
}

// Edits reach the table as they happen, so switching keeps row 1's values: −5 is stored as 251,
// and Pedal1 is the column written by combo 7. List1_Click then records row 2 as selected, loads
// its controls and sends exactly one dump of row 2.
TEST_F(GlobalWindow, SwitchingSetupsKeepsTheOldEditsAndSendsTheNewSetup)
{
    table.set(2, gpcol::MasterTune, 20);
    open(1);
    form.VScrollMT_Change(-5);
    form.Combo1_Click(7, 12);
    out.sent.clear();
    EXPECT_TRUE(form.List1_Click(2));
    EXPECT_EQ(table.at(1, gpcol::MasterTune), 251);
    EXPECT_EQ(table.at(1, gpcol::Pedal1), 12);
    EXPECT_EQ(form.r, 2);
    EXPECT_EQ(table.selectedRow(), 2);
    EXPECT_EQ(form.controls.VScrollMT, 20);
    EXPECT_EQ(form.controls.Combo1[7], 0);
    ASSERT_EQ(out.sent.size(), 1u);
    EXPECT_EQ(byteAt(lastBlock(), 0), 20);

    // Back to "User 1": its edits are still there.
    form.List1_Click(1);
    EXPECT_EQ(form.controls.VScrollMT, -5);
    EXPECT_EQ(byteAt(lastBlock(), 3), 12);
}

// Row 4 starts with 1 in columns 0..22. CommResetMT zeroes columns 0..6 and 19..22 but leaves the
// user scale columns 7..18. Afterwards the transpose combo shows index 12, the " 0" entry.
TEST_F(GlobalWindow, ResetsClearTheirColumnsOnly)
{
    for (int c = 0; c < 23; ++c)
        table.set(4, c, 1);
    open(4);
    form.CommResetMT();
    std::string block = lastBlock();
    for (int c : {0, 1, 2, 3, 4, 5, 6, 19, 20, 21, 22})
        EXPECT_EQ(byteAt(block, std::size_t(c)), 0) << c;
    EXPECT_EQ(byteAt(block, 7), 1);
    EXPECT_EQ(byteAt(block, 18), 1);
    EXPECT_EQ(form.controls.VScrollMT, 0);
    EXPECT_EQ(form.controls.Combo1[0], 12); // " 0"

    // CommResetUS zeroes columns 7..18 only. Polarity 1, set just before by Option1, survives the
    // second reset.
    form.CommResetUS();
    block = lastBlock();
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(byteAt(block, std::size_t(7 + k)), 0);
    form.Option1_Click();
    form.CommResetUS();
    EXPECT_EQ(byteAt(lastBlock(), 2), 1);
    EXPECT_EQ(form.Label1[5], "0");
}

// Values the window never writes load as the nearest entry and are written back. Master tune 100
// becomes 50 and transpose 200 becomes index 24, stored as 244. Pedal2 60 is past the 44 entries
// and becomes 0. Polarity 7 and curve 8 become 0.
TEST_F(GlobalWindow, UnwrittenValuesShowAsTheNearestEntryAndAreStoredBack)
{
    table.set(5, gpcol::MasterTune, 100);
    table.set(5, gpcol::KeyTranspose, 200);
    table.set(5, gpcol::Pedal2, 60);
    table.set(5, gpcol::DamperPolarity, 7);
    table.set(5, gpcol::VelocityCurve, 8);
    open(5);
    EXPECT_EQ(form.controls.VScrollMT, 50);
    EXPECT_EQ(form.controls.Combo1[0], 24);
    EXPECT_EQ(form.controls.Combo1[8], 0);
    EXPECT_FALSE(form.controls.Option1);
    EXPECT_EQ(table.at(5, gpcol::MasterTune), 50);
    EXPECT_EQ(table.at(5, gpcol::KeyTranspose), 244);
    EXPECT_EQ(table.at(5, gpcol::Pedal2), 0);
    EXPECT_EQ(table.at(5, gpcol::DamperPolarity), 0);
    EXPECT_EQ(table.at(5, gpcol::VelocityCurve), 0);
}

// CommGlobal only asks for the mode change; no dump is sent. Form_QueryUnload stores what the
// controls show, so a −2 left in VScroll1[0] is written as 254.
TEST_F(GlobalWindow, GlobalButtonChangesModeWithoutDumpAndCloseKeepsEdits)
{
    open(3);
    form.CommGlobal();
    EXPECT_EQ(out.modeGlobal, 1);
    EXPECT_TRUE(out.sent.empty());
    form.controls.VScroll1[0] = -2; // shown but not yet stored
    form.Form_QueryUnload();
    EXPECT_EQ(table.at(3, gpcol::UserScale), 254);
}
