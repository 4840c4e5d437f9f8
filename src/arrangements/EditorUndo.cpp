/*
 * Replays undo and redo steps on the arrangement edit record and works out the parameter changes
 * that bring the instrument in line with the result. ChangesBetween decodes both records into
 * views and walks the control table in order. For each control with a parameter whose shown value
 * differs, it emits that control's message, then appends a program change for each track whose
 * program or bank byte moved. ReplayStep copies into state.edit only the bytes where the step's
 * before and after records differ, then hands the old and new record to ChangesBetween and sets
 * the editor flags. MergeSteps folds consecutive name steps into one.
 */
#include "arrangements/EditorUndo.h"

namespace kelvora {

namespace {

using namespace arrrecord;

constexpr int kProgramParam = 10;      // program of track t: 10 + 10 t
constexpr int kProgramParamStep = 10;
constexpr uint8_t kLastBankByte = 3;
// Value added to the program byte, by bank byte 0..3 (A/B, C/U, drum kits, D/E).
constexpr int kBankValue[] = {0, 128, 384, 256};

bool nameChanged(const EditStep& step)
{
    // Compares only the kName field of the two records; changes elsewhere in the step do not count
    // as a name change.
    return step.before.bytes.compare(kName, kNameSize, step.after.bytes, kName, kNameSize) != 0;
}

} // namespace

bool MergeSteps(EditStep& first, const EditStep& next)
{
    // The merged step keeps first.before and takes next.after, so one undo restores the name as it
    // was before the first keystroke of the run.
    if (first.kind != StepKind::Name || next.kind != StepKind::Name)
        return false;
    first.after = next.after;
    return true;
}

int ProgramParamValue(uint8_t program, uint8_t bank)
{
    // Examples: program 5 with bank byte 3 gives 5 + 256 = 261; with bank byte 2 it gives 389;
    // bank byte 4 gives -1.
    return bank > kLastBankByte ? -1 : program + kBankValue[bank];
}

std::vector<ParamChange> ChangesBetween(const NameTables& tables, const EditRecord& from, const EditRecord& to)
{
    const EditorView was = DecodeEditRecord(tables, from);
    const EditorView now = DecodeEditRecord(tables, to);
    std::vector<ParamChange> out;
    for (const ControlBinding& b : EditorControlTable()) {
        if (b.parameter == kNoParam)
            continue;
        // Compares shown values rather than bytes, so a byte change that decodes to the same shown
        // value sends nothing.
        const int value = ShownValue(now, b);
        if (value == kNotShown || value == ShownValue(was, b))
            continue;
        // The current byte comes from `to`, so encodings that keep other bits (Output, PlayState)
        // send the whole byte as it stands after the change.
        const EncodedValue v = Encode(b.encoding, value, to.at(b.offset));
        out.push_back({b.parameter, v.value, v.marker});
    }
    for (int t = 0; t < kTrackCount; ++t) {
        const std::size_t program = trackOffset(t) + kTrackProgram;
        const std::size_t bank = trackOffset(t) + kTrackBank;
        // A change in either the program byte or the bank byte re-sends the track's program.
        if (from.at(program) == to.at(program) && from.at(bank) == to.at(bank))
            continue;
        const int value = ProgramParamValue(to.at(program), to.at(bank));
        // A bank byte above 3 sends nothing even though the bytes changed.
        if (value >= 0)
            out.push_back({kProgramParam + kProgramParamStep * t, value, 0});
    }
    return out;
}

ReplayOutcome ReplayStep(const NameTables& tables, ArrEditorState& state, const EditStep& step, bool redo)
{
    const EditRecord& target = redo ? step.after : step.before;
    const EditRecord was = state.edit;
    std::string& bytes = state.edit.bytes;
    // Bytes the step did not touch keep their present value, so later edits to other fields
    // survive an undo; the loop stops at the shorter of the two records.
    for (std::size_t k = 0; k < bytes.size() && k < target.bytes.size(); ++k)
        if (step.before.bytes[k] != step.after.bytes[k])
            bytes[k] = target.bytes[k];

    ReplayOutcome out;
    out.messages = ChangesBetween(tables, was, state.edit);
    out.view = DecodeEditRecord(tables, state.edit);
    if (step.kind == StepKind::Program && step.programBox >= 0) {
        out.programBox = step.programBox;
        out.boxTexts = redo ? step.boxAfter : step.boxBefore;
    }
    // The old record is decoded a second time only to compare split points.
    if (out.view.split != DecodeEditRecord(tables, was).split)
        out.splitMarker = out.view.split;
    state.flags.EditorChanged = true;
    if (nameChanged(step))
        state.flags.EditNameChanged = true;
    return out;
}

} // namespace kelvora
