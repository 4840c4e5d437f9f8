// The real WinMmMidiDriver, stream thread and queue against a stand-in winmm: a table of
// the library's functions that records every call and answers as Windows MIDI does.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <mutex>

#include "base/Catalogue.h"
#include "midi/DeviceLayer.h"
#include "midi/backends/WinMmMidiDriver.h"
#include "support/ByteList.h"
#include "support/HeldClock.h"

using namespace kelvora;
using namespace kelvora::winmm;

namespace {

// One call that reached the device, short or long, with its bytes as the fake saw them.
struct Sent {
    int64_t at;            // the clock when the driver handed it over
    // Set for midiOutLongMsg and clear for a packed short message.
    bool isLong;
    std::string bytes;
};

// Windows MIDI as the stand-in shows it: devices by id, what was sent, the input's state.
struct FakeWinMm {
    // Guards sent and the send counters, which the stream thread changes; the output send and
    // release functions take it, the input ones do not.
    std::mutex m;
    // Stamps each Sent with its time, so it must be set before any message goes out.
    test::HeldClock* clock = nullptr;
    // The order here is device id order; the driver's name list and the ids it opens are checked
    // against it.
    std::vector<std::string> outs{"Microsoft GS Wavetable Synth", "UM-ONE"};
    std::vector<std::string> ins{"UM-ONE"};
    // The default of the largest unsigned value matches no id, so by default every listed output
    // answers.
    unsigned failingCaps = std::numeric_limits<unsigned>::max();   // this output id answers no caps
    MmResult openResult = kNoError;
    std::vector<unsigned> opened;                                  // output ids, in order
    // Appended by outShort and outLong; its size also drives goneAfter and the held clock.
    std::vector<Sent> sent;
    // After goneAfter messages the device has gone: every call answers kNoDriver.
    std::size_t goneAfter = std::numeric_limits<std::size_t>::max();
    // Counts the calls that came after the device went; a driver that stops at its first failure
    // leaves this at 1.
    std::size_t callsAfterGone = 0;
    // A long message is still playing for this many release attempts.
    int playingFor = 2;
    // Release attempts still to be refused for the latest long message; outReset clears it.
    int playing = 0;
    int prepared = 0;                 // headers prepared and not yet released
    // Set when a header comes back holding bytes other than those the device was last sent.
    bool releasedWhilePlaying = false;
    // The input.
    DwordPtr callback = 0;
    DwordPtr instance = 0;
    Dword inFlags = 0;
    std::vector<MidiHeader*> inBuffers;   // added and not yet handed back
    // Set by inStart and inStop, and reset by inReset, for the tests to read.
    bool started = false;
    bool reset = false;
    // Thru links as (input, output) pairs, added by connect and erased by disconnect.
    std::vector<std::pair<void*, HMidiOut>> connections;

