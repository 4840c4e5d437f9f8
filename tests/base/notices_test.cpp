/*
 * Checks Notices, which turns notice codes, status kinds and question codes into catalogue texts,
 * hands them to a prompts object or a status sink, and remembers the last text. The language comes
 * from the offset given at construction: 0 for Italian and 200 for English. ScriptedPrompts
 * records each box it is asked to show, so its text, title and buttons can be compared, and it
 * returns queued answers. RecordingStatus keeps only the latest status text and busy flag.
 */
#include <gtest/gtest.h>

#include "base/Notices.h"
#include "base/Catalogue.h"

using namespace kelvora;

namespace {

struct RecordingStatus : StatusSink {
    // Starting at "unset" makes a missing call distinguishable from an empty status.
    std::string text = "unset";
    bool busy = false;
    void showStatus(const std::string& t, bool b) override { text = t, busy = b; }
};

} // namespace

TEST(Notices, NoticeTextsFollowTheCodeTable)
{
    struct Case {
        int code;
        int lang; // 1 Italian, 2 English
        const char* detail;
        const char* shown;
    };
    // Code 1 shows only the caller's detail, while other codes put the detail into their text's
    // underscore. Code 16's text has no underscore, so its detail is dropped.
    const Case cases[] = {
        {0, 2, "", "generic error"},
        {1, 1, "", ""},
        {1, 2, "built text (Cod Err: 602)", "built text (Cod Err: 602)"},
        {2, 2, "ID", "ID error"},
        {2, 1, "ID", "ID errato"},
        {4, 1, "x.sty", "Formato dati x.sty errato"},
        {5, 2, "ID = 12", "File ID = 12 not found"},
        {5, 1, "a.sty", "File a.sty assente"},
        {16, 2, "SONG1.arr", "File already open"},  // no "_": the detail is not shown
        {24, 1, "", "Il cambio avr\xC3\xA0 effetto alla prossima esecuzione del programma"},
        {27, 2, "", "File not found"},
        {29, 2, "", "Disk writing error"},
        {33, 1, "", "Dispositivo MIDI di ingresso assente"},
        {35, 2, "", "The MIDI Device will not be used"},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        // (c.lang - 1) * 200 maps language 1 to offset 0 and language 2 to offset 200.
        Notices n(prompts, (c.lang - 1) * 200);
        n.ShowNotice(Notice(c.code), "Title", c.detail);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, c.shown) << c.code;
        EXPECT_EQ(prompts.shown[0].title, "Title");
        EXPECT_EQ(prompts.shown[0].buttons, Buttons::Ok);
        // MessageText keeps the shown text; AskYesNo with code 0 later asks whatever it holds.
        EXPECT_EQ(n.MessageText, c.shown);
    }
}

TEST(Notices, EveryNoticeCodeButElevenHasAnEntryInBothLanguages)
{
    // Code 11 maps to id 0, meaning no entry, as do the codes outside 0..35 checked below.
    for (int code = 0; code <= 35; ++code) {
        int id = noticeId(Notice(code));
        if (code == 11) {
            EXPECT_EQ(id, 0);
            continue;
        }
        EXPECT_TRUE(catalogueEntry(id) && catalogueEntry(id + 200)) << code;
    }
    EXPECT_EQ(noticeId(Notice(36)), 0);
    EXPECT_EQ(noticeId(Notice(-1)), 0);
}

TEST(Notices, StatusLineAndPointer)
{
    ScriptedPrompts prompts;
    RecordingStatus sink;
    Notices n(prompts, 200, &sink);

    n.SetStatus(Status::Opening, "SONG1.arr");
    EXPECT_EQ(sink.text, "Opening SONG1.arr");
    EXPECT_TRUE(sink.busy);
    EXPECT_EQ(n.LastStatus, "Opening SONG1.arr");

    n.SetStatus(Status::LoadingStyles);
    EXPECT_EQ(sink.text, "Loading Styles");
    n.SetStatus(Status::Update, "i5DBArr");
    EXPECT_EQ(sink.text, "Update i5DBArr");

    // Clear is the only kind here that turns the busy flag off and empties LastStatus.
    n.SetStatus(Status::Clear);
    EXPECT_EQ(sink.text, "");
    EXPECT_FALSE(sink.busy);
    EXPECT_EQ(n.LastStatus, "");

    Notices it(prompts, 0, &sink);
    it.SetStatus(Status::Processing, "x");
    EXPECT_EQ(sink.text, "Elaborazione di x");
    // A status with no catalogue text still sets busy and shows an empty line, without opening any
    // box.
    it.SetStatus(Status::Uncatalogued); // id 120 is not in the catalogue
    EXPECT_EQ(sink.text, "");
    EXPECT_TRUE(sink.busy);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(Notices, QuestionTexts)
{
    ScriptedPrompts prompts;
    // The scripted answers are returned in order, one for each question.
    prompts.answers = {AnswerYes, AnswerCancel, AnswerNo};
    Notices n(prompts, 0);

    EXPECT_EQ(n.AskYesNoCancel(1, "T"), AnswerYes);
    EXPECT_EQ(prompts.last()->text, "Il file \xC3\xA8 stato modificato\r\nSalvare le modifiche ?");
    EXPECT_EQ(prompts.last()->buttons, Buttons::YesNoCancel);

    EXPECT_EQ(n.AskYesNoCancel(2, "T"), AnswerCancel);
    EXPECT_EQ(prompts.last()->text, "L'Arrangement \xC3\xA8 stato modificato.\r\nSalvare le modifiche ?");

    EXPECT_EQ(n.AskYesNo(3, "T"), AnswerNo);
    EXPECT_EQ(prompts.last()->text, "Scegliere la directory del file aperto come directory di lavoro di i5DBArr ?");
    EXPECT_EQ(prompts.last()->buttons, Buttons::YesNo);

    // Code 0 asks the prepared text; unknown codes keep it; code 3 is AskYesNo only.
    Notices en(prompts, 200);
    en.MessageText = "Prepared";
    en.AskYesNo(0, "T");
    EXPECT_EQ(prompts.last()->text, "Prepared");
    en.AskYesNo(9, "T");
    EXPECT_EQ(prompts.last()->text, "Prepared");
    en.AskYesNoCancel(3, "T");
    EXPECT_EQ(prompts.last()->text, "Prepared");
    en.AskYesNo(1, "T");
    // With the English offset, the same code gives the English text with the same CR LF break.
    EXPECT_EQ(prompts.last()->text, "The file has changed\r\nSave changes ?");

    // AskRetryCancel takes its text directly instead of a code and shows Retry and Cancel buttons.
    EXPECT_EQ(en.AskRetryCancel("Disk not ready or not formatted", "T"), AnswerCancel);
    EXPECT_EQ(prompts.last()->buttons, Buttons::RetryCancel);
}
