// Assigning a program of a program window to the highlighted track of the arrangement editor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/NameTables.h"

namespace kelvora {

struct EditRecord;
struct SysExLink;

namespace programassign {
inline constexpr int kParamBase = 10;         // program parameter of track t: 10 + 10*t
inline constexpr int kParamStep = 10;
inline constexpr int kDrumKits = 16;
} // namespace programassign

// What program `index` of a program window means for an editor track.
struct ProgramAssignment {
    int track = 0;          // 0 Drum .. 7 KBD2
    int parameter = 0;      // program parameter of the track
    int value = 0;          // parameter value: program in the low part, bank in the high part
    uint8_t program = 0;    // program byte written into the record
    uint8_t bank = 0;       // bank byte written into the record
    std::string name;       // program box: 10 characters
    std::string bankText;   // bank box: code with its trailing space, " " + row digit, column digit
};

// The values of program `index` of the program window image `window` for the program box
// `box` (3, 5, .. 17). None for another box, an index outside the window's list, a window
// that is not a program window, or a reference record naming a bank byte above 3.
std::optional<ProgramAssignment> ProgramAssignmentFor(const NameTables& tables, int box, int index,
                                                      std::string_view window);

// AssignProgramToEditor: sends the program parameter change through link (none: the editor
// does not follow the instrument) and writes the program and bank bytes into the edit record. Returns the assignment, whose name and bank text go into the
// editor's boxes; none when nothing was assigned (as ProgramAssignmentFor).
std::optional<ProgramAssignment> AssignProgramToEditor(SysExLink* link, const NameTables& tables, EditRecord& edit,
                                                       int box, int index, std::string_view window);

} // namespace kelvora
