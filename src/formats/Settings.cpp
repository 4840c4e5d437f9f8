/*
 * Converts the settings file, a run of fixed-size records numbered from 1, to and from
 * SettingsData. Record 1 carries a signature, flags, MIDI choices and window positions. Later
 * records hold the folders, effect level defaults, file slots, the stored part of the global
 * parameter table, recent files and the loaded style name. ParseSettingsImage checks record 1
 * before filling the fields. BuildSettingsImage writes a whole new image, but starts record 1 from
 * an existing copy so that bytes it does not model are kept. ReadSettings falls back to defaults
 * and a language prompt; WriteSettings applies the exit rules and writes the file atomically.
 */
#include "formats/Settings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/Bytes.h"
#include "base/Notices.h"
#include "base/FileIo.h"

namespace kelvora {

using namespace settings;

namespace {

// 1 Italian, 2 English; any other code (a damaged byte) reads as English.
int knownLanguage(int code) { return code == 1 || code == 2 ? code : 2; }

// Text at the start of record 1; a file without it is treated like a missing one.
constexpr const char* kSignatureText = "Kelvora";
constexpr std::size_t kSignatureSize = 7;

// Records are numbered from 1: record 1 starts at offset 0 and record 3 at 2 * kRecordSize.
std::size_t recordOffset(int record) { return std::size_t(record - 1) * kRecordSize; }

// Offset in record 37 of a stored cell of the global parameter table.
std::size_t globalCellOffset(int row, int column)
{
    // Only rows kGlobalFirstStoredRow..kGlobalLastStoredRow are stored, one row after another,
    // with the first stored row at offset 0 of the record.
    return std::size_t((row - kGlobalFirstStoredRow) * kGlobalStoredColumns + column);
}

// Signed values are stored as value + kBias in an unsigned 16-bit big-endian field, so a stored
// kBias reads back as 0 and a stored 0 as -kBias.
int readBiased(const std::string& rec, std::size_t pos) { return int(u16be(rec, pos)) - kBias; }
int readUnbiased(const std::string& rec, std::size_t pos) { return int(u16be(rec, pos)); }

void writeBiased(std::string& rec, std::size_t pos, int value)
{
    // Clamping to -kBias..kBias before adding the bias keeps the stored sum from going below 0, so
    // an out-of-range position is pinned instead of wrapping.
    setU16be(rec, pos, uint16_t(std::clamp(value, -kBias, kBias) + kBias));
}

// Positions and sizes are stored unsigned: clamped to 0..32000.
void writeUnbiased(std::string& rec, std::size_t pos, int value)
{
    setU16be(rec, pos, uint16_t(std::clamp(value, 0, kMaxUnbiased)));
}

void writeFlag(std::string& rec, std::size_t pos, bool on) { setByte(rec, pos, on ? 1 : 0); }

bool validRecord1(const std::string& rec)
{
    // A record 1 is valid when it is whole, starts with the signature and has 0 in its
    // must-be-zero byte.
    return rec.size() >= kRecordSize && rec.compare(0, kSignatureSize, kSignatureText) == 0
        && byteAt(rec, kMustBeZero) == 0;
}

std::string newRecord1()
{
    // Zeros apart from the signature, so every flag is off and the language byte 0 reads as
    // English through knownLanguage.
    std::string rec(kRecordSize, '\0');
    putBytes(rec, kSignature, kSignatureText);
    return rec;
}

std::string paddedField(const std::string& text, std::size_t width) { return padded(text, width, ' '); }

void readRecord1(const std::string& rec, SettingsData& d)
{
    // A raw copy is kept in Record1 so that later writes can reuse the bytes not modelled here.
    // Only ReadOnly requires the byte to be exactly 1; every other flag counts any nonzero byte as
    // set.
    d.Record1 = rec.substr(0, kRecordSize);
    d.ReadOnly = byteAt(rec, kReadOnly) == 1;
    d.ChangeProgram = byteAt(rec, kChangeProgram) != 0;
    d.ReservedFlag = byteAt(rec, kReservedFlag) != 0;
    d.LoadStylesNewArr = byteAt(rec, kLoadStylesNewArr) != 0;
    d.LoadStylesArr = byteAt(rec, kLoadStylesArr) != 0;
    d.ShowPrograms = byteAt(rec, kShowPrograms) != 0;
    d.LoadPrograms = byteAt(rec, kLoadPrograms) != 0;
    d.LanguageCode = knownLanguage(byteAt(rec, kLanguageCode));
    d.DBArrAutoUpdate = byteAt(rec, kDBArrAutoUpdate) != 0;
    d.StatusBarShown = byteAt(rec, kStatusBar) != 0;
    d.LoadArr = byteAt(rec, kLoadArr) != 0;
    d.MidiChannel = byteAt(rec, kMidiChannel);
    for (std::size_t i = 0; i < d.Keyboard.size(); ++i)
        d.Keyboard[i] = byteAt(rec, kKeyboard + i);
    d.MidiThru = byteAt(rec, kMidiThru) != 0;
    d.MidiOutDevice = byteAt(rec, kMidiOutDevice);
    d.MidiInDevice = byteAt(rec, kMidiInDevice);

    for (std::size_t i = 0; i < d.BankWindows.size(); ++i) {
        std::size_t at = kBankWindows + kWindowRecordSize * i;
        d.BankWindows[i] = {readBiased(rec, at), readBiased(rec, at + 2), byteAt(rec, at + 4)};
    }
    for (std::size_t i = 0; i < d.ProgramWindows.size(); ++i) {
        std::size_t at = kProgramWindows + kWindowRecordSize * i;
        // Program window tops are unbiased, unlike the bank window tops, and each entry carries
        // one more byte, the channel.
        d.ProgramWindows[i] = {readUnbiased(rec, at), readBiased(rec, at + 2), byteAt(rec, at + 4), byteAt(rec, at + 5)};
    }
    d.MsgExHeight = readUnbiased(rec, kMsgExHeight);
    d.MsgExWidth = readUnbiased(rec, kMsgExWidth);
    d.MainWindow = {readBiased(rec, kMainWindow), readBiased(rec, kMainWindow + 2), readUnbiased(rec, kMainWindow + 4),
                    readUnbiased(rec, kMainWindow + 6), byteAt(rec, kMainWindow + 8)};
    d.FindWindow = {readUnbiased(rec, kFindWindow), readBiased(rec, kFindWindow + 2), byteAt(rec, kFindWindow + 4)};
    for (std::size_t i = 0; i < d.ToolWindows.size(); ++i) {
        std::size_t at = kToolWindows + kToolRecordSize * i;
        d.ToolWindows[i] = {readUnbiased(rec, at), readBiased(rec, at + 2)};
    }
}

// Writes over an existing record 1 field by field, leaving bytes without a field unchanged. With
// exitRules, MIDI thru is saved as off when either device number is 99, and the whole window area
// is zeroed first. Program windows that were never initialised are then skipped, so their entries
// stay zero.
void writeRecord1(const SettingsData& d, std::string& rec, bool exitRules)
{
    putBytes(rec, kSignature, kSignatureText);
    setByte(rec, kMustBeZero, 0);
    setByte(rec, kLanguageCode, uint8_t(knownLanguage(d.LanguageCode)));
    writeFlag(rec, kReservedFlag, d.ReservedFlag);
    writeFlag(rec, kLoadArr, d.LoadArr);
    writeFlag(rec, kLoadStylesNewArr, d.LoadStylesNewArr);
    writeFlag(rec, kLoadStylesArr, d.LoadStylesArr);
    writeFlag(rec, kChangeProgram, d.ChangeProgram);
    writeFlag(rec, kShowPrograms, d.ShowPrograms);
    writeFlag(rec, kLoadPrograms, d.LoadPrograms);
    writeFlag(rec, kReadOnly, d.ReadOnly);
    writeFlag(rec, kDBArrAutoUpdate, d.DBArrAutoUpdate);
    writeFlag(rec, kStatusBar, d.StatusBarShown);
    setByte(rec, kMidiChannel, uint8_t(d.MidiChannel));
    bool thru = d.MidiThru;
    if (exitRules && (d.MidiOutDevice == 99 || d.MidiInDevice == 99))
        thru = false;
    writeFlag(rec, kMidiThru, thru);
    // Device numbers are masked to one byte, so 256 would be stored as 0.
    setByte(rec, kMidiOutDevice, uint8_t(d.MidiOutDevice & 255));
    setByte(rec, kMidiInDevice, uint8_t(d.MidiInDevice & 255));
    for (std::size_t i = 0; i < d.Keyboard.size(); ++i)
        setByte(rec, kKeyboard + i, d.Keyboard[i]);

    if (exitRules)
        putBytes(rec, kBankWindows, std::string(kWindowAreaEnd - kBankWindows, '\0'));
    for (std::size_t i = 0; i < d.BankWindows.size(); ++i) {
        std::size_t at = kBankWindows + kWindowRecordSize * i;
        writeBiased(rec, at, d.BankWindows[i].Top);
        writeBiased(rec, at + 2, d.BankWindows[i].Left);
        setByte(rec, at + 4, d.BankWindows[i].Initialised);
    }
    for (std::size_t i = 0; i < d.ProgramWindows.size(); ++i) {
        const ProgramWindowRecord& w = d.ProgramWindows[i];
        if (exitRules && w.Initialised == 0)
            continue;
        std::size_t at = kProgramWindows + kWindowRecordSize * i;
        writeUnbiased(rec, at, w.Top);
        writeBiased(rec, at + 2, w.Left);
        setByte(rec, at + 4, w.Initialised);
        setByte(rec, at + 5, w.Channel);
    }
    for (std::size_t i = 0; i < d.ToolWindows.size(); ++i) {
        std::size_t at = kToolWindows + kToolRecordSize * i;
        writeUnbiased(rec, at, d.ToolWindows[i].Top);
        writeBiased(rec, at + 2, d.ToolWindows[i].Left);
    }
    writeUnbiased(rec, kMsgExHeight, d.MsgExHeight);
    writeUnbiased(rec, kMsgExWidth, d.MsgExWidth);
    writeBiased(rec, kMainWindow, d.MainWindow.Top);
    writeBiased(rec, kMainWindow + 2, d.MainWindow.Left);
    writeUnbiased(rec, kMainWindow + 4, d.MainWindow.Height);
    writeUnbiased(rec, kMainWindow + 6, d.MainWindow.Width);
    setByte(rec, kMainWindow + 8, d.MainWindow.State);
    writeUnbiased(rec, kFindWindow, d.FindWindow.Top);
    writeBiased(rec, kFindWindow + 2, d.FindWindow.Left);
    setByte(rec, kFindWindow + 4, d.FindWindow.Flag);
}

FileSlot readSlot(const std::string& rec)
{
    FileSlot s;
    // The path is space padded on write and right-trimmed on read, so trailing spaces of a real
    // path do not survive.
    s.Path = rtrim(bytesAt(rec, kSlotPath, kSlotPathSize));
    s.Open = byteAt(rec, kSlotOpen);
    s.FlagB = byteAt(rec, kSlotFlagB);
    s.Top = readUnbiased(rec, kSlotTop);
    s.Left = readBiased(rec, kSlotLeft);
    s.FlagC = byteAt(rec, kSlotFlagC);
    s.FlagD = byteAt(rec, kSlotFlagD);
    return s;
}

std::string slotRecord(const FileSlot& s)
{
    // The slot record is built from zeros, so bytes outside the slot's fields are always written
    // as zero.
    std::string rec(kRecordSize, '\0');
    putBytes(rec, kSlotPath, paddedField(s.Path, kSlotPathSize));
    setByte(rec, kSlotOpen, s.Open);
    setByte(rec, kSlotFlagB, s.FlagB);
    writeUnbiased(rec, kSlotTop, s.Top);
    writeBiased(rec, kSlotLeft, s.Left);
    setByte(rec, kSlotFlagC, s.FlagC);
    setByte(rec, kSlotFlagD, s.FlagD);
    return rec;
}

std::string record(const std::string& image, int number) { return bytesAt(image, recordOffset(number), kRecordSize); }

void parseImage(const std::string& image, SettingsData& d)
{
    readRecord1(record(image, kRecGeneral), d);
    d.ArrFolder = rtrim(bytesAt(record(image, kRecArrFolder), 0, kFolderSize));
    d.PcgFolder = rtrim(bytesAt(record(image, kRecPcgFolder), 0, kFolderSize));
    std::string levels = record(image, kRecEffectLevels);
    for (std::size_t i = 0; i < d.EffectLevelDefaults.size(); ++i)
        d.EffectLevelDefaults[i] = byteAt(levels, i);
    for (int i = 0; i < kSlotCount; ++i) {
        d.PcgSlots[i] = readSlot(record(image, kRecPcgSlots + i));
        d.ArrSlots[i] = readSlot(record(image, kRecArrSlots + i));
    }
    std::string global = record(image, kRecGlobalParams);
    // Rows outside the stored range are reset to zero before the stored cells are read. The
    // selection row gets only column 0, from the kGlobalRow9 byte.
    for (auto& row : d.GlobalParamTable)
        row.fill(0);
    for (int r = kGlobalFirstStoredRow; r <= kGlobalLastStoredRow; ++r)
        for (int c = 0; c < kGlobalStoredColumns; ++c)
            d.GlobalParamTable[r][c] = byteAt(global, globalCellOffset(r, c));
    d.GlobalParamTable[kSelectionRow][0] = byteAt(global, kGlobalRow9);
    for (int i = 0; i < kRecentCount; ++i)
        d.RecentFiles[i] = rtrim(record(image, kRecRecent + i));
    d.LoadedStyleName = rtrim(bytesAt(record(image, kRecStyleName), 0, kStyleNameSize));
}

// Reads the first record of path when the file holds at least one whole record.
std::string readRecord1(const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || bytes.size() < kRecordSize)
        return {};
    return bytes.substr(0, kRecordSize);
}

} // namespace

