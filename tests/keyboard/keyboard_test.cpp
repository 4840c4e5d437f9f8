/*
 * Unit tests for the keyboard core and its free helper functions, run without any window. Pure
 * functions for key geometry, note names and slider messages are checked against tables of
 * expected values. The stateful tests build a KeyboardCore over a Recorder that captures every
 * short message, parameter change, trace and mode switch, plus a settings array the core reads at
 * Form_Load and writes back at Form_QueryUnload. Each stateful test loads, clears the recorder,
 * then calls the core's event handlers in the order a window would and compares what was captured.
 */
#include <gtest/gtest.h>

#include <vector>

#include "keyboard/KeyboardCore.h"

using namespace kelvora;
using namespace kelvora::keyboard;

namespace {

// Stands in for the output side: each callback appends to its own vector, and instrumentMode
// returns whatever mode was last set, so a test can use ARR (0), SONG (1) or any other number
// directly.
struct Recorder : KeyboardOutput {
    std::vector<uint32_t> shorts;
    std::vector<std::pair<int, int>> params;
    std::vector<std::string> traces;
    std::vector<std::string> modes;
    int mode = 0;

    void sendShort(uint32_t packed) override { shorts.push_back(packed); }
    void trace(const std::string& m) override { traces.push_back(m); }
    void paramChange(int p, int v) override { params.emplace_back(p, v); }
    void modeArrPlay() override { modes.push_back("ARR"); mode = 0; }
    void modeSongPlay() override { modes.push_back("SONG"); mode = 1; }
    int instrumentMode() const override { return mode; }
    // Empties the captured lists but keeps mode, so messages can be reset without changing the
    // instrument mode.
    void clear() { shorts.clear(); params.clear(); traces.clear(); modes.clear(); }
};

// Note-on, note-off and all-notes-off (controller 123) packed as the core packs them; ch is OR'd
// into the status byte's low nibble, so on(4, 61, 90) is packShort(0x94, 61, 90).
constexpr uint32_t on(int ch, int note, int vel) { return packShort(0x90 | ch, note, vel); }
constexpr uint32_t off(int ch, int note, int vel) { return packShort(0x80 | ch, note, vel); }
constexpr uint32_t allOffMsg(int ch) { return packShort(0xB0 | ch, 123, 0); }

// kb is declared after out and settings because members initialise in declaration order; the tests
// show that settings edits made after construction reach the next Form_Load.
struct Keyboard : ::testing::Test {
    Recorder out;
    KeyboardSettings settings = kDefaultKeyboardSettings;
    KeyboardCore kb{out, settings};

    // Loads with the given check boxes and channel, then forgets what the load sent.
    void load(bool click, bool hold, int channel = 0)
    {
        settings[kSetClickKey] = click;
        settings[kSetHoldNote] = hold;
        settings[kSetChannel] = uint8_t(channel);
        kb.Form_Load();
        out.clear();
    }
};

} // namespace

TEST(KeyGeometry, BlackKeysAndNotesPerOctavePosition)
{
    // Five black keys per octave over five octaves gives 25, with the closing key 60 being white.
    int black = 0;
    for (int k = 0; k < kKeys; ++k)
        black += isBlackKey(k);
    EXPECT_EQ(black, 25);
    EXPECT_TRUE(isBlackKey(1));
    EXPECT_TRUE(isBlackKey(10));
    EXPECT_FALSE(isBlackKey(4));
    EXPECT_FALSE(isBlackKey(60));

    // Rows fit octaveBase = 12 * (position + 1): position 2 gives 36, so key 0 plays C2; captions
    // run from C<position> to C<position + 5>, e.g. C3 to C8 at position 3.
    struct Case { int position; int key0; const char* first; const char* last; };
    for (const Case& c : {Case{0, 12, "C0", "C5"}, Case{2, 36, "C2", "C7"}, Case{3, 48, "C3", "C8"}}) {
        EXPECT_EQ(octaveBase(c.position), c.key0);
        EXPECT_EQ(octaveCaption(c.position, 0), c.first);
        EXPECT_EQ(octaveCaption(c.position, 5), c.last);
    }
}

