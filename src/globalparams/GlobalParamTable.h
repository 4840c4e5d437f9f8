// The instrument's global setups: the table kept for the run and stored in the
// settings file, the texts of every control, and the column encodings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/Settings.h"

namespace kelvora {

// kGlobalRows (10: 0 "DEFAULT", 1..8 "User 1".."User 8", 9 selection), kGlobalColumns (28)
// and kSelectionRow come with the settings that store the table (record 37).
inline constexpr int kGlobalSetups = 9;    // rows 0..8

// Columns of a setup row.
namespace gpcol {
inline constexpr int MasterTune = 0;
inline constexpr int KeyTranspose = 1;
inline constexpr int DamperPolarity = 2;
inline constexpr int Pedal1 = 3;
inline constexpr int Pedal2 = 4;
inline constexpr int MainScaleType = 5;
inline constexpr int MainScaleKey = 6;
inline constexpr int UserScale = 7;        // 7..18, C .. B
inline constexpr int VelocityCurve = 19;
inline constexpr int AfterTouchCurve = 20;
inline constexpr int SubScaleType = 21;
inline constexpr int SubScaleKey = 22;
} // namespace gpcol

struct GlobalParamTable {
    std::array<std::array<uint16_t, kGlobalColumns>, kGlobalRows> cell{};

    uint16_t at(int row, int column) const { return cell[std::size_t(row)][std::size_t(column)]; }
    void set(int row, int column, int value) { cell[std::size_t(row)][std::size_t(column)] = uint16_t(value & 0xFF); }
    // Row 9 column 0, or 0 when it names no setup.
    int selectedRow() const;
};

// Texts.
inline constexpr std::array<const char*, 10> kScaleTypes = {
    "EQUAL TEMP", "EQUAL TEMP 2", "PURE MAJOR", "PURE MINOR", "ARABIC PYTAGOREAN",
    "WERKMEISTER", "KIRNBERGER", "SLENDRO", "PELOG", "USER SCALE",
};
inline constexpr std::array<const char*, 12> kScaleKeys = {
    " C", " C#", " D", " D#", " E", " F", " F#", " G", " G#", " A", " A#", " B",
};
inline constexpr std::array<const char*, 44> kPedalFunctions = {
    "OFF", "START/STOP", "SYNC START/STOP", "RESET", "INTRO/ENDING 1", "INTRO/ENDING 2", "FILL 1", "FILL 2",
    "VARIATION 1", "VARIATION 2", "VARIATION 3", "VARIATION 4", "CHORD HOLD", "BASS INVERSION", "SCALE CHANGE",
    "ARRANGEMENT UP", "ARRANGEMENT DOWN", "PROGRAM UP", "PROGRAM DOWN", "VARIATION UP", "VARIATION DOWN",
    "PUNCH IN/OUT", "EFFECT 1 ON/OFF", "EFFECT 2 ON/OFF", "DRUM MUTE", "PERC MUTE", "BASS MUTE", "ACC1 MUTE",
    "ACC2 MUTE", "ACC3 MUTE", "KB VOLUME", "EXPRESSION", "VDF CUTOFF", "EFFECT CONTROL", "DATA ENTRY", "OFF",
    "OFF", "KBD LOCK", "TEP TEMPO", "SOUND HOLD ON/OFF", "SUSTAIN ON/OFF", "FADE IN/OUT", "ENSEMBLE ON/OFF",
    "MASTER VOLUME",
};
inline constexpr std::array<const char*, 12> kUserScaleNotes = {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
};
inline constexpr const char* kTabTuneCaption = "Master Tune, Scale, Key, Velocity";
inline constexpr const char* kTabUserScaleCaption = "User Scale";

// Key transpose entries " 12" ... " 0" ... "-12" (25).
const std::array<std::string, 25>& keyTransposeEntries();
// Curve entries " 1" ... " 8".
const std::array<std::string, 8>& curveEntries();
// Global channel entries "1" ... "16".
const std::array<std::string, 16>& channelEntries();
// Setups "DEFAULT", "User 1" ... "User 8".
const std::array<std::string, kGlobalSetups>& setupNames();

// Number of entries of Combo1(index).
int comboEntryCount(int index);

// Encodings. A signed column (master tune, user scale) holds v + 256 when v < 0.
int signedColumn(int value);
// Shown value of a signed column: 206..255 are -50..-1, 0..50 themselves. Columns the
// window never writes show the nearest limit of their signed byte: 51..127 show +50,
// 128..205 show -50.
int signedShown(int column);
// Key transpose list index L -> column: 12 - L below 13, else 268 - L.
int keyTransposeColumn(int listIndex);
// Column -> list index: 12 - column below 13, 268 - column from 244. Columns the window
// never writes take the nearest end of the list: 13..127 select " 12", 128..243 "-12".
int keyTransposeIndex(int column);
// A list column selects its entry; a column beyond the list selects entry 0.
int listIndexOf(int column, int entries);

} // namespace kelvora
