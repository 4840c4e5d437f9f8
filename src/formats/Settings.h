// The settings file Kelvora.ini: 46 records of 250 bytes, read at start and written at exit.
// Biased 16-bit values are stored as value + 16000 (clamped to -16000..16000 on writing),
// unbiased positions and sizes clamped to 0..32000; all 16-bit values big-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Prompts.h"

namespace kelvora {

class Notices;

namespace settings {
inline constexpr std::size_t kRecordSize = 250;
inline constexpr int kRecords = 46;
inline constexpr std::size_t kFileSize = kRecordSize * kRecords;
inline constexpr int kBias = 16000;
inline constexpr int kMaxUnbiased = 32000;

// Record 1 offsets.
inline constexpr std::size_t kSignature = 0; // "Kelvora"
inline constexpr std::size_t kMustBeZero = 7;
inline constexpr std::size_t kReadOnly = 16;
inline constexpr std::size_t kChangeProgram = 17;
inline constexpr std::size_t kReservedFlag = 18;
inline constexpr std::size_t kLoadStylesNewArr = 19;
inline constexpr std::size_t kLoadStylesArr = 20;
inline constexpr std::size_t kShowPrograms = 21;
inline constexpr std::size_t kLoadPrograms = 22;
inline constexpr std::size_t kLanguageCode = 24;
inline constexpr std::size_t kDBArrAutoUpdate = 25;
inline constexpr std::size_t kStatusBar = 26;
inline constexpr std::size_t kLoadArr = 27;
inline constexpr std::size_t kMidiChannel = 28;
inline constexpr std::size_t kKeyboard = 29;       // 16 bytes
inline constexpr std::size_t kMidiThru = 45;
inline constexpr std::size_t kMidiOutDevice = 46;
inline constexpr std::size_t kMidiInDevice = 47;
inline constexpr std::size_t kBankWindows = 50;    // 2 x 6: Top (biased), Left (biased), flag, unused
inline constexpr std::size_t kProgramWindows = 62; // 7 x 6: Top, Left (biased), flag, channel
inline constexpr std::size_t kWindowRecordSize = 6;
inline constexpr std::size_t kWindowAreaEnd = 104; // 50..103 rewritten at exit
inline constexpr std::size_t kMsgExHeight = 104;
inline constexpr std::size_t kMsgExWidth = 106;
inline constexpr std::size_t kMainWindow = 108;    // Top (biased), Left (biased), Height, Width, state
inline constexpr std::size_t kFindWindow = 117;    // Top, Left (biased), flag
inline constexpr std::size_t kToolWindows = 122;   // 5 x 5: Top, Left (biased), unused
inline constexpr std::size_t kToolRecordSize = 5;

// Slot records (5..20 program files, 21..36 arrangement files).
inline constexpr std::size_t kSlotPath = 0;
inline constexpr std::size_t kSlotPathSize = 240;
inline constexpr std::size_t kSlotOpen = 240;
inline constexpr std::size_t kSlotFlagB = 241;
inline constexpr std::size_t kSlotTop = 242;
inline constexpr std::size_t kSlotLeft = 244;      // biased
inline constexpr std::size_t kSlotFlagC = 246;
inline constexpr std::size_t kSlotFlagD = 247;

inline constexpr int kFolderSize = 240;            // records 2, 3
inline constexpr int kRecentSize = 250;            // records 38..45
inline constexpr int kStyleNameSize = 24;          // record 46
inline constexpr int kGlobalFirstStoredRow = 1;    // record 37: rows 1..8 x columns 0..22,
inline constexpr int kGlobalLastStoredRow = 8;     // row-major
inline constexpr int kGlobalStoredColumns = 23;
inline constexpr std::size_t kGlobalRow9 = 184;    // record 37: row 9 column 0

// 1-based record numbers.
inline constexpr int kRecGeneral = 1, kRecArrFolder = 2, kRecPcgFolder = 3, kRecEffectLevels = 4;
inline constexpr int kRecPcgSlots = 5, kRecArrSlots = 21, kRecGlobalParams = 37, kRecRecent = 38;
inline constexpr int kRecStyleName = 46;
} // namespace settings

inline constexpr int kSlotCount = 16;
inline constexpr int kRecentCount = 8;
inline constexpr int kGlobalRows = 10;
inline constexpr int kGlobalColumns = 28;
inline constexpr int kSelectionRow = 9;    // column 0: the global setup last selected
inline constexpr int kEffectLevelCount = 94;

// Initialised flag of a bank or program-bank window record: nonzero once the record holds
// the window's position. 1 also reopens the window at the next start (open at exit); 2 keeps
// the position of a window the user closed, which stays closed.
inline constexpr uint8_t kWindowOpenAtExit = 1;
inline constexpr uint8_t kWindowClosedByUser = 2;

// Bank A/B window record (offsets 50..61); both positions biased.
struct BankWindowRecord {
    int Top = 0;
    int Left = 0;
    uint8_t Initialised = 0;

    bool operator==(const BankWindowRecord&) const = default;
};

// Program bank A..E, drum kits, percussion window record (62..103); Left biased.
// Written back at exit only when Initialised is nonzero (otherwise stored as zeros).
struct ProgramWindowRecord {
    int Top = 0;
    int Left = 0;
    uint8_t Initialised = 0;
    uint8_t Channel = 1;

    bool operator==(const ProgramWindowRecord&) const = default;
};

struct MainWindowRecord {
    int Top = 0;    // biased
    int Left = 0;   // biased
    int Height = 0;
    int Width = 0;
    uint8_t State = 2; // 0 normal, 1 minimised, 2 maximised

    bool operator==(const MainWindowRecord&) const = default;
};

struct FindWindowRecord {
    int Top = 0;
    int Left = 0;   // biased
    uint8_t Flag = 0;

