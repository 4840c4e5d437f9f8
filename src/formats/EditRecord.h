// The arrangement record: its byte layout, the EditRecord copy that the editor works on,
// its decoding into the editor's values and texts, and the commit back into the source window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/NameTables.h"

namespace kelvora {

class Notices;

// Layout of one 131-byte arrangement record.
namespace arrrecord {
inline constexpr std::size_t kSize = 131;
inline constexpr std::size_t kName = 0;           // 10 characters, space padded
inline constexpr std::size_t kNameSize = 10;
inline constexpr std::size_t kStyle = 10;         // style number 0..79
inline constexpr std::size_t kStyleBank = 11;     // 0 = internal styles
inline constexpr std::size_t kVariation = 12;     // initial variation 0..3
inline constexpr std::size_t kTempo = 14;         // tempo - 30, valid 10..210
inline constexpr std::size_t kKeyboardAssign = 15; // 0..3
inline constexpr std::size_t kSplit = 16;         // note 36..96
inline constexpr std::size_t kTranspose = 18;     // signed -11..+11
inline constexpr std::size_t kDrumKit = 19;       // 0..7
inline constexpr std::size_t kSwitches = 20;      // bits 0..3
inline constexpr std::size_t kChordScan = 21;     // bits 0..4
inline constexpr std::size_t kDrumMap = 22;       // 0..7, written to kDrumMapCount bytes
inline constexpr std::size_t kDrumMapCount = 4;
inline constexpr std::size_t kFill1 = 30;         // 0..12
inline constexpr std::size_t kFill2 = 32;
inline constexpr std::size_t kTracks = 34;        // track t at 34 + 8*t
inline constexpr std::size_t kTrackSize = 8;
inline constexpr int kTrackCount = 8;             // Drum, Perc, Bass, ACC1, ACC2, ACC3, KBD1, KBD2
inline constexpr std::size_t kTrackProgram = 0;   // within a track block
inline constexpr std::size_t kTrackBank = 1;
inline constexpr std::size_t kTrackVolume = 2;
inline constexpr std::size_t kTrackPan = 3;
inline constexpr std::size_t kTrackSends = 4;     // low nibble C send, high nibble D send
inline constexpr std::size_t kTrackOctave = 5;    // tracks 2..7
inline constexpr std::size_t kTrackState = 6;     // bits 0-1 output, bits 2-3 play state
inline constexpr std::size_t kTrackWrap = 7;      // tracks 2..5
inline constexpr std::size_t kFx1Type = 102;      // 0 = no effect, 1..47
inline constexpr std::size_t kFx2Type = 103;
inline constexpr std::size_t kFx1Level = 104;     // 0..100
inline constexpr std::size_t kFx2Level = 106;

inline constexpr std::size_t trackOffset(int t) { return kTracks + kTrackSize * std::size_t(t); }
} // namespace arrrecord

// Positions inside the 248-character EditRecord.
namespace editrecord {
inline constexpr std::size_t kSize = 248;
inline constexpr std::size_t kRecord = 0;        // the 131-byte record
inline constexpr std::size_t kStyleName = 131;   // 10 characters, spaces when none
inline constexpr std::size_t kUserNames = 141;   // user program name of track t at 141 + 10*t
inline constexpr std::size_t kKind = 221;        // kind of the source window (KindArrA..KindArrUser)
inline constexpr std::size_t kIndex = 222;       // arrangement index 0..63
inline constexpr std::size_t kSlot = 223;        // registry slot of the source window
inline constexpr std::size_t kFileName = 224;    // source file name, at most 24 characters
inline constexpr std::size_t kFileNameSize = 24;
} // namespace editrecord

// The record being edited with its names and origin (248 bytes, one byte per char).
struct EditRecord {
    std::string bytes = std::string(editrecord::kSize, ' ');

