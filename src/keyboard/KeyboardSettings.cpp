/*
 * Builds the sliders' texts and messages from kSliderTable and the note messages, and turns the 16
 * stored bytes into control values. Every message is packed by packShort with the channel masked
 * to its low four bits.
 */
#include "keyboard/KeyboardSettings.h"

#include <algorithm>

#include "keyboard/KeyGeometry.h"

namespace kelvora::keyboard {

namespace {

bool validSlider(int index) { return index >= 0 && index < kSliders; }

} // namespace

std::string sliderValueText(int index, int value)
{
    const bool centred = validSlider(index) && kSliderTable[std::size_t(index)].centred;
    // Centred sliders show value - 64: Pan 64 shows "0" and Pan 0 shows "-64".
    return std::to_string(centred ? value - 64 : value);
}

std::string sliderTopMark(int index)
{
    return validSlider(index) && kSliderTable[std::size_t(index)].centred ? "63" : "127";
}

std::string sliderBottomMark(int index)
{
    return validSlider(index) && kSliderTable[std::size_t(index)].centred ? "-64" : "0";
}

std::optional<uint32_t> sliderMessage(int index, int value, int channel)
{
    if (!validSlider(index))
        return std::nullopt;
    const SliderInfo& s = kSliderTable[std::size_t(index)];
    switch (s.message) {
    case SliderMessage::Controller:
        return packShort(0xB0 | (channel & 0x0F), s.controller, value);
    case SliderMessage::PitchBend:
        // Pitch bend always has data1 0x7F and the slider value as data2. Bend 64 on channel 0
        // packs as E0, 7F, 40.
        return packShort(0xE0 | (channel & 0x0F), 0x7F, value);
    case SliderMessage::None:
        break;
    }
    return std::nullopt;
}

uint32_t noteOnMessage(int channel, int note, int velocity)
{
    return packShort(0x90 | (channel & 0x0F), note, velocity);
}

uint32_t noteOffMessage(int channel, int note, int velocity)
{
    return packShort(0x80 | (channel & 0x0F), note, velocity);
}

uint32_t allNotesOffMessage(int channel) { return packShort(0xB0 | (channel & 0x0F), 123, 0); }

std::string shortMessageBytes(uint32_t packed)
{
    std::string bytes;
    // Bytes come out status first: noteOnMessage(0, 60, 100) = 0x643C90 gives 0x90, 0x3C, 0x64.
    bytes += char(packed & 0xFF);
    bytes += char((packed >> 8) & 0xFF);
    bytes += char((packed >> 16) & 0xFF);
    return bytes;
}

KeyboardControls controlsFromSettings(const KeyboardSettings& bytes)
{
    KeyboardControls c;
    // Out-of-range bytes are pulled into the controls' ranges. Channel byte 20 gives index 0,
    // octave 7 gives 3, and split 20 gives 36.
    c.channel = bytes[kSetChannel] <= 15 ? bytes[kSetChannel] : 0;
    c.clickKey = bytes[kSetClickKey] != 0;
    c.holdNote = bytes[kSetHoldNote] != 0;
    c.octave = std::min<int>(bytes[kSetOctave], kOctavePositions - 1);
    for (int i = 0; i < kSliders; ++i)
        c.sliders[std::size_t(i)] = std::min<int>(bytes[kSetSliders + std::size_t(i)], kSliderMax);
    c.split = std::clamp<int>(bytes[kSetSplit], kSplitLowest, kSplitHighest);
    return c;
}

} // namespace kelvora::keyboard
