// The arrangement editor's state for the run, kept in the run's context so that it
// outlives the editor window.
#pragma once

#include <array>
#include <cstdint>

#include "formats/EditRecord.h"

namespace kelvora {

inline constexpr int kNoProgramBox = 255;   // SelectedProgramBox when no box is highlighted
inline constexpr int kMuteSoloButtons = 16; // Command1(0..15): "M" 2t, "S" 2t + 1

// The editor's state for the run. MuteSoloState survives closing and reopening the editor.
struct ArrEditorState {
    EditRecord edit;                 // the record being edited (EditRecord)
    EditorFlags flags;
    int SelectedProgramBox = kNoProgramBox;
    bool ProgramBoxSelected = false;
    std::array<uint8_t, kMuteSoloButtons> MuteSoloState{};
    bool EffectLevelsChanged = false;
    bool EditorCloseCancelled = false;
};

} // namespace kelvora
