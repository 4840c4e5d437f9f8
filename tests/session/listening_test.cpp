// The texts of Identify, the Receive SysEx window and the monitor's received messages.
#include <gtest/gtest.h>

#include "base/Notices.h"
#include "base/Prompts.h"
#include "session/Listening.h"

using namespace kelvora;

namespace {

// Appends each value narrowed to one char, so message bytes above 0x7F can be written as plain
// numbers.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += char(v);
    return out;
}

// Both notice sets share one prompts object; the second argument, 200 or 0, selects the English or
// the Italian texts, as the expected strings below show.
struct Texts {
    ScriptedPrompts prompts;
    Notices english{prompts, 200};
    Notices italian{prompts, 0};
};

} // namespace

TEST(Listening, IdentifyShowsTheDecodedReplyOrWhatSilenceMeans)
{
    Texts t;
    struct Case {
        const char* what;
        std::string reply;
        std::string expected;
    };
    // Each reply is a complete identity reply ending in F7. The second one has a three-byte
    // manufacturer, which is shown only as raw hex without a name, and two-byte words whose bytes
    // reach 7F.
    const Case cases[] = {
        {"KORG", bytes({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x42, 0x3A, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7}),
         "The instrument answered the identity request.\r\n"
         "Manufacturer: KORG (42)\r\n"
         "Family: 58 (3A 00)\r\n"
         "Member: 1 (01 00)\r\n"
         "Version: 01 00 00 00\r\n"
         "Device ID: 00"},
        {"three-byte manufacturer, words over 127",
         bytes({0xF0, 0x7E, 0x10, 0x06, 0x02, 0x00, 0x20, 0x33, 0x05, 0x01, 0x7F, 0x7F, 0x01, 0x02, 0x03, 0x04, 0xF7}),
         "The instrument answered the identity request.\r\n"
         "Manufacturer: 00 20 33\r\n"
         "Family: 133 (05 01)\r\n"
         "Member: 16383 (7F 7F)\r\n"
         "Version: 01 02 03 04\r\n"
         "Device ID: 10"},
    };
    for (const Case& c : cases) {
        const std::optional<IdentityReply> reply = DecodeIdentityReply(c.reply);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(IdentifyText(t.english, reply), c.expected) << c.what;
    }
    // std::nullopt stands for no reply within the wait; the text must then list what to check
    // instead of any decoded field.
    EXPECT_EQ(IdentifyText(t.english, std::nullopt),
              "No answer to the identity request within 1 second. Check the MIDI output port (it must lead to the "
              "instrument's MIDI IN), the MIDI input port (it must come from the instrument's MIDI OUT), the cables and "
              "the instrument's MIDI settings. Some instruments never answer this request.");
    // Only the Italian text up to the family line is compared, so the test pins the translated
    // lead and manufacturer line without depending on the rest.
    const std::string italian = IdentifyText(t.italian, DecodeIdentityReply(cases[0].reply));
    EXPECT_EQ(italian.substr(0, italian.find("\r\nFamiglia: ")),
              "Lo strumento ha risposto alla richiesta di identità.\r\nProduttore: KORG (42)");
}

TEST(Listening, KindsAreNamedAsTheCoreNamesThemInEnglish)
{
    Texts t;
    // The notice at 414 plus the kind index must equal the English name the core gives that kind,
    // so the notice table and ReceivedKind must keep the same order and count.
    for (int k = 0; k < kReceivedKindCount; ++k)
        EXPECT_EQ(t.english.text(414 + k), ReceivedKindName(ReceivedKind(k))) << k;
}

TEST(Listening, RowsShowTimeSizeAndKind)
{
    Texts t;
    const std::string mode = bytes({0xF0, 0x42, 0x30, 0x39, 0x4E, 0x0A, 0xF7});
    const std::string xgOn = bytes({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
    const std::string cutDump = bytes({0xF0, 0x42, 0x30, 0x3C, 0x64, 0x01, 0x02});
    struct Case {
        Capture::Entry entry;
        const Notices& notices;
        CaptureRow expected;
    };
    // The entry time in milliseconds is shown as seconds with three decimals (12345 gives 12.345
    // s, 7 gives 0.007 s) and the size as a byte count. An entry whose complete flag is false is
    // marked incomplete. For the other-SysEx kind, the nine-byte message shows its second byte and
    // then eight bytes followed by "...".
    const Case cases[] = {
        {{mode, 12345, ReceivedKind::ModeChange, true}, t.english, {"12.345 s", "7", "mode change"}},
        {{mode, 7, ReceivedKind::ModeChange, true}, t.italian, {"0.007 s", "7", "cambio modo"}},
        {{xgOn, 60000, ReceivedKind::OtherSysEx, true}, t.english,
         {"60.000 s", "9", "system exclusive, 43: F0 43 10 4C 00 00 7E 00 ..."}},
        {{cutDump, 0, ReceivedKind::ArrangementDump, false}, t.english, {"0.000 s", "7", "arrangement dump (incomplete)"}},
        {{cutDump, 0, ReceivedKind::ArrangementDump, false}, t.italian, {"0.000 s", "7", "dump arrangement (incompleto)"}},
    };
    for (const Case& c : cases) {
        const CaptureRow row = CaptureRowText(c.notices, c.entry);
        EXPECT_EQ(row.time, c.expected.time);
        EXPECT_EQ(row.size, c.expected.size);
        EXPECT_EQ(row.kind, c.expected.kind);
    }
}

TEST(Listening, OnlyCompleteDumpsOfDocumentKindsOpenAsDocuments)
{
    Capture capture(0);
    const std::string arrDump = bytes({0xF0, 0x42, 0x30, 0x3C, 0x64, 0x01, 0xF7});
    capture.add({arrDump, 0, true});                                             // 0
    capture.add({bytes({0xF0, 0x42, 0x30, 0x39, 0x4E, 0x0A, 0xF7}), 0, true});   // 1 mode change
    capture.add({arrDump.substr(0, 6), 0, false});                              // 2 cut
    capture.add({bytes({0xF0, 0x42, 0x30, 0x3C, 0x65, 0x01, 0xF7}), 0, true});   // 3 style dump
    capture.add({bytes({0xF0, 0x42, 0x30, 0x3C, 0x4C, 0x01, 0xF7}), 0, true});   // 4 program dump
    // Rows that are not document dumps (1), that are cut (2) or that are out of range (9) are
    // dropped; the style and program dumps stay along with the arrangement dump.
    EXPECT_EQ(DocumentRows(capture, {0, 1, 2, 3, 4, 9}), (std::vector<std::size_t>{0, 3, 4}));
    EXPECT_EQ(DocumentRows(capture, {1, 2}), std::vector<std::size_t>{});
}

TEST(Listening, ReceivedMessagesInTheMonitorAreMarked)
{
    Texts t;
    // A complete message keeps a trailing space after its last byte, while the incomplete one ends
    // with the mark instead.
    EXPECT_EQ(ReceivedTraceLine(t.english, bytes({0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7}), true),
              "Received: F0 7E 00 06 01 F7 ");
    EXPECT_EQ(ReceivedTraceLine(t.english, bytes({0x90, 0x3C, 0x64}), true), "Received: 90 3C 64 ");
    EXPECT_EQ(ReceivedTraceLine(t.italian, bytes({0xF0, 0x42, 0x30}), false), "Ricevuto: F0 42 30 (incompleto)");
}
