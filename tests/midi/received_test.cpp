// Assembly of received events into messages, their kinds, and the identity reply.
#include <gtest/gtest.h>

#include <sstream>

#include "midi/MidiBytes.h"
#include "midi/Received.h"
#include "support/ByteList.h"

using namespace kelvora;

namespace {

// Bytes written as hex pairs ("F0 42 F7").
std::string hex(const std::string& text)
{
    // Reads whitespace-separated words and converts each one in base 16, so "F0 42 F7" becomes
    // three bytes. An empty text gives an empty string.
    std::istringstream in(text);
    std::string out;
    for (std::string word; in >> word;)
        out.push_back(static_cast<char>(std::stoi(word, nullptr, 16)));
    return out;
}

// Turns each text into one MidiEvent whose time is its position in the list (0, 1, 2 and so on),
// so a message's time shows which event it started in.
std::vector<MidiEvent> events(std::initializer_list<const char*> list)
{
    std::vector<MidiEvent> out;
    std::int64_t t = 0;
    for (const char* e : list)
        out.push_back(MidiEvent{hex(e), t++});
    return out;
}

// One expected message: its bytes as hex text, and whether the assembler must mark it complete.
struct Expected {
    const char* bytes;
    bool complete;
};

// A named event stream, the messages it must give, the number of bytes the assembler must pass
// over as stray, and the size cap handed to AssembleReceived.
struct AssemblyCase {
    const char* name;
    std::vector<MidiEvent> in;
    std::vector<Expected> out;
    std::size_t stray = 0;
    std::size_t cap = kReceivedMessageCap;
};

} // namespace

// Each case runs on a fresh Assembly in a single call. In "SysEx cancels running status", the
// trailing 3E 40 has no status to borrow once F0 has cleared it, so 2 bytes are stray. In "a cut
// short message is dropped", 90 3C is cut off by C0, which also gives 2 stray bytes. With cap 4, a
// SysEx keeps F0 01 02 03 and is marked incomplete; the bytes beyond the cap are not counted as
// stray.
TEST(AssembleReceived, TableOfEventStreams)
{
    const std::vector<AssemblyCase> cases = {
        {"whole SysEx in one event", events({"F0 42 30 39 4E 0A F7"}), {{"F0 42 30 39 4E 0A F7", true}}},
        {"SysEx in three pieces", events({"F0 42 30", "3C 64 01", "02 F7"}), {{"F0 42 30 3C 64 01 02 F7", true}}},
        {"F7 alone in the last piece", events({"F0 01 02", "F7"}), {{"F0 01 02 F7", true}}},
        {"real-time bytes inside a SysEx are passed over", events({"F0 01 F8 02", "FE", "03 FA F7"}),
         {{"F0 01 02 03 F7", true}}},
        {"real-time bytes outside are passed over", events({"F8", "FE", "90 3C 40", "FC"}), {{"90 3C 40", true}}},
        {"a new status ends an unterminated SysEx", events({"F0 01 02", "90 3C 40"}),
         {{"F0 01 02", false}, {"90 3C 40", true}}},
        {"a new SysEx ends an unterminated SysEx", events({"F0 01 02 F0 03 F7"}),
         {{"F0 01 02", false}, {"F0 03 F7", true}}},
        {"a lone F7 is passed over", events({"F7", "C0 05"}), {{"C0 05", true}}, 1},
        {"back to back", events({"F0 01 F7 F0 02 F7", "F0 03 F7"}),
         {{"F0 01 F7", true}, {"F0 02 F7", true}, {"F0 03 F7", true}}},
        {"running status", events({"90 3C 40", "3E 40", "40 00"}),
         {{"90 3C 40", true}, {"90 3E 40", true}, {"90 40 00", true}}},
        {"a short message split over events", events({"B0", "07 64"}), {{"B0 07 64", true}}},
        {"SysEx cancels running status", events({"90 3C 40 F0 01 F7 3E 40"}), {{"90 3C 40", true}, {"F0 01 F7", true}}, 2},
        {"stray data bytes", events({"01 02", "C0 05"}), {{"C0 05", true}}, 2},
        {"a cut short message is dropped", events({"90 3C", "C0 05"}), {{"C0 05", true}}, 2},
        {"one-byte system message", events({"F6"}), {{"F6", true}}},
        {"exactly at the cap", events({"F0 01 02 F7"}), {{"F0 01 02 F7", true}}, 0, 4},
        {"over the cap: its first bytes, incomplete", events({"F0 01 02", "03 04 F7", "C0 05"}),
         {{"F0 01 02 03", false}, {"C0 05", true}}, 0, 4},
        {"over the cap, ended by a status", events({"F0 01 02 03 04 05 90 3C 40"}),
         {{"F0 01 02 03", false}, {"90 3C 40", true}}, 0, 4},
    };
    for (const AssemblyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Assembly state;
        const std::vector<ReceivedMessage> out = AssembleReceived(state, c.in, c.cap);
        // The ASSERT ends this case if the counts differ, so the loop below never reads past
        // either vector.
        ASSERT_EQ(out.size(), c.out.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Both sides go through hexBytes, so a mismatch prints readable hex rather than raw
            // bytes.
            EXPECT_EQ(hexBytes(out[i].bytes), hexBytes(hex(c.out[i].bytes))) << i;
            EXPECT_EQ(out[i].complete, c.out[i].complete) << i;
        }
        EXPECT_EQ(state.strayBytes, c.stray);
        // Every stream in the table ends between messages, so nothing may be left under way for
        // FinishAssembly to return.
        EXPECT_FALSE(FinishAssembly(state));
    }
}

