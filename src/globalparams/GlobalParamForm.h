// Logic of the global parameters window frmGlobalParam: the controls of the setup being
// edited, their handlers, and the global data dump sent after every change.
#pragma once

#include <array>
#include <string>

#include "globalparams/GlobalParamTable.h"

namespace kelvora {

struct MidiState;

// Where the window's messages go; the window binds it to the system-exclusive sender,
// the monitor and the mode change.
class GlobalParamOutput {
public:
    virtual ~GlobalParamOutput() = default;
    virtual int SysExSend() = 0;                               // sends MidiState::SysExBuffer
    virtual void TraceMessage(const std::string& message) = 0; // empty clears the monitor
    virtual void ModeGlobal() = 0;                             // GLOBAL mode change
};

// The 28 bytes of a setup row: byte c is column c (low 8 bits).
std::string GlobalBlock(const GlobalParamTable& table, int row);
// The whole global data dump message of a row on a channel:
// F0 42 3n 3C 51, the packed 28 bytes (32), F7.
std::string GlobalDumpMessage(const GlobalParamTable& table, int row, int channel);
// Builds the dump of a row into SysExBuffer on MidiChannel and sends it after clearing
// the monitor (the send itself is traced). Returns the send result.
int GlobalDump(const GlobalParamTable& table, int row, MidiState& midi, GlobalParamOutput& out);

// Control values of the window.
struct GlobalParamControls {
    int VScrollMT = 0;                // -50..50
    std::array<int, 10> Combo1{};     // list indexes; Combo1(9) is the global channel
    bool Option1 = false;             // "+" selected ("-" is Option2)
    std::array<int, 12> VScroll1{};   // user scale, -50..50
};

class GlobalParamForm {
public:
    GlobalParamForm(GlobalParamTable& table, MidiState& midi, GlobalParamOutput& out);

    void Form_Load();        // the window is built
    void Form_QueryUnload(); // the window is about to close

    // Agg(iorna) Mat(rice) = update the table: copies the controls into row r and records r
    // as the selected setup.
    void AggMatGlobalParam();
    // Update the tab control (SSTab): shows row r in the controls and stores the shown values
    // back into row r.
    void AggSSTab();

    void Combo1_Click(int index, int listIndex);   // list entry chosen; also Combo1_Change
    void Option1_Click();                   // damper polarity "+"
    void Option2_Click();                   // damper polarity "-"
    void VScrollMT_Change(int value);       // master tune moved
    void VScrollMT_Scroll(int value);       // master tune thumb dragged
    void VScroll1_Change(int k, int value); // user scale note k moved
    void VScroll1_Scroll(int k, int value); // user scale note k's thumb dragged
    void CommResetMT();                     // "Reset" of the master tune tab: its values to 0
    void CommResetUS();                     // "Reset" of the user scale tab: its notes to 0
    // Setup row clicked. True when the row was taken (the window then enables its View item
    // again).
    bool List1_Click(int row);
    void CommGlobal();                      // "GLOBAL": the instrument's global mode

    GlobalParamControls controls;
    int r = 0;                        // setup being edited
    bool loading = false;
    int List1 = 0;
    std::string LabelMT = "0";
    std::array<std::string, 12> Label1{};

private:
    void storeControls();
    void dump();

    GlobalParamTable& table;
    MidiState& midi;
    GlobalParamOutput& out;
};

} // namespace kelvora
