/*
 * Checks undo and redo of editor steps. Undoable applies a change through the calls the editor
 * window uses (ComboClick, ScrollChange, CheckClick, NameTyped or direct record writes) and
 * records the edit record before and after it as an EditStep. ReplayStep restores one side of that
 * step and returns the parameter messages to send, which must match what the control sends for
 * that value. Other tests cover the restored view, byte-limited restores, program box texts,
 * merging of name typing and ProgramParamValue.
 */
#include <gtest/gtest.h>

#include <functional>

#include "formats/Settings.h"
#include "arrangements/EditorUndo.h"
#include "formats/NameTables.h"

using namespace kelvora;
using namespace kelvora::arrrecord;

namespace {

using Msgs = std::vector<ParamChange>;

// Built on the first call and shared by every ReplayStep call in this file.
const NameTables& tables()
{
    static const NameTables t = BuildNameTables();
    return t;
}

std::size_t track(int t, std::size_t field) { return trackOffset(t) + field; }

// An editor state on a plain record: tempo 120, no effect 1 (level 77), Drum state 0x05,
// track programs A11, transpose 0, every pan centred.
struct Undoable {
    ArrEditorState state;
    // Effect levels that ComboClick and ScrollChange read and update; the constructor fills it
    // from DefaultEffectLevels.
    EffectLevelTable levels{};

    // Every byte is zeroed first, so the expected undo messages depend only on the values set
    // here. The stored tempo byte 90 is what replay reports as tempo 120, as the tests below
    // expect.
    Undoable()
    {
        const auto d = DefaultEffectLevels();
        std::copy(d.begin(), d.end(), levels.begin());
        for (std::size_t k = 0; k < kSize; ++k)
            state.edit.set(k, 0);
        state.edit.set(kTempo, 90);
        state.edit.set(kSplit, 60);
        state.edit.set(kFx1Level, 77);
        state.edit.set(track(0, kTrackState), 0x05);
        for (int t = 0; t < kTrackCount; ++t)
            state.edit.set(track(t, kTrackPan), 15);
    }

    // Runs a change as the window does and returns it as a step.
    EditStep step(const std::function<void(Undoable&)>& change, StepKind kind = StepKind::Control)
    {
        // before is taken ahead of the change and after behind it; the step holds nothing else of
        // the change, so swapping the order would make undo apply the new value.
        EditStep s;
        s.kind = kind;
        s.before = state.edit;
        change(*this);
        s.after = state.edit;
        return s;
    }
    Msgs replay(const EditStep& s, bool redo) { return ReplayStep(tables(), state, s, redo).messages; }
    uint8_t at(std::size_t offset) const { return state.edit.at(offset); }
};

void combo(Undoable& u, int index, int listIndex) { ComboClick(u.state, u.levels, index, listIndex); }
void vscroll(Undoable& u, int index, int value)
{
    ScrollChange(u.state, u.levels, EditorControl::VScroll1, index, value);
}
void hscroll(Undoable& u, int index, int value) { ScrollChange(u.state, u.levels, EditorControl::HScroll1, index, value); }
void program(Undoable& u, int t, uint8_t p, uint8_t bank)
{
    u.state.edit.set(track(t, kTrackProgram), p);
    u.state.edit.set(track(t, kTrackBank), bank);
}

} // namespace