    std::string record() const { return bytes.substr(editrecord::kRecord, arrrecord::kSize); }
    uint8_t at(std::size_t recordOffset) const;
    void set(std::size_t recordOffset, uint8_t value);
    int kind() const;
    int index() const;
    int slot() const;
    std::string fileName() const;     // trailing spaces removed
    std::string styleName() const;    // 10 characters
    std::string userProgramName(int track) const; // 10 characters
};

// Editor flags shared by the editor and the arrangement windows.
struct EditorFlags {
    bool EditorFilling = false;
    bool EditorChanged = false;
    bool EditorOpen = false;
    bool EditNameChanged = false;
};

// Builds the EditRecord of arrangement index (0..63) of an arrangement window image.
EditRecord BuildEditRecord(const NameTables& tables, std::string_view windowImage, int index);

struct CommitResult {
    enum : int { Written = 0, ReadOnly = 1, NotWritten = 2 };
    int result = NotWritten;
    bool renameListEntry = false; // the name was typed: replace the source list entry (CommitListEntry)
};

// Writes the edited record back into sourceImage, the image of the window the record came
// from (the factory bank window of KindArrA or KindArrB, or the user window in EditRecord's slot; null
// when that window is not open). A read-only user file is refused with notice 17 and keeps
// EditorChanged; otherwise EditorChanged is cleared. Only KindArrA..KindArrUser are written.
CommitResult CommitEditRecord(const EditRecord& edit, EditorFlags& flags, std::string* sourceImage, Notices& notices);

// List entry of the source window after a rename: its first 4 characters and the new name.
std::string CommitListEntry(std::string_view entry, const EditRecord& edit);

// Tempo shown for a record's stored tempo byte (tempo - 30): 40..240; a value outside
// 10..210 shows 40.
int DisplayedTempo(uint8_t stored);

// Note name of a split point 36..96: "C2", "C4#", "C7"; "" outside that range.
std::string SplitNoteName(int note);

// Lists of the editor, as shown.
inline constexpr std::array<std::string_view, 4> kKeyboardAssignList{"SINGLE", "LAYER", "SPLIT", "M. DRUMS"};
inline constexpr std::array<std::string_view, 4> kVariationList{" 1", " 2", " 3", " 4"};
inline constexpr std::array<std::string_view, 23> kTransposeList{
    " +11", " +10", " +9", " +8", " +7", " +6", " +5", " +4", " +3", " +2", " +1", " 0",
    " -1", " -2", " -3", " -4", " -5", " -6", " -7", " -8", " -9", " -10", " -11"};
inline constexpr std::array<std::string_view, 8> kDrumList{" Dr1", " Dr2", " Dr3", " Dr4", " Dr5", " Dr6", " Dr7", " Dr8"};
inline constexpr std::array<std::string_view, 13> kFillList{
    " OFF", " ->1", " ->2", " ->3", " ->4", " 1&2", " 1&3", " 1&4", " 2&3", " 2&4", " 3&4", " UP", " DOWN"};
// Index 0..47 = effect type 47 down to 0.
inline constexpr std::array<std::string_view, 48> kEffectList{
    "Delay/Rotary", "Delay/Phaser", "Delay/Overdrv", "Delay/Dist", "Delay/Flanger", "Delay/Chorus",
    "Delay/Room", "Delay/Hall", "Flanger-Delay", "Chorus-Delay", "Equalizer", "Tremolo", "Auto Pan",
    "Rotary Speaker", "Phaser 2", "Phaser 1", "Overdrive", "Distortion", "Enhancer", "Exciter",
    "XOver Flanger", "Flanger 2", "Flanger 1", "Symphonic Ens", "Harmonic Cho.", "XOver Chorus",
    "Quad Chorus", "Chorus 2", "Chorus 1", "Multitap Dly3", "Multitap Dly2", "Multitap Dly1", "Dual Delay",
    "Cross Delay", "Stereo Delay", "Early Ref 3", "Early Ref 2", "Early Ref 1", "Spring Reverb", "Dry Plate",
    "Wet Plate", "Live Stage", "Large Room", "Room", "Concert Hall", "Ensemble Hall", "Hall", "No Effect"};
inline constexpr int kEffectTypes = 48; // types 0..47
inline constexpr std::array<std::string_view, 11> kSendList{"PRG", " 9", " 8", " 7", " 6", " 5", " 4", " 3", " 2", " 1", " 0"};
inline constexpr std::array<std::string_view, 5> kOctaveList{" +2", " +1", " 0", " -1", " -2"};
inline constexpr std::array<std::string_view, 4> kOutputList{"OFF", "INT", "EXT", "BOTH"};
inline constexpr std::array<std::string_view, 3> kPlayList{"PLAY", "MUTE", "SOLO"};
inline constexpr std::array<std::string_view, 13> kWrapList{
    " 12", " 11", " 10", " 9", " 8", " 7", " 6", " 5", " 4", " 3", " 2", " 1", " ORG"};

// What the editor shows for one track. Indexes are list indexes; -1 = the track has no such list.
struct TrackView {
    std::string programName; // program box: 10 characters (or "")
    std::string bankText;    // bank box: code, space, two digits ("A 11", "Dr 12")
    int volume = 0;          // scroll value and label
    int panScroll = 17;      // 1..33
    std::string panLabel;    // "L15".."CNT".."R15", "PRG", "OFF"
    int cSendIndex = 0;
    int dSendIndex = 0;
    int octaveIndex = -1;    // tracks 2..7
    int outputIndex = -1;    // tracks 0..5
    int playIndex = 0;
    int wrapIndex = -1;      // tracks 2..5
};

struct EffectView {
    int typeIndex = 47;      // list index, 47 - type
    bool levelEnabled = false; // false: scroll bar disabled, label hidden
    int level = 0;           // scroll value 0..100
    std::string levelLabel;  // "FX" for 100, else the level
};

// Every value and text that the editor shows for an EditRecord.
struct EditorView {
    std::string caption;
    std::string name;        // record name, trailing spaces removed
    std::string style;       // 10 characters
    int keyboardAssignIndex = 0;
    int variationIndex = 0;
    int fill1Index = 0;
    int fill2Index = 0;
    int tempo = 40;          // 40..240, scroll value and label
    int split = 60;          // 36..96, scroll value
    std::string splitLabel;  // note name
    int transposeIndex = 11;
    int drumKitIndex = 0;
    int drumMapIndex = 0;
    std::array<EffectView, 2> effects;
    std::array<bool, 4> switches{};  // Dynamic Velocity, Tempo Lock, KBD1 Damper, KBD2 Damper
    std::array<bool, 5> chordScan{}; // Low, High, Bass Inversion, Hold, Latch
    std::array<TrackView, arrrecord::kTrackCount> tracks;
};

// Decodes an EditRecord into the editor's view. Every index is inside its list: values
// outside a list show a replacement entry (see the definition for each field).
EditorView DecodeEditRecord(const NameTables& tables, const EditRecord& edit);

// The decoded view as "key: value" lines (one per line, '\n' ended), values trimmed.
std::string FormatEditorView(const EditorView& view);

} // namespace kelvora
