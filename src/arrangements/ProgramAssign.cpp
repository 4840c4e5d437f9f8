/*
 * Turns a choice in a program window into a track's program assignment: the parameter and value to
 * send, the program and bank bytes for the edit record, and the texts for the program and bank
 * boxes. ProgramAssignmentFor picks the source by window kind. Factory bank windows read kBanks.
 * Drum windows map to bank byte 2. Program file windows either follow a reference record to a bank
 * and program or stand for a user program. AssignProgramToEditor calls it, sends the change when a
 * link is given, and then writes the two bytes into the edit record.
 */
#include "arrangements/ProgramAssign.h"

#include "base/WindowKind.h"
#include "base/Bytes.h"
#include "formats/EditRecord.h"
#include "arrangements/EditorUndo.h"
#include "midi/SysEx.h"
#include "formats/PcgImage.h"

namespace kelvora {

namespace {

using namespace programassign;

// Program byte, bank byte and value of a factory bank window (KindPcgA..KindPcgE), by bank index.
struct BankEntry {
    // Added to the window index to get the program byte; bank B indexes 0..63 become programs
    // 64..127.
    uint8_t programOffset;
    uint8_t bank;
    // Added to the window index to get the parameter value, e.g. index 5 of E gives program 69,
    // bank byte 3 and value 5 + 320 = 325.
    int valueOffset;
};
constexpr BankEntry kBanks[] = {
    {0, 0, 0},      // A
    {64, 0, 64},    // B
    {0, 1, 128},    // C
    {0, 3, 256},    // D
    {64, 3, 320},   // E
};
constexpr uint8_t kDrumBank = 2;
// Drum kit index 3 gives program 3, bank byte 2 and value 387.
constexpr int kDrumValue = 384;
constexpr uint8_t kUserBank = 1;
// A user program at index 5 has the value 5 + 192 = 197.
constexpr int kUserValue = 192;

// Code with its trailing space, then the row digit after one space, then the column digit.
std::string bankText(const std::string& code, uint8_t program)
{
    return code + "  " + TwoDigits(ProgramPlace(program));
}

} // namespace

std::optional<ProgramAssignment> ProgramAssignmentFor(const NameTables& tables, int box, int index,
                                                      std::string_view window)
{
    if (!IsProgramBox(box))
        return std::nullopt;
    const int t = ProgramBoxTrack(box);
    const int kind = WindowKindOf(window);
    // Drum windows offer kDrumKits places and every other kind pcgimage::kPrograms; an index
    // outside that range gives no assignment.
    const int places = IsDrumKind(kind) ? kDrumKits : pcgimage::kPrograms;
    if (index < 0 || index >= places)
        return std::nullopt;

    ProgramAssignment a;
    a.track = t;
    a.parameter = kParamBase + kParamStep * t;
    std::string code;
    if (IsProgramBankKind(kind)) {
        // The kind's distance from KindPcgA selects both the kBanks row and the matching
        // ProgramNameTable.
        const int b = kind - KindPcgA;
        const BankEntry& e = kBanks[b];
        a.program = uint8_t(index + e.programOffset);
        a.bank = e.bank;
        a.value = index + e.valueOffset;
        // Names are stored kNameWidth bytes apiece, so program index i starts at i * kNameWidth.
        a.name = bytesAt(tables.ProgramNameTable[b], kNameWidth * std::size_t(index), kNameWidth);
        code = BankCode(a.program, a.bank);
    } else if (IsDrumKind(kind)) {
        a.program = uint8_t(index);
        a.bank = kDrumBank;
        a.value = index + kDrumValue;
        a.name = bytesAt(tables.DrumKitNameTable, kNameWidth * std::size_t(index), kNameWidth);
        code = BankCode(a.program, a.bank);
    } else if (IsProgramFileKind(kind)) {
        a.name = bytesAt(window, pcgimage::userNameOffset(index), pcgimage::kNameSize);
        const std::size_t record = pcgimage::userRecordOffset(index);
        // A reference record carries the bank byte and then the program byte right after its
        // marker, and the value follows the same bank rule as the editor's undo.
        if (byteAt(window, record) == sysex::kReferenceRecord) {
            a.bank = byteAt(window, record + 1);
            a.program = byteAt(window, record + 2);
            a.value = ProgramParamValue(a.program, a.bank);
            if (a.value < 0)
                return std::nullopt;
        } else {
            // Without a reference the entry is a user program: it is offset by kUserProgramBase
            // and uses bank byte 1.
            a.program = uint8_t(index + sysex::kUserProgramBase);
            a.bank = kUserBank;
            a.value = index + kUserValue;
        }
        code = BankCode(a.program, a.bank);
    } else {
        return std::nullopt;
    }
    // A file's name field may differ in size from kNameWidth, so every source is padded to the
    // program box width here.
    a.name = padded(a.name, kNameWidth);
    a.bankText = bankText(code, a.program);
    return a;
}

std::optional<ProgramAssignment> AssignProgramToEditor(SysExLink* link, const NameTables& tables, EditRecord& edit,
                                                       int box, int index, std::string_view window)
{
    std::optional<ProgramAssignment> a = ProgramAssignmentFor(tables, box, index, window);
    if (!a)
        return a;
    // With no link only the record changes and the instrument is left as it was.
    if (link)
        SysExParamChange(*link, a->parameter, a->value, 0);
    const std::size_t track = arrrecord::trackOffset(a->track);
    // Program and bank bytes sit at fixed offsets inside the track's block of the edit record.
    edit.set(track + arrrecord::kTrackProgram, a->program);
    edit.set(track + arrrecord::kTrackBank, a->bank);
    return a;
}

} // namespace kelvora
