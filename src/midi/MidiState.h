// State of the MIDI device layer and of system-exclusive output for the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/MidiDriver.h"
#include "midi/Transfer.h"

namespace kelvora {

inline constexpr int kNoDevice = 99;
inline constexpr int kMaxDevices = 8;   // capability tables hold indexes 0..7
inline constexpr int kMaxOutputs = 7;   // output enumeration is clamped to 7
inline constexpr std::uint64_t kEditsOffline = 0;   // no ArrangementSerial: nothing to follow

struct MidiState {
    int MidiOutDevice = kNoDevice;
    int MidiInDevice = kNoDevice;
    int MidiChannel = 0;             // 0..15, used in every SysEx header
    bool MidiThru = false;
    bool MidiOutOpen = false;
    bool MidiInOpen = false;
    bool ShortMsgEnabled = true;
    bool SysExEnabled = true;
    int MidiResult = 0;
    int InstrumentMode = 0;          // 0 ARR PLAY, 1 SONG PLAY, 2 GLOBAL (the mode last sent)
    int ConfirmedMode = 0;           // the mode whose change has left the driver (the mode label)
    std::array<std::string, kMaxDevices> MidiOutCaps{};   // device names
    std::array<std::string, kMaxDevices> MidiInCaps{};
    // DevicePresent[index][1] input answered, [index][2] output answered; column 0 unused.
    std::array<std::array<bool, 3>, kMaxDevices> DevicePresent{};
    int outputCount = 0;             // after the clamp
    int inputCount = 0;
    std::string SysExBuffer;         // the one message buffer of the SysEx builders

    // What an output port carries whole (bridged ports), per output index.
    std::array<OutputLimit, kMaxDevices> MidiOutLimit{};
    // The driver's port-list generation at the last enumeration.
    std::uint64_t PortsGeneration = 0;
    // Name of the output that vanished while open: reopened when a port of that name returns.
    std::string LostOutputName;
    // The same for the input.
    std::string LostInputName;
    // Thru was on when a device was lost: it comes back once the lost devices are reopened.
    bool ThruLost = false;
    // The last SysExSend handed its message to the driver (not skipped, not refused).
    bool LastSendQueued = false;
    // Moves whenever a transfer is cancelled, fails or loses its output: the steps of a
    // sequence started before then do not run.
    unsigned TransferSerial = 0;
    // What the instrument holds once the queued bytes have left.
    TransferLedger ledger;
    // The arrangement record (131 bytes) the instrument last received whole as its own
    // dump; empty when it holds none the program knows (a block dump, a lost transfer).
    std::string ArrangementHeld;
    // Moves whenever the instrument may come to hold another arrangement: a record dump
    // queued, a transfer lost, an output opened. Never kEditsOffline.
    std::uint64_t ArrangementSerial = 1;
    // What the transfer under way carries ("Style", "Arrangement", ...: TransferName), in
    // the order queued; emptied when the transfer ends, is cancelled, fails or loses its output.
    std::vector<std::string> TransferParts;
};

// The instrument holds no arrangement the program knows (a transfer lost, another output).
inline void ForgetArrangement(MidiState& midi)
{
    midi.ArrangementHeld.clear();
    ++midi.ArrangementSerial;
}

} // namespace kelvora
