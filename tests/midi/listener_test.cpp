// Listening: the one reader of the input, the identity check and the capture, on the
// in-memory driver and through the drivers over other drivers.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "base/FileIo.h"
#include "base/Notices.h"
#include "formats/SysExMessages.h"
#include "formats/TestSupport.h"
#include "midi/CombinedMidiDriver.h"
#include "midi/IncomingQueue.h"
#include "midi/Listener.h"
#include "midi/MemoryMidiDriver.h"
#include "midi/MidiState.h"
#include "midi/MonitoredMidiDriver.h"
#include "midi/SysEx.h"
#include "support/ByteList.h"
#include "support/TempDir.h"

using namespace kelvora;
using kelvora::test::bytes;

namespace {

// A complete SysEx message used as the second capture entry in the document test, where it stands
// for a kind that does not open as a document and so keeps the whole capture from giving one.
const std::string kReply = bytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x42, 0x19, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7});

// Builds a received message from its bytes, its time in microseconds and whether it ended
// properly; the fourth field is always false for messages made here.
ReceivedMessage received(std::string b, std::int64_t timeUs = 0, bool complete = true)
{
    return ReceivedMessage{std::move(b), timeUs, complete, false};
}

} // namespace

// The queue is a ring of records: each push either keeps the whole event or counts it lost, and
// take hands back everything kept since the last take together with that lost count.
TEST(IncomingQueue, EventsComeOutInOrderAndWhatDoesNotFitIsCountedLost)
{
    IncomingQueue q(64);
    EXPECT_TRUE(q.push(bytes({0xF0, 0x01}), 5));
    EXPECT_TRUE(q.push(bytes({0x02, 0xF7}), 6));
    // An empty event is accepted but makes no record, which is why the first take holds two events
    // and not three.
    EXPECT_TRUE(q.push("", 7));   // nothing to keep
    ReceivedEvents first = q.take();
    ASSERT_EQ(first.events.size(), 2u);
    EXPECT_EQ(first.events[0].bytes, bytes({0xF0, 0x01}));
    EXPECT_EQ(first.events[0].timeUs, 5);
    EXPECT_EQ(first.events[1].bytes, bytes({0x02, 0xF7}));
    EXPECT_EQ(first.lost, 0u);
    // Records wrap round the end of the ring and keep their bytes.
    for (int round = 0; round < 20; ++round) {
        // Lengths cycle from 10 to 16 bytes and each record is filled with its round number, so a
        // record split wrongly across the end of the ring would come back with wrong bytes or a
        // wrong length.
        const std::string e(std::size_t(10 + round % 7), char(round));
        ASSERT_TRUE(q.push(e, round));
        ReceivedEvents r = q.take();
        ASSERT_EQ(r.events.size(), 1u);
        EXPECT_EQ(r.events[0].bytes, e);
    }
    // Full: the event that does not fit is lost, the ones before it stay.
    EXPECT_TRUE(q.push(std::string(30, 'a'), 1));
    // The refused push returns false and is counted; the record that was already in the ring is
    // not pushed out to make room.
    EXPECT_FALSE(q.push(std::string(30, 'b'), 2));
    ReceivedEvents full = q.take();
    ASSERT_EQ(full.events.size(), 1u);
    EXPECT_EQ(full.events[0].bytes, std::string(30, 'a'));
    EXPECT_EQ(full.lost, 1u);
    // The lost count belongs to one take: the next take starts again from zero.
    EXPECT_EQ(q.take().lost, 0u);
}

