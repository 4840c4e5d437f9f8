// What the program records about the instrument follows the bytes that really left: the
// in-memory driver in queue mode lets them out as the test says.
#include <gtest/gtest.h>

#include <functional>

#include "base/Catalogue.h"
#include "formats/ArrImage.h"
#include "formats/TestSupport.h"
#include "midi/DeviceLayer.h"
#include "midi/MemoryMidiDriver.h"
#include "midi/ShellDeviceMenus.h"
#include "midi/SysEx.h"

using namespace kelvora;
using namespace kelvora::test;
using kelvora::test::bytes;

namespace {

// A bridge-shaped output name and the ALSA port its advice points to; the bridged-output test
// lists the first and gives the second as the limit's advice.
const std::string kBridge = "Midi-Bridge:USB MIDI Interface:(playback_0) USB MIDI Interface MIDI 1";
const std::string kAlsaPort = "USB MIDI Interface:USB MIDI Interface MIDI 1";

// Two outputs and one input; every hook appends to a vector, so tests can compare in order what
// the ledger, the monitor and the mode callback saw.
struct Rig {
    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
    MidiState midi;
    MemoryMidiDriver driver{{"Out A", "USB Synth"}, {"In A"}};
    MapMenuModel menu;
    std::vector<std::string> log;     // what the ledger did
    std::vector<std::string> notes;   // monitor lines
    // Texts passed to the link's mode callback; a mode change appears here only once its bytes
    // have been delivered and settled.
    std::vector<std::string> modes;
    SysExLink link{midi, &driver, notices, {}, {}, [this](const std::string& t) { modes.push_back(t); },
                   [this](const std::string& line) { notes.push_back(line); }};

    // output picks which listed port opens: 0 is Out A, 1 is USB Synth. Queue mode keeps sent
    // bytes in the driver until deliver(), so each test decides how far a transfer has got.
    explicit Rig(int output = 0)
    {
        driver.queueing = true;
        midi.MidiChannel = 3;
        midi.MidiOutDevice = output;
        EnumerateMidiDevices(midi, driver);
        ResetDeviceMenus(menu);
        EXPECT_EQ(OpenMidiOut(midi, driver, notices), MidiOk);
        FillDeviceMenus(midi, menu, &notices);
        // Each loss the ledger reports is logged as lost, after the commit's started entry.
        midi.ledger.lost = [this] { log.push_back("lost"); };
    }
    // A commit keyed style:SONG1: its first callback logs started when the transfer is queued, the
    // second logs done once its last byte has left.
    SendCommit styles()
    {
        return {"style:SONG1", [this] { log.push_back("started"); }, [this] { log.push_back("done"); }};
    }
    // Both route monitor lines into notes, so tests can check that a notice reached the monitor as
    // well as a prompt.
    void settle() { SettleMidiTransfers(midi, driver, notices, [this](const std::string& l) { notes.push_back(l); }); }
    void poll() { PollMidiDevices(midi, driver, notices, menu, [this](const std::string& l) { notes.push_back(l); }); }
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (const auto& s : prompts.shown)
            out.push_back(s.text);
        return out;
    }
};

// The style dump of an empty style table: header, the 24 table bytes packed to 28, F7.
const std::string kEmptyStyles = bytes({0xF0, 0x42, 0x33, 0x3C, 0x65}) + std::string(28, '\0') + "\xF7";
// The 7-byte mode change that StyTransmit queues behind the style dump; tests also expect it alone
// when only the mode is sent.
const std::string kArrPlay = bytes({0xF0, 0x42, 0x33, 0x39, 0x4E, 0x0A, 0xF7});

} // namespace