    // Locked, as the stream thread may be adding to sent at the same time.
    std::size_t sentCount()
    {
        std::lock_guard lock(m);
        return sent.size();
    }
    // Callers hold m. Once as many messages were sent as goneAfter, each call is counted and
    // refused; with goneAfter = 40, the 41st send fails.
    bool gone()
    {
        if (sent.size() < goneAfter)
            return false;
        ++callsAfterGone;
        return true;
    }
};

// The fake that the plain function pointers below reach; each test points it at its own FakeWinMm
// before the driver uses the table, and clears it afterwards.
FakeWinMm* fake = nullptr;
// Fixed handle values the fake hands out; outShort refuses any other output handle.
HMidiOut const kOut = reinterpret_cast<HMidiOut>(0x0D);
HMidiIn const kIn = reinterpret_cast<HMidiIn>(0x1D);

// Zero-fills the field first, so a shorter name is NUL-terminated, while a name of kNameSize
// characters or more fills all of it with no NUL.
void copyName(char (&to)[kNameSize], const std::string& name)
{
    std::memset(to, 0, kNameSize);
    std::memcpy(to, name.data(), std::min(name.size(), kNameSize));
}

unsigned KELVORA_WINAPI outCount() { return static_cast<unsigned>(fake->outs.size()); }
unsigned KELVORA_WINAPI inCount() { return static_cast<unsigned>(fake->ins.size()); }
MmResult KELVORA_WINAPI outCaps(std::uintptr_t id, MidiOutCaps* caps, unsigned size)
{
    // Refuses ids past the list, the failingCaps id, and a record size other than that of
    // MidiOutCaps.
    if (id >= fake->outs.size() || id == fake->failingCaps || size != sizeof(MidiOutCaps))
        return kBadDeviceId;
    copyName(caps->szPname, fake->outs[id]);
    return kNoError;
}
MmResult KELVORA_WINAPI inCaps(std::uintptr_t id, MidiInCaps* caps, unsigned size)
{
    if (id >= fake->ins.size() || size != sizeof(MidiInCaps))
        return kBadDeviceId;
    copyName(caps->szPname, fake->ins[id]);
    return kNoError;
}
// Records the id of every successful open; when openResult is set, the call fails before anything
// is recorded.
MmResult KELVORA_WINAPI outOpen(HMidiOut* out, unsigned id, DwordPtr, DwordPtr, Dword)
{
    if (fake->openResult != kNoError)
        return fake->openResult;
    fake->opened.push_back(id);
    *out = kOut;
    return kNoError;
}
// Once the device has gone, the close fails without counting toward callsAfterGone.
MmResult KELVORA_WINAPI outClose(HMidiOut) { return fake->sent.size() >= fake->goneAfter ? kNoDriver : kNoError; }
// Stops what is playing, so the next unprepare succeeds at once.
MmResult KELVORA_WINAPI outReset(HMidiOut)
{
    fake->playing = 0;
    return kNoError;
}
MmResult KELVORA_WINAPI outShort(HMidiOut out, Dword message)
{
    std::lock_guard lock(fake->m);
    if (out != kOut || fake->gone())
        return kNoDriver;
    std::string bytes;
    // Unpacks the low three bytes, lowest first, so 0x403C90 gives 90 3C 40, with status first as
    // on the wire.
    for (int i = 0; i < 3; ++i)
        bytes += char((message >> (8 * i)) & 0xFF);
    fake->sent.push_back({fake->clock->nowMicros(), false, bytes});
    return kNoError;
}
MmResult KELVORA_WINAPI outPrepare(HMidiOut, MidiHeader* h, unsigned size)
{
    std::lock_guard lock(fake->m);
    // Refuses a record of another size; a refused prepare is not counted.
    if (size != sizeof(MidiHeader) || fake->gone())
        return kNoDriver;
    ++fake->prepared;
    return kNoError;
}
MmResult KELVORA_WINAPI outLong(HMidiOut, MidiHeader* h, unsigned)
{
    std::lock_guard lock(fake->m);
    if (fake->gone())
        return kNoDriver;
    fake->sent.push_back({fake->clock->nowMicros(), true, std::string(h->lpData, h->dwBufferLength)});
    // The header now plays for playingFor more release attempts, so the driver must keep retrying
    // until it is let go.
    fake->playing = fake->playingFor;
    return kNoError;
}
MmResult KELVORA_WINAPI outUnprepare(HMidiOut, MidiHeader* h, unsigned)
{
    std::lock_guard lock(fake->m);
    // Each refused release uses up one attempt; with the default of 2, the third call succeeds.
    if (fake->playing > 0) {
        --fake->playing;
        return kStillPlaying;
    }
    // The buffer is the device's until it played: its bytes must still be there.
    if (!fake->sent.empty() && fake->sent.back().isLong && fake->sent.back().bytes != std::string(h->lpData, h->dwBufferLength))
        fake->releasedWhilePlaying = true;
    --fake->prepared;
    return kNoError;
}
// Stores callback, instance and flags for deliver and the tests; an id past the input list answers
// kBadDeviceId.
MmResult KELVORA_WINAPI inOpen(HMidiIn* in, unsigned id, DwordPtr callback, DwordPtr instance, Dword flags)
{
    if (fake->openResult != kNoError)
        return fake->openResult;
    if (id >= fake->ins.size())
        return kBadDeviceId;
    fake->callback = callback;
    fake->instance = instance;
    fake->inFlags = flags;
    *in = kIn;
    return kNoError;
}
// Closing fails while buffers are still queued, so the driver must get them back, as inReset does,
// before it closes.
MmResult KELVORA_WINAPI inClose(HMidiIn) { return fake->inBuffers.empty() ? kNoError : kStillPlaying; }
MmResult KELVORA_WINAPI inStart(HMidiIn)
{
    fake->started = true;
    return kNoError;
}
MmResult KELVORA_WINAPI inStop(HMidiIn)
{
    fake->started = false;
    return kNoError;
}
// Calls the driver's input callback at once on the caller's thread with the stored instance,
// passing param1 through and 0 after it.
void deliver(unsigned message, DwordPtr param1)
{
    reinterpret_cast<MidiInProc>(fake->callback)(kIn, message, fake->instance, param1, 0);
}
MmResult KELVORA_WINAPI inReset(HMidiIn)
{
    // Every buffer comes back, empty.
    fake->reset = true;
    // The list is swapped out before the callbacks run, so a buffer the driver queues again from
    // its callback lands in the emptied list, where the close test would see it.
    std::vector<MidiHeader*> back;
    back.swap(fake->inBuffers);
    for (MidiHeader* h : back) {
        // Each buffer returns with no bytes recorded; the close test expects none of them to show
        // up as received.
        h->dwBytesRecorded = 0;
        deliver(kInputLongData, reinterpret_cast<DwordPtr>(h));
    }
    return kNoError;
}
// Input headers need no preparing here, so these calls always succeed.
MmResult KELVORA_WINAPI inPrepare(HMidiIn, MidiHeader*, unsigned) { return kNoError; }
MmResult KELVORA_WINAPI inUnprepare(HMidiIn, MidiHeader*, unsigned) { return kNoError; }
// Queues the buffer until a test takes it out to fill it or inReset hands it back.
MmResult KELVORA_WINAPI inAdd(HMidiIn, MidiHeader* h, unsigned)
{
    fake->inBuffers.push_back(h);
    return kNoError;
}
MmResult KELVORA_WINAPI connect(void* from, HMidiOut to, void*)
{
    fake->connections.push_back({from, to});
    return kNoError;
}
MmResult KELVORA_WINAPI disconnect(void* from, HMidiOut to, void*)
{
    // Removes every matching pair, so disconnecting a link that was never made changes nothing.
    std::erase(fake->connections, std::pair<void*, HMidiOut>{from, to});
    return kNoError;
}

// Builds the function table the driver is given, with each entry pointing at the fake above.
WinMmLibrary fakeLibrary()
{
    WinMmLibrary w;
    w.midiOutGetNumDevs = outCount;
    w.midiOutGetDevCapsA = outCaps;
    w.midiInGetNumDevs = inCount;
    w.midiInGetDevCapsA = inCaps;
    w.midiOutOpen = outOpen;
    w.midiOutClose = outClose;
    w.midiOutReset = outReset;
    w.midiOutShortMsg = outShort;
    w.midiOutPrepareHeader = outPrepare;
    w.midiOutLongMsg = outLong;
    w.midiOutUnprepareHeader = outUnprepare;
    w.midiInOpen = inOpen;
    w.midiInClose = inClose;
    w.midiInStart = inStart;
    w.midiInStop = inStop;
    w.midiInReset = inReset;
    w.midiInPrepareHeader = inPrepare;
    w.midiInUnprepareHeader = inUnprepare;
    w.midiInAddBuffer = inAdd;
    w.midiConnect = connect;
    w.midiDisconnect = disconnect;
    return w;
}

// A SysEx message of n bytes from the test helpers, which tests compare against what arrived.
std::string dump(std::size_t n, int seed)
{
    return test::sysexBytes(n, 31, seed);
}

// Builds a driver over the fake with output 1 open; the HeldClock stamps what is sent and can hold
// the stream.
class WinMmSendPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        mm.clock = &clock;
        // The clock sees how many messages reached the device, so holdAfter can stop the stream
        // after a given count.
        clock.sent = [this] { return mm.sentCount(); };
        // fake must point at mm before the driver calls the table, which outputNames does right
        // after.
        fake = &mm;
        driver = std::make_unique<WinMmMidiDriver>(&library, &clock);
        ASSERT_EQ(driver->outputNames(), (std::vector<std::string>{"Microsoft GS Wavetable Synth", "UM-ONE"}));
        // Output id 1 is the second name, so opened becomes {1}.
        ASSERT_EQ(driver->openOutput(1), MidiOk);
    }
    void TearDown() override
    {
        // The clock is released before the driver is destroyed, so a send held on it can end; fake
        // is cleared only once the driver is gone.
        clock.release();
        driver.reset();
        fake = nullptr;
    }
    std::string arrived()
    {
        // Locked, as the stream thread may still be appending.
        std::lock_guard lock(mm.m);
        std::string all;
        for (const auto& s : mm.sent)
            all += s.bytes;
        return all;
    }
    // What the listening input received since the last call, one string per event.
    std::vector<std::string> receivedBytes()
    {
        std::vector<std::string> bytes;
        // takeReceived hands over what arrived since the last take, so a second call right after
        // returns nothing.
        for (const MidiEvent& e : driver->takeReceived().events)
            bytes.push_back(e.bytes);
        return bytes;
    }

    // Declared before driver, so a driver still held at destruction goes first and never outlives
    // the clock, fake or table it uses.
    test::HeldClock clock;
    FakeWinMm mm;
    WinMmLibrary library = fakeLibrary();
    std::unique_ptr<WinMmMidiDriver> driver;
};

} // namespace

