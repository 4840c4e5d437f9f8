/*
 * Drives MIDI through the WinMM function table: devices are listed by capability query, output
 * goes out as short and long messages from the stream thread, and input arrives through a callback
 * that fills the incoming queue. The table is given to the constructor or loaded from winmm.dll by
 * api() on first use. The open methods index the id lists that the last portNames call filled, so
 * portNames must run before any port is opened. Output pieces reach emit through the
 * StreamedMidiDriver callback set in the constructor; emit records failures with failed, and
 * takeTransferReport reads them later. Input SysEx rotates through fixed buffers that received
 * hands back to the system until closeInputDevice sets inClosing_.
 */
#include "midi/backends/WinMmMidiDriver.h"

#include <chrono>
#include <thread>

#include "base/Bytes.h"
#include "midi/Listener.h"
#include "midi/MidiBytes.h"
#include "midi/OutgoingQueue.h"

namespace kelvora {

using namespace winmm;

namespace {

// The size argument of every header call (prepare, add, long message, unprepare), taken from the
// byte-packed record.
constexpr unsigned kHeaderSize = sizeof(MidiHeader);
// How long a piece may stay in the device beyond the time the wire needs for it.
constexpr std::chrono::milliseconds kPlayMargin{2000};
// The sleep between release attempts while a long message is still playing.
constexpr std::chrono::milliseconds kPlayPoll{1};

// Bytes times 1000 is divided by the wire rate before the margin is added, so the integer division
// truncates; a piece shorter than one millisecond of wire time gets only the margin.
std::chrono::milliseconds playTime(std::size_t bytes)
{
    return std::chrono::milliseconds(static_cast<long long>(bytes) * 1000 / kWireBytesPerSecond) + kPlayMargin;
}

// The short message of bytes, packed as midiOutShortMsg takes it.
Dword packShort(std::string_view bytes)
{
    // Byte i goes to bits 8i to 8i+7, so the status byte lands in the low byte. At most three
    // bytes are taken and any further bytes are ignored. For example, 90 3C 64 packs to
    // 0x00643C90.
    Dword packed = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 3; ++i)
        packed |= Dword(byteAt(bytes, i)) << (8 * i);
    return packed;
}

} // namespace

const WinMmLibrary* winMmLibrary()
{
    return loadLibraryOnce<WinMmLibrary>("winmm.dll");
}

// kAllocated maps to MidiAllocated and the three not-present results map to MidiBadDevice. Every
// other non-zero result, kInvalidHandle included, maps to MidiError.
int winMmResult(MmResult result)
{
    switch (result) {
    case kNoError: return MidiOk;
    case kAllocated: return MidiAllocated;
    case kBadDeviceId: case kNoDevice: case kNoDriver: return MidiBadDevice;
    default: return MidiError;
    }
}

// kAllocated and kError do not count as gone. kInvalidHandle counts as gone here, although
// winMmResult maps it to MidiError.
bool winMmDeviceGone(MmResult result)
{
    return result == kBadDeviceId || result == kInvalidHandle || result == kNoDriver || result == kNoDevice;
}

StreamFailure winMmFailure(MmResult result)
{
    // kNoError gives None, gone results give PortGone and any other result gives DeviceRefused,
    // whose raw code takeTransferReport keeps as systemError.
    if (result == kNoError)
        return StreamFailure::None;
    return winMmDeviceGone(result) ? StreamFailure::PortGone : StreamFailure::DeviceRefused;
}

std::string winMmDeviceName(const char (&name)[kNameSize])
{
    std::size_t n = 0;
    // The scan is bounded by kNameSize, so a name that fills all 32 bytes without a NUL still ends
    // inside the array.
    while (n < kNameSize && name[n] != '\0')
        ++n;
    return std::string(name, n);
}

// The stream thread's output callback captures this. library_ only chooses the table; nothing is
// loaded until api() runs.
WinMmMidiDriver::WinMmMidiDriver(const WinMmLibrary* library, StreamClock* clock)
    : StreamedMidiDriver([this](std::string_view bytes) { return emit(bytes); }, clock), library_(library)
{
}

