// The keyboard's sliders and its 16 persisted setting bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kelvora::keyboard {

// Short message packed as status | data1 << 8 | data2 << 16.
constexpr uint32_t packShort(int status, int data1, int data2)
{
    return uint32_t(status & 0xFF) | (uint32_t(data1 & 0x7F) << 8) | (uint32_t(data2 & 0x7F) << 16);
}

inline constexpr int kSliders = 11;
inline constexpr int kSliderMax = 127;
inline constexpr int kSliderPageStep = 10;
inline constexpr int kVelOnSlider = 2;
inline constexpr int kVelOffSlider = 3;

enum class SliderMessage { Controller, PitchBend, None };

struct SliderInfo {
    const char* caption;   // Label2
    SliderMessage message;
    int controller;        // controller number for SliderMessage::Controller
    bool centred;          // Label3 and the marks show value - 64
};

inline constexpr std::array<SliderInfo, kSliders> kSliderTable = {{
    {"Volume", SliderMessage::Controller, 7, false},
    {"Pan", SliderMessage::Controller, 10, true},
    {"Vel On", SliderMessage::None, 0, false},
    {"Vel Off", SliderMessage::None, 0, false},
    {"Att Time", SliderMessage::Controller, 73, false},
    {"Rel Time", SliderMessage::Controller, 72, false},
    {"Bend", SliderMessage::PitchBend, 0, true},
    {"PMod", SliderMessage::Controller, 1, false},
    {"COMod", SliderMessage::Controller, 2, false},
    {"Reverb", SliderMessage::Controller, 91, false},
    {"Chorus", SliderMessage::Controller, 93, false},
}};

std::string sliderValueText(int index, int value);   // Label3
std::string sliderTopMark(int index);                 // Label4: "127" or "63"
std::string sliderBottomMark(int index);              // Label5: "0" or "-64"
// The message a slider sends on a channel (0..15); none for Vel On / Vel Off.
std::optional<uint32_t> sliderMessage(int index, int value, int channel);

// Note messages of the keyboard.
uint32_t noteOnMessage(int channel, int note, int velocity);
uint32_t noteOffMessage(int channel, int note, int velocity);
uint32_t allNotesOffMessage(int channel);
// The bytes of a packed short message, for the monitor.
std::string shortMessageBytes(uint32_t packed);

// Split point parameter of the instrument and its range.
inline constexpr int kSplitParameter = 2;
inline constexpr int kSplitLowest = 36;
inline constexpr int kSplitHighest = 96;

// The 16 setting bytes, in their stored order.
inline constexpr std::size_t kSettingsSize = 16;
inline constexpr std::size_t kSetChannel = 0;     // List1 index 0..15
inline constexpr std::size_t kSetClickKey = 1;    // 0/1
inline constexpr std::size_t kSetHoldNote = 2;    // 0/1
inline constexpr std::size_t kSetOctave = 3;      // HScroll1 0..3
inline constexpr std::size_t kSetSliders = 4;     // VScroll(0..10) at 4..14
inline constexpr std::size_t kSetSplit = 15;      // VScroll1 36..96

using KeyboardSettings = std::array<uint8_t, kSettingsSize>;

inline constexpr KeyboardSettings kDefaultKeyboardSettings = {0, 1, 0, 2, 100, 64, 64, 64, 0, 0, 64, 0, 0, 0, 0, 60};

// Control values taken from the setting bytes. Bytes the window never writes get
// these values: a channel above 15 selects channel index 0; a check box byte other
// than 0 is on; an octave position above 3 is 3; a slider above 127 is 127; a split
// point below 36 or above 96 is 36 or 96 (the scroll bars' limits).
struct KeyboardControls {
    int channel = 0;
    bool clickKey = true;
    bool holdNote = false;
    int octave = 2;
    std::array<int, kSliders> sliders{};
    int split = 60;
};

KeyboardControls controlsFromSettings(const KeyboardSettings& bytes);

} // namespace kelvora::keyboard