TEST(EditorUndo, UndoSendsWhatTheControlSendsForTheOldValueAndRedoTheNew)
{
    struct Case {
        const char* what;
        std::function<void(Undoable&)> change;
        Msgs undo, redo;
    };
    // Each message is {parameter, value, third field}; negative settings appear as 256 minus their
    // size with the third field 1, e.g. transpose -11 gives {3, 245, 1} and Bass octave -2 gives
    // {36, 254, 1}.
    const Case cases[] = {
        {"tempo 120 to 150", [](Undoable& u) { vscroll(u, 0, 150); }, {{0, 120, 0}}, {{0, 150, 0}}},
        {"transpose 0 to -11", [](Undoable& u) { combo(u, 3, 22); }, {{3, 0, 0}}, {{3, 245, 1}}},
        {"ACC2 pan centre to off", [](Undoable& u) { vscroll(u, 11, 1); }, {{52, 15, 0}}, {{52, 255, 1}}},
        {"KBD2 volume", [](Undoable& u) { vscroll(u, 16, 64); }, {{81, 0, 0}}, {{81, 64, 0}}},
        {"split point", [](Undoable& u) { hscroll(u, 2, 72); }, {{2, 60, 0}}, {{2, 72, 0}}},
        {"Drum output keeps the play state, sent once", [](Undoable& u) { combo(u, 10, 2); }, {{17, 5, 0}},
         {{17, 6, 0}}},
        {"Drum D send keeps the C send", [](Undoable& u) { combo(u, 8, 1); }, {{14, 0, 0}}, {{14, 9, 0}}},
        {"Bass octave -2", [](Undoable& u) { combo(u, 21, 4); }, {{36, 0, 0}}, {{36, 254, 1}}},
        {"ACC1 wrap-around ORG", [](Undoable& u) { combo(u, 30, 12); }, {{48, 0, 0}}, {{48, 255, 1}}},
        // The level proposed with the type is part of the step; an effect turned off has no level.
        {"effect 1 Hall from no effect", [](Undoable& u) { combo(u, 2, 46); }, {{6, 0, 0}}, {{6, 1, 0}, {7, 25, 0}}},
        {"effect 2 level while off is kept quiet", [](Undoable& u) { hscroll(u, 1, 40); }, {}, {}},
        {"keyboard assign: record only", [](Undoable& u) { combo(u, 0, 2); }, {}, {}},
        {"drum map: record only", [](Undoable& u) { combo(u, 55, 2); }, {}, {}},
        {"KBD1 play state: record only", [](Undoable& u) { combo(u, 47, 1); }, {}, {}},
        {"chord scan box: record only", [](Undoable& u) { CheckClick(u.state, 5, true); }, {}, {}},
        {"name: record only", [](Undoable& u) { NameTyped(u.state, "Jazz"); }, {}, {}},
        {"program A11 to B11 on KBD1", [](Undoable& u) { program(u, 6, 64, 0); }, {{70, 0, 0}}, {{70, 64, 0}}},
        {"drum kit on Drum", [](Undoable& u) { program(u, 0, 9, 2); }, {{10, 0, 0}}, {{10, 393, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Undoable u;
        const EditRecord start = u.state.edit;
        const EditStep s = u.step(c.change);
        const EditRecord changed = u.state.edit;
        // Cleared so that the check after the undo proves ReplayStep itself sets EditorChanged.
        u.state.flags.EditorChanged = false;
        EXPECT_EQ(u.replay(s, false), c.undo);
        EXPECT_EQ(u.state.edit.bytes, start.bytes);
        EXPECT_TRUE(u.state.flags.EditorChanged);
        EXPECT_EQ(u.replay(s, true), c.redo);
        EXPECT_EQ(u.state.edit.bytes, changed.bytes);
    }
}

TEST(EditorUndo, ReplayShowsTheRestoredValuesAndMovesTheSplitMarker)
{
    Undoable u;
    const EditStep tempo = u.step([](Undoable& x) { vscroll(x, 0, 200); });
    const EditStep split = u.step([](Undoable& x) { hscroll(x, 2, 84); });

    // The split step is undone while the later tempo value stays in the record: the view shows
    // split 60 labelled C4, and splitMarker carries 60 for the marker.
    ReplayOutcome r = ReplayStep(tables(), u.state, split, false);
    EXPECT_EQ(r.view.split, 60);
    EXPECT_EQ(r.view.splitLabel, "C4");
    EXPECT_EQ(r.splitMarker, 60);
    EXPECT_EQ(r.view.tempo, 200); // the later step is still in place

    // A step that does not touch the split reports splitMarker -1; the view shows tempo 120 while
    // the stored byte goes back to 90.
    r = ReplayStep(tables(), u.state, tempo, false);
    EXPECT_EQ(r.view.tempo, 120);
    EXPECT_EQ(r.splitMarker, -1);
    EXPECT_EQ(u.at(kTempo), 90);
}

TEST(EditorUndo, ReplayPutsBackOnlyTheBytesOfItsStep)
{
    Undoable u;
    const EditStep tempo = u.step([](Undoable& x) { vscroll(x, 0, 150); });
    // Written after the step was recorded; the undo must leave it at 99, because replay restores
    // only what the step changed.
    u.state.edit.set(track(2, kTrackVolume), 99); // changed after the step
    u.replay(tempo, false);
    EXPECT_EQ(u.at(kTempo), 90);
    EXPECT_EQ(u.at(track(2, kTrackVolume)), 99);
}

TEST(EditorUndo, ProgramStepsGiveBackTheBoxTexts)
{
    Undoable u;
    // programBox and both box texts are set by hand on the step; replay hands back the before
    // texts on undo and the after texts on redo.
    EditStep s = u.step([](Undoable& x) { program(x, 3, 69, 1); }, StepKind::Program);
    s.programBox = 9;
    s.boxBefore = {"Piano     ", "A  11"};
    s.boxAfter = {"Own Five  ", "U  16"};
    ReplayOutcome r = ReplayStep(tables(), u.state, s, false);
    EXPECT_EQ(r.programBox, 9);
    EXPECT_EQ(r.boxTexts[0], "Piano     ");
    // Parameter 40 carries ProgramParamValue: 0 for A11 on undo, and program 69 in bank 1 gives
    // 197 on redo.
    EXPECT_EQ(r.messages, (Msgs{{40, 0, 0}}));
    r = ReplayStep(tables(), u.state, s, true);
    EXPECT_EQ(r.boxTexts[1], "U  16");
    EXPECT_EQ(r.messages, (Msgs{{40, 197, 0}}));
}

TEST(EditorUndo, TypingTheNameMergesIntoOneStepThatMarksTheRename)
{
    Undoable u;
    // The name is set before recording so the merged step has Ballad to return to; the flag is
    // cleared so the later check sees only the replay's effect.
    NameTyped(u.state, "Ballad");
    u.state.flags.EditNameChanged = false;
    EditStep first = u.step([](Undoable& x) { NameTyped(x.state, "B"); }, StepKind::Name);
    const EditStep second = u.step([](Undoable& x) { NameTyped(x.state, "Bo"); }, StepKind::Name);
    const EditStep tempo = u.step([](Undoable& x) { vscroll(x, 0, 150); });
    // A Name step does not merge with a Control step; two Name steps do, leaving first spanning
    // Ballad to Bo.
    EXPECT_FALSE(MergeSteps(first, tempo));
    ASSERT_TRUE(MergeSteps(first, second));
    u.replay(tempo, false);
    u.state.flags.EditNameChanged = false;
    // Name steps send no messages but restore the padded 10-byte name and set EditNameChanged.
    EXPECT_EQ(u.replay(first, false), Msgs{});
    EXPECT_EQ(u.state.edit.record().substr(0, 10), "Ballad    ");
    EXPECT_TRUE(u.state.flags.EditNameChanged);
    u.replay(first, true);
    EXPECT_EQ(u.state.edit.record().substr(0, 10), "Bo        ");
}

TEST(EditorUndo, ProgramParameterValues)
{
    const struct {
        uint8_t program, bank;
        int value;
    } cases[] = {{0, 0, 0}, {64, 0, 64}, {5, 1, 133}, {69, 1, 197}, {9, 2, 393}, {0, 3, 256}, {127, 3, 383}, {5, 4, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ProgramParamValue(c.program, c.bank), c.value) << int(c.program) << "/" << int(c.bank);
}