TEST(KeyGeometry, NoteTexts)
{
    // noteText gives letter, solfège and the MIDI number; splitNoteText puts a leading space and
    // the octave digit before the sharp, with 60 as C4, so 61 is " C4#" and 96 starts octave 7.
    EXPECT_EQ(noteText(61), "C#/Do# (61)");
    EXPECT_EQ(noteText(71), "B/Si (71)");
    EXPECT_EQ(splitNoteText(61), " C4#");
    EXPECT_EQ(splitNoteText(60), " C4");
    EXPECT_EQ(splitNoteText(36), " C2");
    EXPECT_EQ(splitNoteText(95), " B6");
    EXPECT_EQ(splitNoteText(96), " C7");
}

TEST(KeyGeometry, SoundingKeyMarks)
{
    EXPECT_EQ(keyMark(1).g, 255);
    EXPECT_EQ(keyMark(0).radius, 66);
}

TEST(KeyboardSliders, MessagesLabelsAndMarks)
{
    // Each row holds a slider index, value, the packed message on channel 3, its label and top
    // mark. Pan (1) and bend (6) are centred, so they show value minus 64 and top out at "63";
    // bend sends 0xE3 with a fixed low byte 0x7F and the value as high byte. Indices 2 and 3 are
    // absent because those velocity sliders send nothing.
    struct Case { int index; int value; uint32_t msg; const char* label; const char* topMark; };
    const Case cases[] = {
        {0, 100, packShort(0xB3, 7, 100), "100", "127"},
        {1, 64, packShort(0xB3, 10, 64), "0", "63"},
        {4, 5, packShort(0xB3, 73, 5), "5", "127"},
        {5, 6, packShort(0xB3, 72, 6), "6", "127"},
        {6, 64, packShort(0xE3, 0x7F, 64), "0", "63"},
        {7, 1, packShort(0xB3, 1, 1), "1", "127"},
        {8, 2, packShort(0xB3, 2, 2), "2", "127"},
        {9, 40, packShort(0xB3, 91, 40), "40", "127"},
        {10, 127, packShort(0xB3, 93, 127), "127", "127"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sliderMessage(c.index, c.value, 3), c.msg) << c.index;
        EXPECT_EQ(sliderValueText(c.index, c.value), c.label) << c.index;
        EXPECT_EQ(sliderTopMark(c.index), c.topMark) << c.index;
    }
    EXPECT_EQ(sliderBottomMark(1), "-64");
    EXPECT_EQ(sliderBottomMark(0), "0");
    // shortMessageBytes unpacks in wire order, status byte first.
    EXPECT_EQ(shortMessageBytes(packShort(0xE0, 0x7F, 0x40)), std::string("\xE0\x7F\x40", 3));
}

TEST_F(Keyboard, LoadSendsSlidersAndSplitAndDisablesTheMenu)
{
    // Channel 2 is set directly rather than through load() so the messages Form_Load sends stay
    // recorded.
    settings[kSetChannel] = 2;
    kb.Form_Load();
    // The default settings in send order on channel 2: volume 100, pan 64, bend 64 and every other
    // sending slider at 0, with the two velocity sliders skipped.
    std::vector<uint32_t> expected = {
        packShort(0xB2, 7, 100), packShort(0xB2, 10, 64), packShort(0xB2, 73, 0), packShort(0xB2, 72, 0),
        packShort(0xE2, 0x7F, 64), packShort(0xB2, 1, 0),  packShort(0xB2, 2, 0),  packShort(0xB2, 91, 0),
        packShort(0xB2, 93, 0),
    };
    EXPECT_EQ(out.shorts, expected);
    // Parameter 2 carries the split note, 60 by default, which is also why Text3 reads " C4".
    EXPECT_EQ(out.params, (std::vector<std::pair<int, int>>{{2, 60}}));
    EXPECT_EQ(kb.Label3[1], "0");
    EXPECT_EQ(kb.Text3, " C4");
    EXPECT_EQ(kb.Label1[0], "C2");
    // Closing sends a final all-notes-off on the stored channel.
    kb.Form_QueryUnload();
    EXPECT_EQ(out.shorts.back(), allOffMsg(2));
}

