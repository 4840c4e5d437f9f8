/*
 * Keeps the window's control values and one row of GlobalParamTable in step, and sends a global
 * data dump of the edited row after each change. A handler writes the new value into row r through
 * the column encodings and then calls dump, which builds the message into MidiState::SysExBuffer
 * on MidiChannel and sends it through GlobalParamOutput. AggSSTab fills the controls from row r
 * and AggMatGlobalParam copies them back. Both also write r into the selection row, so the next
 * Form_Load reopens that setup.
 */
#include "globalparams/GlobalParamForm.h"

#include <algorithm>

#include "base/Bytes.h"
#include "midi/SysEx.h"
#include "midi/MidiState.h"

namespace kelvora {

namespace {

// Also the number of table columns copied into a block, one byte per column.
inline constexpr int kBlockSize = int(sysex::kGlobalBlockSize);
// Limit for master tune and for each user scale note; values from the controls are clamped to
// -50..50 before they are stored.
inline constexpr int kTuneLimit = 50;
// Combo1 index of the global channel; it maps to no table column and changes
// MidiState::MidiChannel instead.
inline constexpr int kChannelCombo = 9;

// Column of each combo (index 0 is the key transpose, 9 the channel).
constexpr std::array<int, 10> kComboColumn = {
    gpcol::KeyTranspose, gpcol::VelocityCurve, gpcol::AfterTouchCurve, gpcol::MainScaleType, gpcol::MainScaleKey,
    gpcol::SubScaleType, gpcol::SubScaleKey, gpcol::Pedal1, gpcol::Pedal2, -1,
};

int clampTune(int v) { return std::clamp(v, -kTuneLimit, kTuneLimit); }

} // namespace

std::string GlobalBlock(const GlobalParamTable& table, int row)
{
    // A row outside 0..kGlobalRows-1 yields 28 zero bytes rather than reading past the table.
    std::string block(kBlockSize, '\0');
    if (row < 0 || row >= kGlobalRows)
        return block;
    // Only the low 8 bits of each cell go out; set already masks to 0xFF, so cells written through
    // set lose nothing.
    for (int c = 0; c < kBlockSize; ++c)
        setByte(block, std::size_t(c), uint8_t(table.at(row, c) & 0xFF));
    return block;
}

std::string GlobalDumpMessage(const GlobalParamTable& table, int row, int channel)
{
    std::string msg(5, '\0');
    setByte(msg, 0, sysex::kStart);
    setByte(msg, 1, sysex::kKorg);
    // Only the low four bits of channel are used, so channel 17 addresses channel 1 (0x31).
    setByte(msg, 2, uint8_t(sysex::kChannelBase | (channel & 0x0F)));
    setByte(msg, 3, sysex::kModelDump);
    setByte(msg, 4, sysex::kFuncGlobalDump);
    // 28 bytes pack to 28 + ceil(28 / 7) = 32 bytes.
    msg += Pack7in8(GlobalBlock(table, row));
    msg.push_back('\0');
    setByte(msg, msg.size() - 1, sysex::kEnd);
    return msg;
}

int GlobalDump(const GlobalParamTable& table, int row, MidiState& midi, GlobalParamOutput& out)
{
    out.TraceMessage({});
    midi.SysExBuffer = GlobalDumpMessage(table, row, midi.MidiChannel);
    return out.SysExSend();
}

GlobalParamForm::GlobalParamForm(GlobalParamTable& table, MidiState& midi, GlobalParamOutput& out)
    : table(table), midi(midi), out(out)
{
    // Every user scale label starts as "0", matching the zeroed controls, until AggSSTab shows a
    // row.
    Label1.fill("0");
}

void GlobalParamForm::dump() { GlobalDump(table, r, midi, out); }

void GlobalParamForm::storeControls()
{
    const GlobalParamControls& c = controls;
    // Records the edited row as the selected setup, so Form_Load opens it again next time.
    table.set(kSelectionRow, 0, r);
    table.set(r, gpcol::MasterTune, signedColumn(c.VScrollMT));
    table.set(r, gpcol::KeyTranspose, keyTransposeColumn(c.Combo1[0]));
    table.set(r, gpcol::DamperPolarity, c.Option1 ? 1 : 0);
    // Combos 1..8 are stored as their list index; combo 0 needs the key transpose encoding, and
    // combo 9 (channel) lives in MidiState rather than in the table.
    for (int i = 1; i <= 8; ++i)
        table.set(r, kComboColumn[std::size_t(i)], c.Combo1[std::size_t(i)]);
    for (int k = 0; k < 12; ++k)
        table.set(r, gpcol::UserScale + k, signedColumn(c.VScroll1[std::size_t(k)]));
}

void GlobalParamForm::AggMatGlobalParam() { storeControls(); }

void GlobalParamForm::AggSSTab()
{
    GlobalParamControls& c = controls;
    c.VScrollMT = signedShown(table.at(r, gpcol::MasterTune));
    LabelMT = std::to_string(c.VScrollMT);
    c.Combo1[0] = keyTransposeIndex(table.at(r, gpcol::KeyTranspose));
    // A column beyond its list, e.g. scale type 12 with 10 entries, shows entry 0.
    for (int i = 1; i <= 8; ++i)
        c.Combo1[std::size_t(i)] = listIndexOf(table.at(r, kComboColumn[std::size_t(i)]), comboEntryCount(i));
    // The channel combo shows MidiState's channel, clamped to a valid list index.
    c.Combo1[kChannelCombo] = std::clamp(midi.MidiChannel, 0, 15);
    c.Option1 = table.at(r, gpcol::DamperPolarity) == 1;
    for (int k = 0; k < 12; ++k) {
        c.VScroll1[std::size_t(k)] = signedShown(table.at(r, gpcol::UserScale + k));
        Label1[std::size_t(k)] = std::to_string(c.VScroll1[std::size_t(k)]);
    }
    // The controls' change handlers store what they show.
    storeControls();
}

void GlobalParamForm::Form_Load()
{
    // loading stays true while the row is shown, so List1_Click refuses clicks in that span.
    loading = true;
    // A selection byte naming no setup (9 or more) falls back to DEFAULT.
    r = table.selectedRow();
    List1 = r;
    AggSSTab();
    loading = false;
    // The instrument receives the opened setup at once.
    dump();
}

void GlobalParamForm::Form_QueryUnload() { AggMatGlobalParam(); }


void GlobalParamForm::Combo1_Click(int index, int listIndex)
{
    // Indexes outside the box's list are ignored, so a cleared or unknown entry changes nothing.
    if (index < 0 || index > kChannelCombo || listIndex < 0 || listIndex >= comboEntryCount(index))
        return;
    controls.Combo1[std::size_t(index)] = listIndex;
    if (index == kChannelCombo) {
        // Only the channel combo skips the dump; the new channel applies from the next message.
        midi.MidiChannel = listIndex;
        return;
    }
    const int column = kComboColumn[std::size_t(index)];
    // Combo 0's list index is stored as its transpose, e.g. index 14 ("-2") becomes 254.
    table.set(r, column, index == 0 ? keyTransposeColumn(listIndex) : listIndex);
    table.set(kSelectionRow, 0, r);
    dump();
}

void GlobalParamForm::Option1_Click()
{
    controls.Option1 = true;
    table.set(r, gpcol::DamperPolarity, 1);
    dump();
}

void GlobalParamForm::Option2_Click()
{
    controls.Option1 = false;
    table.set(r, gpcol::DamperPolarity, 0);
    dump();
}

void GlobalParamForm::VScrollMT_Change(int value)
{
    // Clamped before being shown and stored, e.g. -5 is stored as 251.
    value = clampTune(value);
    controls.VScrollMT = value;
    LabelMT = std::to_string(value);
    table.set(r, gpcol::MasterTune, signedColumn(value));
    dump();
}

// While the thumb is dragged only the label follows; the table and the instrument change on
// release through VScrollMT_Change.
void GlobalParamForm::VScrollMT_Scroll(int value) { LabelMT = std::to_string(clampTune(value)); }

void GlobalParamForm::VScroll1_Change(int k, int value)
{
    if (k < 0 || k >= 12)
        return;
    value = clampTune(value);
    controls.VScroll1[std::size_t(k)] = value;
    Label1[std::size_t(k)] = std::to_string(value);
    table.set(r, gpcol::UserScale + k, signedColumn(value));
    dump();
}

void GlobalParamForm::VScroll1_Scroll(int k, int value)
{
    if (k >= 0 && k < 12)
        Label1[std::size_t(k)] = std::to_string(clampTune(value));
}

void GlobalParamForm::CommResetMT()
{
    // Zeroes columns 0..6 (master tune, key transpose, damper polarity, pedals, main scale) and
    // 19..22 (curves, sub scale); the user scale columns 7..18 keep their values.
    for (int c = gpcol::MasterTune; c <= gpcol::MainScaleKey; ++c)
        table.set(r, c, 0);
    for (int c = gpcol::VelocityCurve; c <= gpcol::SubScaleKey; ++c)
        table.set(r, c, 0);
    // Reloads the controls from the zeroed row; damper polarity 0 shows "-".
    AggSSTab();
    dump();
}

void GlobalParamForm::CommResetUS()
{
    for (int k = 0; k < 12; ++k) {
        table.set(r, gpcol::UserScale + k, 0);
        controls.VScroll1[std::size_t(k)] = 0;
        Label1[std::size_t(k)].assign(1, '0');
    }
    dump();
}

bool GlobalParamForm::List1_Click(int row)
{
    // Refused during Form_Load and for rows outside the nine setups; false keeps the window
    // holding its View item.
    if (loading || row < 0 || row >= kGlobalSetups)
        return false;
    // The controls are saved into the old row before r changes, so edits to the previous setup are
    // kept.
    AggMatGlobalParam();
    r = row;
    List1 = row;
    AggSSTab();
    dump();
    return true;
}

void GlobalParamForm::CommGlobal() { out.ModeGlobal(); }

} // namespace kelvora
