// The program's one MIDI output and one MIDI input: enumeration, opening and closing,
// thru, short messages, and the opening at start and closing at exit. The device menus
// are drawn from MidiState by the shell (session/MenuState.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/CatalogueIds.h"
#include "base/NoticeIds.h"

#include "base/Notices.h"
#include "midi/MidiDriver.h"
#include "midi/MidiState.h"

namespace kelvora {

// Location codes of the device error texts.
inline constexpr int kLocSendShort = 4;
inline constexpr int kLocOpenIn = 5;
inline constexpr int kLocOpenOut = 6;
inline constexpr int kLocCloseIn = 7;
inline constexpr int kLocCloseOut = 8;
inline constexpr int kLocStream = 3;     // long message lost while streaming (as the SysEx sender reports it)

// A line of text for the monitor.
using MonitorNote = std::function<void(const std::string&)>;

// " (Cod Err: 602)": location and result joined, the result padded to two digits.
std::string DeviceErrorSuffix(int location, int result);
// The whole text of a device error: catalogue text textId + DeviceErrorSuffix.
std::string DeviceErrorText(const Notices& notices, TextId textId, int location, int result);
// Shows a device error with notice code 1 and the program's title.
void ShowDeviceError(Notices& notices, TextId textId, int location, int result);

// Fills MidiOutCaps/MidiInCaps, DevicePresent and the counts from the driver. Outputs are
// clamped to 7; inputs beyond the 8 capability records are ignored.
void EnumerateMidiDevices(MidiState& st, MidiDriver& driver);

int OpenMidiOut(MidiState& st, MidiDriver& driver, Notices& notices);
int OpenMidiIn(MidiState& st, MidiDriver& driver, Notices& notices);
// Lets the outgoing queue finish first (up to timeoutMs, < 0 no limit). Closing a device
// that is not open does nothing and returns 0.
int CloseMidiOut(MidiState& st, MidiDriver& driver, Notices& notices, int timeoutMs = -1);
int CloseMidiIn(MidiState& st, MidiDriver& driver, Notices& notices);
int ThruConnect(MidiState& st, MidiDriver& driver);
int ThruDisconnect(MidiState& st, MidiDriver& driver);
int StartMidiIn(MidiState& st, MidiDriver& driver);
int StopMidiIn(MidiState& st, MidiDriver& driver);
// Sends a packed short message when sending is allowed; the first failure is reported and
// stops short messages until the output is opened again.
void SendShortMsg(MidiState& st, MidiDriver& driver, Notices& notices, uint32_t ShortMsg);

// How a transfer ended, once the driver's queue is empty: a failure shows "MIDI transfer
// failed: <reason> (Cod Err: 3RR)", is traced, disables SysEx sending and abandons what the
// instrument was to hold; interruptions the server reported show their notice and forget
// what the instrument was to hold (sending goes on). Returns the
// error (0 none, also while the queue still streams).
int CheckMidiStream(MidiState& st, MidiDriver& driver, Notices& notices, const MonitorNote& note = {});
// Why a transfer failed, in the language of notices ("" when the driver named nothing).
std::string StreamFailureText(const Notices& notices, const TransferReport& report);
// The notice texts of a failed transfer and of a dump refused by a bridged port.
std::string TransferFailedText(const Notices& notices, const TransferReport& report);
std::string TooLongText(const Notices& notices, const OutputLimit& limit, std::size_t bytes);

// A message named part (TransferName) joined the transfer under way.
void NoteTransferPart(MidiState& st, const std::string& part);

// Cancel: ends the message being streamed with F7, drops the queued ones, and forgets what
// the instrument was to hold (the sequences under way stop).
CancelReport CancelMidiTransfer(MidiState& st, MidiDriver& driver);

// The end of a transfer (CheckMidiStream) and the commits whose bytes have left.
void SettleMidiTransfers(MidiState& st, MidiDriver& driver, Notices& notices, const MonitorNote& note = {});
// The running program's look at the driver: the end of a transfer (CheckMidiStream), the
// commits whose bytes have left, an open output whose port or server has gone (transfer
// ended, notice, thru dropped), and a changed port list (enumerated again, the open devices
// followed by name; an open input whose port went is closed with a notice; a lost output
// or input reopened when a port of its name is back). True when
// the devices changed (the output lost, or the port list followed): the menus follow them.
bool PollMidiDevices(MidiState& st, MidiDriver& driver, Notices& notices, const MonitorNote& note = {});

// Output or input device k chosen: the open device chosen again closes it, another one
// replaces it (a device closed while thru was on drops thru).
void ChooseMidiOut(MidiState& st, MidiDriver& driver, Notices& notices, int k);
void ChooseMidiIn(MidiState& st, MidiDriver& driver, Notices& notices, int k);
// Thru toggled: connects or disconnects the routing while both devices are open; a routing
// the system refused stays off.
void ClickMidiThru(MidiState& st, MidiDriver& driver);

// Start-up: enumerates the devices and reopens those of the previous run (output, input,
// thru). Without an output, notice 22; without an input, notice 33 (the output is reopened
// all the same) and no thru.
void StartupOpenMidi(MidiState& st, MidiDriver& driver, Notices& notices);
// Exit: closes the output (its queue finishes first, up to timeoutMs), then the input,
// then drops the thru routing.
void ExitCloseMidi(MidiState& st, MidiDriver& driver, Notices& notices, int timeoutMs = -1);

} // namespace kelvora