std::array<uint8_t, kEffectLevelCount> DefaultEffectLevels()
{
    // The 47 level defaults of effect 1. Effect 2 has the same 47 types, stored at index 47 + t
    // and starting as a copy of effect 1.
    static constexpr uint8_t effect1[47] = {25, 30, 25, 32, 25, 40, 30, 20, 20, 33, 40, 40, 25, 30, 30, 50,
                                            50, 50, 40, 40, 50, 50, 100, 50, 80, 50, 50, 100, 100, 50, 50, 75,
                                            40, 100, 100, 100, 100, 30, 50, 30, 30, 30, 30, 40, 40, 30, 40};
    std::array<uint8_t, kEffectLevelCount> levels{};
    for (int t = 0; t < 47; ++t) {
        levels[t] = effect1[t];
        levels[47 + t] = effect1[t];
    }
    // Effect 2 differs at types 1, 23 and 24.
    levels[47 + 0] = 34;
    levels[47 + 22] = 50;
    levels[47 + 23] = 100;
    return levels;
}

SettingsData DefaultSettings()
{
    SettingsData d;
    d.EffectLevelDefaults = DefaultEffectLevels();
    d.Record1 = newRecord1();
    // Rows 1..8 copy row 0 (all zeros), row 9 column 0 is 0: the value-initialised table.
    return d;
}