// 60000 bytes split into 256-byte headers gives 234 × 256 = 59904, leaving 96 for the last header.
TEST_F(WinMmSendPath, LongDumpArrivesWholeInPreparedHeadersPacedAtTheWireRate)
{
    EXPECT_EQ(mm.opened, std::vector<unsigned>{1});
    const std::string arr = dump(60000, 1);
    ASSERT_EQ(driver->sendLong(arr), MidiOk);
    ASSERT_EQ(driver->sendShort(0x403C90), MidiOk);
    ASSERT_TRUE(driver->waitIdle(10000));
    const TransferReport report = driver->takeTransferReport();
    EXPECT_EQ(report.error, 0);
    EXPECT_EQ(report.failure, StreamFailure::None);

    std::lock_guard lock(mm.m);
    ASSERT_EQ(mm.sent.size(), 235u + 1u);   // 234 pieces of 256 bytes, one of 96, the note
    std::string joined;
    int64_t bytesBefore = 0;
    for (std::size_t i = 0; i + 1 < mm.sent.size(); ++i) {
        const Sent& s = mm.sent[i];
        EXPECT_TRUE(s.isLong) << i;
        EXPECT_EQ(s.bytes.size(), i < 234 ? 256u : 96u) << i;
        // 3125 bytes per second: 320 us per byte after the first piece.
        EXPECT_EQ(s.at, bytesBefore * 320) << i;
        bytesBefore += static_cast<int64_t>(s.bytes.size());
        joined += s.bytes;
    }
    EXPECT_EQ(joined, arr);
    // The note as the packed short message, after the dump's last byte left the wire.
    EXPECT_FALSE(mm.sent.back().isLong);
    EXPECT_EQ(mm.sent.back().bytes, test::bytes({0x90, 0x3C, 0x40}));
    // The note waits for all 60000 bytes of the dump: 60000 × 320 = 19200000 us.
    EXPECT_EQ(mm.sent.back().at, 60000 * 320);
    // Every header released, none while the device still played it.
    EXPECT_EQ(mm.prepared, 0);
    EXPECT_FALSE(mm.releasedWhilePlaying);
}

