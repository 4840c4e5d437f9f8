// The arrangement editor's state for the run, kept in the run's context so that it
// outlives the editor window.
#pragma once

#include <array>
#include <cstdint>

#include "formats/EditRecord.h"
#include "midi/MidiState.h"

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
    // The ArrangementSerial when the editor took a record the instrument held; kEditsOffline
    // when it took one the instrument did not hold.
    std::uint64_t InstrumentSerial = kEditsOffline;
    bool OfflineNoticeShown = false;   // told once that the changes are no longer sent
};

// The editor's changes go to the instrument only while it still holds the record the
// editor took: another dump, a lost transfer or another output stops them.
inline bool EditorLive(const ArrEditorState& s, const MidiState& midi)
{
    return s.InstrumentSerial != kEditsOffline && s.InstrumentSerial == midi.ArrangementSerial;
}

// Changes are kept in the editor only although they could be sent: said once per record.
inline bool EditorOwesOfflineNotice(const ArrEditorState& s, const MidiState& midi)
{
    return !s.OfflineNoticeShown && !EditorLive(s, midi) && midi.MidiOutOpen && midi.SysExEnabled;
}

} // namespace kelvora
