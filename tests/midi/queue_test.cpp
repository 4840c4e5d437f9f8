/*
 * Tests the outgoing side. The pacer remembers the tick at which the line becomes free and turns
 * the bytes sent into ticks at the wire rate. The queue holds whole messages and on each pump
 * hands the next event to a callback whose result decides what happens: EmitOk uses the event up,
 * EmitLater keeps it, and any other value is a failure that ends a message under way with F7 and
 * drops the rest. The remaining tests cover the first failure kept for takeError, cancel, transfer
 * progress, and waiting and trying the lock from another thread.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "midi/OutgoingQueue.h"
#include "support/ByteList.h"

using namespace kelvora;

namespace {

// The seed varies the data bytes, so messages of equal length can still be told apart in the
// joined output.
std::string sysex(std::size_t n, int seed = 0)
{
    return test::sysexBytes(n, 7, seed);
}

struct Emitted {
    int64_t tick;
    std::string bytes;
};

// Pumps the whole queue as a driver thread would: always at the paced start.
std::vector<Emitted> drain(OutgoingQueue& q, WirePacer& pacer, int64_t now)
{
    std::vector<Emitted> out;
    while (!q.empty()) {
        // Each event starts either at the tick where the line frees up or at now, whichever is
        // later.
        const int64_t t = pacer.startTick(now);
        // A window of one tick after the paced start takes just the piece that starts there: one
        // pass with EmitOk takes 256 of 700 bytes in the next test.
        q.pump(pacer, t, t + 1, [&](int64_t tick, std::string_view b) {
            out.push_back({tick, std::string(b)});
            return OutgoingQueue::EmitOk;
        });
        // Moving now up to the last start keeps the clock from running backwards between passes.
        now = t;
    }
    return out;
}

} // namespace

TEST(WirePacer, SpacesEventsAtTheWireRateWithoutDrift)
{
    // With one tick per microsecond, each byte takes 320 ticks at 3125 B/s.
    WirePacer pacer(1000000);   // microseconds
    OutgoingQueue q;
    q.push(sysex(80000));
    const auto events = drain(q, pacer, 5000);
    ASSERT_EQ(events.size(), 313u);
    EXPECT_EQ(events[0].tick, 5000);
    // 256 × 320 = 81,920 ticks after the first piece's start.
    EXPECT_EQ(events[1].tick, 5000 + 81920);   // 256 bytes at 3125 B/s
    // 80,000 bytes keep the line busy for exactly 25.6 s; the last piece (128 bytes) starts 40.96 ms before.
    EXPECT_EQ(pacer.freeTick(), 5000 + 25600000);
    // 80,000 × 320 = 25,600,000, and the 128-byte last piece takes 128 × 320 = 40,960 of that.
    EXPECT_EQ(events.back().tick, 5000 + 25600000 - 40960);
}

TEST(WirePacer, IdleLineStartsAtOnceAndBusyLineWaits)
{
    // At 48,000 frames per second a byte takes 15.36 frames; free ticks are rounded up to whole
    // frames.
    WirePacer pacer(48000);   // frames
    EXPECT_EQ(pacer.startTick(100), 100);
    pacer.sent(100, 3);       // 3 bytes = 46.08 frames
    // 100 + 46.08 rounds up to 147, which is later than 101.
    EXPECT_EQ(pacer.startTick(101), 147);
    // Once 10000 is past the free tick, the event starts at once at 10000.
    EXPECT_EQ(pacer.startTick(10000), 10000);   // a late clock never schedules in the past
    pacer.sent(10000, 256);
    EXPECT_EQ(pacer.freeTick(), 10000 + 3933);  // 3932.16 rounded up
}

// Mixed long and short messages come out in push order, with no bytes changed and none left over.
TEST(OutgoingQueue, MessagesGoOutWholeAndInOrder)
{
    OutgoingQueue q;
    WirePacer pacer(1000000);
    const std::string a = sysex(600, 1), b = std::string("\x90\x3C\x64", 3), c = sysex(300, 2);
    q.push(a);
    q.push(b);
    q.push(c);
    // 600 + 3 + 300 bytes waiting.
    EXPECT_EQ(q.pendingBytes(), 903u);
    std::string stream;
    for (const auto& e : drain(q, pacer, 0))
        stream += e.bytes;
    EXPECT_EQ(stream, a + b + c);
    EXPECT_EQ(q.pendingBytes(), 0u);
}

// EmitLater keeps the piece without counting it sent, EmitOk removes 256 bytes, and an error
// partway through turns what is left into a single closing F7 and keeps the error for takeError.
TEST(OutgoingQueue, LaterKeepsTheEventAndErrorDropsTheRest)
{
    OutgoingQueue q;
    WirePacer pacer(1000000);
    q.push(sysex(700));
    int calls = 0;
    q.pump(pacer, 0, 1, [&](int64_t, std::string_view) { ++calls; return OutgoingQueue::EmitLater; });
    EXPECT_EQ(q.pendingBytes(), 700u);
    q.pump(pacer, 0, 1, [&](int64_t, std::string_view) { ++calls; return OutgoingQueue::EmitOk; });
    EXPECT_EQ(q.pendingBytes(), 444u);
    // 81,920 is where the second piece's paced start falls after the first piece.
    EXPECT_EQ(q.pump(pacer, 81920, 81921, [&](int64_t, std::string_view) { ++calls; return 7; }), 7);
    EXPECT_EQ(calls, 3);
    // The piece that went out is ended with F7, the rest is dropped.
    EXPECT_EQ(q.pendingBytes(), 1u);
    std::vector<std::string> ends;
    q.pump(pacer, 200000, 200001, [&](int64_t, std::string_view b) { ends.emplace_back(b); return OutgoingQueue::EmitOk; });
    EXPECT_EQ(ends, std::vector<std::string>{"\xF7"});
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.takeError(), 7);
    EXPECT_EQ(q.takeError(), 0);   // reading clears it
}

// A failure while sending the closing F7 empties the queue but keeps the first error of the
// transfer, and a failure on the very first piece leaves nothing to close, so the queue ends empty
// and not busy.
TEST(OutgoingQueue, FailureOfTheClosingF7OrOfAFirstPieceLeavesNothing)
{
    OutgoingQueue q;
    WirePacer pacer(1000000);
    q.push(sysex(700));
    q.pump(pacer, 0, 1, [](int64_t, std::string_view) { return OutgoingQueue::EmitOk; });
    EXPECT_EQ(q.pump(pacer, 90000, 90001, [](int64_t, std::string_view) { return 5; }), 5);
    EXPECT_EQ(q.pendingBytes(), 1u);
    EXPECT_EQ(q.pump(pacer, 200000, 200001, [](int64_t, std::string_view) { return 9; }), 9);
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.takeError(), 5);   // the first failure of the transfer

    q.push(sysex(700));
    EXPECT_EQ(q.pump(pacer, 300000, 300001, [](int64_t, std::string_view) { return 5; }), 5);
    EXPECT_TRUE(q.empty());
    EXPECT_FALSE(q.busy());

    // A port that is gone gets no F7.
    q.push(sysex(700));
    q.pump(pacer, 400000, 400001, [](int64_t, std::string_view) { return OutgoingQueue::EmitOk; });
    // A piece of the message has gone out, so the queue counts as busy.
    EXPECT_TRUE(q.busy());
    // The false asks for no closing F7; the queue is emptied at once and fail reports that it
    // acted.
    EXPECT_TRUE(q.fail(3, false));
    EXPECT_TRUE(q.empty());
    // The error from the earlier failed first piece was never read, and the later error 3 does not
    // replace it.
    EXPECT_EQ(q.takeError(), 5);   // not yet read
    EXPECT_EQ(q.takeError(), 0);
}

// waitIdle(0) returns at once while bytes are still waiting, and waitIdle(-1) blocks until the
// other thread's drain has emptied the queue.
TEST(OutgoingQueue, WaitIdleReturnsWhenAnotherThreadDrainsTheQueue)
{
    OutgoingQueue q;
    q.push(sysex(2000));
    EXPECT_FALSE(q.waitIdle(0));
    std::thread consumer([&] {
        WirePacer pacer(1000000);
        drain(q, pacer, 0);
    });
    EXPECT_TRUE(q.waitIdle(-1));
    consumer.join();
}

// The holder thread stays inside the callback, so it holds the queue; meanwhile the try forms of
// pump and fail back off and change nothing, and once the holder is gone the same fail goes
// through.
TEST(OutgoingQueue, TryLockGivesUpWhileAnotherSideHoldsTheQueue)
{
    OutgoingQueue q;
    q.push(sysex(20));
    std::promise<void> inside, release;
    std::future<void> entered = inside.get_future(), released = release.get_future();
    std::thread holder([&] {
        WirePacer pacer(1000000);
        q.pump(pacer, 0, 1, [&](int64_t, std::string_view) {
            inside.set_value();
            released.wait();
            // EmitLater leaves the message queued, so the later checks still find the queue
            // non-empty.
            return OutgoingQueue::EmitLater;
        });
    });
    entered.wait();
    // A real-time caller neither waits nor touches the queue while the other side holds it.
    WirePacer pacer(1000000);
    int emitted = 0;
    const auto count = [&](int64_t, std::string_view) {
        ++emitted;
        return OutgoingQueue::EmitOk;
    };
    // With the try flag set and the queue held elsewhere, pump returns EmitOk without calling the
    // callback.
    EXPECT_EQ(q.pump(pacer, 0, 1000000, count, true), OutgoingQueue::EmitOk);
    // The try form of fail returns false and records no error while the queue is held.
    EXPECT_FALSE(q.fail(5, true, true));
    release.set_value();
    holder.join();
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(q.takeError(), 0);
    EXPECT_FALSE(q.empty());

    // Free again, the same calls go through.
    EXPECT_TRUE(q.fail(5, false, true));
    EXPECT_EQ(q.takeError(), 5);
    EXPECT_TRUE(q.empty());
}

// Emits n events of the queue (at their paced starts) and returns their bytes joined.
std::string emitEvents(OutgoingQueue& q, WirePacer& pacer, int n)
{
    std::string out;
    for (int i = 0; i < n && !q.empty(); ++i) {
        // Starting from tick 0 makes every event wait for its paced start, so the calls never race
        // ahead of the line.
        const int64_t t = pacer.startTick(0);
        q.pump(pacer, t, t + 1, [&](int64_t, std::string_view b) {
            out += b;
            return OutgoingQueue::EmitOk;
        });
    }
    return out;
}

// Transfer progress runs from the first push after idle: total counts every byte pushed, sent
// counts bytes that have left, and head is the start of the message under way; when the queue
// empties, the count resets.
TEST(OutgoingQueue, TransferCountsTheBytesThatLeftAndNamesTheMessageStreaming)
{
    OutgoingQueue q;
    WirePacer pacer(1000000);
    EXPECT_EQ(q.transfer().total, 0u);
    // A 1000-byte SysEx whose first five bytes are replaced, so its head can be told apart from
    // the first message's.
    const std::string style = "\xF0\x42\x30\x3C\x65" + sysex(1000).substr(5);
    q.push(std::string("\xF0\x42\x30\x3C\x64", 5) + sysex(300).substr(5));   // 300 bytes
    q.push(style);                                                             // 1000 bytes
    emitEvents(q, pacer, 2);   // the 256 + 44 bytes of the first message
    TransferState t = q.transfer();
    EXPECT_EQ(t.total, 1300u);
    EXPECT_EQ(t.sent, 300u);
    // The first message has gone out whole, so the head now names the second message.
    EXPECT_EQ(hexBytes(t.head), "F0 42 30 3C 65");
    emitEvents(q, pacer, 1);
    t = q.transfer();
    // 300 + 256 bytes after the second message's first piece.
    EXPECT_EQ(t.sent, 556u);
    EXPECT_EQ(hexBytes(t.head), "F0 42 30 3C 65");   // continuation pieces keep their message's head
    emitEvents(q, pacer, 10);
    EXPECT_EQ(q.transfer().total, 0u);
    // A new transfer counts from zero.
    q.push(sysex(10));
    EXPECT_EQ(q.transfer().total, 10u);
    EXPECT_EQ(q.transfer().sent, 0u);
}

// After three 256-byte pieces of the 2000-byte message, cancel keeps a single F7 to close it and
// drops the two messages still waiting, 500 + 2 = 502 bytes; the 1232 bytes left of the cut
// message are not counted in droppedBytes.
TEST(OutgoingQueue, CancelEndsTheMessageUnderWayWithF7AndDropsTheRest)
{
    OutgoingQueue q;
    WirePacer pacer(1000000);
    const std::string big = sysex(2000, 3);
    q.push(big);
    q.push(sysex(500, 4));
    q.push(std::string("\xC0\x05", 2));
    std::string out = emitEvents(q, pacer, 3);
    ASSERT_EQ(out, big.substr(0, 768));
    const CancelReport r = q.cancel();
    EXPECT_TRUE(r.endedMessage);
    EXPECT_EQ(r.droppedMessages, 2u);
    EXPECT_EQ(r.droppedBytes, 502u);
    EXPECT_EQ(q.pendingBytes(), 1u);
    out += emitEvents(q, pacer, 10);
    // The receiver sees the first 768 bytes followed straight away by F7.
    EXPECT_EQ(out, big.substr(0, 768) + "\xF7");
    EXPECT_TRUE(q.empty());
    // The next message goes out whole, and a second cancel has nothing to end.
    q.push(sysex(300, 5));
    EXPECT_EQ(emitEvents(q, pacer, 10), sysex(300, 5));
    const CancelReport idle = q.cancel();
    EXPECT_FALSE(idle.endedMessage);
    EXPECT_EQ(idle.droppedMessages, 0u);
}

// When cancel comes between messages, nothing is under way, so only the waiting message is dropped
// and no F7 is added.
TEST(OutgoingQueue, CancelBetweenMessagesSendsNoF7)
{
    OutgoingQueue q;
    WirePacer pacer(1000000);
    q.push(sysex(200, 1));
    q.push(sysex(200, 2));
    EXPECT_EQ(emitEvents(q, pacer, 1), sysex(200, 1));   // the first went out whole
    const CancelReport r = q.cancel();
    EXPECT_FALSE(r.endedMessage);
    EXPECT_EQ(r.droppedMessages, 1u);
    EXPECT_EQ(r.droppedBytes, 200u);
    EXPECT_TRUE(q.empty());
}

// With 1024 given at push, one buffer holding several messages is split into its messages, and
// each goes out as a single event, even a SysEx larger than 256 bytes.
TEST(OutgoingQueue, WholeMessagesAsOneEventEach)
{
    OutgoingQueue q;
    WirePacer pacer(1000000);
    const std::string a = sysex(1024, 1), b = sysex(9, 2);
    q.push(a + b + "\xC0\x05", 1024);
    const auto events = drain(q, pacer, 0);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].bytes, a);
    EXPECT_EQ(events[1].bytes, b);
    // The second event waits until the line is free after 1024 bytes × 320 ticks.
    EXPECT_EQ(events[1].tick, 327680);   // 1024 bytes at 320 us each
    EXPECT_EQ(events[2].bytes, "\xC0\x05");
}
