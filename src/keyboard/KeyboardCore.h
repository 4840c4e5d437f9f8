// Play logic of the on-screen keyboard window frmTastiera: play modes, latch, chord,
// sliders, octave position, split point and the check-box rules. The window forwards
// its events to the handlers below and draws from the public state; every message
// leaves through KeyboardOutput.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "keyboard/KeyGeometry.h"
#include "keyboard/KeyboardSettings.h"

namespace kelvora {


namespace keyboard {

// Where the keyboard's messages go. The window binds it to the short-message send,
// the monitor and the system-exclusive operations.
class KeyboardOutput {
public:
    virtual ~KeyboardOutput() = default;
    virtual void sendShort(uint32_t packed) = 0;                 // SendShortMsg
    virtual void trace(const std::string& message) = 0;          // TraceMessage; the empty message clears
    virtual void paramChange(int parameter, int value) = 0;      // SysExParamChange(parameter, value, 0)
    virtual void modeArrPlay() = 0;                              // ModeArrPlay
    virtual void modeSongPlay() = 0;                             // ModeSongPlay
    virtual int instrumentMode() const = 0;                      // InstrumentMode: 0 ARR, 1 SONG, 2 GLOBAL
};

enum class CheckBox { ClickKey, HoldNote };

class KeyboardCore {
public:
    // settings: the 16 keyboard bytes of the run; read at load, written as they change
    // (sliders) and at query-unload (channel, check boxes, octave, split).
    KeyboardCore(KeyboardOutput& out, KeyboardSettings& settings);

    // Window events.
    void Form_Load();            // the window is built
    void Form_QueryUnload();     // the window is about to close
    void Key_MouseDown(int key); // mouse button pressed on a key
    void Key_MouseUp(int key);   // mouse button released on a key
    // Pointer over a key at height y of the key's own surface (twips).
    void Key_MouseMove(int key, int y);
    // Pointer over the window or Frame1, off the keys.
    void Form_MouseMove();
    // A click on a check box; on is the box's new value.
    void CheckClickKey_Click(bool on);  // "Click Key": keys play on clicks (off: on hover)
    void CheckHoldNote_Click(bool on);  // "Hold Note": a clicked key latches
    void CommHoldChord_Click();         // the held notes become the chord
    void CommAllNoteOff_Click();        // "All Note Off"
    void CommArrPlay_Click();           // "ARR PLAY": the instrument's arrangement play mode
    void CommSongPlay_Click();          // "SONG PLAY": the instrument's song play mode
    void List1_Click(int channelIndex); // MIDI channel chosen
    void HScroll1_Change(int position); // octave position moved
    void VScroll_Change(int index, int value);   // a slider moved; change and scroll alike
    void VScroll1_Change(int split);    // split point moved
    // The arrangement editor changed the split point (it sends the parameter itself):
    // VScroll1 and Text3 follow without sending.
    void SplitFromEditor(int split);

    // Held notes (latched, or sounding in chord play), by note 12..108.
    bool isHeld(int note) const;
    int heldCount() const;

    // Control state the window shows.
    int List1 = 0;                    // channel index
    bool CheckClickKey = true;
    bool CheckHoldNote = false;
    bool CheckHoldNoteEnabled = true;
    bool CommHoldChordEnabled = false;
    int HScroll1 = 2;
    std::array<int, kSliders> VScroll{};
    int VScroll1 = 60;
    bool splitEnabled = true;         // VScroll1, Text3, Picture1, Picture2 and the "Split Point" caption
    std::string Text1;
    std::string Text3;
    std::array<std::string, kOctaveCaptions> Label1{};
    std::array<std::string, kSliders> Label3{};
    std::array<bool, kKeys> marked{}; // key shows its dot

    // Window state.
    int octaveBase = 36;
    int lastNote = kNoNote;
    int keyIndex = 0;
    bool chordMode = false;
    bool suppress = false;

private:
    void keyOn(int note);
    void keyOff(int note, int velocity);
    void allOff();
    // Every note off, the held note and chord forgotten.
    void releaseAll();
    void sendNote(uint32_t packed);
    void markNote(int note, bool on);
    void clearMarks();
    void setCheckByCode(CheckBox box, bool on);
    void evaluateSplitControls();
    void playChord(int note);

    KeyboardOutput& out;
    KeyboardSettings& settings;
    std::array<uint8_t, kNoteSlots> held{};
    std::array<uint8_t, kNoteSlots> chord{};
};

} // namespace keyboard
} // namespace kelvora