TEST(InstrumentState, StyleCountsAsLoadedOnlyWhenItsLastByteLeft)
{
    Rig rig;
    const Bytes w(arrimage::kSize, '\0');
    // StyTransmit queues both messages at once: the 34-byte style dump (5 + 28 + 1) followed by
    // the mode change.
    ASSERT_EQ(StyTransmit(rig.link, w, rig.styles()), 0);
    ASSERT_EQ(rig.driver.queued(), (std::deque<std::string>{kEmptyStyles, kArrPlay}));
    EXPECT_EQ(rig.log, std::vector<std::string>{"started"});
    EXPECT_EQ(rig.midi.ledger.latest("style:"), "style:SONG1");

    // 33 of 34 bytes out: every byte but the closing F7, so the commit is not yet done.
    rig.driver.deliver(kEmptyStyles.size() - 1);
    rig.settle();
    EXPECT_EQ(rig.log, std::vector<std::string>{"started"});   // F7 still queued
    rig.driver.deliver(1);
    rig.settle();
    EXPECT_EQ(rig.log, (std::vector<std::string>{"started", "done"}));
    EXPECT_TRUE(rig.modes.empty());                            // the mode change is still queued
    // The program's mode already reads 0 while the mode change is queued; only the mode callback
    // waits for delivery.
    EXPECT_EQ(rig.midi.InstrumentMode, 0);                     // the program works in it already
    rig.driver.deliver();
    rig.settle();
    EXPECT_EQ(rig.modes, std::vector<std::string>{"Mode: ARR PLAY"});
    EXPECT_EQ(rig.driver.sent, (std::vector<std::string>{kEmptyStyles, kArrPlay}));
    EXPECT_FALSE(rig.midi.ledger.waiting());
    EXPECT_TRUE(rig.prompts.shown.empty());
}

TEST(InstrumentState, CancelForgetsWhatWasStillLeavingAndCountsAgainAfter)
{
    Rig rig;
    // Both modes start at 1, so it shows that cancelling keeps the old mode when the mode change
    // is dropped.
    rig.midi.InstrumentMode = rig.midi.ConfirmedMode = 1;
    const Bytes w(arrimage::kSize, '\0');
    StyTransmit(rig.link, w, rig.styles());
    rig.driver.deliver(10);
    const unsigned serial = rig.midi.TransferSerial;
    // After 10 bytes, cancel appends F7 to close the dump on the wire and drops the one message
    // queued behind it, the mode change.
    const CancelReport report = CancelMidiTransfer(rig.midi, rig.driver);
    EXPECT_TRUE(report.endedMessage);
    EXPECT_EQ(report.droppedMessages, 1u);
    EXPECT_EQ(rig.driver.sent, std::vector<std::string>{kEmptyStyles.substr(0, 10) + "\xF7"});
    EXPECT_EQ(rig.log, (std::vector<std::string>{"started", "lost"}));
    // The serial changes on cancel; the settle below then raises no mode callback and leaves
    // ConfirmedMode at 1.
    EXPECT_NE(rig.midi.TransferSerial, serial);
    EXPECT_EQ(rig.midi.InstrumentMode, 1);   // the mode change never left
    rig.settle();
    EXPECT_TRUE(rig.modes.empty());
    EXPECT_EQ(rig.midi.ConfirmedMode, 1);

    // The next send is counted from a clean start.
    StyTransmit(rig.link, w, rig.styles());
    // Delivered in one step: started and done follow the earlier lost entry, and the new mode of 0
    // takes effect.
    rig.driver.deliver();
    rig.settle();
    EXPECT_EQ(rig.log, (std::vector<std::string>{"started", "lost", "started", "done"}));
    EXPECT_EQ(rig.midi.InstrumentMode, 0);
}

TEST(InstrumentState, FailedTransferSaysWhyStopsSendingAndIsNotLoaded)
{
    Rig rig;
    const Bytes w(arrimage::kSize, '\0');
    StyTransmit(rig.link, w, rig.styles());
    rig.driver.deliver(20);
    // After 20 bytes the driver fails with a full-buffer reason; the same text goes both to a
    // prompt and to the monitor.
    rig.driver.failTransfer(9, StreamFailure::ServerBufferFull);
    rig.settle();
    const std::string text = "MIDI transfer failed: the JACK server's MIDI buffer was full (Cod Err: 309)";
    EXPECT_EQ(rig.shown(), std::vector<std::string>{text});
    EXPECT_EQ(rig.notes, std::vector<std::string>{text});
    EXPECT_EQ(rig.log, (std::vector<std::string>{"started", "lost"}));
    // A failure switches SysEx sending off, whereas an interruption leaves it on.
    EXPECT_FALSE(rig.midi.SysExEnabled);
    // Sending stays off until the output is opened again.
    EXPECT_EQ(ModeArrPlay(rig.link), 0);
    EXPECT_TRUE(rig.driver.queued().empty());
}

