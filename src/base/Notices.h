// Notices, questions and the status line, built from the catalogue.
#pragma once

#include <string>

#include "base/CatalogueIds.h"
#include "base/NoticeIds.h"
#include "base/Prompts.h"
#include "base/Version.h"

namespace kelvora {

// Titles and details name files and folders: their control bytes are shown escaped
// (EscapeControls).

// Title of the program's notices.
inline constexpr const char* kNoticeTitle = "Kelvora - Kelvora Console v " KELVORA_VERSION " ";

// Where SetStatus writes: the main window's status label and mouse pointer.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void showStatus(const std::string& text, bool busy) = 0;
};

// The notice operations of the program, bound to a Prompts implementation and the
// language of the run. Every core operation that reports a failure takes one.
class Notices {
public:
    Notices(Prompts& prompts, int langOffset, StatusSink* status = nullptr)
        : prompts(&prompts), LangOffset(langOffset), status(status) {}

    // Catalogue text of the Italian id in the run's language.
    std::string text(int italianId) const;
    std::string text(TextId id) const { return text(int(id)); }

    void ShowNotice(Notice code, const std::string& title, const std::string& detail = {});
    // Notice code 1 (the detail alone) without waiting for its OK.
    void Notify(const std::string& title, const std::string& detail);
    void SetStatus(Status code, const std::string& detail = {});
    // A text of its own on the status line, not busy (the end of a cancelled transfer).
    void ShowStatusText(const std::string& text);
    int AskYesNo(int code, const std::string& title);
    int AskYesNoCancel(int code, const std::string& title);
    // Retry/Cancel box (disk not ready); returns AnswerRetry or AnswerCancel.
    int AskRetryCancel(const std::string& text, const std::string& title);

    Prompts* prompts;
    int LangOffset;
    StatusSink* status;
    std::string MessageText;
    std::string LastStatus; // text last written to the status line
};

// Catalogue id of a notice code, or 0 when the code has no entry.
int noticeId(Notice code);
// Catalogue id of a status code (codes 1..8), or 0.
int statusId(Status code);

} // namespace kelvora