WinMmMidiDriver::~WinMmMidiDriver()
{
    // Input is closed before output, each only if it is open; the output close passes a zero
    // timeout.
    if (inOpen_)
        closeInput();
    if (outOpen_)
        closeOutput(0);
}

const WinMmLibrary* WinMmMidiDriver::api()
{
    // The table is cached in loaded_. While no table was given and winmm.dll is not loaded, each
    // call asks winMmLibrary again. The other methods call through loaded_ directly, so they rely
    // on an earlier successful api().
    if (!loaded_)
        loaded_ = library_ ? library_ : winMmLibrary();
    return loaded_;
}

// With no table the list is empty. When ids is given, it gets the WinMM id of each listed name at
// the same index, so skipped devices leave no gap in the names: if device 1 of 0..2 fails its
// query, names holds d0 and d2 and ids holds 0 and 2.
std::vector<std::string> WinMmMidiDriver::listDevices(MidiDirection direction, std::vector<unsigned>* ids)
{
    std::vector<std::string> names;
    const WinMmLibrary* mm = api();
    if (!mm)
        return names;
    const bool output = direction == MidiDirection::Output;
    const unsigned count = output ? mm->midiOutGetNumDevs() : mm->midiInGetNumDevs();
    for (unsigned id = 0; id < count; ++id) {
        // A device that does not answer its capability query is not offered.
        if (output) {
            MidiOutCaps caps{};
            if (mm->midiOutGetDevCapsA(id, &caps, sizeof caps) != kNoError)
                continue;
            names.push_back(winMmDeviceName(caps.szPname));
        } else {
            MidiInCaps caps{};
            if (mm->midiInGetDevCapsA(id, &caps, sizeof caps) != kNoError)
                continue;
            names.push_back(winMmDeviceName(caps.szPname));
        }
        if (ids)
            ids->push_back(id);
    }
    return names;
}

std::vector<std::string> WinMmMidiDriver::portNames(MidiDirection direction)
{
    // Refills the id list that the open methods index, so a port index always refers to the most
    // recent listing of that direction.
    std::vector<unsigned>& ids = direction == MidiDirection::Output ? outIds_ : inIds_;
    ids.clear();
    return listDevices(direction, &ids);
}

std::uint64_t WinMmMidiDriver::portsGeneration()
{
    // Both directions are listed afresh and compared with the previous lists. The first call only
    // records them, so the generation starts at 0 and rises by one for each change observed
    // between calls.
    std::array<std::vector<std::string>, 2> now{listDevices(MidiDirection::Output, nullptr),
                                                listDevices(MidiDirection::Input, nullptr)};
    if (everListed_ && now != listed_)
        ++generation_;
    everListed_ = true;
    listed_ = std::move(now);
    return generation_;
}

int WinMmMidiDriver::openOutputPort(int index)
{
    // The index is checked against the ids of the last portNames call. An output that is already
    // open is closed before the new device is opened.
    if (!api() || index < 0 || index >= static_cast<int>(outIds_.size()))
        return MidiBadDevice;
    if (outOpen_)
        closeOutput();
    HMidiOut out = nullptr;
    // The device is opened with no callback, so output completion is not signalled; emitLong polls
    // the unprepare call instead.
    const MmResult r = loaded_->midiOutOpen(&out, outIds_[std::size_t(index)], 0, 0, kCallbackNull);
    if (r != kNoError)
        return winMmResult(r);
    out_ = out;
    // Streaming starts only after out_ is set, since the stream thread's emit calls go through it.
    startStreaming();
    return MidiOk;
}

int WinMmMidiDriver::closeOutputPort(int timeoutMs)
{
    if (!outOpen_)
        return MidiNotOpen;
    // The stream thread stops before the handle closes, so no emit runs on a closed handle.
    stopStreaming(timeoutMs);
    const MmResult r = loaded_->midiOutClose(out_);
    out_ = nullptr;
    outOpen_ = false;
    // Once the device has gone, the close result is ignored and the close reports success.
    return outGone_ ? MidiOk : winMmResult(r);
}

