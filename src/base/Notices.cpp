#include "base/Notices.h"

#include "base/TextEscape.h"
#include "base/Catalogue.h"

#include <iterator>

namespace kelvora {

namespace {

// Notice code -> catalogue id; code 11 has no entry.
constexpr int kNoticeIds[] = {
    76, 1, 100, 82, 14, 79, 40, 41, 42, 43,     // 0..9
    16, 0, 49, 89, 77, 78, 93, 90, 27, 28,      // 10..19
    18, 19, 20, 21, 66, 104, 105, 15, 26, 109,  // 20..29
    110, 112, 116, 123, 117, 118,               // 30..35
};

// Status code -> catalogue id; code 0 clears the line, code 5 names an id the catalogue lacks.
constexpr int kStatusIds[] = {0, 10, 11, 12, 13, 120, 96, 99, 101};

constexpr const char* kLineBreak = "\r\n";

} // namespace

int noticeId(Notice notice)
{
    const int code = int(notice);
    if (code < 0 || code >= int(std::size(kNoticeIds)))
        return 0;
    return kNoticeIds[code];
}

int statusId(Status status)
{
    const int code = int(status);
    if (code < 1 || code >= int(std::size(kStatusIds)))
        return 0;
    return kStatusIds[code];
}

std::string Notices::text(int italianId) const { return catalogueText(italianId + LangOffset); }

void Notices::ShowNotice(Notice code, const std::string& title, const std::string& detail)
{
    int id = noticeId(code);
    MessageText = id ? fillPlaceholder(text(id), EscapeControls(detail)) : std::string();
    prompts->messageBox(MessageText, EscapeControls(title), Buttons::Ok);
}

void Notices::Notify(const std::string& title, const std::string& detail)
{
    MessageText = EscapeControls(detail);
    prompts->notify(MessageText, EscapeControls(title));
}

void Notices::SetStatus(Status code, const std::string& detail)
{
    if (code != Status::Clear) {
        LastStatus = fillPlaceholder(text(statusId(code)), EscapeControls(detail));
        if (status)
            status->showStatus(LastStatus, true);
        return;
    }
    LastStatus.clear();
    if (status)
        status->showStatus(LastStatus, false);
}

namespace {

constexpr int kFileChangedId = 52;      // "The file has changed"
constexpr int kSaveChangesId = 53;      // "Save changes ?"
constexpr int kArrChangedId = 94;       // "The Arrangement has changed."
constexpr int kWorkingDirectoryId = 97; // "Choose the directory of the opened file as working directory of i5DBArr ?"

// Text of question codes 0..2 (shared by both boxes); other codes keep MessageText.
bool questionText(const Notices& n, int code, std::string& out)
{
    switch (code) {
    case 1: out = n.text(kFileChangedId) + kLineBreak + n.text(kSaveChangesId); return true;
    case 2: out = n.text(kArrChangedId) + kLineBreak + n.text(kSaveChangesId); return true;
    default: return false;
    }
}

} // namespace

int Notices::AskYesNo(int code, const std::string& title)
{
    if (!questionText(*this, code, MessageText) && code == 3)
        MessageText = text(kWorkingDirectoryId);
    return prompts->messageBox(MessageText, EscapeControls(title), Buttons::YesNo);
}

int Notices::AskYesNoCancel(int code, const std::string& title)
{
    questionText(*this, code, MessageText);
    return prompts->messageBox(MessageText, EscapeControls(title), Buttons::YesNoCancel);
}

int Notices::AskRetryCancel(const std::string& message, const std::string& title)
{
    MessageText = message;
    return prompts->messageBox(MessageText, EscapeControls(title), Buttons::RetryCancel);
}

} // namespace kelvora