// Listening is tied to the sinks: the first sink added starts it and removing the last one stops
// it, while poll joins the pieces the driver delivered and gives each message to every sink
// present.
TEST(InputListener, ListensWhileASinkIsThereAndHandsEveryMessageToEach)
{
    MemoryMidiDriver driver;
    ASSERT_EQ(driver.openInput(0), MidiOk);
    InputListener listener(driver);
    std::vector<std::string> a, b;
    // No sink exists yet, so the driver is not listening and this program change never reaches a
    // sink.
    driver.receive(bytes({0xC0, 0x01}));   // before listening: lost as on a port nobody reads
    const int first = listener.addSink([&](const ReceivedMessage& m) { a.push_back(m.bytes); });
    EXPECT_EQ(listener.listenResult(), MidiOk);
    EXPECT_TRUE(driver.listening);
    const int second = listener.addSink([&](const ReceivedMessage& m) { b.push_back(m.bytes); });
    driver.receive(bytes({0xF0, 0x01}));
    driver.receive(bytes({0xF8}));
    driver.receive(bytes({0x02, 0xF7, 0xC0, 0x05}));
    // The three deliveries join into two messages: F0 01 and 02 F7 make one SysEx, C0 05 follows
    // it, and the F8 that arrived between the pieces is not among the messages handed on.
    EXPECT_EQ(listener.poll().size(), 2u);
    const std::vector<std::string> expected = {bytes({0xF0, 0x01, 0x02, 0xF7}), bytes({0xC0, 0x05})};
    EXPECT_EQ(a, expected);
    EXPECT_EQ(b, expected);
    listener.removeSink(first);
    // One sink is still there, so the driver keeps listening.
    EXPECT_TRUE(driver.listening);
    listener.removeSink(second);
    EXPECT_FALSE(driver.listening);
    // Removing the last sink makes stopListening the driver's latest call.
    EXPECT_EQ(driver.calls.back(), "stopListening");
}

// When listening stops, the half-received SysEx is dropped, so its tail 03 F7 arriving under the
// next sink is discarded and only the following whole message is handed on.
TEST(InputListener, AMessageUnderWayWhenListeningStopsIsNotHandedToTheNextListener)
{
    MemoryMidiDriver driver;
    ASSERT_EQ(driver.openInput(0), MidiOk);
    InputListener listener(driver);
    std::vector<ReceivedMessage> seen;
    const int id = listener.addSink([&](const ReceivedMessage& m) { seen.push_back(m); });
    driver.receive(bytes({0xF0, 0x01, 0x02}));
    listener.poll();
    listener.removeSink(id);
    listener.addSink([&](const ReceivedMessage& m) { seen.push_back(m); });
    driver.receive(bytes({0x03, 0xF7}));
    driver.receive(bytes({0xF0, 0x04, 0xF7}));
    listener.poll();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].bytes, bytes({0xF0, 0x04, 0xF7}));
}

// The listener sits on the monitored driver, which wraps a driver combining two in-memory
// backends; its wish to listen, set by adding a sink before any input exists, is carried to
// whichever backend input is opened later.
TEST(InputListener, TheWishToListenFollowsTheInputAcrossBackends)
{
    auto first = std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"A out"}, std::vector<std::string>{"A in"});
    auto second = std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"B out"}, std::vector<std::string>{"B in"});
    MemoryMidiDriver& a = *first;
    MemoryMidiDriver& b = *second;
    std::vector<std::unique_ptr<MidiDriver>> backends;
    backends.push_back(std::move(first));
    backends.push_back(std::move(second));
    CombinedMidiDriver combined(std::move(backends));
    MonitoredMidiDriver monitored(combined);   // the program's driver sits on top
    InputListener listener(monitored);
    std::vector<std::string> seen;
    listener.addSink([&](const ReceivedMessage& m) { seen.push_back(m.bytes); });
    // The wish is recorded even though no input is open yet, and listening reports MidiNotOpen.
    EXPECT_EQ(listener.listenResult(), MidiNotOpen);   // no input yet
    // The combined driver lists the first backend's inputs first, so index 1 is the second
    // backend's input.
    ASSERT_EQ(monitored.openInput(1), MidiOk);         // B in: listens at once
    EXPECT_TRUE(b.listening);
    b.receive(bytes({0xC0, 0x07}));
    ASSERT_EQ(monitored.openInput(0), MidiOk);         // A in
    EXPECT_TRUE(a.listening);
    a.receive(bytes({0xC0, 0x08}));
    listener.poll();
    // Only A's message is seen: B's program change came in before the input moved to A and was
    // never polled, so it is not handed on afterwards.
    EXPECT_EQ(seen, (std::vector<std::string>{bytes({0xC0, 0x08})}));
}