TEST_F(Keyboard, ClickPlayUsesTheVelocitySliders)
{
    // Channel 4 makes the status bytes 0x94 and 0x84, showing that notes follow the channel
    // setting.
    load(true, false, 4);
    kb.VScroll_Change(kVelOnSlider, 90);
    kb.VScroll_Change(kVelOffSlider, 30);
    EXPECT_TRUE(out.shorts.empty()); // velocities send nothing
    EXPECT_EQ(settings[kSetSliders + kVelOnSlider], 90);

    // Key 25 at the default octave base 36 is note 61; its note-on uses Vel On 90 and the note-off
    // Vel Off 30.
    kb.Key_MouseDown(25);
    EXPECT_TRUE(kb.marked[25]);
    EXPECT_EQ(kb.Text1, "C#/Do# (61)");
    kb.Key_MouseUp(25);
    EXPECT_FALSE(kb.marked[25]);
    // kNoNote in lastNote means no key is sounding after the release.
    EXPECT_EQ(kb.lastNote, kNoNote);
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{on(4, 61, 90), off(4, 61, 30)}));
    // The monitor is cleared before each note message (the send itself is traced below the core).
    EXPECT_EQ(out.traces, (std::vector<std::string>{"", ""}));

    kb.Key_MouseMove(30, 100); // pointer moves do nothing in click play
    EXPECT_EQ(out.shorts.size(), 2u);
}

TEST_F(Keyboard, HoverSweepSendsOffOnPairsKeyByKey)
{
    // Hover play: click key off, hold note off.
    load(false, false);
    kb.Key_MouseDown(0); // buttons do nothing in hover play
    EXPECT_TRUE(out.shorts.empty());

    // Entering key k releases the previous key and starts k, both at the default velocity 64; a
    // second move inside the same key adds nothing, so three keys give five messages with key 2
    // still sounding.
    for (int k = 0; k <= 2; ++k) {
        kb.Key_MouseMove(k, 100);
        kb.Key_MouseMove(k, 110); // same key again: nothing new
    }
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{on(0, 36, 64), off(0, 36, 64), on(0, 37, 64), off(0, 37, 64),
                                                 on(0, 38, 64)}));
    EXPECT_TRUE(kb.marked[2]);
    EXPECT_FALSE(kb.marked[1]);

    // Leaving the keys releases the note.
    kb.VScroll_Change(kVelOffSlider, 20);
    out.clear();
    // Form_MouseMove is the pointer leaving the keys: the sounding note is released with the
    // current Vel Off (20), and a second leave finds nothing to release.
    kb.Form_MouseMove();
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{off(0, 38, 20)}));
    kb.Form_MouseMove();
    EXPECT_EQ(out.shorts.size(), 1u);
}

TEST_F(Keyboard, HoverReleaseStripUsesVelocity64)
{
    load(false, false);
    kb.VScroll_Change(kVelOffSlider, 10);
    out.clear();
    // Traced: C2 starts; reaching kWhiteReleaseY releases it at a fixed 64 although Vel Off is 10;
    // lower in the strip nothing happens; back up replays C2; moving to key 3 releases C2 with Vel
    // Off 10 and plays 39; on a black key the strip starts at kBlackReleaseY, so one pixel above
    // it still sounds.
    kb.Key_MouseMove(0, 100);            // white key C2
    kb.Key_MouseMove(0, kWhiteReleaseY); // its strip releases with 64
    kb.Key_MouseMove(0, kWhiteReleaseY + 20);
    kb.Key_MouseMove(0, 100);            // back up plays it again
    kb.Key_MouseMove(3, 500);            // black key D#2
    kb.Key_MouseMove(3, kBlackReleaseY - 1);
    kb.Key_MouseMove(3, kBlackReleaseY);
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{on(0, 36, 64), off(0, 36, 64), on(0, 36, 64), off(0, 36, 10),
                                                 on(0, 39, 64), off(0, 39, 64)}));
    // Entering another key's strip starts nothing and releases the old note.
    kb.Key_MouseMove(5, 100);
    out.clear();
    // Key 7 is entered at strip height: note 41 from key 5 is released with Vel Off 10, and 43
    // never starts.
    kb.Key_MouseMove(7, kWhiteReleaseY);
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{off(0, 41, 10)}));
}