TEST_F(WinMmSendPath, CancelEndsTheDumpWithALoneF7AndTheNextSendWorks)
{
    // The clock holds once 40 messages have reached the device, so the cancel lands mid-dump after
    // 40 pieces of 256 bytes.
    clock.holdAfter = 40;
    const std::string arr = dump(60000, 2);
    ASSERT_EQ(driver->sendLong(arr), MidiOk);
    ASSERT_EQ(driver->sendLong(dump(500, 3)), MidiOk);
    ASSERT_TRUE(clock.waitHeld());
    // The dump was cut, so it is ended with F7, and the 500-byte message still queued is dropped.
    const CancelReport cancelled = driver->cancelTransfer();
    EXPECT_TRUE(cancelled.endedMessage);
    EXPECT_EQ(cancelled.droppedMessages, 1u);
    clock.release();
    ASSERT_TRUE(driver->waitIdle(10000));
    // 40 pieces plus the lone F7, sent as a long message of one byte.
    EXPECT_EQ(mm.sentCount(), 41u);
    EXPECT_EQ(arrived(), arr.substr(0, 40 * 256) + test::bytes({0xF7}));
    EXPECT_TRUE(mm.sent.back().isLong);

    const std::string next = dump(300, 4);
    ASSERT_EQ(driver->sendLong(next), MidiOk);
    ASSERT_TRUE(driver->waitIdle(10000));
    EXPECT_EQ(arrived(), arr.substr(0, 40 * 256) + test::bytes({0xF7}) + next);
    EXPECT_EQ(driver->takeTransferReport().error, 0);
}