// Shared setup for the identity checks, in which both the MIDI state and the in-memory driver have
// an open output and input.
struct IdentityRig {
    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
    MidiState midi;
    MemoryMidiDriver driver;
    // The link and the listener refer to members declared above them; members are built in
    // declaration order, so this order has to stay.
    SysExLink link{midi, &driver, notices, {}, {}, {}, {}};
    InputListener listener{driver};
    IdentityRig()
    {
        driver.openOutput(0);
        driver.openInput(0);
        // The state flags are set by hand because the link reads the state and not the driver,
        // which lets a test make the two disagree.
        midi.MidiOutOpen = midi.MidiInOpen = true;
    }
};

// Start sends the identity request and begins listening; the reply arrives in two pieces with a
// clock byte between them, and the listener joins them before the check decodes the family and
// member numbers.
TEST(IdentityCheck, SendsOnlyTheRequestAndDecodesTheReply)
{
    IdentityRig rig;
    IdentityCheck check;
    ASSERT_EQ(check.start(rig.listener, rig.link), MidiOk);
    EXPECT_EQ(rig.driver.sent, (std::vector<std::string>{IdentityRequestMessage()}));
    EXPECT_TRUE(rig.driver.listening);
    rig.driver.receive(bytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x42}));   // split, with a clock inside
    rig.driver.receive(bytes({0xF8, 0x19, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7}));
    // Receiving alone does not fill the reply; it appears only after poll hands the joined message
    // to the check's sink.
    EXPECT_FALSE(check.reply());
    rig.listener.poll();
    ASSERT_TRUE(check.reply());
    EXPECT_EQ(check.reply()->family, 0x19);
    EXPECT_EQ(check.reply()->member, 5);
    // Stopping removes the check's sink, which was the only one, so the driver stops listening.
    check.stop();
    EXPECT_FALSE(rig.driver.listening);
}

// With the state saying the input is closed, start refuses before it sends anything or begins to
// listen.
TEST(IdentityCheck, NoInputOpenSendsNothing)
{
    IdentityRig rig;
    rig.midi.MidiInOpen = false;
    IdentityCheck check;
    EXPECT_EQ(check.start(rig.listener, rig.link), MidiNotOpen);
    EXPECT_TRUE(rig.driver.sent.empty());
    EXPECT_FALSE(rig.driver.listening);
}

// The state claims an open input but the driver cannot listen, so start fails with MidiNotOpen and
// sends no request, and the listener is left not listening.
TEST(IdentityCheck, AnInputThatCannotListenSendsNothing)
{
    IdentityRig rig;
    rig.driver.closeInput();   // the state says open, the driver disagrees
    IdentityCheck check;
    EXPECT_EQ(check.start(rig.listener, rig.link), MidiNotOpen);
    EXPECT_TRUE(rig.driver.sent.empty());
    EXPECT_FALSE(rig.listener.listening());
}

// The capture is made with a start time of 1,000,000 microseconds, and keeps only SysEx messages,
// each with its time since that start in milliseconds, its classified kind and whether it was
// complete.
TEST(Capture, KeepsSysExWithTimeKindAndCompleteness)
{
    Capture capture(1'000'000);
    // A note message is refused and adds nothing to the byte total.
    EXPECT_FALSE(capture.add(ReceivedMessage{bytes({0x90, 0x3C, 0x40}), 1'500'000, true, false}));
    EXPECT_TRUE(capture.add(received(bytes({0xF0, 0x42, 0x30, 0x39, 0x4E, 0x0A, 0xF7}), 1'250'000)));
    EXPECT_TRUE(capture.add(received(bytes({0xF0, 0x42, 0x30, 0x3C, 0x64, 0x01}), 2'000'000, false)));
    ASSERT_EQ(capture.entries().size(), 2u);
    // (1,250,000 − 1,000,000) / 1000 = 250 milliseconds after the start.
    EXPECT_EQ(capture.entries()[0].timeMs, 250);
    EXPECT_EQ(capture.entries()[0].kind, ReceivedKind::ModeChange);
    EXPECT_TRUE(capture.entries()[0].complete);
    EXPECT_EQ(capture.entries()[1].kind, ReceivedKind::ArrangementDump);
    EXPECT_FALSE(capture.entries()[1].complete);
    // Both SysEx messages are counted in full, incomplete or not: 7 + 6 = 13 bytes.
    EXPECT_EQ(capture.totalBytes(), 13u);
}

