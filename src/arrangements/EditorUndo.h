// Undo and redo of the arrangement editor without widgets: a step is the edit record before
// and after one change; undoing or redoing it puts the changed bytes back and yields the
// parameter changes that the controls send for the values they then show.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "arrangements/EditorHandlers.h"

namespace kelvora {

struct NameTables;

enum class StepKind {
    Control, // a list, scroll bar or check box (with what it moved along, as the effect level)
    Name,    // typing in the name box; consecutive name steps merge
    Program, // a program assigned from a program window
};

struct EditStep {
    StepKind kind = StepKind::Control;
    EditRecord before;
    EditRecord after;
    // Program steps: the program box (3, 5, .. 17) and the texts of it and its bank box, as
    // shown before and after (a program of a program file shows that file's name).
    int programBox = -1;
    std::array<std::string, 2> boxBefore;
    std::array<std::string, 2> boxAfter;

    // True when the step changed nothing (nothing to keep on the stack).
    bool empty() const { return before.bytes == after.bytes; }
};

// A name step followed by another name step becomes one step.
bool MergeSteps(EditStep& first, const EditStep& next);

// Parameter value of a track's program (program byte, bank byte 0..3): program in the low part,
// bank in the high part; -1 for a bank byte above 3.
int ProgramParamValue(uint8_t program, uint8_t bank);

// The parameter changes that take the instrument from what `from` shows to what `to` shows:
// for every control whose shown value differs, the message that control sends for its value
// in `to` (control table order, the program changes last). Controls without a parameter, and a
// level control whose effect is off in `to`, send nothing.
std::vector<ParamChange> ChangesBetween(const NameTables& tables, const EditRecord& from, const EditRecord& to);

struct ReplayOutcome {
    std::vector<ParamChange> messages;
    EditorView view;                  // what every control shows afterwards
    int programBox = -1;              // program box whose texts follow, -1 none
    std::array<std::string, 2> boxTexts;
    int splitMarker = -1;             // split point changed: the keyboard's marker follows
};

// Undo (redo false) or redo of a step: the bytes the step changed take their value before
// (or after) it in state.edit; EditorChanged is set, and EditNameChanged when the name moved.
ReplayOutcome ReplayStep(const NameTables& tables, ArrEditorState& state, const EditStep& step, bool redo);

} // namespace kelvora