TEST_F(WinMmSendPath, DeviceGoneMidTransferFailsItOnceAndIsNotCalledAgain)
{
    // The 41st call fails: 40 pieces of 256 bytes arrive, and then the device answers kNoDriver to
    // every call.
    mm.goneAfter = 40;
    const std::string arr = dump(60000, 5);
    ASSERT_EQ(driver->sendLong(arr), MidiOk);
    ASSERT_EQ(driver->sendLong(dump(500, 6)), MidiOk);
    ASSERT_TRUE(driver->waitIdle(10000));
    const TransferReport report = driver->takeTransferReport();
    EXPECT_NE(report.error, 0);
    EXPECT_EQ(report.failure, StreamFailure::PortGone);
    EXPECT_EQ(arrived(), arr.substr(0, 40 * 256));   // no F7 to a device that has gone
    // Exactly one call reached the gone device; the queued 500-byte message was never tried.
    EXPECT_EQ(mm.callsAfterGone, 1u);
    EXPECT_FALSE(driver->outputAlive());
    // With the output dead, a send is refused at once.
    EXPECT_EQ(driver->sendLong(dump(10, 7)), MidiError);
    EXPECT_EQ(driver->closeOutput(1000), MidiOk);   // the device took its handle with it
}

TEST(WinMmDriver, DeviceNamesComeFromTheCapabilityRecordsOfTheDevicesThatAnswer)
{
    FakeWinMm mm;
    fake = &mm;
    const std::string full(kNameSize, 'N');   // 32 characters, no NUL
    mm.outs = {"First", full, "Third"};
    // Device 0 answers no caps, so the driver lists only devices 1 and 2 and maps list entries to
    // those ids.
    mm.failingCaps = 0;
    const WinMmLibrary library = fakeLibrary();
    WinMmMidiDriver driver(&library);
    // The full-length name with no NUL comes back whole, all kNameSize characters of it.
    EXPECT_EQ(driver.outputNames(), (std::vector<std::string>{full, "Third"}));
    EXPECT_EQ(driver.inputNames(), std::vector<std::string>{"UM-ONE"});
    // The second entry of the list is device 2.
    ASSERT_EQ(driver.openOutput(1), MidiOk);
    EXPECT_EQ(mm.opened, std::vector<unsigned>{2});
    // Only two entries are listed, so entry 2 is out of range even though device id 2 exists.
    EXPECT_EQ(driver.openOutput(2), MidiBadDevice);
    driver.closeOutput(0);
    fake = nullptr;
}