// Messages of the largest received size fill the capture exactly to its cap; the cap is reported
// only once an add is refused, and clearing the capture lets it take messages again.
TEST(Capture, TheCapStopsTheCaptureAndSaysSo)
{
    Capture capture(0);
    const std::string big = test::sysexBytes(kReceivedMessageCap, 3, 1);
    for (std::size_t i = 0; i < kCaptureCap / big.size(); ++i)
        ASSERT_TRUE(capture.add(received(big)));
    // Reaching the cap exactly is not yet reported as the cap being reached.
    EXPECT_FALSE(capture.capReached());
    EXPECT_FALSE(capture.add(received(bytes({0xF0, 0x01, 0xF7}))));
    EXPECT_TRUE(capture.capReached());
    EXPECT_EQ(capture.totalBytes(), kCaptureCap);
    capture.clear();
    EXPECT_FALSE(capture.capReached());
    EXPECT_TRUE(capture.add(received(bytes({0xF0, 0x01, 0xF7}))));
}

// Saving writes the complete messages of the chosen rows one after another in the capture's own
// order, skips incomplete ones, and leaves an existing file alone when there is nothing to write.
TEST(Capture, SavesTheCompleteMessagesOfTheRowsInListOrder)
{
    test::TempDir dir;
    Capture capture(0);
    const std::string one = bytes({0xF0, 0x01, 0xF7});
    const std::string two = bytes({0xF0, 0x02, 0xF7});
    const std::string three = bytes({0xF0, 0x03, 0xF7});
    capture.add(received(one));
    capture.add(received(bytes({0xF0, 0x09}), 0, false));
    capture.add(received(two));
    capture.add(received(three));
    const std::string path = dir.file("capture.syx");
    // With no rows given, all entries are candidates; the incomplete second entry is skipped,
    // giving one + two + three.
    ASSERT_EQ(capture.save(path), 0);
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(path, saved));
    EXPECT_EQ(saved, one + two + three);
    const std::vector<std::size_t> rows = {3, 0, 1};
    // Rows {3, 0, 1} are written as row 0 then row 3: the list order wins over the order asked
    // for, and row 1 is left out because it is incomplete.
    ASSERT_EQ(capture.save(path, rows), 0);
    ASSERT_TRUE(ReadWholeFile(path, saved));
    EXPECT_EQ(saved, one + three);
    // Only an incomplete row: nothing written, the old file stays.
    const std::vector<std::size_t> incomplete = {1};
    // The chosen rows leave nothing complete, so save returns ENODATA without touching the earlier
    // file.
    EXPECT_EQ(capture.save(path, incomplete), ENODATA);
    ASSERT_TRUE(ReadWholeFile(path, saved));
    EXPECT_EQ(saved, one + three);
    // A folder that does not exist: the errno, no file.
    EXPECT_NE(capture.save(dir.file("missing/capture.syx")), 0);
}

// A dump built from a known image opens as a document through the import reader, giving one
// arrangement equal to the record it was built from; a capture that also holds a message of
// another kind gives no document.
TEST(Capture, OpensADumpThroughTheImportReader)
{
    Bytes image(sysex::kArrDumpLast, '\0');
    for (long i = 0; i < sysex::kArrRecordSize; ++i)
        setByte(image, std::size_t(sysex::kArrDumpFirst - 1 + i), std::uint8_t(i * 3));
    const auto dump = sysex::DumpMessage(2, image, sysex::kArrDumpFirst, sysex::kArrDumpFirst + sysex::kArrRecordSize - 1,
                                         sysex::kFuncArrDump);
    ASSERT_TRUE(dump);
    Capture capture(0);
    capture.add(received(*dump));
    capture.add(received(kReply));
    EXPECT_TRUE(Capture::opensAsDocument(capture.entries()[0].kind));
    EXPECT_FALSE(Capture::opensAsDocument(capture.entries()[1].kind));
    const std::vector<std::size_t> row = {0};
    const auto doc = capture.document(row);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->arrangements.size(), 1u);
    EXPECT_EQ(doc->arrangements[0], image.substr(sysex::kArrDumpFirst - 1, sysex::kArrRecordSize));
    // With no rows, every entry is used, and the identity reply among them stops a document from
    // forming.
    EXPECT_FALSE(capture.document());   // with the identity reply: not a file of dumps
}
