/*
 * Play logic of the on-screen keyboard. The view's events call the handlers, which update the
 * public control fields the window draws and send note, controller and split messages through
 * KeyboardOutput. held holds latched or chord-play notes and chord holds the stored chord shape,
 * both indexed by note - 12. marked maps sounding notes onto key indexes relative to octaveBase.
 * Form_Load copies the setting bytes into the controls and sends the sliders and split. Slider
 * bytes are written on each change, the rest at Form_QueryUnload.
 */
#include "keyboard/KeyboardCore.h"

#include <algorithm>


namespace kelvora::keyboard {

namespace {

// Note 12 maps to slot 0 and 108 to slot 96. Callers check noteInRange or loop over 12..108 first.
std::size_t slot(int note) { return std::size_t(note - kLowestNote); }

} // namespace

KeyboardCore::KeyboardCore(KeyboardOutput& out, KeyboardSettings& settings)
    : out(out), settings(settings)
{
}

bool KeyboardCore::isHeld(int note) const { return noteInRange(note) && held[slot(note)] != 0; }

int KeyboardCore::heldCount() const
{
    int n = 0;
    for (uint8_t h : held)
        n += h != 0;
    return n;
}

// ---- internal operations ----

// A note message starts a new exchange in the monitor.
void KeyboardCore::sendNote(uint32_t packed)
{
    // The empty trace clears the monitor before the note goes out.
    out.trace({});
    out.sendShort(packed);
}

void KeyboardCore::markNote(int note, bool on)
{
    // With octaveBase 36, note 61 is key 25. A note off the 61 keys still sounds but gets no dot.
    const int key = note - octaveBase;
    if (noteInRange(note) && key >= 0 && key < kKeys)
        marked[std::size_t(key)] = on;
}

void KeyboardCore::clearMarks() { marked.fill(false); }

void KeyboardCore::keyOn(int note)
{
    markNote(note, true);
    keyIndex = note - octaveBase;
    lastNote = note;
    sendNote(noteOnMessage(List1, note, VScroll[kVelOnSlider]));
    Text1 = noteText(note);
}

void KeyboardCore::keyOff(int note, int velocity)
{
    markNote(note, false);
    keyIndex = note - octaveBase;
    lastNote = kNoNote;
    sendNote(noteOffMessage(List1, note, velocity));
}

void KeyboardCore::allOff()
{
    out.sendShort(allNotesOffMessage(List1));
    held.fill(0);
    clearMarks();
}

// A value set by the window itself raises the box's click, which the suppress flag swallows.
void KeyboardCore::setCheckByCode(CheckBox box, bool on)
{
    // An unchanged value returns before suppress is raised. Otherwise the handler sets the box and
    // only clears suppress, skipping its side effects.
    const bool current = box == CheckBox::ClickKey ? CheckClickKey : CheckHoldNote;
    if (current == on)
        return;
    suppress = true;
    if (box == CheckBox::ClickKey)
        CheckClickKey_Click(on);
    else
        CheckHoldNote_Click(on);
}

void KeyboardCore::evaluateSplitControls()
{
    switch (out.instrumentMode()) {
    // ARR mode enables the split controls; SONG and GLOBAL disable them; any other value leaves
    // them as they were.
    case 0: splitEnabled = true; break;
    case 1:
    case 2: splitEnabled = false; break;
    default: break;
    }
}

void KeyboardCore::playChord(int note)
{
    // Stops the previous chord before the new one starts.
    out.sendShort(allNotesOffMessage(List1));
    // The stored chord is moved so its lowest note lands on the clicked note. For chord {48, 52,
    // 55} and a click on 60, shift is 12, so 60, 64 and 67 sound. Notes shifted outside 12..108
    // are dropped.
    int lowest = -1;
    for (int n = kLowestNote; n <= kHighestNote && lowest < 0; ++n)
        if (chord[slot(n)])
            lowest = n;
    held.fill(0);
    clearMarks();
    if (lowest < 0)
        return;
    const int shift = note - lowest;
    for (int n = kLowestNote; n <= kHighestNote; ++n)
        if (chord[slot(n)] && noteInRange(n + shift))
            held[slot(n + shift)] = 1;
    // Notes start in ascending order, so lastNote and Text1 end on the highest note.
    for (int n = kLowestNote; n <= kHighestNote; ++n)
        if (held[slot(n)])
            keyOn(n);
}

// ---- window events ----

void KeyboardCore::Form_Load()
{
    const KeyboardControls c = controlsFromSettings(settings);
    List1 = c.channel;
    CheckClickKey = c.clickKey;
    CheckHoldNote = c.holdNote;
    // Clears any suppress left from a box setting made before the load.
    suppress = false;
    HScroll1 = c.octave;
    octaveBase = keyboard::octaveBase(HScroll1);
    for (int i = 0; i < kOctaveCaptions; ++i)
        Label1[std::size_t(i)] = octaveCaption(HScroll1, i);
    // Each slider goes through VScroll_Change, so its controller message is sent on the loaded
    // channel and its byte written back.
    for (int i = 0; i < kSliders; ++i)
        VScroll_Change(i, c.sliders[std::size_t(i)]);
    VScroll1_Change(c.split);
    held.fill(0);
    chord.fill(0);
    chordMode = false;
    clearMarks();
    lastNote = kNoNote;
    Text1.clear();
    // Hold Note only works with click play, and Hold Chord needs both boxes on.
    CheckHoldNoteEnabled = CheckClickKey;
    CommHoldChordEnabled = CheckClickKey && CheckHoldNote;
    evaluateSplitControls();
}


void KeyboardCore::Form_QueryUnload()
{
    allOff();
    lastNote = kNoNote;
    settings[kSetChannel] = uint8_t(List1);
    settings[kSetClickKey] = CheckClickKey ? 1 : 0;
    settings[kSetHoldNote] = CheckHoldNote ? 1 : 0;
    settings[kSetOctave] = uint8_t(HScroll1);
    settings[kSetSplit] = uint8_t(VScroll1);
}

void KeyboardCore::Key_MouseDown(int key)
{
    if (!CheckClickKey || key < 0 || key >= kKeys)
        return;
    const int note = octaveBase + key;
    // Three click paths: chord play transposes the chord, momentary play starts a note that
    // MouseUp stops, and latch toggles the note.
    if (chordMode) {
        playChord(note);
        return;
    }
    if (!CheckHoldNote) {
        keyOn(note);
        return;
    }
    if (!noteInRange(note))
        return;
    if (held[slot(note)]) {
        keyOff(note, VScroll[kVelOffSlider]);
        held[slot(note)] = 0;
    } else {
        keyOn(note);
        held[slot(note)] = 1;
    }
}

void KeyboardCore::Key_MouseUp(int key)
{
    // Only momentary click play stops a note on release; latched and chord notes stay.
    if (!CheckClickKey || CheckHoldNote || chordMode || key < 0 || key >= kKeys)
        return;
    keyOff(octaveBase + key, VScroll[kVelOffSlider]);
}

void KeyboardCore::Key_MouseMove(int key, int y)
{
    // Hover play runs only while Click Key is off.
    if (CheckClickKey || key < 0 || key >= kKeys)
        return;
    const int note = octaveBase + key;
    if (inReleaseStrip(key, y)) {
        // The release strip starts nothing; it releases this key's note with velocity 64,
        // and a note of another key as the pointer has left that key.
        if (lastNote == note)
            keyOff(note, 64);
        else if (lastNote != kNoNote)
            keyOff(lastNote, VScroll[kVelOffSlider]);
        return;
    }
    // Staying on the same key does nothing. Moving to another key stops the previous note before
    // the new one starts.
    if (note == lastNote)
        return;
    if (lastNote != kNoNote)
        keyOff(lastNote, VScroll[kVelOffSlider]);
    keyOn(note);
}

void KeyboardCore::Form_MouseMove()
{
    // A pointer that leaves the keys stops the hovered note.
    if (CheckClickKey || lastNote == kNoNote)
        return;
    keyOff(lastNote, VScroll[kVelOffSlider]);
}

void KeyboardCore::CheckClickKey_Click(bool on)
{
    CheckClickKey = on;
    if (suppress) {
        suppress = false;
        return;
    }
    if (on) {
        CheckHoldNoteEnabled = true;
        return;
    }
    // Turning Click Key off with Hold Note on also clears Hold Note by code and releases every
    // note.
    if (!CheckHoldNote) {
        CheckHoldNoteEnabled = false;
        return;
    }
    setCheckByCode(CheckBox::HoldNote, false);
    CommAllNoteOff_Click();
    CheckHoldNoteEnabled = false;
    CommHoldChordEnabled = false;
}

void KeyboardCore::CheckHoldNote_Click(bool on)
{
    CheckHoldNote = on;
    if (suppress) {
        suppress = false;
        return;
    }
    // Each Hold Note change releases every note, so notes started under one mode do not stay on
    // under the other.
    CommHoldChordEnabled = on;
    CommAllNoteOff_Click();
}

void KeyboardCore::CommHoldChord_Click()
{
    // Needs at least one latched note. The chord is a copy of held, and chord play starts at the
    // next key click.
    if (heldCount() == 0)
        return;
    chord = held;
    chordMode = true;
    CommHoldChordEnabled = false;
}

void KeyboardCore::releaseAll()
{
    allOff();
    lastNote = kNoNote;
    chordMode = false;
    Text1.clear();
    CommHoldChordEnabled = CheckClickKey && CheckHoldNote;
}

void KeyboardCore::CommAllNoteOff_Click()
{
    releaseAll();
}

void KeyboardCore::CommArrPlay_Click()
{
    out.modeArrPlay();
    releaseAll();
    evaluateSplitControls();
}

void KeyboardCore::CommSongPlay_Click()
{
    out.modeSongPlay();
    releaseAll();
    evaluateSplitControls();
}

// Notes still sounding are released on the channel they were played on before the switch.
void KeyboardCore::List1_Click(int channelIndex)
{
    if (channelIndex < 0 || channelIndex > 15 || channelIndex == List1)
        return;
    if (heldCount() > 0 || lastNote != kNoNote) {
        // The offs go out on the old channel, because List1 changes only afterwards. lastNote is
        // skipped in the loop so it is sent once, after it.
        for (int n = kLowestNote; n <= kHighestNote; ++n)
            if (held[slot(n)] && n != lastNote)
                keyOff(n, VScroll[kVelOffSlider]);
        if (lastNote != kNoNote)
            keyOff(lastNote, VScroll[kVelOffSlider]);
        releaseAll();
    }
    List1 = channelIndex;
}

void KeyboardCore::HScroll1_Change(int position)
{
    if (position < 0 || position >= kOctavePositions)
        return;
    HScroll1 = position;
    octaveBase = keyboard::octaveBase(position);
    for (int i = 0; i < kOctaveCaptions; ++i)
        Label1[std::size_t(i)] = octaveCaption(position, i);
    // Sends the current split point again through VScroll1_Change.
    VScroll1_Change(VScroll1);
    // Latched notes are marked again at their key under the new octaveBase. Those now off the keys
    // get no dot.
    if (heldCount() > 0) {
        clearMarks();
        for (int n = kLowestNote; n <= kHighestNote; ++n)
            if (held[slot(n)])
                markNote(n, true);
    }
}

void KeyboardCore::VScroll_Change(int index, int value)
{
    if (index < 0 || index >= kSliders)
        return;
    // Values outside 0..127 are clamped before they are shown, sent and stored.
    if (value < 0)
        value = 0;
    if (value > kSliderMax)
        value = kSliderMax;
    VScroll[std::size_t(index)] = value;
    Label3[std::size_t(index)] = sliderValueText(index, value);
    // Vel On and Vel Off send nothing; their value is only stored and read by the note handlers.
    if (auto msg = sliderMessage(index, value, List1))
        out.sendShort(*msg);
    settings[kSetSliders + std::size_t(index)] = uint8_t(value);
}

void KeyboardCore::VScroll1_Change(int split)
{
    SplitFromEditor(split);
    out.paramChange(kSplitParameter, VScroll1);
}

void KeyboardCore::SplitFromEditor(int split)
{
    // Split is clamped to 36..96: 30 becomes 36 and shows " C2".
    VScroll1 = std::clamp(split, kSplitLowest, kSplitHighest);
    Text3 = splitNoteText(VScroll1);
}

} // namespace kelvora::keyboard