int WinMmMidiDriver::openInputPort(int index)
{
    if (!api() || index < 0 || index >= static_cast<int>(inIds_.size()))
        return MidiBadDevice;
    if (inOpen_)
        closeInput();
    HMidiIn in = nullptr;
    // this is passed as the instance, so the static callback can reach this driver's received.
    const MmResult r = loaded_->midiInOpen(&in, inIds_[std::size_t(index)], reinterpret_cast<DwordPtr>(&inputCallback),
                                           reinterpret_cast<DwordPtr>(this), kCallbackFunction);
    if (r != kNoError)
        return winMmResult(r);
    in_ = in;
    // Both flags are reset before the buffers go in, because received may run as soon as a buffer
    // is handed over.
    inClosing_ = false;
    inRunning_ = false;
    // Buffers for SysEx: the system fills them in turn and hands each back when full or
    // when a message ended.
    for (std::size_t i = 0; i < kInputBuffers; ++i) {
        MidiHeader& h = inHeaders_[i];
        h = MidiHeader{};
        h.lpData = inData_[i].data();
        h.dwBufferLength = kInputBufferSize;
        // A buffer whose prepare fails is not added, which leaves fewer SysEx buffers in rotation.
        if (loaded_->midiInPrepareHeader(in_, &h, kHeaderSize) == kNoError)
            loaded_->midiInAddBuffer(in_, &h, kHeaderSize);
    }
    inOpen_ = true;
    return MidiOk;
}

int WinMmMidiDriver::close(MidiDirection direction, int timeoutMs)
{
    // A close of the output, or of an input that is not open, goes wholly to the base class.
    if (direction == MidiDirection::Output || !inOpen_)
        return QueuedMidiDriver::close(direction, timeoutMs);
    QueuedMidiDriver::close(direction, timeoutMs);   // the thru routing first
    return closeInputDevice();
}

int WinMmMidiDriver::closeInputDevice()
{
    // Set first, so the buffers handed back by the reset are not added again in received.
    inClosing_ = true;
    loaded_->midiInStop(in_);
    loaded_->midiInReset(in_);   // hands every buffer back
    // The headers are unprepared only after the reset has returned every buffer.
    for (MidiHeader& h : inHeaders_)
        loaded_->midiInUnprepareHeader(in_, &h, kHeaderSize);
    const MmResult r = loaded_->midiInClose(in_);
    in_ = nullptr;
    return winMmResult(r);
}

int WinMmMidiDriver::setInputRunning(bool on)
{
    if (!inOpen_)
        return MidiNotOpen;
    // The input stays started while either this flag or listening_ is set; runInput decides from
    // both.
    inRunning_ = on;
    return runInput();
}

int WinMmMidiDriver::listenPort(bool on)
{
    // Listening on an input that is not open fails, while turning listening off succeeds.
    if (!inOpen_)
        return on ? MidiError : MidiOk;
    listening_ = on;
    return runInput();
}

// The input runs while thru or listening needs it.
int WinMmMidiDriver::runInput()
{
    const bool run = inRunning_ || listening_;
    return winMmResult(run ? loaded_->midiInStart(in_) : loaded_->midiInStop(in_));
}

int WinMmMidiDriver::connectThru(bool& ours)
{
    // midiConnect makes this driver's own connection, so ours is always true here.
    ours = true;
    return winMmResult(loaded_->midiConnect(in_, out_, nullptr));
}

int WinMmMidiDriver::disconnectThru()
{
    return winMmResult(loaded_->midiDisconnect(in_, out_, nullptr));
}

void KELVORA_WINAPI WinMmMidiDriver::inputCallback(HMidiIn, unsigned message, DwordPtr instance, DwordPtr param1, DwordPtr)
{
    // Runs on the system's callback thread; instance is the this pointer that openInputPort
    // passed.
    reinterpret_cast<WinMmMidiDriver*>(instance)->received(message, param1);
}

