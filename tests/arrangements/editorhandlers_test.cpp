/*
 * Tests the arrangement editor's handlers on an edit record. List clicks, scroll bars, check
 * boxes, mute and solo buttons, and the name and program boxes each change the record and state
 * flags, and return an EditorOutcome with the parameter changes to send and what the form should
 * show. Editor wraps an ArrEditorState and an effect level table, and starts from an all-zero
 * record with set tempo and effect bytes. Further tests check that the control table gives every
 * control its caption, track, label and list, and that SendChanges turns outcomes into
 * system-exclusive messages on a memory driver.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/Bytes.h"
#include "base/Notices.h"
#include "base/Prompts.h"
#include "formats/Settings.h"
#include "arrangements/EditorHandlers.h"
#include "midi/SysEx.h"
#include "midi/MemoryMidiDriver.h"
#include "midi/MidiState.h"

using namespace kelvora;
using namespace kelvora::arrrecord;

namespace {

// Copies the default effect levels into a fixed table; any entry the defaults do not cover stays
// zero.
EffectLevelTable defaultLevels()
{
    const auto d = DefaultEffectLevels();
    EffectLevelTable t{};
    std::copy(d.begin(), d.end(), t.begin());
    return t;
}

struct Editor {
    ArrEditorState state;
    EffectLevelTable levels = defaultLevels();

    Editor()
    {
        // Zeroing every byte replaces the spaces a fresh record holds, so each case starts from
        // known values; tempo byte 90 stands for the shown tempo 120.
        for (std::size_t k = 0; k < kSize; ++k)
            state.edit.set(k, 0);
        state.edit.set(kTempo, 90);
        state.edit.set(kFx1Type, 0);
        state.edit.set(kFx1Level, 77);
    }
    EditorOutcome combo(int index, int listIndex) { return ComboClick(state, levels, index, listIndex); }
    EditorOutcome vscroll(int index, int value) { return ScrollChange(state, levels, EditorControl::VScroll1, index, value); }
    // typeIndex carries the list index of the chosen effect type for the effect level bars, which
    // decides whose default the level updates.
    EditorOutcome hscroll(int index, int value, int typeIndex = -1)
    {
        return ScrollChange(state, levels, EditorControl::HScroll1, index, value, typeIndex);
    }
    uint8_t at(std::size_t offset) const { return state.edit.at(offset); }
};

using Msgs = std::vector<ParamChange>;

std::size_t track(int t, std::size_t field) { return trackOffset(t) + field; }

} // namespace

TEST(EditorHandlers, ListChoicesWriteTheRecordAndSendTheirParameter)
{
    struct Case {
        const char* what;
        int combo, listIndex;
        uint8_t before;          // byte at offset before the choice
        std::size_t offset;
        uint8_t written;
        Msgs messages;
    };
    // Signed lists count down from their first entry: transpose index i writes 11 - i (12 gives
    // -1, stored 255), octave writes 2 - i, and wrap-around writes 11 - i with ORG at 12 stored as
    // 255. Each negative value is sent with marker 1.
    const Case cases[] = {
        {"transpose +11", 3, 0, 0, kTranspose, 11, {{3, 11, 0}}},
        {"transpose 0", 3, 11, 0, kTranspose, 0, {{3, 0, 0}}},
        {"transpose -1", 3, 12, 0, kTranspose, 255, {{3, 255, 1}}},
        {"transpose -11", 3, 22, 0, kTranspose, 245, {{3, 245, 1}}},
        {"keyboard assign, no message", 0, 2, 0, kKeyboardAssign, 2, {}},
        {"initial variation, no message", 1, 3, 0, kVariation, 3, {}},
        {"fill 2", 5, 12, 0, kFill2, 12, {{5, 12, 0}}},
        {"drum kit, no message", 6, 7, 0, kDrumKit, 7, {}},
        {"C send of Drum keeps the D nibble", 7, 7, 0xA3, track(0, kTrackSends), 0xA3, {{13, 3, 0}}},
        {"C send PRG", 7, 0, 0x05, track(0, kTrackSends), 0x0A, {{13, 10, 0}}},
        {"D send of KBD2", 50, 10, 0x3A, track(7, kTrackSends), 0x0A, {{84, 0, 0}}},
        {"octave of Bass -1", 21, 3, 0, track(2, kTrackOctave), 255, {{36, 255, 1}}},
        {"octave of KBD2 -2", 51, 4, 0, track(7, kTrackOctave), 254, {{86, 254, 1}}},
        {"octave +2", 27, 0, 0, track(3, kTrackOctave), 2, {{46, 2, 0}}},
        {"output of Drum keeps the play state", 10, 2, 0x05, track(0, kTrackState), 0x06, {{17, 6, 0}}},
        {"play state of ACC3 sends the whole byte", 41, 2, 0x03, track(5, kTrackState), 0x0B, {{67, 11, 0}}},
        {"play state of KBD1: record only", 47, 1, 0x02, track(6, kTrackState), 0x06, {}},
        {"play state of KBD2: record only", 53, 2, 0x00, track(7, kTrackState), 0x08, {}},
        {"wrap-around ORG", 24, 12, 0, track(2, kTrackWrap), 255, {{38, 255, 1}}},
        {"wrap-around 12", 42, 0, 0, track(5, kTrackWrap), 11, {{68, 11, 0}}},
    };
    // Sends share one byte: C in the low nibble, D in the high nibble, and index i stands for 10 -
    // i with PRG at 0 as 10. So Drum's C at index 7 turns 0xA3 into 0xA3, and KBD2's D at index 10
    // turns 0x3A into 0x0A.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        // In the state byte the output sits in the low two bits and the play state in the next
        // two: output 2 turns 0x05 into 0x06, and ACC3's play state 2 turns 0x03 into 0x0B.
        e.state.edit.set(c.offset, c.before);
        const EditorOutcome out = e.combo(c.combo, c.listIndex);
        // Track parameters are ten apart (octave is 10t + 16: 36 for Bass, 86 for KBD2), and every
        // handled choice marks the editor changed, even one that sends nothing.
        EXPECT_TRUE(out.handled);
        EXPECT_EQ(e.at(c.offset), c.written);
        EXPECT_EQ(out.messages, c.messages);
        EXPECT_TRUE(e.state.flags.EditorChanged);
    }
}

TEST(EditorHandlers, DrumMapWritesAllFourBytesWithoutMessage)
{
    Editor e;
    // The chosen value goes into all four map bytes, here 2.
    const EditorOutcome out = e.combo(55, 2); // Dr3
    EXPECT_TRUE(out.messages.empty());
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(e.at(kDrumMap + k), 2) << k;
    EXPECT_EQ(e.at(26), 0); // the byte after the map is carried unchanged
}

TEST(EditorHandlers, ListsThatDoNotExistChangeNothing)
{
    // Drum and Percussion have no octave or wrap-around, KBD1/KBD2 no output list.
    for (int index : {12, 15, 18, 46, 48, 52, 54, 56, -1}) {
        // By the 6t + 7 numbering, 12 and 18 are the Drum and Percussion wrap-around slots, 15
        // Percussion's octave, 46 and 52 the KBD outputs, 48 and 54 their wrap-arounds; Drum's
        // octave slot, 9, is the effect 2 list instead.
        Editor e;
        const std::string before = e.state.edit.bytes;
        EXPECT_FALSE(e.combo(index, 0).handled) << index;
        EXPECT_EQ(e.state.edit.bytes, before) << index;
        EXPECT_FALSE(e.state.flags.EditorChanged) << index;
    }
    Editor e;
    EXPECT_FALSE(e.combo(3, 23).handled); // beyond the transpose list
}

TEST(EditorHandlers, TempoVolumeAndPanScrollBars)
{
    Editor e;
    // Tempo takes the shown value: 120 is stored as 90 and 240 as 210, so the byte is the value
    // minus 30, while the message carries the shown value.
    EditorOutcome out = e.vscroll(0, 120);
    EXPECT_EQ(out.messages, (Msgs{{0, 120, 0}}));
    EXPECT_EQ(e.at(kTempo), 90);
    EXPECT_EQ(out.label, 25);
    EXPECT_EQ(out.labelText, "120");
    e.vscroll(0, 240);
    EXPECT_EQ(e.at(kTempo), 210);

    // VScroll1 index 2t + 2 is a track's volume (label 2t + 1) and 2t + 3 its pan (label 2t + 2);
    // ACC2 is track 4, so index 10, parameter 51 and label 9.
    out = e.vscroll(2 * 4 + 2, 99); // ACC2 volume
    EXPECT_EQ(out.messages, (Msgs{{51, 99, 0}}));
    EXPECT_EQ(e.at(track(4, kTrackVolume)), 99);
    EXPECT_EQ(out.label, 9);
    EXPECT_EQ(out.labelText, "99");

    // Pan scroll 1 is OFF, stored 255 with marker 1; values 2 to 33 store the value minus 2, so 17
    // gives 15 (CNT) and 33 gives 31 (PRG).
    const struct { int scroll; uint8_t byte; const char* label; int marker; } pans[] = {
        {1, 255, "OFF", 1}, {2, 0, "L15", 0}, {16, 14, "L1", 0}, {17, 15, "CNT", 0},
        {18, 16, "R1", 0}, {32, 30, "R15", 0}, {33, 31, "PRG", 0},
    };
    for (auto p : pans) {
        SCOPED_TRACE(p.label);
        out = e.vscroll(2 * 7 + 3, p.scroll); // KBD2 pan
        EXPECT_EQ(e.at(track(7, kTrackPan)), p.byte);
        EXPECT_EQ(out.messages, (Msgs{{82, p.byte, p.marker}}));
        EXPECT_EQ(out.label, 16);
        EXPECT_EQ(out.labelText, p.label);
    }
}

TEST(EditorHandlers, EffectTypeSendsAtOnceAndProposesItsLevel)
{
    Editor e;
    // "Hall" is type 1, list index 46.
    EditorOutcome out = e.combo(2, 46);
    EXPECT_EQ(out.messages, (Msgs{{6, 1, 0}}));
    EXPECT_EQ(e.at(kFx1Type), 1);
    // The outcome names the effect (0 or 1) and its label, and the level byte takes the proposed
    // default at once: 25 for Hall on effect 1, 34 on effect 2.
    EXPECT_EQ(out.effect, 0);
    EXPECT_TRUE(out.levelEnabled);
    EXPECT_EQ(out.proposedLevel, 25);
    EXPECT_EQ(e.at(kFx1Level), 25);
    EXPECT_EQ(out.label, 24);

    out = e.combo(9, 46); // effect 2 proposes its own default
    EXPECT_EQ(out.messages, (Msgs{{8, 1, 0}}));
    EXPECT_EQ(out.proposedLevel, 34);
    EXPECT_EQ(out.label, 23);

    // Type 23 proposes 100, shown as "FX".
    out = e.combo(2, 47 - 23);
    EXPECT_EQ(out.proposedLevel, 100);
    // A proposed level of 100 is shown as FX rather than as a number.
    EXPECT_EQ(out.labelText, "FX");

    // "No Effect" turns the level control off and leaves the level byte alone.
    out = e.combo(2, 47);
    EXPECT_EQ(out.messages, (Msgs{{6, 0, 0}}));
    EXPECT_FALSE(out.levelEnabled);
    // The byte still holds the 100 proposed for type 23 just before, so No Effect writes no level.
    EXPECT_EQ(e.at(kFx1Level), 100);
}

TEST(EditorHandlers, LevelMovedBecomesTheTypesDefault)
{
    Editor e;
    // Moving a level sends it, stores it as the default for that effect and type, and marks the
    // level table changed; Hall on effect 1 then proposes 60.
    EditorOutcome out = e.hscroll(0, 60, 46); // effect 1 level with "Hall" chosen
    EXPECT_EQ(out.messages, (Msgs{{7, 60, 0}}));
    EXPECT_EQ(e.at(kFx1Level), 60);
    EXPECT_EQ(out.labelText, "60");
    EXPECT_TRUE(e.state.EffectLevelsChanged);
    EXPECT_EQ(e.levels[EffectLevelEntry(0, 1)], 60);
    EXPECT_EQ(e.levels[EffectLevelEntry(1, 1)], 34); // effect 2 keeps its own
    EXPECT_EQ(e.combo(2, 46).proposedLevel, 60);

    out = e.hscroll(1, 100, 0); // effect 2, type 47
    EXPECT_EQ(out.messages, (Msgs{{9, 100, 0}}));
    EXPECT_EQ(out.labelText, "FX");
    EXPECT_EQ(e.at(kFx2Level), 100);
    // With typeIndex 0 the entry is type 47, and 100 again shows as FX.
    EXPECT_EQ(e.levels[EffectLevelEntry(1, 47)], 100);
}

TEST(EditorHandlers, SplitPointNamesTheNoteAndMovesTheKeyboardMarker)
{
    Editor e;
    // The split value goes unchanged into the byte and the message; 61 shows as C4# and moves the
    // keyboard marker to key 61.
    const EditorOutcome out = e.hscroll(2, 61);
    EXPECT_EQ(out.messages, (Msgs{{2, 61, 0}}));
    EXPECT_EQ(e.at(kSplit), 61);
    EXPECT_EQ(out.label, 0);
    EXPECT_EQ(out.labelText, "C4#");
    EXPECT_EQ(out.splitMarker, 61);
}

TEST(EditorHandlers, FillingGuardsListsAndScrollBarsButNotCheckBoxes)
{
    Editor e;
    // With EditorFilling set, the list and scroll handlers refuse and change nothing, not even the
    // level table, while a check box click still writes its bit.
    e.state.flags.EditorFilling = true;
    const std::string before = e.state.edit.bytes;
    EXPECT_FALSE(e.combo(3, 12).handled);
    EXPECT_FALSE(e.vscroll(0, 120).handled);
    EXPECT_FALSE(e.hscroll(0, 10, 46).handled);
    EXPECT_EQ(e.state.edit.bytes, before);
    EXPECT_FALSE(e.state.EffectLevelsChanged);
    EXPECT_FALSE(e.state.flags.EditorChanged);

    EXPECT_TRUE(CheckClick(e.state, 1, true).handled);
    EXPECT_EQ(e.at(kSwitches), 0x02);
    EXPECT_TRUE(e.state.flags.EditorChanged);
}

TEST(EditorHandlers, CheckBoxesSetOneBitEach)
{
    Editor e;
    // Box k below 4 is bit 1 << k of the switch byte, and boxes 4 to 8 are bit 1 << (k - 4) of the
    // chord scan byte: 0xF5 loses 0x01 and gains 0x08 to give 0xFC, and 0xE0 gains 0x01 and 0x10
    // to give 0xF1. Box 9 is refused.
    e.state.edit.set(kSwitches, 0xF5);
    e.state.edit.set(kChordScan, 0xE0);
    EXPECT_TRUE(CheckClick(e.state, 0, false).messages.empty());
    CheckClick(e.state, 3, true);
    CheckClick(e.state, 4, true);   // Chord Scan Low
    CheckClick(e.state, 8, true);   // Chord Latch
    EXPECT_EQ(e.at(kSwitches), 0xFC);
    EXPECT_EQ(e.at(kChordScan), 0xF1);
    CheckClick(e.state, 8, false);
    EXPECT_EQ(e.at(kChordScan), 0xE1);
    EXPECT_FALSE(CheckClick(e.state, 9, true).handled);
}

TEST(EditorHandlers, SoloingATrackMutesEveryOtherTrack)
{
    Editor e;
    e.state.MuteSoloState[8] = 1; // ACC2's own "M" was lit
    e.state.MuteSoloState[3] = 1; // Percussion was soloed
    const std::string before = e.state.edit.bytes;
    // MuteSoloState holds an M and then an S entry per track (2t, 2t + 1). Soloing ACC2 lights
    // every other track's M, clears its own M and Percussion's earlier solo, and sends the mute
    // parameter 10t + 15 for all eight tracks, 0 only for ACC2; the record is not touched.
    EditorOutcome out = MuteSoloClick(e.state, 9); // "S" of ACC2
    EXPECT_EQ(out.messages, (Msgs{{15, 1, 0}, {25, 1, 0}, {35, 1, 0}, {45, 1, 0},
                                  {55, 0, 0}, {65, 1, 0}, {75, 1, 0}, {85, 1, 0}}));
    const std::array<uint8_t, 16> soloed{1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1, 0};
    EXPECT_EQ(e.state.MuteSoloState, soloed);
    EXPECT_EQ(e.state.edit.bytes, before);
    EXPECT_FALSE(e.state.flags.EditorChanged);

    // Clicking the lit S again unmutes all eight tracks and clears every entry.
    out = MuteSoloClick(e.state, 9); // unsolo
    EXPECT_EQ(out.messages.size(), 8u);
    for (const ParamChange& m : out.messages)
        EXPECT_EQ(m.value, 0) << m.parameter;
    EXPECT_EQ(e.state.MuteSoloState, (std::array<uint8_t, 16>{}));

    // An M click toggles only its own track's mute.
    out = MuteSoloClick(e.state, 14); // "M" of KBD2 toggles alone
    EXPECT_EQ(out.messages, (Msgs{{85, 1, 0}}));
    out = MuteSoloClick(e.state, 14);
    EXPECT_EQ(out.messages, (Msgs{{85, 0, 0}}));
}

TEST(EditorHandlers, NameBoxWritesTenCharacters)
{
    Editor e;
    putBytes(e.state.edit.bytes, editrecord::kFileName, padded("SONG1", editrecord::kFileNameSize));
    // NameTyped returns the window caption, built from the stored file name plus .arr and the
    // typed name.
    EXPECT_EQ(NameTyped(e.state, "Jazz"), "Edit Arrangement  SONG1.arr / Jazz");
    // A short name is padded with spaces to ten bytes and a longer one is cut to ten; the byte
    // after the name is compared only with itself.
    EXPECT_EQ(e.state.edit.record().substr(0, 11), std::string("Jazz      ") + char(e.at(10)));
    NameTyped(e.state, "A Very Long Name");
    EXPECT_EQ(e.state.edit.record().substr(0, 10), "A Very Lon");
    EXPECT_TRUE(e.state.flags.EditNameChanged);
    EXPECT_TRUE(e.state.flags.EditorChanged);
}

TEST(EditorHandlers, ProgramBoxHighlightMovesAndScrollBarsClearIt)
{
    Editor e;
    // Only program boxes and the name box take the highlight; a bank box, or a click on the box
    // already highlighted, gives -1, and moving the highlight reports the old box in restore.
    EXPECT_EQ(ProgramBoxClick(e.state, 4).highlight, -1); // a bank box
    HighlightChange h = ProgramBoxClick(e.state, 15);      // KBD1 program
    EXPECT_EQ(h.highlight, 15);
    EXPECT_EQ(h.restore, -1);
    EXPECT_TRUE(e.state.ProgramBoxSelected);
    EXPECT_EQ(ProgramBoxClick(e.state, 15).highlight, -1);  // already highlighted
    h = ProgramBoxClick(e.state, 3);
    EXPECT_EQ(h.restore, 15);
    EXPECT_EQ(e.state.SelectedProgramBox, 3);
    // The name box is highlighted but does not become the selected program box.
    EXPECT_EQ(ProgramBoxClick(e.state, 0).highlight, 0);    // the name box
    EXPECT_EQ(e.state.SelectedProgramBox, 3);

    // A scroll change clears the highlight and reports the cleared box; after that
    // ClearProgramHighlight finds nothing and returns -1.
    EXPECT_EQ(e.vscroll(2, 50).clearedBox, 3);
    EXPECT_EQ(e.state.SelectedProgramBox, kNoProgramBox);
    EXPECT_FALSE(e.state.ProgramBoxSelected);
    EXPECT_EQ(ClearProgramHighlight(e.state), -1);
}

TEST(EditorHandlers, TypedTextSelectsTheListEntryIgnoringCase)
{
    // Typed text must match a whole entry, leading space included, ignoring case: " org" finds "
    // ORG" at 12 while "+11" misses " +11"; 12 is not a list at all.
    EXPECT_EQ(FindComboEntry(2, "hall"), 46);
    EXPECT_EQ(FindComboEntry(0, "m. drums"), 3);
    EXPECT_EQ(FindComboEntry(24, " org"), 12);
    EXPECT_EQ(FindComboEntry(3, "+11"), -1); // entries keep their leading space
    EXPECT_EQ(FindComboEntry(12, "OFF"), -1);
}

TEST(EditorHandlers, EveryListControlShowsTheListOfItsRow)
{
    // A list by its length and its first and last entries.
    struct List {
        std::size_t size;
        std::string_view first, last;
    };
    const List assign{4, "SINGLE", "M. DRUMS"}, variation{4, " 1", " 4"}, effects{48, "Delay/Rotary", "No Effect"},
        transpose{23, " +11", " -11"}, fills{13, " OFF", " DOWN"}, drums{8, " Dr1", " Dr8"}, sends{11, "PRG", " 0"},
        octaves{5, " +2", " -2"}, outputs{4, "OFF", "BOTH"}, play{3, "PLAY", "SOLO"}, wraps{13, " 12", " ORG"};
    std::map<int, List> expected = {{0, assign}, {1, variation}, {2, effects}, {3, transpose}, {4, fills},
                                    {5, fills},  {6, drums},     {9, effects}, {55, drums}};
    // Six lists a track from 6t + 7: C send, D send, octave (Bass..KBD2), output (Drum..ACC3),
    // play state, wrap-around (Bass..ACC3).
    for (int t = 0; t < kTrackCount; ++t) {
        expected[6 * t + 7] = sends;
        expected[6 * t + 8] = sends;
        if (t >= 2)
            expected[6 * t + 9] = octaves;
        if (t <= 5)
            expected[6 * t + 10] = outputs;
        expected[6 * t + 11] = play;
        if (t >= 2 && t <= 5)
            expected[6 * t + 12] = wraps;
    }
    // Each Combo1 binding must find and then erase its expected row, so a list with no row fails
    // here and a row with no list fails at the end.
    for (const ControlBinding& b : EditorControlTable()) {
        if (b.control != EditorControl::Combo1)
            continue;
        SCOPED_TRACE(b.index);
        const auto want = expected.find(b.index);
        ASSERT_NE(want, expected.end());
        const std::vector<std::string_view> entries = ComboEntries(b.index);
        ASSERT_EQ(entries.size(), want->second.size);
        EXPECT_EQ(entries.front(), want->second.first);
        EXPECT_EQ(entries.back(), want->second.last);
        expected.erase(want);
    }
    EXPECT_TRUE(expected.empty()); // every list above has its row

    // The general lists show their own field of the view.
    EditorView v;
    // Distinct values 1 to 7 catch a list that reads another list's field.
    v.keyboardAssignIndex = 1;
    v.variationIndex = 2;
    v.fill1Index = 3;
    v.fill2Index = 4;
    v.drumKitIndex = 5;
    v.transposeIndex = 6;
    v.drumMapIndex = 7;
    for (const auto& [combo, shown] : std::map<int, int>{{0, 1}, {1, 2}, {4, 3}, {5, 4}, {6, 5}, {3, 6}, {55, 7}})
        EXPECT_EQ(ShownValue(v, *FindBinding(EditorControl::Combo1, combo)), shown) << combo;
}

TEST(EditorHandlers, ChangesGoOutAsParameterChangeMessages)
{
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);
    MidiState midi;
    midi.MidiOutOpen = true;
    // Channel 2 makes the third byte of each message 0x32, against the header 30 of channel 1.
    midi.MidiChannel = 2;
    MemoryMidiDriver driver;
    ASSERT_EQ(driver.openOutput(0), 0);
    SysExLink link{midi, &driver, notices, {}, {}, {}};
    Editor e;
    // Four changes give three messages, because KBD2's play state (combo 53) writes only the
    // record. A value with marker 1 goes out as its low seven bits followed by 0x7F: -11 (245)
    // becomes 0x75 0x7F and pan OFF becomes 0x7F 0x7F, while tempo 120 goes out as 0x78 0x00.
    SendChanges(link, e.combo(3, 22).messages);
    SendChanges(link, e.vscroll(0, 120).messages);
    SendChanges(link, e.vscroll(3, 1).messages);
    SendChanges(link, e.combo(53, 1).messages);
    ASSERT_EQ(driver.sent.size(), 3u);
    EXPECT_EQ(driver.sent[0], std::string("\xF0\x42\x32\x3C\x41\x03\x75\x7F\xF7", 9));
    EXPECT_EQ(driver.sent[1], std::string("\xF0\x42\x32\x3C\x41\x00\x78\x00\xF7", 9));
    EXPECT_EQ(driver.sent[2], std::string("\xF0\x42\x32\x3C\x41\x0C\x7F\x7F\xF7", 9));

    // With system-exclusive output off the record is still edited, nothing is sent.
    midi.SysExEnabled = false;
    SendChanges(link, e.vscroll(2, 64).messages);
    EXPECT_EQ(driver.sent.size(), 3u);
    EXPECT_EQ(e.at(track(0, kTrackVolume)), 64);
}

TEST(EditorHandlers, ControlTableNamesTheIndexesOfTheEditorsControls)
{
    using C = EditorControl;
    struct Row {
        C control;
        int index;
        const char* caption;
        int track;
        int label;
    };
    // t = 2 Bass, 4 ACC2, 6 KBD1, 7 KBD2.
    const Row rows[] = {
        {C::VScroll1, 0, "Tempo", -1, 25},         {C::HScroll1, 0, "", -1, 24},
        {C::HScroll1, 1, "", -1, 23},              {C::HScroll1, 2, "Split Point", -1, 0},
        {C::Combo1, 55, "DDrumMap", -1, -1},       {C::VScroll1, 6, "VOL", 2, 5},
        {C::VScroll1, 7, "PAN", 2, 6},             {C::Combo1, 31, "C Send L", 4, -1},
        {C::Combo1, 47, "Out Status", 6, -1},      {C::Combo1, 36, "W-Around", 4, -1},
        {C::Text1, 17, "Program", 7, -1},          {C::Text1, 18, "Bank", 7, -1},
        {C::Command1, 8, "M", 4, -1},              {C::Command1, 9, "S", 4, -1},
        {C::Check1, 6, "Bass Inversion", -1, -1},
    };
    // Track -1 marks a general control and label -1 one without a value label; tempo's label 25
    // and the effect levels' 24 and 23 are the labels the handlers return above.
    for (const Row& r : rows) {
        const ControlBinding* b = FindBinding(r.control, r.index);
        ASSERT_TRUE(b) << r.index;
        EXPECT_EQ(b->caption, r.caption) << r.index;
        EXPECT_EQ(b->track, r.track) << r.index;
        EXPECT_EQ(b->label, r.label) << r.index;
    }
    EXPECT_EQ(FindBinding(C::Combo1, 47)->parameter, kNoParam); // KBD1's play state sends nothing
    EXPECT_EQ(ControlArrayName(C::VScroll1), "VScroll1");

    // Every control appears once; each value label belongs to one scroll bar.
    std::set<std::pair<C, int>> controls;
    std::set<int> labels;
    for (const ControlBinding& b : EditorControlTable()) {
        // insert yields false for a repeated control, and the label set rejects a label shared by
        // two scroll bars.
        EXPECT_TRUE(controls.insert({b.control, b.index}).second) << b.index;
        if (b.control == C::VScroll1 || b.control == C::HScroll1) {
            EXPECT_TRUE(labels.insert(b.label).second) << b.label;
        }
    }
    // Scroll bars, check boxes, lists, text boxes, buttons.
    EXPECT_EQ(controls.size(), 20u + 9 + 49 + 18 + 16);
    EXPECT_EQ(labels.size(), 20u);
}
