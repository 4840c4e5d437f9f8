/*
 * Turns key indexes and MIDI notes into the keyboard's captions and geometry: note names, octave
 * and split captions, key rectangles in twips, the release-strip test and the mark dot. The pitch
 * class from mod12 picks black or white and indexes the 12-entry tables, and keyRect places a key
 * by counting the white keys to its left.
 */
#include "keyboard/KeyGeometry.h"

namespace kelvora::keyboard {

namespace {

constexpr std::array<const char*, 12> kNoteNames = {
    "C/Do", "C#/Do#", "D/Re", "D#/Re#", "E/Mi", "F/Fa", "F#/Fa#", "G/Sol", "G#/Sol#", "A/La", "A#/La#", "B/Si",
};
constexpr std::array<const char*, 12> kSplitLetters = {
    " C", " C", " D", " D", " E", " F", " F", " G", " G", " A", " A", " B",
};
// White keys before each pitch class within an octave.
constexpr std::array<int, 12> kWhitesBefore = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};

// The result is 0..11 for negative n too: mod12(-1) = ((-1 % 12) + 12) % 12 = 11, so the table
// lookups never index out of range.
int mod12(int n) { return ((n % 12) + 12) % 12; }

} // namespace

bool isBlackKey(int key)
{
    switch (mod12(key)) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
    }
}

int octaveBase(int position) { return position * 12 + 12; }

bool noteInRange(int note) { return note >= kLowestNote && note <= kHighestNote; }

std::string octaveCaption(int position, int index) { return "C" + std::to_string(position + index); }

std::string noteName(int note) { return kNoteNames[mod12(note)]; }

std::string noteText(int note) { return noteName(note) + " (" + std::to_string(note) + ")"; }

std::string splitNoteText(int note)
{
    std::string text = kSplitLetters[mod12(note)];
    // Octave digit from the note: 60 gives (60 - 36) / 12 + 2 = 4, so " C4"; 61 gives " C4" and
    // then the "#" below, " C4#".
    text += std::to_string((note - 36) / 12 + 2);
    if (isBlackKey(note))
        text += "#";
    return text;
}

Rect keyRect(int key)
{
    if (key < 0 || key >= kKeys)
        return {};
    // Counts the white keys left of this key. Key 14 (D) gives 1 * 7 + 1 = 8, so x = 1600. Key 13
    // (C#) also gets 8, and its border 1600 puts x at 1600 - 60 = 1540.
    const int whiteIndex = (key / 12) * 7 + kWhitesBefore[mod12(key)];
    if (!isBlackKey(key))
        return {whiteIndex * kWhiteKeyWidth, 0, kWhiteKeyWidth, kWhiteKeyHeight};
    // A black key straddles the border after the white key below it.
    const int border = whiteIndex * kWhiteKeyWidth;
    return {border - kBlackKeyWidth / 2, 0, kBlackKeyWidth, kBlackKeyHeight};
}

// y is in the key's own twips; a black key is shorter, so its strip starts higher.
bool inReleaseStrip(int key, int y) { return y >= (isBlackKey(key) ? kBlackReleaseY : kWhiteReleaseY); }

KeyMark keyMark(int key)
{
    if (isBlackKey(key))
        return {60, 711, 62, 0, 255, 0};
    return {100, 1175, 66, 0, 0, 0};
}

} // namespace kelvora::keyboard
