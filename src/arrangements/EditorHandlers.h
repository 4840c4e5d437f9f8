// The arrangement editor's handlers without widgets: the one table of the editor's
// controls (control array, index), which binds each to its record offset, parameter
// number and encoding and gives its caption and grid cell for the window, and the
// handlers that write EditRecord and return the parameter changes to send.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/EditRecord.h"
#include "session/EditorState.h"

namespace kelvora {

struct SysExLink;

inline constexpr int kEffectTypesWithLevel = 47; // types 1..47 have a proposed level
inline constexpr int kNoParam = -1;

// Effect-level defaults: entry (type - 1) of effect 1 at 0..46, of effect 2 at 47..93.
using EffectLevelTable = std::array<uint8_t, 2 * kEffectTypesWithLevel>;
std::size_t EffectLevelEntry(int effect, int type); // effect 0 or 1, type 1..47

// One parameter change: SysExParamChange(parameter, value, marker).
struct ParamChange {
    int parameter = 0;
    int value = 0;
    int marker = 0;
    bool operator==(const ParamChange&) const = default;
};

enum class EditorControl { Combo1, VScroll1, HScroll1, Check1, Text1, Command1 };

// The array a control belongs to: its widget is named "<array>_<index>".
std::string_view ControlArrayName(EditorControl control);

// The editor's control indexes by meaning; t is the track (0 Drum .. 7 KBD2).
namespace editorctl {
// Text1
inline constexpr int kNameBox = 0;
inline constexpr int kStyleBox = 1;
inline constexpr int kTextBoxes = 19;
constexpr int ProgramBox(int t) { return 2 * t + 3; }
constexpr int BankBox(int t) { return 2 * t + 4; }
// Combo1: the general lists, then six per track from 6t + 7
inline constexpr int kKeyboardAssignCombo = 0;
inline constexpr int kVariationCombo = 1;
inline constexpr int kTransposeCombo = 3;
inline constexpr int kFill1Combo = 4;
inline constexpr int kFill2Combo = 5;
inline constexpr int kDrumKitCombo = 6;
inline constexpr int kDrumMapCombo = 55;
inline constexpr int kFxTypeCombo[2] = {2, 9};
constexpr int SendCCombo(int t) { return 6 * t + 7; }
constexpr int SendDCombo(int t) { return 6 * t + 8; }
constexpr int OctaveCombo(int t) { return 6 * t + 9; }  // tracks 2..7
constexpr int OutputCombo(int t) { return 6 * t + 10; } // tracks 0..5
constexpr int PlayCombo(int t) { return 6 * t + 11; }
constexpr int WrapCombo(int t) { return 6 * t + 12; }   // tracks 2..5
// VScroll1 and HScroll1, with the Label1 that shows their value
inline constexpr int kTempoScroll = 0;
inline constexpr int kTempoLabel = 25;
constexpr int VolumeScroll(int t) { return 2 * t + 2; }
constexpr int VolumeValueLabel(int t) { return 2 * t + 1; }
constexpr int PanScroll(int t) { return 2 * t + 3; }
constexpr int PanValueLabel(int t) { return 2 * t + 2; }
inline constexpr int kFxLevelScroll[2] = {0, 1};
inline constexpr int kFxLevelLabel[2] = {24, 23};
inline constexpr int kSplitScroll = 2;
inline constexpr int kSplitLabel = 0;
// Check1: 0..3 the switches, 4..8 the chord-scanning boxes
inline constexpr int kSwitchChecks = 4;
inline constexpr int kChordChecks = 5;
inline constexpr int kChecks = kSwitchChecks + kChordChecks;
// Command1: "M" and "S" of each track
constexpr int MuteButton(int t) { return 2 * t; }
constexpr int SoloButton(int t) { return 2 * t + 1; }
constexpr int ButtonTrack(int button) { return button / 2; }
constexpr bool IsSoloButton(int button) { return button % 2 == 1; }
} // namespace editorctl

// How a control's value becomes record bytes and a message value.
enum class Encoding {
    None,        // no record byte through the table (text boxes, buttons)
    ListIndex,   // byte = L
    DrumMap,     // L into the four drum-map bytes
    Transpose,   // L <= 11: 11 - L; else 267 - L with marker 1
    EffectType,  // 47 - L
    SendC,       // low nibble = 10 - L
    SendD,       // high nibble = 10 - L
    Octave,      // L 0..2: 2 - L; 3: 255, 4: 254 with marker 1
    Output,      // bits 0-1 = L, value = whole byte
    PlayState,   // bits 2-3 = L, value = whole byte
    Wrap,        // L < 12: 11 - L; 12: 255 with marker 1
    Tempo,       // byte = s - 30, value = s
    Volume,      // byte = s, value = s
    Pan,         // scroll 1..33 to pan byte
    EffectLevel, // byte = v, remembered as the type's default
    Split,       // byte = v
    Bit,         // one bit of the byte, no message
};

// The group a control sits in: the general frame, the two columns of check boxes, or
// the frame of its track.
enum class EditorFrame { General, Switches, ChordScan, Track };

// How a row's widgets sit in its frame's grid.
enum class Placement {
    Grid,    // caption, control and value label each in their own cell
    Stacked, // caption, control and value label one below the other in one cell
    InRow,   // side by side with the other rows of the same cell
};

// A cell of a frame's grid; row -1: the row has no such widget.
struct GridCell {
    int row = -1;
    int col = 0;
    int rowSpan = 1;
    int colSpan = 1;
    bool operator==(const GridCell&) const = default;
};

// One editor control: what it writes and sends, and where the window puts it.
struct ControlBinding {
    EditorControl control = EditorControl::Combo1;
    int index = 0;                 // control index in its array
    std::size_t offset = 0;        // record offset written
    int parameter = kNoParam;      // kNoParam: the record changes without a message
    Encoding encoding = Encoding::None;
    int track = -1;                // 0..7 for track controls
    int label = -1;                // Label1 index that shows the value, -1 none
    int bit = 0;                   // Encoding::Bit
    EditorFrame frame = EditorFrame::General;
    std::string_view caption;      // text of a check box or button, else the title beside the control
    GridCell captionCell;          // the title (Placement::Grid)
    GridCell cell;                 // the control
    GridCell labelCell;            // the value label, when this row places it
    Placement placement = Placement::Grid;
    int minimum = 0;               // scroll range
    int maximum = 0;
    std::span<const std::string_view> list; // the entries of a Combo1 row, in list order
};

// Every editor control, in the order the window builds them.
const std::vector<ControlBinding>& EditorControlTable();
const ControlBinding* FindBinding(EditorControl control, int index);
// The effect (0, 1) of an effect type or level row, else -1.
int EffectOf(const ControlBinding& binding);

// The value a row's control shows for a view (list index, scroll value, box state);
// kNotShown for an effect level whose effect is off and for boxes and buttons.
inline constexpr int kNotShown = -1;
int ShownValue(const EditorView& view, const ControlBinding& binding);
// The text of a scroll bar's value label for a view ("" for the other rows).
std::string ShownLabel(const EditorView& view, const ControlBinding& binding);

// Entries of a Combo1 list, in list order (empty for an index without a list): the list
// its table row names.
std::vector<std::string_view> ComboEntries(int index);
// First entry equal to text ignoring letter case, or -1 (Combo1_Change).
int FindComboEntry(int index, std::string_view text);

// Record value and message of a list choice or scroll value under an encoding
// (current: the byte before the change, for the encodings that keep other bits).
struct EncodedValue {
    uint8_t byte = 0;
    int value = 0;
    int marker = 0;
};
EncodedValue Encode(Encoding encoding, int chosen, uint8_t current = 0);

// Pan label of a pan scroll value 1..33: "L15".."CNT".."R15", "PRG", "OFF".
std::string PanLabel(int scroll);
// Effect level label: "FX" for 100, else the number.
std::string EffectLevelLabel(int level);

// What a handler did. handled is false while EditorFilling is set (or for an unknown control).
struct EditorOutcome {
    bool handled = false;
    std::vector<ParamChange> messages;
    int label = -1;              // Label1 index to set to labelText
    std::string labelText;
    // Effect type chosen: the effect (0, 1), whether its level control is on, the proposed level.
    int effect = -1;
    bool levelEnabled = false;
    int proposedLevel = -1;
    // Split point changed: the keyboard's split marker follows (-1: unchanged).
    int splitMarker = -1;
    int clearedBox = -1;         // program box whose highlight was cleared first, -1 none
};

// Combo1_Click(index) with list index L. An effect type also writes the proposed level
// into its level byte (the window sets the level scroll bar to it).
EditorOutcome ComboClick(ArrEditorState& state, const EffectLevelTable& levels, int index, int listIndex);
// VScroll1_Change / HScroll1_Change: clears the program highlight first. effectTypeIndex
// is the current list index of the effect's type list (HScroll1 0 and 1).
EditorOutcome ScrollChange(ArrEditorState& state, EffectLevelTable& levels, EditorControl control, int index,
                           int value, int effectTypeIndex = -1);
// Check1_Click (not guarded by EditorFilling): sets the switch bit, no message.
EditorOutcome CheckClick(ArrEditorState& state, int index, bool on);
// Command1_Click: mute / solo. Writes nothing into the record; changes MuteSoloState.
EditorOutcome MuteSoloClick(ArrEditorState& state, int button);
// Text1_KeyUp on the name box: writes the name (cut or padded to 10) and returns the caption.
std::string NameTyped(ArrEditorState& state, std::string_view text);

// Program boxes are Text1(3), (5), ... (17): editorctl::ProgramBox(t).
inline constexpr bool IsProgramBox(int box)
{
    return box >= editorctl::ProgramBox(0) && box <= editorctl::ProgramBox(arrrecord::kTrackCount - 1)
        && (box - editorctl::ProgramBox(0)) % 2 == 0;
}
inline constexpr int ProgramBoxTrack(int box) { return (box - editorctl::ProgramBox(0)) / 2; }
struct HighlightChange {
    int restore = -1;   // box whose normal colours come back
    int highlight = -1; // box to highlight
};
// Text1_Click on box b (name box 0 highlights itself only; the others do nothing).
HighlightChange ProgramBoxClick(ArrEditorState& state, int box);
// ClearProgramHighlight: the box to restore, or -1 when none was highlighted.
int ClearProgramHighlight(ArrEditorState& state);

// Sends the changes in order through SysExParamChange.
void SendChanges(SysExLink& link, const std::vector<ParamChange>& changes);

} // namespace kelvora
