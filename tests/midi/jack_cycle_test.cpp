// The JACK cycle: paced events placed at their frame offsets in a port buffer of one cycle.
#include <gtest/gtest.h>

#include <cerrno>

#include "midi/OutgoingQueue.h"
#include "midi/backends/JackMidiDriver.h"
#include "support/ByteList.h"

using namespace kelvora;

namespace {

// A SysEx message of n bytes from the shared test helper, with seed passed through to it.
std::string sysex(std::size_t n, int seed = 0)
{
    return test::sysexBytes(n, 7, seed);
}

// A MIDI port buffer of one cycle with a byte capacity.
class FakeCycleBuffer : public MidiCycleBuffer {
public:
    explicit FakeCycleBuffer(std::size_t capacity) : capacity_(capacity) {}
    // Room left in the cycle: capacity minus the bytes already written; with a capacity of 0 every
    // event is refused.
    std::size_t maxEventSize() override { return capacity_ - used_; }
    // An event larger than the room left is refused with ENOBUFS and not recorded; otherwise it is
    // kept with its frame offset.
    int write(uint32_t offset, std::string_view bytes) override
    {
        if (bytes.size() > maxEventSize())
            return ENOBUFS;
        used_ += bytes.size();
        events.push_back({offset, std::string(bytes)});
        return 0;
    }
    struct Event {
        uint32_t offset;
        std::string bytes;
    };
    std::vector<Event> events;

private:
    std::size_t capacity_;
    std::size_t used_ = 0;
};

} // namespace

TEST(StreamCycle, PlacesPacedEventsAtTheirFrameOffsets)
{
    OutgoingQueue q;
    // At 48000 frames a second and the MIDI wire rate of 31250 bits/s with 10 bits a byte, each
    // byte takes 15.36 frames.
    WirePacer pacer(48000);
    q.push(std::string("\x90\x3C\x64", 3));
    q.push(std::string("\x80\x3C\x00", 3));
    FakeCycleBuffer buf(4096);
    // The cycle starts at frame 1000 and is 1024 frames long: the note-on goes at offset 0 and the
    // note-off after 46.08 frames, rounded up to 47.
    streamCycle(q, pacer, buf, 1000, 1024, false);
    ASSERT_EQ(buf.events.size(), 2u);
    EXPECT_EQ(buf.events[0].offset, 0u);
    EXPECT_EQ(buf.events[1].offset, 47u);   // 3 bytes = 46.08 frames later
}

TEST(StreamCycle, LongSysExCrossesCyclesByteExactAndFullBufferWaits)
{
    OutgoingQueue q;
    WirePacer pacer(48000);
    const std::string msg = sysex(9588);
    q.push(msg);
    std::string received;
    int64_t frame = 0;
    int cycles = 0;
    // The cycle cap ends the loop if the queue never drains.
    while (!q.empty() && cycles < 100000) {
        FakeCycleBuffer buf(300);   // room for one piece per cycle at most
        // Each cycle is 8192 frames; the buffer takes at most one piece, so the rest waits for
        // later cycles, and the pieces must join back into the whole message.
        streamCycle(q, pacer, buf, frame, 8192, false);
        for (const auto& e : buf.events) {
            EXPECT_LE(e.bytes.size(), kSysExChunk);
            EXPECT_LT(e.offset, 8192u);
            received += e.bytes;
        }
        EXPECT_LE(buf.events.size(), 1u);
        frame += 8192;
        ++cycles;
    }
    EXPECT_EQ(received, msg);
    EXPECT_EQ(q.takeError(), 0);
}

TEST(StreamCycle, EventTooBigForAnEmptyBufferIsAStreamError)
{
    OutgoingQueue q;
    WirePacer pacer(48000);
    // A 1000-byte message cannot fit a 100-byte buffer even when empty, so waiting would not help:
    // the cycle returns ENOBUFS, drops the message and keeps an error in the queue.
    q.push(sysex(1000));
    FakeCycleBuffer buf(100);
    EXPECT_EQ(streamCycle(q, pacer, buf, 0, 1024, false), ENOBUFS);
    EXPECT_TRUE(buf.events.empty());
    EXPECT_TRUE(q.empty());
    EXPECT_NE(q.takeError(), 0);
    // jackFailure maps each stream error to the failure kind whose reason the notices show.
    EXPECT_EQ(jackFailure(ENOBUFS), StreamFailure::ServerBufferFull);
    EXPECT_EQ(jackFailure(kJackPortGone), StreamFailure::PortGone);
    EXPECT_EQ(jackFailure(kJackServerGone), StreamFailure::ServerGone);
    EXPECT_EQ(jackFailure(EINVAL), StreamFailure::ServerRefused);
}

TEST(JackXrun, CountsOnlyNearACycleThatWroteEvents)
{
    // lastEventCycle 0 means no cycle has written events yet; after one that did, an xrun counts
    // from that cycle through three later ones (10 to 13) but not from the fourth.
    const struct {
        uint64_t now;
        uint64_t lastEventCycle;
        bool counted;
    } cases[] = {
        {10, 0, false},    // nothing written yet
        {10, 10, true},    // the cycle just run wrote events
        {13, 10, true},
        {14, 10, false},   // only waiting cycles since
        {500, 10, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XrunMayLoseEvents(c.now, c.lastEventCycle), c.counted) << c.now << " " << c.lastEventCycle;
}

TEST(StreamCycle, RefusedWriteEndsTheSysExUnderWayWithF7AndDropsTheRest)
{
    OutgoingQueue q;
    WirePacer pacer(48000);
    const std::string dump = sysex(600, 4);
    q.push(dump);
    q.push(std::string("\x90\x3C\x64", 3));
    FakeCycleBuffer first(4096);
    // At frame 0 a 2048-frame cycle takes one 256-byte piece; the next piece could start only
    // after 3932.16 frames, beyond this cycle.
    EXPECT_EQ(streamCycle(q, pacer, first, 0, 2048, false), 0);
    ASSERT_EQ(first.events.size(), 1u);   // 256 bytes take 3932.16 frames
    EXPECT_EQ(first.events[0].bytes, dump.substr(0, 256));

    FakeCycleBuffer full(0);   // the server's buffer has no room at all
    // A buffer with no room refuses the next piece with ENOBUFS.
    EXPECT_EQ(streamCycle(q, pacer, full, 2048, 2048, false), ENOBUFS);
    FakeCycleBuffer next(4096);
    // The following cycle writes only F7 to end the dump on the wire; the rest of the dump and the
    // queued note-on are dropped, and MidiError is kept for takeError.
    EXPECT_EQ(streamCycle(q, pacer, next, 4096, 2048, false), 0);
    ASSERT_EQ(next.events.size(), 1u);
    EXPECT_EQ(next.events[0].bytes, "\xF7");
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.takeError(), MidiError);
}
