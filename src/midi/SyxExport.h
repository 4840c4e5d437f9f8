// The bytes the windows send for a transfer, recorded on an in-memory output: what
// File > Export SysEx writes and what `kelvora-tool syx` writes, the same builders
// in the same order.
#pragma once

#include <vector>

#include "base/Bytes.h"
#include "midi/SysEx.h"
#include "midi/MemoryMidiDriver.h"
#include "midi/MidiState.h"

namespace kelvora {

class Notices;

// An open output that keeps every message sent; link carries the senders' hooks.
struct SyxRecorder {
    MidiState midi;
    MemoryMidiDriver driver{{"Kelvora SysEx file"}, {}};
    SysExLink link;

    SyxRecorder(Notices& notices, int channel);
    SyxRecorder(const SyxRecorder&) = delete;
    SyxRecorder& operator=(const SyxRecorder&) = delete;

    // Every message sent so far, back to back.
    Bytes bytes() const;
};

// Arrangement dumps of an arrangement window image: one dump per place (0..63) in the
// order given, or the 64 records as one dump when places is empty. Then, with styles,
// the style dump of the window's style file. Empty when a builder refused its input.
Bytes ExportArrangements(const Bytes& arrWindow, const std::vector<int>& places, bool styles, int channel,
                         Notices& notices);

// The places an arrangement window exports: its selected rows that hold an arrangement, in
// list order; none (the whole file as one dump) when no such row or every row is selected.
std::vector<int> ExportPlaces(const std::vector<bool>& selected, const std::vector<bool>& empty);

// The 64 programs of a program window image as one dump, followed by the selection of the
// first user program on the window's channel (byte 15). Empty when refused.
Bytes ExportPrograms(const Bytes& programWindow, int channel, Notices& notices);

} // namespace kelvora