TEST(InstrumentState, InterruptionsAreToldWhenTheTransferEndsAndNothingCountsAsLoaded)
{
    Rig rig;
    const Bytes w(arrimage::kSize, '\0');
    StyTransmit(rig.link, w, rig.styles());
    rig.driver.deliver(5);
    // Two interruptions reported after 5 bytes; no warning appears until the transfer ends.
    rig.driver.interrupt(2);
    rig.settle();
    EXPECT_TRUE(rig.prompts.shown.empty());   // still streaming
    rig.driver.deliver();
    rig.settle();
    const std::string text = "The MIDI server reported interruptions during the transfer: the instrument may have "
                             "missed data. Send again: Style";
    EXPECT_EQ(rig.shown(), std::vector<std::string>{text});
    EXPECT_EQ(rig.notes, std::vector<std::string>{text});
    // Interrupted data does not count as loaded: the commit is reported lost, never done.
    EXPECT_EQ(rig.log, (std::vector<std::string>{"started", "lost"}));
    EXPECT_TRUE(rig.midi.SysExEnabled);
    // A second settle does not show the warning again.
    rig.settle();
    EXPECT_EQ(rig.prompts.shown.size(), 1u);
}

TEST(InstrumentState, BridgedOutputIsMarkedAndRefusesLongDumpsBeforeAByteLeaves)
{
    Rig rig;
    // The second output turns into a bridge-shaped name that the driver reports carries at most
    // 1024 bytes whole, with kAlsaPort as advice; the first output has no limit.
    rig.driver.setPorts({"Out A", kBridge}, {"In A"});
    rig.driver.limits = {{}, {1024, kAlsaPort}};
    // Polling picks up the new list and captions the limited output with the bridge note.
    rig.poll();
    EXPECT_EQ(rig.menu["mnuDevMIDIOut_0"].caption, "Out A");
    EXPECT_EQ(rig.menu["mnuDevMIDIOut_1"].caption, kBridge + " (bridge: short messages only, use the ALSA port)");
    ChooseMidiOut(rig.midi, rig.driver, rig.notices, rig.menu, 1);
    ASSERT_TRUE(rig.menu.isChecked("mnuDevMIDIOut_1"));   // choosing it is allowed

    Bytes image(arrimage::kSize, '\0');
    // The 9588-byte block dump exceeds 1024, so it is refused with MidiTooLong before anything is
    // queued, and sending stays enabled.
    EXPECT_EQ(ArrDump(rig.link, image, sysex::kArrDumpFirst, sysex::kArrDumpLast), MidiTooLong);
    const std::string text = "Dump of 9588 bytes not sent: the chosen MIDI output port carries only short messages "
                             "whole. Choose the port " + kAlsaPort;
    EXPECT_EQ(rig.shown(), std::vector<std::string>{text});
    EXPECT_EQ(rig.notes, std::vector<std::string>{text});
    EXPECT_TRUE(rig.driver.queued().empty());
    EXPECT_TRUE(rig.midi.SysExEnabled);
    // A whole message the bridge carries still goes; a transfer asks before its first message.
    EXPECT_EQ(ModeArrPlay(rig.link), 0);
    EXPECT_EQ(rig.driver.queued(), std::deque<std::string>{kArrPlay});
    // The limit is inclusive: 1024 passes, 1025 is refused.
    EXPECT_EQ(SysExRefuseLonger(rig.link, 1024), 0);
    EXPECT_EQ(SysExRefuseLonger(rig.link, 1025), MidiTooLong);
}