std::string BuildSettingsImage(const SettingsData& d, const std::string& base1, bool exitRules)
{
    // The image starts as kFileSize zero bytes, so any gap not written below stays zero. Record 1
    // reuses base1 only when it is exactly one record long; otherwise it starts from a fresh
    // record.
    std::string image(kFileSize, '\0');
    std::string rec1 = base1.size() == kRecordSize ? base1 : newRecord1();
    writeRecord1(d, rec1, exitRules);
    putBytes(image, recordOffset(kRecGeneral), rec1);
    putBytes(image, recordOffset(kRecArrFolder), paddedField(d.ArrFolder, kFolderSize));
    putBytes(image, recordOffset(kRecPcgFolder), paddedField(d.PcgFolder, kFolderSize));
    for (std::size_t i = 0; i < d.EffectLevelDefaults.size(); ++i)
        setByte(image, recordOffset(kRecEffectLevels) + i, d.EffectLevelDefaults[i]);
    for (int i = 0; i < kSlotCount; ++i) {
        putBytes(image, recordOffset(kRecPcgSlots + i), slotRecord(d.PcgSlots[i]));
        putBytes(image, recordOffset(kRecArrSlots + i), slotRecord(d.ArrSlots[i]));
    }
    std::size_t global = recordOffset(kRecGlobalParams);
    for (int r = kGlobalFirstStoredRow; r <= kGlobalLastStoredRow; ++r)
        for (int c = 0; c < kGlobalStoredColumns; ++c)
            setByte(image, global + globalCellOffset(r, c), uint8_t(d.GlobalParamTable[r][c] & 255));
    setByte(image, global + kGlobalRow9, uint8_t(d.GlobalParamTable[kSelectionRow][0] & 255));
    for (int i = 0; i < kRecentCount; ++i)
        putBytes(image, recordOffset(kRecRecent + i), paddedField(d.RecentFiles[i], kRecentSize));
    putBytes(image, recordOffset(kRecStyleName), paddedField(d.LoadedStyleName, kStyleNameSize));
    return image;
}