TEST(AssembleReceived, AMessageSplitAtEveryLengthIsTheSameMessage)
{
    // A two-byte program change follows the dump, so each split also checks that the byte after F7
    // starts a fresh message.
    const std::string dump = test::sysexBytes(300, 7, 3);
    const std::string after = hex("C0 05");
    // Piece lengths run from 1 byte up to the whole stream, so F0, F7 and the program change each
    // fall at every position inside an event.
    for (std::size_t piece = 1; piece <= dump.size() + after.size(); ++piece) {
        SCOPED_TRACE(piece);
        const std::string stream = dump + after;
        std::vector<MidiEvent> in;
        for (std::size_t at = 0; at < stream.size(); at += piece)
            in.push_back(MidiEvent{stream.substr(at, piece), std::int64_t(at)});
        Assembly state;
        // Fed one event at a time, as the poll takes them.
        std::vector<ReceivedMessage> out;
        // The Assembly carries the partial message and the running status from one call to the
        // next; a fresh state for each event would lose every message split across events.
        for (const MidiEvent& e : in)
            for (ReceivedMessage& m : AssembleReceived(state, std::span(&e, 1)))
                out.push_back(std::move(m));
        // Every split must give exactly two messages: the whole dump and the program change, with
        // nothing dropped or doubled.
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].bytes, dump);
        EXPECT_TRUE(out[0].complete);
        EXPECT_EQ(out[0].timeUs, 0);   // the time of its first byte
        EXPECT_EQ(out[1].bytes, after);
    }
}

TEST(AssembleReceived, EndOfListeningKeepsTheMessageUnderWayAsIncomplete)
{
    Assembly state;
    // No F7 arrives, so the call returns nothing and the four bytes stay in the state.
    EXPECT_TRUE(AssembleReceived(state, events({"F0 42 30", "3C"})).empty());
    const auto last = FinishAssembly(state);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->bytes, hex("F0 42 30 3C"));
    EXPECT_FALSE(last->complete);
    // The state starts again: no running status, nothing under way.
    EXPECT_TRUE(AssembleReceived(state, events({"3C 40"})).empty());
    EXPECT_FALSE(FinishAssembly(state));
}