TEST(InstrumentState, VanishedOutputEndsTheTransferAndReturnsWhenItsPortDoes)
{
    Rig rig(1);
    ASSERT_TRUE(rig.menu.isChecked("mnuDevMIDIOut_1"));
    const Bytes w(arrimage::kSize, '\0');
    StyTransmit(rig.link, w, rig.styles());
    rig.driver.deliver(3);

    // USB Synth leaves the list after 3 bytes have gone out.
    rig.driver.setPorts({"Out A"}, {"In A"});
    rig.poll();
    const std::string gone = "The MIDI output device USB Synth is no longer available: transfer ended";
    EXPECT_EQ(rig.shown(), std::vector<std::string>{gone});
    EXPECT_EQ(rig.notes, std::vector<std::string>{gone});
    EXPECT_FALSE(rig.midi.MidiOutOpen);
    // The driver's output is closed (-1), the queue is emptied and the commit is reported lost;
    // the port's menu item is unticked and hidden.
    EXPECT_EQ(rig.driver.openOut, -1);
    EXPECT_TRUE(rig.driver.queued().empty());
    EXPECT_EQ(rig.log, (std::vector<std::string>{"started", "lost"}));
    EXPECT_FALSE(rig.menu.isChecked("mnuDevMIDIOut_1"));
    EXPECT_FALSE(rig.menu["mnuDevMIDIOut_1"].visible);
    // Nothing goes out while it is away.
    EXPECT_EQ(ModeArrPlay(rig.link), 0);
    EXPECT_TRUE(rig.driver.queued().empty());

    // It comes back at another place in the list: reopened there and ticked.
    rig.driver.setPorts({"Out A", "New Port", "USB Synth"}, {"In A"});
    rig.poll();
    EXPECT_TRUE(rig.midi.MidiOutOpen);
    // Found again by name at index 2, not at its old index 1, which now shows New Port.
    EXPECT_EQ(rig.driver.openOut, 2);
    EXPECT_EQ(rig.midi.MidiOutDevice, 2);
    EXPECT_TRUE(rig.menu.isChecked("mnuDevMIDIOut_2"));
    EXPECT_FALSE(rig.menu.isChecked("mnuDevMIDIOut_1"));
    EXPECT_EQ(rig.menu["mnuDevMIDIOut_1"].caption, "New Port");
    EXPECT_EQ(rig.notes.back(), "MIDI output device USB Synth reopened");
    // Reopening adds only a monitor line; the single prompt is still the one for the loss.
    EXPECT_EQ(rig.prompts.shown.size(), 1u);
    EXPECT_EQ(ModeArrPlay(rig.link), 0);
    EXPECT_EQ(rig.driver.queued(), std::deque<std::string>{kArrPlay});
}

TEST(InstrumentState, PortsAppearingAreListedAndTheOpenOutputFollowedByName)
{
    Rig rig(1);
    // New Port inserted at the front moves USB Synth from 1 to 2; the open output follows it by
    // name, stays open and raises no prompt.
    rig.driver.setPorts({"New Port", "Out A", "USB Synth"}, {"In A", "In B"});
    rig.poll();
    EXPECT_TRUE(rig.midi.MidiOutOpen);
    EXPECT_EQ(rig.midi.MidiOutDevice, 2);
    EXPECT_TRUE(rig.menu["mnuDevMIDIOut_0"].visible);
    EXPECT_EQ(rig.menu["mnuDevMIDIOut_0"].caption, "New Port");
    EXPECT_TRUE(rig.menu.isChecked("mnuDevMIDIOut_2"));
    EXPECT_FALSE(rig.menu.isChecked("mnuDevMIDIOut_1"));
    EXPECT_EQ(rig.menu["mnuDevMIDIIn_1"].caption, "In B");
    EXPECT_TRUE(rig.prompts.shown.empty());
}

// The arrangement the instrument holds: the record of the newest one-record dump, from when
// it is queued; a block dump leaves none known.
TEST(InstrumentState, ArrangementHeldIsTheLastRecordDumpedAlone)
{
    Rig rig;
    Bytes w(arrimage::kSize, '\0');
    // Two 131-byte record images with different contents, placed at records 0 and 1.
    const Bytes first = std::string(10, 'A') + std::string(121, '\x01');
    const Bytes second = std::string(10, 'B') + std::string(121, '\x02');
    putBytes(w, arrimage::recordOffset(0), first);
    putBytes(w, arrimage::recordOffset(1), second);

    EXPECT_EQ(ArrangementOnInstrument(rig.midi), "");
    // A one-record dump of record 1: ArrangementOnInstrument reports it from the moment it is
    // queued, while ArrangementHeld changes only once it has been delivered and settled.
    ASSERT_EQ(ArrDump(rig.link, w, ArrRecordFirst(1), ArrRecordLast(1)), 0);
    EXPECT_EQ(ArrangementOnInstrument(rig.midi), second);   // still leaving: the edits queue behind it
    EXPECT_EQ(rig.midi.ArrangementHeld, "");
    rig.driver.deliver();
    rig.settle();
    EXPECT_EQ(rig.midi.ArrangementHeld, second);

    ASSERT_EQ(ArrDump(rig.link, w, ArrRecordFirst(0), ArrRecordLast(0)), 0);
    EXPECT_EQ(ArrangementOnInstrument(rig.midi), first);
    rig.driver.deliver();
    rig.settle();
    EXPECT_EQ(ArrangementOnInstrument(rig.midi), first);

    // A block dump of records 0 to 63 leaves no arrangement known, both while queued and after
    // delivery.
    ASSERT_EQ(ArrDump(rig.link, w, ArrRecordFirst(0), ArrRecordLast(63)), 0);
    EXPECT_EQ(ArrangementOnInstrument(rig.midi), "");
    rig.driver.deliver();
    rig.settle();
    EXPECT_EQ(rig.midi.ArrangementHeld, "");

    // A dump that did not go out changes nothing.
    ASSERT_EQ(ArrDump(rig.link, w, ArrRecordFirst(1), ArrRecordLast(1)), 0);
    rig.driver.deliver();
    rig.settle();
    // With sending off, ArrDump still returns 0 but queues nothing, so the arrangement on the
    // instrument stays the second record.
    rig.midi.SysExEnabled = false;
    ASSERT_EQ(ArrDump(rig.link, w, ArrRecordFirst(0), ArrRecordLast(0)), 0);
    EXPECT_EQ(ArrangementOnInstrument(rig.midi), second);
}