TEST_F(Keyboard, LatchTogglesNotes)
{
    // Click key and hold note both on: each press toggles a latch and mouse-up sends nothing.
    load(true, true);
    EXPECT_TRUE(kb.CommHoldChordEnabled);
    kb.Key_MouseDown(0);
    kb.Key_MouseUp(0);
    kb.Key_MouseDown(4);
    EXPECT_TRUE(kb.isHeld(36));
    EXPECT_TRUE(kb.isHeld(40));
    // The second press on key 0 releases 36 with Vel Off 64 and unmarks key 0 only, leaving 40
    // latched.
    kb.Key_MouseDown(0);
    EXPECT_FALSE(kb.isHeld(36));
    EXPECT_FALSE(kb.marked[0]);
    EXPECT_TRUE(kb.marked[4]);
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{on(0, 36, 64), on(0, 40, 64), off(0, 36, 64)}));
}

TEST_F(Keyboard, HoldChordReplaysTheChordFromTheClickedNote)
{
    load(true, true);
    // With no notes held the button returns early, leaving chord mode off and the button enabled.
    kb.CommHoldChord_Click(); // nothing held: does nothing
    EXPECT_FALSE(kb.chordMode);
    EXPECT_TRUE(kb.CommHoldChordEnabled);

    kb.Key_MouseDown(0); // C2 = 36
    kb.Key_MouseDown(4); // E2 = 40
    kb.CommHoldChord_Click();
    EXPECT_TRUE(kb.chordMode);
    EXPECT_FALSE(kb.CommHoldChordEnabled);
    out.clear();

    // The shift is measured from the lowest stored note: 43 - 36 = 7, so the chord 36, 40 becomes
    // 43, 47 after one all-notes-off; key 11 (47) is marked though it was not clicked.
    kb.Key_MouseDown(7); // G2, a fifth above the lowest held note
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{allOffMsg(0), on(0, 43, 64), on(0, 47, 64)}));
    EXPECT_TRUE(kb.isHeld(43));
    EXPECT_TRUE(kb.isHeld(47));
    EXPECT_FALSE(kb.isHeld(36));
    EXPECT_FALSE(kb.marked[0]);
    EXPECT_TRUE(kb.marked[7]);
    EXPECT_TRUE(kb.marked[11]);
    // Releasing a key in chord mode sends nothing further.
    kb.Key_MouseUp(7);
    EXPECT_EQ(out.shorts.size(), 3u);

    // The shift is always taken from the stored chord.
    out.clear();
    // Key 2 is 38, a shift of 2 from the stored 36, giving 38 and 42 rather than a shift from the
    // last played 43.
    kb.Key_MouseDown(2);
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{allOffMsg(0), on(0, 38, 64), on(0, 42, 64)}));
}

