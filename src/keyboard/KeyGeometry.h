// The on-screen keyboard as data: keys, octave captions, note names, key marks and the
// hit test. Lengths are twips (15 per pixel at 96 dpi); the window scales them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kelvora::keyboard {

inline constexpr int kKeys = 61;              // five octaves and a top C
inline constexpr int kWhiteKeys = 36;
inline constexpr int kLowestNote = 12;        // notes outside 12..108 are never latched or drawn
inline constexpr int kHighestNote = 108;
inline constexpr int kNoteSlots = kHighestNote - kLowestNote + 1;   // 97
inline constexpr int kNoNote = 200;           // "last note" when nothing sounds
inline constexpr int kOctavePositions = 4;    // HScroll1 0..3
inline constexpr int kOctaveCaptions = 6;     // Label1(0..5) above keys 0, 12, ..., 60

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kWhiteKeyWidth = 200;
inline constexpr int kWhiteKeyHeight = 1440;
inline constexpr int kBlackKeyWidth = 120;
inline constexpr int kBlackKeyHeight = 1000;
// Pointer at or below these heights (in the key's own surface) is in the release strip.
inline constexpr int kWhiteReleaseY = 1368;
inline constexpr int kBlackReleaseY = 936;
inline constexpr int kKeyboardWidth = kWhiteKeys * kWhiteKeyWidth;
inline constexpr int kKeyboardHeight = kWhiteKeyHeight;

bool isBlackKey(int key);
// MIDI note of key 0 for an octave position: position * 12 + 12.
int octaveBase(int position);
bool noteInRange(int note);

// Label1(index): "C" followed by position + index ("C2" over key 0 at position 2).
std::string octaveCaption(int position, int index);
// "C/Do", "C#/Do#", ... by note mod 12.
std::string noteName(int note);
// Text1: name, " (", number, ")" -> "C#/Do# (61)".
std::string noteText(int note);
// Text3 for a split note: letter, octave (note - 36) div 12 + 2, "#" for sharps -> " C4#".
std::string splitNoteText(int note);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Key rectangle on the keyboard surface (black keys lie over the white ones).
Rect keyRect(int key);

bool inReleaseStrip(int key, int y);

// The dot that marks a sounding key, in the key's own surface.
struct KeyMark {
    int cx = 0, cy = 0, radius = 0;
    uint8_t r = 0, g = 0, b = 0;
};
KeyMark keyMark(int key);

} // namespace kelvora::keyboard