void WinMmMidiDriver::received(unsigned message, DwordPtr param1)
{
    // Short data and short errors both carry the packed message in param1. Bytes are kept only
    // while listening, stamped with the receive time in steady microseconds.
    if (message == kInputData || message == kInputError) {
        const std::string bytes = shortMessageBytes(static_cast<std::uint32_t>(param1));
        if (!bytes.empty() && listening_)
            incoming_.push(bytes, SteadyMicros());
        return;
    }
    if (message != kInputLongData && message != kInputLongError)
        return;
    // For long data and long errors, param1 is the header of the buffer the system filled.
    auto* h = reinterpret_cast<MidiHeader*>(param1);
    if (h->dwBytesRecorded > 0 && listening_)
        incoming_.push(std::string_view(h->lpData, h->dwBytesRecorded), SteadyMicros());
    // Back to the system for the next SysEx, unless the input is closing.
    if (!inClosing_) {
        // The recorded count is cleared before reuse, so the next fill starts empty.
        h->dwBytesRecorded = 0;
        loaded_->midiInAddBuffer(in_, h, kHeaderSize);
    }
}

int WinMmMidiDriver::failed(MmResult result)
{
    // Records the raw result and whether the device has gone. The return is never MidiOk, so even
    // kNoError passed here reports an error.
    noteFailure(result, winMmDeviceGone(result));
    return winMmResult(result) == MidiOk ? MidiError : winMmResult(result);
}

int WinMmMidiDriver::emit(std::string_view bytes)
{
    if (outGone_)
        return failed(kNoDriver);   // a device that has gone is not called again
    // SysEx pieces take the long path; any other piece is sent as at most three packed bytes.
    if (isSysExPiece(bytes))
        return emitLong(bytes);
    const MmResult r = loaded_->midiOutShortMsg(out_, packShort(bytes));
    return r == kNoError ? OutgoingQueue::EmitOk : failed(r);
}

int WinMmMidiDriver::emitLong(std::string_view bytes)
{
    // The copy lives on this stack frame, so the function must not return while the device still
    // reads it; this is why the release loop below waits.
    std::string data(bytes);   // the header's buffer, kept until the device played it
    MidiHeader h{};
    h.lpData = data.data();
    h.dwBufferLength = static_cast<Dword>(data.size());
    h.dwBytesRecorded = h.dwBufferLength;
    MmResult r = loaded_->midiOutPrepareHeader(out_, &h, kHeaderSize);
    // When the prepare fails, nothing was handed to the device, so there is nothing to release.
    if (r != kNoError)
        return failed(r);
    r = loaded_->midiOutLongMsg(out_, &h, kHeaderSize);
    // Released once played: the device reads the buffer until then.
    const auto deadline = std::chrono::steady_clock::now() + playTime(data.size());
    // While the device still reads the buffer, unprepare returns kStillPlaying. It is retried
    // every kPlayPoll until the play time has passed.
    MmResult released = loaded_->midiOutUnprepareHeader(out_, &h, kHeaderSize);
    while (released == kStillPlaying && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPlayPoll);
        released = loaded_->midiOutUnprepareHeader(out_, &h, kHeaderSize);
    }
    if (released == kStillPlaying) {
        loaded_->midiOutReset(out_);   // gives the buffer back
        loaded_->midiOutUnprepareHeader(out_, &h, kHeaderSize);
    }
    // The send result takes precedence; a successful send still fails if its buffer could not be
    // released.
    if (r == kNoError)
        r = released;
    return r == kNoError ? OutgoingQueue::EmitOk : failed(r);
}

TransferReport WinMmMidiDriver::takeTransferReport()
{
    TransferReport report;
    // Both the queue's error and the driver's recorded failure are collected into the report.
    report.error = queue_.takeError();
    const auto r = static_cast<MmResult>(takeFailure());
    report.failure = winMmFailure(r);
    // The raw result is kept as systemError only when the device refused the call; None and
    // PortGone leave it unset.
    if (report.failure == StreamFailure::DeviceRefused)
        report.systemError = static_cast<int>(r);
    return report;
}

} // namespace kelvora