TEST_F(Keyboard, ChordShiftedPast108DropsThatNote)
{
    // Set before load() so Form_Load reads octave position 3, base 48.
    settings[kSetOctave] = 3; // keys play 48..108
    load(true, true);
    kb.Key_MouseDown(0);  // 48
    kb.Key_MouseDown(10); // 58
    kb.CommHoldChord_Click();
    out.clear();
    // A shift of 55: 48 becomes 103 and 58 becomes 113; notes above 108 are left out, not wrapped,
    // so heldCount is 1.
    kb.Key_MouseDown(55); // 103: 58 would go to 113
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{allOffMsg(0), on(0, 103, 64)}));
    EXPECT_EQ(kb.heldCount(), 1);
    out.clear();
    // Key 60 is 108, a shift of 60: 48 becomes 108 and 58 becomes 118, which is dropped.
    kb.Key_MouseDown(60); // 108: only the lowest note fits
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{allOffMsg(0), on(0, 108, 64)}));
}

TEST_F(Keyboard, OctaveShiftResendsSplitAndRemarksHeldNotes)
{
    load(true, true);
    // Latched at base 36: key 12 is 48 and key 24 is 60.
    kb.Key_MouseDown(12); // 48
    kb.Key_MouseDown(24); // 60
    out.clear();
    // Position 3 moves the base to 48 while the held notes keep their pitches, so their marks move
    // down twelve keys: 48 to key 0, 60 to key 12, and key 24 (now 72) is unmarked. The split
    // parameter is sent again unchanged.
    kb.HScroll1_Change(3);
    EXPECT_EQ(kb.octaveBase, 48);
    EXPECT_EQ(kb.Label1[0], "C3");
    EXPECT_EQ(kb.Label1[5], "C8");
    EXPECT_EQ(out.params, (std::vector<std::pair<int, int>>{{2, 60}}));
    EXPECT_TRUE(kb.marked[0]);
    EXPECT_TRUE(kb.marked[12]);
    EXPECT_FALSE(kb.marked[24]);
    // Releasing a latched note now reached at its new key.
    kb.Key_MouseDown(0);
    EXPECT_FALSE(kb.isHeld(48));
    EXPECT_EQ(out.shorts.back(), off(0, 48, 64));
}

TEST_F(Keyboard, TurningClickKeyOffReleasesLatchedNotesUnderSuppress)
{
    load(true, true);
    kb.Key_MouseDown(0);
    out.clear();
    // Turning click key off with a note latched unchecks and disables Hold Note, disables Hold
    // Chord and releases with one all-notes-off rather than per-note offs.
    kb.CheckClickKey_Click(false);
    EXPECT_FALSE(kb.CheckHoldNote);
    EXPECT_FALSE(kb.suppress); // the box set by the window swallowed its own click
    EXPECT_FALSE(kb.CheckHoldNoteEnabled);
    EXPECT_FALSE(kb.CommHoldChordEnabled);
    EXPECT_EQ(kb.heldCount(), 0);
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{allOffMsg(0)})); // one all-notes-off only

    // Re-enabling click key enables Hold Note but not Hold Chord; Hold Chord follows the Hold Note
    // check box.
    kb.CheckClickKey_Click(true);
    EXPECT_TRUE(kb.CheckHoldNoteEnabled);
    EXPECT_FALSE(kb.CommHoldChordEnabled);
    kb.CheckHoldNote_Click(true);
    EXPECT_TRUE(kb.CommHoldChordEnabled);
    kb.CheckHoldNote_Click(false);
    EXPECT_FALSE(kb.CommHoldChordEnabled);
    kb.CheckClickKey_Click(false);
    EXPECT_FALSE(kb.CheckHoldNoteEnabled);
}

TEST_F(Keyboard, ClickOnHoldNoteInChordModeEndsIt)
{
    load(true, true);
    kb.Key_MouseDown(0);
    // Chord mode with the single note 36, then key 5 replays it as 41.
    kb.CommHoldChord_Click();
    kb.Key_MouseDown(5);
    out.clear();
    // Unchecking Hold Note in chord mode leaves chord mode, empties the held notes, clears Text1
    // and sends one all-notes-off.
    kb.CheckHoldNote_Click(false);
    EXPECT_FALSE(kb.chordMode);
    EXPECT_EQ(kb.heldCount(), 0);
    EXPECT_TRUE(kb.Text1.empty());
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{allOffMsg(0)}));
    // Back to click play.
    out.clear();
    kb.Key_MouseDown(5);
    kb.Key_MouseUp(5);
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{on(0, 41, 64), off(0, 41, 64)}));
}