// A kind needs the exact bytes of its case; each of the three cases with manufacturer 42 changes
// one byte of a known header and falls back to OtherSysEx. Descriptions show a one-byte
// manufacturer, three bytes when the first byte is 00, and none for a bare F0 F7. The nine-byte
// message is shown as its first eight bytes and "...", while messages of up to seven bytes are
// shown whole.
TEST(ClassifyReceived, KindsKelvoraSendsAndOthers)
{
    const struct {
        const char* bytes;
        ReceivedKind kind;
        const char* description;
    } cases[] = {
        {"F0 42 35 3C 64 00 F7", ReceivedKind::ArrangementDump, "arrangement dump"},
        {"F0 42 30 3C 65 00 F7", ReceivedKind::StyleDump, "style dump"},
        {"F0 42 30 3C 4C 00 F7", ReceivedKind::ProgramDump, "program dump"},
        {"F0 42 30 3C 51 00 F7", ReceivedKind::GlobalDump, "global parameters"},
        {"F0 42 3F 39 4E 0A F7", ReceivedKind::ModeChange, "mode change"},
        {"F0 42 30 3C 41 02 03 00 F7", ReceivedKind::ParameterChange, "parameter change"},
        {"F0 7E 7F 06 01 F7", ReceivedKind::IdentityRequest, "identity request"},
        {"F0 7E 00 06 02 42 19 00 00 00 01 00 00 00 F7", ReceivedKind::IdentityReply, "identity reply"},
        {"F0 42 30 39 41 00 F7", ReceivedKind::OtherSysEx, "system exclusive, manufacturer KORG: F0 42 30 39 41 00 F7"},
        {"F0 42 40 3C 64 00 F7", ReceivedKind::OtherSysEx, "system exclusive, manufacturer KORG: F0 42 40 3C 64 00 F7"},
        {"F0 42 30 3C 70 00 F7", ReceivedKind::OtherSysEx, "system exclusive, manufacturer KORG: F0 42 30 3C 70 00 F7"},
        {"F0 43 10 4C 00 00 7E 00 F7", ReceivedKind::OtherSysEx,
         "system exclusive, manufacturer 43: F0 43 10 4C 00 00 7E 00 ..."},
        {"F0 00 20 33 01 F7", ReceivedKind::OtherSysEx, "system exclusive, manufacturer 00 20 33: F0 00 20 33 01 F7"},
        {"F0 F7", ReceivedKind::OtherSysEx, "system exclusive: F0 F7"},
        {"90 3C 40", ReceivedKind::ShortMessage, "short message: 90 3C 40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ClassifyReceived(hex(c.bytes)), c.kind);
        EXPECT_EQ(DescribeReceived(hex(c.bytes)), c.description);
    }
}

TEST(Identity, TheRequestIsTheUniversalIdentityRequest)
{
    // Compared as raw bytes, so any change to the request fails here.
    EXPECT_EQ(IdentityRequestMessage(), hex("F0 7E 7F 06 01 F7"));
}

TEST(Identity, RepliesDecodedAndOthersRefused)
{
    // Family and member are two 7-bit bytes each, low byte first: 19 01 gives 0x19 + 1 × 128 =
    // 153, and 05 00 gives 5.
    const auto korg = DecodeIdentityReply(hex("F0 7E 03 06 02 42 19 01 05 00 01 02 03 04 F7"));
    ASSERT_TRUE(korg);
    EXPECT_EQ(korg->deviceId, 3);
    EXPECT_EQ(korg->manufacturer, hex("42"));
    EXPECT_EQ(korg->family, 0x19 + 128);
    EXPECT_EQ(korg->member, 5);
    EXPECT_EQ(korg->version, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(DescribeIdentity(*korg),
              "manufacturer KORG (42), family 153 (19 01), member 5 (05 00), version 01 02 03 04, device id 03");

    // A manufacturer whose first byte is 00 takes three bytes, so every later field starts two
    // bytes further on than in the reply above.
    const auto extended = DecodeIdentityReply(hex("F0 7E 7F 06 02 00 20 33 02 00 07 00 00 00 00 01 F7"));
    ASSERT_TRUE(extended);
    EXPECT_EQ(extended->manufacturer, hex("00 20 33"));
    EXPECT_EQ(extended->family, 2);
    EXPECT_EQ(extended->member, 7);
    EXPECT_EQ(DescribeIdentity(*extended),
              "manufacturer 00 20 33, family 2 (02 00), member 7 (07 00), version 00 00 00 01, device id 7F");

    // Each refused case breaks one part of the reply: its exact length, its closing F7, the 06 02
    // sub-IDs, a whole manufacturer field, or the 7E after F0.
    for (const char* refused : {"F0 7E 03 06 02 42 19 01 05 00 01 02 03 F7",        // version cut
                                "F0 7E 03 06 02 42 19 01 05 00 01 02 03 04 05 F7",  // one byte too many
                                "F0 7E 03 06 02 42 19 01 05 00 01 02 03 04",        // no F7
                                "F0 7E 03 06 01 F7", "F0 7E 03 06 02 F7", "F0 7E 03 06 02 00 F7",
                                "F0 7F 03 06 02 42 19 01 05 00 01 02 03 04 F7"})   // real-time universal
        EXPECT_FALSE(DecodeIdentityReply(hex(refused))) << refused;
}

TEST(Identity, FindsTheFirstReplyAmongMessages)
{
    // F8 is not a reply, and the second message has only three version bytes, so the first reply
    // that decodes is the one with device id 5, not the later one with id 6.
    const std::vector<ReceivedMessage> messages = {
        {hex("F8"), 0, true, false},
        {hex("F0 7E 03 06 02 42 19 01 05 00 01 02 03 F7"), 1, true, false},
        {hex("F0 7E 05 06 02 42 19 01 05 00 01 02 03 04 F7"), 2, true, false},
        {hex("F0 7E 06 06 02 42 19 01 05 00 01 02 03 04 F7"), 3, true, false}};
    const auto reply = FindIdentityReply(messages);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->deviceId, 5);
    // The first two messages hold no reply that decodes, so the search returns nothing.
    EXPECT_FALSE(FindIdentityReply(std::span(messages).first(2)));
}