bool ParseSettingsImage(const std::string& image, SettingsData& data)
{
    // The size is checked first; validRecord1 then looks only at the start of the image, which is
    // record 1.
    if (image.size() < kFileSize || !validRecord1(image))
        return false;
    parseImage(image, data);
    return true;
}

SettingsStatus ReadSettings(const std::string& path, Prompts& prompts, SettingsData& data)
{
    std::string image;
    // A missing, unreadable, short or unsigned file all lead to the first-run path below.
    if (ReadWholeFile(path, image) && ParseSettingsImage(image, data))
        return SettingsStatus::ValidFile;

    // First run: defaults, then the language window.
    data = DefaultSettings();
    int language = prompts.chooseLanguage();
    // Any answer other than 1 or 2 removes the settings file, ignoring any removal error, and
    // aborts start-up.
    if (language != 1 && language != 2) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return SettingsStatus::StartupAbort;
    }
    data.LanguageCode = language;
    // The first image is built without exit rules, and Record1 is replaced by its record 1, so
    // later writes have a signed base even when this save fails.
    std::string fresh = BuildSettingsImage(data, data.Record1, false);
    data.Record1 = fresh.substr(0, kRecordSize);
    if (!WriteFileAtomically(path, fresh))
        return SettingsStatus::FirstRunNotSaved;
    return SettingsStatus::FirstRun;
}

int WriteSettings(const std::string& path, const SettingsData& data, Notices* notices)
{
    // Record 1 is read again from disk so that bytes not modelled in SettingsData keep their
    // current values. When the file has no valid record 1, the copy kept from the last read is
    // used instead.
    std::string base = readRecord1(path);
    if (!validRecord1(base))
        base = data.Record1;
    if (WriteFileAtomically(path, BuildSettingsImage(data, base, true)))
        return 0;
    // Without a Notices object, a failed write is reported only by the return value 1.
    if (notices)
        notices->ShowNotice(Notice::DiskWrite, kNoticeTitle);
    return 1;
}

} // namespace kelvora