    bool operator==(const FindWindowRecord&) const = default;
};

struct ToolWindowRecord {
    int Top = 0;
    int Left = 0;   // biased

    bool operator==(const ToolWindowRecord&) const = default;
};

// Tool-window slots of ToolWindows, in file order.
enum ToolSlot { ToolEditDBArr = 0, ToolEditArr = 1, ToolGlobalParam = 2, ToolKeyboard = 3, ToolMsgEx = 4 };

// One program-file or arrangement-file slot record (arrangement paths carry no extension).
struct FileSlot {
    std::string Path;      // right-trimmed, at most 240 bytes
    uint8_t Open = 0;      // was-open flag: 1 normal, 2 minimised at exit
    uint8_t FlagB = 1;     // offset 241
    int Top = 0;
    int Left = 0;          // biased
    uint8_t FlagC = 0;     // offset 246
    uint8_t FlagD = 0;     // offset 247

    bool operator==(const FileSlot&) const = default;
};

// Every persisted field of Kelvora.ini.
struct SettingsData {
    // Record 1 options (menu check marks).
    bool ReadOnly = false;          // 16 mnuRdOnly (on only when the byte is 1)
    bool ChangeProgram = false;     // 17 mnuChangeProgram
    bool ReservedFlag = false;      // 18 kept as read
    bool LoadStylesNewArr = false;  // 19 mnuCaricaStiliNuovoArr
    bool LoadStylesArr = false;     // 20 mnuCaricaStiliArr
    bool ShowPrograms = false;      // 21 mnuVisualizzaPrograms
    bool LoadPrograms = false;      // 22 mnuCaricaPrograms
    int LanguageCode = 0;           // 24: 1 Italian, 2 English
    bool DBArrAutoUpdate = false;   // 25 mnuAddi5DBArr
    bool StatusBarShown = true;     // 26 mnuVisBarraStato
    bool LoadArr = false;           // 27 mnuCaricaArr
    int MidiChannel = 0;            // 28
    std::array<uint8_t, 16> Keyboard{0, 1, 0, 2, 100, 64, 64, 64, 0, 0, 64, 0, 0, 0, 0, 60};
    bool MidiThru = false;          // 45
    int MidiOutDevice = 99;         // 46, 99 = none
    int MidiInDevice = 99;          // 47, 99 = none

    std::array<BankWindowRecord, 2> BankWindows{};       // A, B
    std::array<ProgramWindowRecord, 7> ProgramWindows{}; // KindPcgA..KindPerc
    int MsgExHeight = 3100;
    int MsgExWidth = 6550;
    MainWindowRecord MainWindow{};
    FindWindowRecord FindWindow{};
    std::array<ToolWindowRecord, 5> ToolWindows{};       // by ToolSlot

    std::string ArrFolder;          // record 2
    std::string PcgFolder;          // record 3
    std::array<uint8_t, kEffectLevelCount> EffectLevelDefaults{}; // record 4
    std::array<FileSlot, kSlotCount> PcgSlots{};         // records 5..20
    std::array<FileSlot, kSlotCount> ArrSlots{};         // records 21..36
    // Record 37: rows 1..8 columns 0..22 and row 9 column 0 are stored; row 0 is cleared at start.
    std::array<std::array<int, kGlobalColumns>, kGlobalRows> GlobalParamTable{};
    std::array<std::string, kRecentCount> RecentFiles{}; // right-trimmed; empty ends the list
    std::string LoadedStyleName;    // record 46, right-trimmed

    // Record 1 as last read or created; its reserved bytes (8..15, 23, 48..49, the unused
    // bytes of the tool-window records, 147..249) are written back unchanged.
    std::string Record1;

    bool operator==(const SettingsData&) const = default;
};

// SettingsData of a new file (first run), language not yet chosen.
SettingsData DefaultSettings();

// Effect-level defaults of a new file.
std::array<uint8_t, kEffectLevelCount> DefaultEffectLevels();

inline int LangOffsetOf(int languageCode) { return (languageCode - 1) * 200; }

enum class SettingsStatus {
    ValidFile = 0,        // read from an existing valid file
    FirstRun = 1,         // file (re)created with defaults after the language choice
    FirstRunNotSaved = 2, // as FirstRun, but the new file could not be written
    StartupAbort = 3,     // language window closed without a choice: no file left, end the program
};

// Reads path into data. A missing, unreadable, short (< 46 records), foreign or damaged file
// (record 1 not starting with "Kelvora" followed by a 0 byte) is a first run: the language
// window (Prompts::chooseLanguage) is shown and a new file is written with the defaults.
// Row 0 of GlobalParamTable is always cleared.
// Fills data from a file image of at least 46 records whose record 1 is valid; false
// (data untouched) for any other image.
bool ParseSettingsImage(const std::string& image, SettingsData& data);

SettingsStatus ReadSettings(const std::string& path, Prompts& prompts, SettingsData& data);

// Builds the 46 x 250 byte file image of data. base1 is the record 1 to start from (its
// reserved bytes survive). With exitRules (WriteSettings): MidiThru is written off when either
// device is 99, and offsets 50..103 are cleared before the bank windows and the initialised
// program windows are written; without them (a new file) every window record is written.
std::string BuildSettingsImage(const SettingsData& data, const std::string& base1, bool exitRules = true);

// Writes data to path at exit: record 1 of the file on disk is reread so its reserved bytes
// survive, the whole image is written to a temporary file in the same folder and renamed over
// path. Returns 0 on success, 1 on a write error (the old file is left intact); with notices
// given, an error also shows notice 29 ("Disk writing error").
int WriteSettings(const std::string& path, const SettingsData& data, Notices* notices = nullptr);

} // namespace kelvora
