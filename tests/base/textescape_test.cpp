// Control bytes of names taken from files are shown escaped, in the text and in notices.
#include <gtest/gtest.h>

#include "base/Notices.h"
#include "base/TextEscape.h"

using namespace kelvora;
using namespace std::string_literals;

TEST(TextEscape, ControlBytesBecomeHexEscapes)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // The s suffix makes a std::string that keeps the NUL in the middle; a plain literal would end
    // at the NUL and drop the B.
    const Case cases[] = {
        {"", ""},
        {"SONG1", "SONG1"},
        {"\x1b[31mRED", "\\x1b[31mRED"},
        {"A\0B"s, "A\\x00B"},
        {"one\r\ntwo", "one\\x0d\\x0atwo"},
        {"\x07\x08\x09\x1f", "\\x07\\x08\\x09\\x1f"},
        {"del\x7f", "del\\x7f"},
        // Spaces, Latin-1 letters, backslashes and UTF-8 stay as they are.
        {" caf\xE9 C:\\x \xC3\xA0", " caf\xE9 C:\\x \xC3\xA0"},
    };
    // Each byte below 0x20, and 0x7f, becomes a lowercase two-digit \xNN escape, NUL included,
    // while space and bytes from 0x80 up pass as they are.
    for (const Case& c : cases)
        EXPECT_EQ(EscapeControls(c.in), c.out) << c.in;
}

TEST(TextEscape, NoticesShowNamesEscapedAndKeepTheirOwnLineBreaks)
{
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);
    // Both the title and the name that fills the notice text are escaped, so the ESC, BEL and LF
    // bytes show as visible escapes.
    notices.ShowNotice(Notice::NamedFileNotFound, "Opening SONG\x1b]0;x\x07.arr", "SONG\x1b[2J\n.sty");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "File SONG\\x1b[2J\\x0a.sty not found");
    EXPECT_EQ(prompts.shown[0].title, "Opening SONG\\x1b]0;x\\x07.arr");

    // Here the name goes to the title, and only the name is escaped, so the raw CR LF inside the
    // catalogue's question text must survive.
    notices.AskYesNo(1, "A\0B"s);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].title, "A\\x00B");
    EXPECT_NE(prompts.shown[1].text.find("\r\n"), std::string::npos) << "the catalogue's line break is kept";
}
