/*
 * Turns Notice and Status codes into catalogue texts through two tables indexed by code, then
 * passes the filled text to the Prompts box or the StatusSink. The Italian id from a table is
 * shifted by LangOffset to reach the run's language. MessageText and LastStatus keep the last text
 * shown, and a question with a code outside its own set shows whatever MessageText the previous
 * call left.
 */
#include "base/Notices.h"

#include "base/TextEscape.h"
#include "base/Catalogue.h"

#include <iterator>

namespace kelvora {

namespace {

// Notice code -> catalogue text; code 11 has none.
constexpr TextId kNoText{};
// Positions must follow the Notice numbering, because entry n serves code n; inserting a row
// shifts every later code.
constexpr TextId kNoticeTexts[] = {
    TextId::GenericError, TextId::Detail, TextId::NamedError, TextId::TooManyStyles,        // 0..3
    TextId::ErrorReadingNamed, TextId::NamedFileNotFound, TextId::DBArrNotFound,            // 4..6
    TextId::DBArrDataError, TextId::ArrFileNotFound, TextId::DBArrEmpty,                    // 7..9
    TextId::OutputIdNotValid, kNoText, TextId::CloseOtherApplications, TextId::DeviceAccess, // 10..13
    TextId::BankANotFound, TextId::BankBNotFound, TextId::FileAlreadyOpen,                  // 14..16
    TextId::ReadOnlyFile, TextId::DiskReadError, TextId::DiskFull, TextId::OutputInUse,     // 17..20
    TextId::OutputOpenError, TextId::OutputNotFound, TextId::OutputCloseError,              // 21..23
    TextId::ChangeAtNextRun, TextId::ReadingError, TextId::Reading, TextId::FileNotFound,   // 24..27
    TextId::DiskNotReady, TextId::DiskWriteError, TextId::PathNotFound,                     // 28..30
    TextId::DeviceIoError, TextId::DataFormatError, TextId::InputNotFound,                  // 31..33
    TextId::InputOpenError, TextId::DeviceNotUsed,                                          // 34..35
};

// Status code -> catalogue text; code 0 clears the line, code 5 names an id the catalogue lacks.
constexpr TextId kUncatalogued{120};
// Indexed by Status code in the same way; entry 0 is never read, because statusId rejects code 0.
constexpr TextId kStatusTexts[] = {
    kNoText, TextId::ProcessingStyleFile, TextId::LoadingStyles, TextId::LoadingArrangement,
    TextId::LoadingProgram, kUncatalogued, TextId::OpeningNamed, TextId::ProcessingNamed, TextId::UpdateNamed,
};

// A Windows-style line break placed between the two sentences of a question.
constexpr const char* kLineBreak = "\r\n";

} // namespace

int noticeId(Notice notice)
{
    const int code = int(notice);
    // An out-of-range code maps to 0, which ShowNotice treats as having no text.
    if (code < 0 || code >= int(std::size(kNoticeTexts)))
        return 0;
    // kNoText is value-initialised, so code 11 also gives 0.
    return int(kNoticeTexts[code]);
}

int statusId(Status status)
{
    const int code = int(status);
    // Code 0 is refused here as well, although SetStatus already handles Clear before it calls
    // this.
    if (code < 1 || code >= int(std::size(kStatusTexts)))
        return 0;
    return int(kStatusTexts[code]);
}

// For example, Italian id 20 with LangOffset 100 reads catalogue entry 120.
std::string Notices::text(int italianId) const { return catalogueText(italianId + LangOffset); }

void Notices::ShowNotice(Notice code, const std::string& title, const std::string& detail)
{
    int id = noticeId(code);
    // The detail is escaped before it fills the placeholder, so control bytes in a file name show
    // as escapes instead of breaking the box.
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
    // Any code other than Clear gives a busy line with its text; Clear empties LastStatus and
    // shows an idle line.
    if (code != Status::Clear) {
        LastStatus = fillPlaceholder(text(statusId(code)), EscapeControls(detail));
        // The sink is optional; without one, only LastStatus records the text.
        if (status)
            status->showStatus(LastStatus, true);
        return;
    }
    LastStatus.clear();
    if (status)
        status->showStatus(LastStatus, false);
}

void Notices::ShowStatusText(const std::string& text)
{
    // The text is stored and shown as given, without escaping, and with the normal pointer.
    LastStatus = text;
    if (status)
        status->showStatus(LastStatus, false);
}

namespace {

// Text of question codes 0..2 (shared by both boxes); other codes keep MessageText.
bool questionText(const Notices& n, int code, std::string& out)
{
    switch (code) {
    case 1: out = n.text(TextId::FileChanged) + kLineBreak + n.text(TextId::SaveChanges); return true;
    case 2: out = n.text(TextId::ArrangementChanged) + kLineBreak + n.text(TextId::SaveChanges); return true;
    default: return false;
    }
}

} // namespace

int Notices::AskYesNo(int code, const std::string& title)
{
    // Codes 1 and 2 fill MessageText and code 3 asks for a working directory; any other code shows
    // MessageText as the last call left it.
    if (!questionText(*this, code, MessageText) && code == 3)
        MessageText = text(TextId::ChooseWorkingDirectory);
    return prompts->messageBox(MessageText, EscapeControls(title), Buttons::YesNo);
}

int Notices::AskYesNoCancel(int code, const std::string& title)
{
    // There is no case for code 3 here, so any code other than 1 and 2 repeats the previous
    // MessageText.
    questionText(*this, code, MessageText);
    return prompts->messageBox(MessageText, EscapeControls(title), Buttons::YesNoCancel);
}

int Notices::AskRetryCancel(const std::string& message, const std::string& title)
{
    // The caller's text is shown unescaped; only the title is escaped.
    MessageText = message;
    return prompts->messageBox(MessageText, EscapeControls(title), Buttons::RetryCancel);
}

} // namespace kelvora
