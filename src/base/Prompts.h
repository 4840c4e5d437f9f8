// Every modal notice, question and file dialog goes through this interface.
// The desktop program shows message boxes and file dialogs; tests and the
// command-line tool install implementations that script or print the answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvora {

// Message box answers, as the toolkit's button values.
enum Answer : int { AnswerOk = 1, AnswerCancel = 2, AnswerRetry = 4, AnswerYes = 6, AnswerNo = 7 };

enum class Buttons { Ok, YesNo, YesNoCancel, RetryCancel };

struct FileDialogRequest {
    std::string title;
    std::string filter;        // "Arrangement (*.arr)" style, ";;"-separated
    int filterIndex = 1;       // 1-based filter selected when the dialog opens
    std::string initialDir;
    std::string initialName;
    bool showReadOnly = false; // open dialog: offer the read-only check box
    bool readOnly = false;     // its initial state
};

struct FileDialogResult {
    std::string path;
    bool readOnly = false;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // Modal message box with an exclamation icon; returns the button value.
    virtual int messageBox(const std::string& text, const std::string& title, Buttons buttons) = 0;
    // A notice that does not wait for its OK: the next action goes on while it is shown.
    virtual void notify(const std::string& text, const std::string& title) { messageBox(text, title, Buttons::Ok); }
    virtual std::optional<FileDialogResult> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
    // Language window: 1 Italian, 2 English, 0 closed without a choice.
    virtual int chooseLanguage() = 0;
};

// Records every prompt and answers from queues; the default answers when a queue is empty
// are OK / No / Cancel / no file / language 2.
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        std::string text;
        std::string title;
        Buttons buttons;
        bool modeless = false;   // shown by notify
    };
    std::vector<Shown> shown;
    std::vector<FileDialogRequest> dialogs;
    std::vector<int> answers;                            // consumed front first
    std::vector<std::optional<FileDialogResult>> files;  // open dialog results
    std::vector<std::optional<std::string>> saveNames;   // save dialog results
    int language = 2;

    int messageBox(const std::string& text, const std::string& title, Buttons buttons) override;
    void notify(const std::string& text, const std::string& title) override
    {
        shown.push_back({text, title, Buttons::Ok, true});
    }
    std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    int chooseLanguage() override { return language; }

    const Shown* last() const { return shown.empty() ? nullptr : &shown.back(); }
};

} // namespace kelvora
