// Stand-in for the notice operations until the catalogue-backed ones are on this branch.
#include <map>

#include "app/Notices.h"
#include "catalogue/Catalogue.h"

namespace kelvora {

namespace {
// English texts keyed by catalogue id plus the language offset; text() can find only these seven
// keys.
const std::map<int, std::string> kEnglish = {
    {214, "Error reading _"}, {215, "File not found"}, {240, "File i5DBArr not found"},
    {241, "File i5DBArr data error"}, {290, "Read Only File"}, {304, "Reading Error"}, {305, "Reading "},
};
const std::map<int, int> kNoticeIds = {{4, 14}, {6, 40}, {7, 41}, {17, 90}, {25, 104}, {26, 105}, {27, 15}};
} // namespace

// A code not in kNoticeIds gives 0, which text() then looks up like any other id.
int noticeId(int code)
{
    auto it = kNoticeIds.find(code);
    return it == kNoticeIds.end() ? 0 : it->second;
}

int statusId(int) { return 0; }

// LangOffset is added before the lookup: with an offset of 200, id 40 reads key 240, "File i5DBArr
// not found"; a key with no entry gives an empty text.
std::string Notices::text(int italianId) const
{
    auto it = kEnglish.find(italianId + LangOffset);
    return it == kEnglish.end() ? std::string() : it->second;
}

void Notices::ShowNotice(int code, const std::string& title, const std::string& detail)
{
    // The filled text is kept in MessageText before the box is shown, and every notice gets only
    // an OK button.
    MessageText = fillPlaceholder(text(noticeId(code)), detail);
    prompts->messageBox(MessageText, title, Buttons::Ok);
}

// These calls show nothing: the status is dropped, the yes/no question always answers no, and the
// other two always cancel.
void Notices::SetStatus(int, const std::string&) {}
int Notices::AskYesNo(int, const std::string&) { return AnswerNo; }
int Notices::AskYesNoCancel(int, const std::string&) { return AnswerCancel; }
int Notices::AskRetryCancel(const std::string&, const std::string&) { return AnswerCancel; }

} // namespace kelvora
