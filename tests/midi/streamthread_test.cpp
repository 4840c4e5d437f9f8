/*
 * Runs StreamThread on an OutgoingQueue, with a Recorder as the emit function, and checks piece
 * sizes, order, error handling and stopping. The test fills the queue with push, the thread sends
 * it out in pieces, and waitIdle gives the thread time to empty it before the recorded pieces are
 * read.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "midi/MidiDriver.h"
#include "midi/StreamThread.h"
#include "support/ByteList.h"

using namespace kelvora;

namespace {

std::string sysex(std::size_t n, int seed)
{
    return test::sysexBytes(n, 1, seed);
}

// The mutex is needed because the stream thread calls operator() while the test thread reads the
// events through joined. The call numbered failAt returns error and is not recorded.
struct Recorder {
    std::mutex m;
    std::vector<std::string> events;
    int failAt = -1;     // event number that fails
    int error = 0;
    int calls = 0;
    int operator()(std::string_view b)
    {
        std::lock_guard lock(m);
        if (calls++ == failAt)
            return error;
        events.emplace_back(b);
        return OutgoingQueue::EmitOk;
    }
    std::string joined()
    {
        std::lock_guard lock(m);
        std::string s;
        for (auto& e : events)
            s += e;
        return s;
    }
};

constexpr int64_t kFast = 1'000'000'000;   // bytes per second: pacing without waiting

} // namespace

TEST(StreamThread, SendsEverythingInOrderInPiecesOfAtMost256)
{
    OutgoingQueue q;
    Recorder rec;
    StreamThread t(q, [&](std::string_view b) { return rec(b); }, kFast);
    t.start();
    const std::string a = sysex(1000, 1), b("\x90\x3C\x64", 3), c = sysex(513, 2);
    q.push(a);
    q.push(b);
    q.push(c);
    ASSERT_TRUE(q.waitIdle(10000));
    EXPECT_EQ(rec.joined(), a + b + c);
    for (auto& e : rec.events)
        EXPECT_LE(e.size(), kSysExChunk);
    // No piece is larger than kSysExChunk. The 1000-byte message gives 4 pieces, the 3-byte note
    // 1, and the 513-byte message 3 (256 + 256 + 1).
    EXPECT_EQ(rec.events.size(), 4u + 1u + 3u);
    t.stop();
    EXPECT_FALSE(t.running());
}

TEST(StreamThread, ErrorDropsTheQueueAndLaterMessagesStillGo)
{
    OutgoingQueue q;
    Recorder rec;
    // Calls are counted from 0, so failAt 1 makes the second emit fail with MidiError.
    rec.failAt = 1;
    rec.error = MidiError;
    StreamThread t(q, [&](std::string_view b) { return rec(b); }, kFast);
    q.push(sysex(1000, 1));   // queued before the thread runs: the error hits its second piece
    t.start();
    ASSERT_TRUE(q.waitIdle(10000));
    EXPECT_EQ(q.takeError(), MidiError);
    // The first piece went out: the message is ended with F7, the rest dropped.
    ASSERT_EQ(rec.events.size(), 2u);
    // Call 1 failed and was not recorded, so events[1] is the F7 sent on call 2 to close the
    // message.
    EXPECT_EQ(rec.events[1], "\xF7");
    const std::string next = sysex(10, 3);
    q.push(next);
    ASSERT_TRUE(q.waitIdle(10000));
    EXPECT_EQ(rec.events.back(), next);
    // takeError reported the error once above. The next message succeeds, so takeError now gives
    // 0.
    EXPECT_EQ(q.takeError(), 0);
}

TEST(StreamThread, StopLeavesWhatIsStillQueued)
{
    OutgoingQueue q;
    Recorder rec;
    StreamThread t(q, [&](std::string_view b) { return rec(b); });   // wire rate: 80 ms per piece
    q.push(sysex(100000, 1));
    t.start();
    t.stop();
    // Stopping right after start sends at most a few pieces, and stop does not drain the queue;
    // dropAll then empties what is left.
    EXPECT_GT(q.pendingBytes(), 90000u);
    q.dropAll();
    EXPECT_EQ(q.pendingBytes(), 0u);
}