TEST(InstrumentState, LostOutputSaysTransferEndedOnlyWhenOneWasUnderWay)
{
    // The cases differ only in whether a transfer is under way when the port goes; a finished or
    // never-started transfer gives the short text.
    const std::string idle = "The MIDI output device USB Synth is no longer available";
    const std::string ended = "The MIDI output device USB Synth is no longer available: transfer ended";
    struct Case {
        const char* name;
        std::function<void(Rig&)> before;   // what the output did before its port went
        std::string shown;
    };
    const Bytes w(arrimage::kSize, '\0');
    const Case cases[] = {
        {"never sent", [](Rig&) {}, idle},
        {"transfer over", [&](Rig& r) { StyTransmit(r.link, w, r.styles()); r.driver.deliver(); r.settle(); }, idle},
        {"streaming", [&](Rig& r) { StyTransmit(r.link, w, r.styles()); r.driver.deliver(3); }, ended},
        {"failed as the port went",
         [&](Rig& r) {
             StyTransmit(r.link, w, r.styles());
             // The PortGone failure is still pending when polling finds the port gone, so its
             // reason is appended to the transfer-ended text.
             r.driver.failTransfer(MidiError, StreamFailure::PortGone);
         },
         ended + ": the output port has gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(1);
        c.before(rig);
        // Every case removes USB Synth, the output that Rig(1) opened.
        rig.driver.setPorts({"Out A"}, {"In A"});
        rig.poll();
        EXPECT_EQ(rig.shown(), std::vector<std::string>{c.shown});
    }
}

TEST(InstrumentState, InterruptionsAreToldOnlyForDataThatMayBeMissing)
{
    struct Case {
        const char* name;
        std::function<void(Rig&)> send;
        std::vector<std::string> shown;
    };
    const std::string warning = "The MIDI server reported interruptions during the transfer: the instrument may have "
                                "missed data. Send again: ";
    const Bytes w(arrimage::kSize, '\0');
    const Case cases[] = {
        {"style and arrangement", [&](Rig& r) {
             StyTransmit(r.link, w, r.styles());
             ArrDump(r.link, w, ArrRecordFirst(0), ArrRecordFirst(1) - 1);
         }, {warning + "Style, Arrangement"}},
        {"a mode change only", [](Rig& r) { ModeArrPlay(r.link); }, {}},
        {"short messages only", [](Rig& r) { SendShortMsg(r.midi, r.driver, r.notices, 0x403C90); }, {}},
        {"cancelled", [&](Rig& r) {
             StyTransmit(r.link, w, r.styles());
             r.driver.deliver(3);
             // A cancelled transfer gets no warning, even though some of its bytes had left.
             CancelMidiTransfer(r.midi, r.driver);
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.send(rig);
        // The interruptions come after the sends are queued and before the rest is delivered.
        rig.driver.interrupt(2);
        rig.driver.deliver();
        rig.settle();
        // Settling twice makes a warning shown more than once fail the comparison.
        rig.settle();
        EXPECT_EQ(rig.shown(), c.shown);
        // Each prompt shown must be modeless.
        for (const auto& s : rig.prompts.shown)
            EXPECT_TRUE(s.modeless);
    }
}
