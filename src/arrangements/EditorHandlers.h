// The arrangement editor's handlers without widgets: a table that binds every editor
// control (control array, index) to its record offset, parameter number and encoding,
// and the handlers that write EditRecord and return the parameter changes to send.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/EditRecord.h"
#include "session/EditorState.h"

namespace kelvora {

struct SysExLink;
class MenuModel;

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

enum class EditorControl { Combo1, VScroll1, HScroll1, Check1 };

// How a control's value becomes record bytes and a message value.
enum class Encoding {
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

struct ControlBinding {
    EditorControl control;
    int index;             // control index in its array
    std::size_t offset;    // record offset written
    int parameter;         // kNoParam: the record changes without a message
    Encoding encoding;
    int track = -1;        // 0..7 for track controls
    int label = -1;        // Label1 index that shows the value, -1 none
    int bit = 0;           // Encoding::Bit
};

// Every editor control that writes the record (Command1 and Text1 excepted).
const std::vector<ControlBinding>& EditorControlTable();
const ControlBinding* FindBinding(EditorControl control, int index);

// Entries of a Combo1 list, in list order (empty for an index without a list).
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

// Program boxes are Text1(3), (5), ... (17): box 2t + 3 for track t.
inline constexpr bool IsProgramBox(int box) { return box >= 3 && box <= 17 && box % 2 == 1; }
inline constexpr int ProgramBoxTrack(int box) { return (box - 3) / 2; }
struct HighlightChange {
    int restore = -1;   // box whose normal colours come back
    int highlight = -1; // box to highlight
};
// Text1_Click on box b (name box 0 highlights itself only; the others do nothing).
HighlightChange ProgramBoxClick(ArrEditorState& state, int box);
// ClearProgramHighlight: the box to restore, or -1 when none was highlighted.
int ClearProgramHighlight(ArrEditorState& state);

// Disables the main window's cut, copy and paste items.
void DisableClipboardMenus(MenuModel& menus);

// Sends the changes in order through SysExParamChange.
void SendChanges(SysExLink& link, const std::vector<ParamChange>& changes);

} // namespace kelvora
