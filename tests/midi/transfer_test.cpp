/*
 * Checks how a SysEx transfer is named, shown while in progress, reported on cancel and offered
 * for resending, each worked out from the first bytes of the message and byte counts.
 */
#include <gtest/gtest.h>

#include "midi/Transfer.h"

using namespace kelvora;

TEST(Transfer, NamesTheMessageByItsHeader)
{
    const struct {
        std::string head;
        const char* name;
    } cases[] = {
        {std::string("\xF0\x42\x35\x3C\x65", 5), "Style"},
        {std::string("\xF0\x42\x30\x3C\x64", 5), "Arrangement"},
        {std::string("\xF0\x42\x30\x3C\x4C", 5), "Program"},
        {std::string("\xF0\x42\x30\x3C\x51", 5), "Global"},
        {std::string("\xF0\x42\x30\x39\x4E", 5), "Mode"},
        {std::string("\xF0\x42\x30\x39\x65", 5), "SysEx"},   // style function under the mode model
        {std::string("\xF0\x41\x30\x3C\x65", 5), "SysEx"},   // another maker
        {std::string("\xF0\x42", 2), "SysEx"},
        {std::string("\xC0\x05", 2), "MIDI"},
        {"", ""},
    };
    // Only the listed five-byte headers get a name; a change in the second or fourth byte or a
    // shorter header gives SysEx, a first byte other than F0 gives MIDI, and an empty head gives
    // an empty name.
    for (const auto& c : cases)
        EXPECT_EQ(TransferName(c.head), c.name);
}

TEST(Transfer, ProgressTextShowsKilobytesAndSecondsLeft)
{
    TransferState t{std::string("\xF0\x42\x30\x3C\x65", 5), 18200, 61200};
    // Kilobytes are thousands of bytes with one decimal; the seconds match the bytes left at 3125
    // bytes per second, rounded up: 43000 / 3125 = 13.76 gives 14.
    EXPECT_EQ(TransferProgressText(t), "Style 18.2 / 61.2 KB \xE2\x80\x94 14 s");
    t.sent = 61199;   // one byte left still needs a second
    EXPECT_EQ(TransferProgressText(t), "Style 61.2 / 61.2 KB \xE2\x80\x94 1 s");
    t = TransferState{std::string("\xF0\x42\x30\x3C\x64", 5), 0, 9588};
    // 9588 bytes at that rate take 3.07 s, shown as 4, and 9.588 KB rounds to 9.6.
    EXPECT_EQ(TransferProgressText(t), "Arrangement 0.0 / 9.6 KB \xE2\x80\x94 4 s");
}

TEST(Transfer, CancelLineSaysWhatWasEndedAndDropped)
{
    ScriptedPrompts prompts;
    const Notices english(prompts, 200);
    // The first flag adds the clause about the message ended with F7; the dropped count and its
    // bytes follow in both forms.
    EXPECT_EQ(CancelTraceText(english, CancelReport{true, 2, 9595}),
              "Transfer cancelled: message being sent ended with F7, queued messages dropped: 2 (9595 B)");
    EXPECT_EQ(CancelTraceText(english, CancelReport{false, 1, 7}), "Transfer cancelled: queued messages dropped: 1 (7 B)");
}

TEST(Transfer, AModeChangeIsNothingToSendAgain)
{
    EXPECT_EQ(ResendName(std::string("\xF0\x42\x30\x39\x4E", 5)), "");
    EXPECT_EQ(ResendName(std::string("\xF0\x42\x35\x3C\x65", 5)), "Style");
}