TEST_F(Keyboard, ModeButtonsSendModeThenAllOffAndSetSplitControls)
{
    // Mode 0 (ARR) at load leaves the split controls enabled.
    load(true, false);
    EXPECT_TRUE(kb.splitEnabled);
    // SONG goes to the mode callback, then one untraced all-notes-off, and the split controls are
    // disabled; ARR enables them again.
    kb.CommSongPlay_Click();
    EXPECT_EQ(out.modes, (std::vector<std::string>{"SONG"}));
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{allOffMsg(0)}));
    EXPECT_TRUE(out.traces.empty());
    EXPECT_FALSE(kb.splitEnabled);
    kb.CommArrPlay_Click();
    EXPECT_TRUE(kb.splitEnabled);

    // Other modes leave the split controls as they are.
    out.mode = 7;
    kb.splitEnabled = false;
    kb.Form_Load();
    EXPECT_FALSE(kb.splitEnabled);
    // Mode 2 at load turns the split controls off even when they were on.
    out.mode = 2;
    kb.splitEnabled = true;
    kb.Form_Load();
    EXPECT_FALSE(kb.splitEnabled);
}

TEST_F(Keyboard, OutOfRangeSettingsLoadAsTheControlLimits)
{
    // By index: channel 200, click key 5, hold 0, octave 9, volume 255, pan 128, then in-range
    // values and split 20.
    settings = {200, 5, 0, 9, 255, 128, 64, 64, 0, 0, 64, 0, 0, 0, 0, 20};
    kb.Form_Load();
    // Channel 200 falls back to 0; the others take the nearest control limit: any nonzero click
    // key byte is checked, octave 3, volume 127, pan 127 shown as "63", split 36; the clamped
    // volume is what gets sent.
    EXPECT_EQ(kb.List1, 0);
    EXPECT_TRUE(kb.CheckClickKey);
    EXPECT_EQ(kb.HScroll1, 3);
    EXPECT_EQ(kb.octaveBase, 48);
    EXPECT_EQ(kb.VScroll[0], 127);
    EXPECT_EQ(kb.Label3[1], "63");
    EXPECT_EQ(kb.VScroll1, 36);
    EXPECT_EQ(out.shorts[0], packShort(0xB0, 7, 127));
    EXPECT_EQ(out.params.back(), std::make_pair(2, 36));
    // controlsFromSettings clamps a split above range to 96, the top of 36..96.
    settings[kSetSplit] = 250;
    EXPECT_EQ(controlsFromSettings(settings).split, 96);

    // Closing writes the clamped values back, not the bytes that were loaded.
    kb.Form_QueryUnload();
    EXPECT_EQ(settings[kSetChannel], 0);
    EXPECT_EQ(settings[kSetClickKey], 1);
    EXPECT_EQ(settings[kSetOctave], 3);
    EXPECT_EQ(settings[kSetSliders], 127);
    EXPECT_EQ(settings[kSetSplit], 36);
}

TEST_F(Keyboard, SlidersSendOnTheCurrentChannelAndStoreTheirValue)
{
    load(true, false);
    // List1_Click(9) selects channel 9, so both sliders send with low nibble 9.
    kb.List1_Click(9);
    kb.VScroll_Change(1, 64);
    kb.VScroll_Change(6, 64);
    EXPECT_EQ(out.shorts, (std::vector<uint32_t>{packShort(0xB9, 0x0A, 0x40), packShort(0xE9, 0x7F, 0x40)}));
    // Slider 9 is stored at kSetSliders + 9.
    kb.VScroll_Change(9, 77);
    EXPECT_EQ(settings[kSetSliders + 9], 77);
    kb.Form_QueryUnload();
    EXPECT_EQ(settings[kSetChannel], 9);
}