TEST(WinMmDriver, APortInUseGivesResultFourAndTheInUseNotice)
{
    FakeWinMm mm;
    fake = &mm;
    // Every open answers kAllocated, as for a port that is already in use.
    mm.openResult = kAllocated;
    const WinMmLibrary library = fakeLibrary();
    WinMmMidiDriver driver(&library);
    MidiState st;
    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
    EnumerateMidiDevices(st, driver);
    // Output and input both give result 4 and the same notice text.
    for (const bool output : {true, false}) {
        st.MidiOutDevice = 0;
        st.MidiInDevice = 0;
        const int r = output ? OpenMidiOut(st, driver, notices) : OpenMidiIn(st, driver, notices);
        EXPECT_EQ(r, 4) << output;
        ASSERT_TRUE(prompts.last()) << output;
        EXPECT_EQ(prompts.last()->text, "Output MIDI Device already in use") << output;
    }
    EXPECT_FALSE(st.MidiOutOpen);
    EXPECT_FALSE(st.MidiInOpen);
    fake = nullptr;
}

TEST(WinMmDriver, AddedOrRemovedDevicesMoveTheGeneration)
{
    FakeWinMm mm;
    fake = &mm;
    const WinMmLibrary library = fakeLibrary();
    WinMmMidiDriver driver(&library);
    // Repeated reads with no change give the same value.
    const std::uint64_t first = driver.portsGeneration();
    EXPECT_EQ(driver.portsGeneration(), first);
    // A change in the output count or the input count changes the value.
    mm.outs.push_back("USB2.0-MIDI");
    const std::uint64_t added = driver.portsGeneration();
    EXPECT_NE(added, first);
    mm.ins.clear();
    EXPECT_NE(driver.portsGeneration(), added);
    fake = nullptr;
}

TEST_F(WinMmSendPath, InputKeepsWhatArrivesAndThruIsTheSystemConnection)
{
    ASSERT_EQ(driver->inputNames(), std::vector<std::string>{"UM-ONE"});
    // The driver opens with a function callback and queues four input buffers at once.
    ASSERT_EQ(driver->openInput(0), MidiOk);
    EXPECT_EQ(mm.inFlags, kCallbackFunction);
    EXPECT_EQ(mm.inBuffers.size(), 4u);
    ASSERT_EQ(driver->startInput(), MidiOk);
    EXPECT_TRUE(mm.started);
    ASSERT_EQ(driver->setListening(true), MidiOk);

    ASSERT_EQ(driver->thruConnect(), MidiOk);
    ASSERT_EQ(mm.connections.size(), 1u);
    // Thru links the input handle to the open output handle.
    EXPECT_EQ(mm.connections[0].first, static_cast<void*>(kIn));
    EXPECT_EQ(mm.connections[0].second, kOut);

    // A note, then a SysEx in the first buffer the system fills.
    deliver(kInputData, 0x7F4090);
    // Takes the first queued buffer out, as the system does while filling it.
    MidiHeader* h = mm.inBuffers.front();
    mm.inBuffers.erase(mm.inBuffers.begin());
    const std::string identity = test::bytes({0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x42, 0xF7});
    std::memcpy(h->lpData, identity.data(), identity.size());
    h->dwBytesRecorded = static_cast<Dword>(identity.size());
    deliver(kInputLongData, reinterpret_cast<DwordPtr>(h));
    EXPECT_EQ(receivedBytes(), (std::vector<std::string>{test::bytes({0x90, 0x40, 0x7F}), identity}));
    EXPECT_TRUE(receivedBytes().empty());
    // The driver queued the buffer again from its callback, bringing the count back to four.
    EXPECT_EQ(mm.inBuffers.size(), 4u);   // the buffer went back for the next message

    ASSERT_EQ(driver->closeInput(), MidiOk);
    EXPECT_TRUE(mm.connections.empty());   // thru removed with the input
    EXPECT_TRUE(mm.reset);
    EXPECT_TRUE(mm.inBuffers.empty());     // none queued again while closing
    EXPECT_TRUE(receivedBytes().empty());
}

// A driver built with no library uses the system's winmm; with no MIDI devices present, both lists
// are empty and opening device 0 fails.
TEST(WinMmDriver, TheSystemsWinmmOffersNoDeviceWhereThereIsNone)
{
    // Linux has no winmm.dll; the tests under wine run without its sound drivers.
    WinMmMidiDriver driver;
    EXPECT_TRUE(driver.outputNames().empty());
    EXPECT_TRUE(driver.inputNames().empty());
    EXPECT_EQ(driver.openOutput(0), MidiBadDevice);
}
