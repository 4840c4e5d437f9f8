// MidiDriver on the Windows multimedia MIDI API (winmm.dll, loaded at the first listing):
// the devices by the names of their capability records; a driver thread streams the
// outgoing queue at the MIDI wire rate, short messages by midiOutShortMsg, SysEx pieces as
// long messages through prepared headers, each released once the device has played it.
// Thru is the system's own connection of the input to the output (midiConnect). The open
// input runs while thru or listening needs it; while listening, what it receives (short
// messages and SysEx buffers) goes to the incoming queue.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "midi/StreamedMidiDriver.h"
#include "midi/backends/WinMmLibrary.h"

namespace kelvora {

// Result code of a WinMM result: 4 in use, a device that is not there bad device, else error.
int winMmResult(winmm::MmResult result);
// True for the results of a device that has gone (unplugged, its driver removed).
bool winMmDeviceGone(winmm::MmResult result);
// Why a long or short message could not go out.
StreamFailure winMmFailure(winmm::MmResult result);
// A device name from its capability record: the characters before the first NUL.
std::string winMmDeviceName(const char (&name)[winmm::kNameSize]);

class WinMmMidiDriver : public StreamedMidiDriver {
public:
    // library: the functions to call (nullptr: winmm.dll); clock: the stream thread's time
    // (nullptr: the steady clock). Both outlive the driver.
    explicit WinMmMidiDriver(const WinMmLibrary* library = nullptr, StreamClock* clock = nullptr);
    ~WinMmMidiDriver() override;

    std::vector<std::string> portNames(MidiDirection direction) override;
    // Closing the input stops it and returns its buffers first.
    int close(MidiDirection direction, int timeoutMs) override;
    int setInputRunning(bool on) override;
    TransferReport takeTransferReport() override;
    // Moves when the device lists changed since the last call.
    std::uint64_t portsGeneration() override;
    bool outputAlive() override { return !outOpen_ || !outGone_; }

    // The input callback (public for the stand-in tables of the tests).
    static void KELVORA_WINAPI inputCallback(winmm::HMidiIn in, unsigned message, winmm::DwordPtr instance,
                                             winmm::DwordPtr param1, winmm::DwordPtr param2);

protected:
    int openOutputPort(int index) override;
    int openInputPort(int index) override;
    int closeOutputPort(int timeoutMs) override;
    int connectThru(bool& ours) override;
    int disconnectThru() override;
    int listenPort(bool on) override;

private:
    static constexpr std::size_t kInputBuffers = 4;
    static constexpr std::size_t kInputBufferSize = 1024;

    const WinMmLibrary* api();
    int runInput();
    // The names of the devices that answered their capability query, and their ids.
    std::vector<std::string> listDevices(MidiDirection direction, std::vector<unsigned>* ids);
    int emit(std::string_view bytes);
    int emitLong(std::string_view bytes);
    // Records a failed output call and returns the result code of the transfer's error.
    int failed(winmm::MmResult result);
    void received(unsigned message, winmm::DwordPtr param1);
    int closeInputDevice();

    const WinMmLibrary* library_;
    const WinMmLibrary* loaded_ = nullptr;
    std::vector<unsigned> outIds_;
    std::vector<unsigned> inIds_;
    winmm::HMidiOut out_ = nullptr;
    winmm::HMidiIn in_ = nullptr;
    std::array<std::vector<std::string>, 2> listed_;   // the lists portsGeneration last saw
    bool everListed_ = false;
    std::uint64_t generation_ = 0;

    std::array<winmm::MidiHeader, kInputBuffers> inHeaders_{};
    std::array<std::array<char, kInputBufferSize>, kInputBuffers> inData_{};
    std::atomic<bool> inClosing_{false};    // buffers coming back are not queued again
    std::atomic<bool> inRunning_{false};    // setInputRunning(true): thru needs the input
    std::atomic<bool> listening_{false};    // listenPort(true): what arrives is kept
};

} // namespace kelvora
