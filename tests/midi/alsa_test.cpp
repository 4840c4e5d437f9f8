/*
 * Checks the ALSA sequencer backend's helpers: encodeAlsaEvent turns one wire message or SysEx
 * piece into an snd_seq_event_t, decodeAlsaEvent turns it back, and further tests cover the port
 * capability filters, the thru subscription, the errno-to-result map and a driver on a machine
 * without a sequencer. Each encoding test builds raw bytes with the bytes helper and reads back
 * the event fields ALSA defines for that event type, so a change in which field gets filled shows
 * up here. The decode tests rely on the encoder: they feed its own output back and expect the
 * exact bytes again.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "midi/backends/AlsaMidiDriver.h"
#include "support/ByteList.h"

using namespace kelvora;
using kelvora::test::bytes;

TEST(AlsaEncode, ShortMessagesBecomeTypedEvents)
{
    // One row per status kind. For note events, param and value are compared with the note fields,
    // and for the others with the control fields. The channel is the low nibble of the status
    // byte, so 0x93 gives 3 and 0xCF gives 15.
    struct Case {
        std::string bytes;
        int type;
        int channel;
        int param;   // note or controller
        int value;   // velocity or value
    };
    // Pitch bend values are the 14-bit LSB/MSB pair minus 8192. For example 0x7F,0x7F gives 127 +
    // 127*128 = 16383, less 8192 is 8191, and 0x00,0x40 gives 8192, so 0. Song position keeps the
    // raw 14-bit sum with no offset: 0x01,0x02 gives 1 + 2*128 = 257.
    const Case cases[] = {
        {bytes({0x93, 60, 100}), SND_SEQ_EVENT_NOTEON, 3, 60, 100},
        {bytes({0x80, 60, 0}), SND_SEQ_EVENT_NOTEOFF, 0, 60, 0},
        {bytes({0xA1, 61, 5}), SND_SEQ_EVENT_KEYPRESS, 1, 61, 5},
        {bytes({0xB2, 0x20, 1}), SND_SEQ_EVENT_CONTROLLER, 2, 0x20, 1},
        {bytes({0xCF, 0x40}), SND_SEQ_EVENT_PGMCHANGE, 15, 0, 0x40},
        {bytes({0xD0, 0x33}), SND_SEQ_EVENT_CHANPRESS, 0, 0, 0x33},
        {bytes({0xE0, 0x00, 0x40}), SND_SEQ_EVENT_PITCHBEND, 0, 0, 0},
        {bytes({0xE0, 0x7F, 0x7F}), SND_SEQ_EVENT_PITCHBEND, 0, 0, 8191},
        {bytes({0xE0, 0x00, 0x00}), SND_SEQ_EVENT_PITCHBEND, 0, 0, -8192},
        {bytes({0xF2, 0x01, 0x02}), SND_SEQ_EVENT_SONGPOS, 0, 0, 257},
        {bytes({0xF8}), SND_SEQ_EVENT_CLOCK, 0, 0, 0},
    };
    for (const auto& c : cases) {
        snd_seq_event_t ev;
        // ASSERT stops the loop at the first refused message. The streamed status byte names the
        // failing row, cast through uint8_t so bytes above 0x7F print as 128..255 rather than as
        // negative numbers.
        ASSERT_TRUE(encodeAlsaEvent(c.bytes, ev)) << int(uint8_t(c.bytes[0]));
        EXPECT_EQ(ev.type, c.type);
        switch (c.type) {
        case SND_SEQ_EVENT_NOTEON: case SND_SEQ_EVENT_NOTEOFF: case SND_SEQ_EVENT_KEYPRESS:
            EXPECT_EQ(ev.data.note.channel, c.channel);
            EXPECT_EQ(ev.data.note.note, c.param);
            EXPECT_EQ(ev.data.note.velocity, c.value);
            break;
        case SND_SEQ_EVENT_CONTROLLER: case SND_SEQ_EVENT_PGMCHANGE: case SND_SEQ_EVENT_CHANPRESS:
        case SND_SEQ_EVENT_PITCHBEND:
            EXPECT_EQ(ev.data.control.channel, c.channel);
            EXPECT_EQ(int(ev.data.control.param), c.param);
            EXPECT_EQ(ev.data.control.value, c.value);
            break;
        // Song position has no channel, so only its value is checked; the clock row falls to the
        // default branch and is checked by type alone.
        case SND_SEQ_EVENT_SONGPOS:
            EXPECT_EQ(ev.data.control.value, c.value);
            break;
        default:
            break;
        }
    }
}

// ext.ptr must point at the caller's own string rather than at a copy, so that string has to
// outlive the event until it is sent. Both a first piece starting with F0 and a continuation
// ending in F7 become variable-length SysEx events.
TEST(AlsaEncode, SysExPiecesAreVariableEventsPointingAtTheBytes)
{
    const std::string first = bytes({0xF0, 0x42, 0x30, 0x3C});
    const std::string cont = bytes({0x01, 0x02, 0xF7});
    for (const std::string* piece : {&first, &cont}) {
        snd_seq_event_t ev;
        ASSERT_TRUE(encodeAlsaEvent(*piece, ev));
        EXPECT_EQ(ev.type, SND_SEQ_EVENT_SYSEX);
        EXPECT_EQ(ev.flags & SND_SEQ_EVENT_LENGTH_MASK, SND_SEQ_EVENT_LENGTH_VARIABLE);
        EXPECT_EQ(ev.data.ext.len, piece->size());
        // A copy: the event is packed, and a reference to its pointer field would be misaligned.
        const void* ptr = ev.data.ext.ptr;
        EXPECT_EQ(ptr, piece->data());
    }
}

// The queue sends the 1000-byte dump out in pieces. After cancel, the test expects only one more
// event, a lone F7, so the rest of the dump and the second queued message are dropped. The encoder
// must accept that single F7 as a one-byte SysEx event.
TEST(AlsaEncode, CancelledSysExEndsWithALoneF7SysExEvent)
{
    // The driver thread's events of a dump cancelled after its second piece.
    OutgoingQueue q;
    WirePacer pacer(1000000);
    std::string big(1000, '\x11');
    big.front() = char(0xF0);
    big.back() = char(0xF7);
    q.push(big);
    q.push(bytes({0xF0, 0x42, 0x30, 0x39, 0x4E, 0x0A, 0xF7}));
    std::vector<std::string> events;
    auto emitSome = [&](int n) {
        for (int i = 0; i < n && !q.empty(); ++i) {
            // Each pump call gets a one-tick window starting at the pacer's start tick; the
            // callback keeps every piece it is handed and reports it sent.
            const int64_t t = pacer.startTick(0);
            q.pump(pacer, t, t + 1, [&](int64_t, std::string_view b) {
                events.emplace_back(b);
                return OutgoingQueue::EmitOk;
            });
        }
    };
    emitSome(2);
    q.cancel();
    emitSome(10);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], bytes({0xF7}));
    for (const std::string& e : events) {
        snd_seq_event_t ev;
        ASSERT_TRUE(encodeAlsaEvent(e, ev));
        EXPECT_EQ(ev.type, SND_SEQ_EVENT_SYSEX);
        EXPECT_EQ(ev.data.ext.len, e.size());
    }
}

// An empty string, a note-on missing its last data byte, a program change with one byte too many
// and status 0xF4 all make the encoder return false.
TEST(AlsaEncode, RefusesWhatIsNoMessage)
{
    snd_seq_event_t ev;
    EXPECT_FALSE(encodeAlsaEvent("", ev));
    EXPECT_FALSE(encodeAlsaEvent(bytes({0x90, 60}), ev));       // cut short
    EXPECT_FALSE(encodeAlsaEvent(bytes({0xC0, 1, 2}), ev));     // too long
    EXPECT_FALSE(encodeAlsaEvent(bytes({0xF4}), ev));           // undefined status
}

// Capability bits are from the port's side. A port others may write to and subscribe for writing
// is one this program sends to, so it counts as an output, and readable, subscribable ports count
// as inputs. The SUBS bit is required, NO_EXPORT hides a port, and a generic-MIDI or application
// type passes while synth alone does not. A port open both ways lists as an input.
TEST(AlsaPorts, FilterByDirectionAndType)
{
    const unsigned in = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    const unsigned out = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    const unsigned midi = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE;
    EXPECT_TRUE(isAlsaOutputPort(in, midi));
    EXPECT_FALSE(isAlsaOutputPort(out, midi));
    EXPECT_FALSE(isAlsaOutputPort(SND_SEQ_PORT_CAP_WRITE, midi));     // cannot be subscribed
    EXPECT_FALSE(isAlsaOutputPort(in | SND_SEQ_PORT_CAP_NO_EXPORT, midi));
    EXPECT_FALSE(isAlsaOutputPort(in, SND_SEQ_PORT_TYPE_SYNTH));      // not a MIDI port
    EXPECT_TRUE(isAlsaOutputPort(in, SND_SEQ_PORT_TYPE_APPLICATION));
    EXPECT_TRUE(isAlsaInputPort(out, midi));
    EXPECT_FALSE(isAlsaInputPort(in, midi));
    EXPECT_TRUE(isAlsaInputPort(in | out, midi));
}

// snd_seq_port_subscribe_alloca puts the record on the stack, so it lives only until the test
// returns. fillSubscription is reached through the table alsaLibrary() returns, and the test stops
// if that is null. The route runs from the input port as sender to the output port as destination,
// not exclusive and without time updates.
TEST(AlsaThru, SubscriptionGoesFromInputToOutputNonExclusive)
{
    const snd_seq_addr_t input{24, 0}, output{28, 1};
    snd_seq_port_subscribe_t* sub;
    snd_seq_port_subscribe_alloca(&sub);
    const AlsaLibrary* alsa = alsaLibrary();
    ASSERT_NE(alsa, nullptr);
    fillSubscription(*alsa, thruRoute(input, output), sub);
    EXPECT_EQ(snd_seq_port_subscribe_get_sender(sub)->client, 24);
    EXPECT_EQ(snd_seq_port_subscribe_get_sender(sub)->port, 0);
    EXPECT_EQ(snd_seq_port_subscribe_get_dest(sub)->client, 28);
    EXPECT_EQ(snd_seq_port_subscribe_get_dest(sub)->port, 1);
    EXPECT_EQ(snd_seq_port_subscribe_get_exclusive(sub), 0);
    EXPECT_EQ(snd_seq_port_subscribe_get_time_update(sub), 0);
}

TEST(AlsaResult, ErrorsMapToDeviceResults)
{
    EXPECT_EQ(alsaResult(0), MidiOk);
    EXPECT_EQ(alsaResult(-EBUSY), MidiAllocated);
    EXPECT_EQ(alsaResult(-ENOENT), MidiBadDevice);
    EXPECT_EQ(alsaResult(-ENOMEM), MidiError);
}

// started() stays false until listing ports tries to open the sequencer. If listing did open one,
// the machine has a real sequencer and the rest cannot be checked, so the test is skipped. Without
// one, both lists are empty, opening index 0 gives a bad device and sending gives not open.
TEST(AlsaDriver, WithoutASequencerOffersNoPortsQuietly)
{
    AlsaMidiDriver driver("KelvoraTest");
    EXPECT_FALSE(driver.started());   // nothing opens before the ports are listed
    const auto outputs = driver.outputNames();
    if (driver.started())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    EXPECT_TRUE(outputs.empty());
    EXPECT_TRUE(driver.inputNames().empty());
    EXPECT_EQ(driver.openOutput(0), MidiBadDevice);
    EXPECT_EQ(driver.sendShort(0x643C90), MidiNotOpen);
}

// Encoding then decoding must give back the same bytes. This covers a note-off with velocity 0
// staying 0x80, pitch bend on channel 5, system common and realtime bytes, and both SysEx pieces.
TEST(AlsaDecode, EveryEventTheDriverWritesReadsBackAsItsBytes)
{
    const std::string messages[] = {
        bytes({0x93, 60, 100}), bytes({0x80, 60, 0}),     bytes({0xA1, 61, 5}),    bytes({0xB2, 0x20, 1}),
        bytes({0xCF, 0x40}),    bytes({0xD0, 0x33}),      bytes({0xE0, 0x00, 0x40}), bytes({0xE0, 0x7F, 0x7F}),
        bytes({0xE5, 0x00, 0x00}), bytes({0xE0, 0x12, 0x34}), bytes({0xF1, 0x15}), bytes({0xF2, 0x01, 0x02}),
        bytes({0xF3, 0x07}),    bytes({0xF6}), bytes({0xF8}), bytes({0xFA}), bytes({0xFB}), bytes({0xFC}),
        bytes({0xFE}),          bytes({0xFF}),
        bytes({0xF0, 0x42, 0x30, 0x3C}),   // first piece of a SysEx
        bytes({0x01, 0x02, 0xF7}),         // its last piece
    };
    for (const std::string& m : messages) {
        snd_seq_event_t ev;
        ASSERT_TRUE(encodeAlsaEvent(m, ev));
        EXPECT_EQ(decodeAlsaEvent(ev), m) << int(uint8_t(m[0]));
    }
}

// Decoding gives an empty string for any event that carries no wire message, including a zeroed
// event whose type is only set.
TEST(AlsaDecode, EventsWithoutAMidiMessageGiveNothing)
{
    snd_seq_event_t ev{};
    ev.type = SND_SEQ_EVENT_PORT_START;
    EXPECT_EQ(decodeAlsaEvent(ev), "");
    ev.type = SND_SEQ_EVENT_NOTE;   // a note with a duration: no single message
    EXPECT_EQ(decodeAlsaEvent(ev), "");
}
