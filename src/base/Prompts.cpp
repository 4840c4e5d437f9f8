/*
 * Scripted answers for tests: each prompt is recorded and then answered from the front of its
 * queue, or by a fixed default when that queue is empty.
 */
#include "base/Prompts.h"

namespace kelvora {

namespace {
// An empty queue and a queued nullopt both give nullopt, which means no file was chosen.
template <typename T> std::optional<T> takeFront(std::vector<std::optional<T>>& queue)
{
    if (queue.empty())
        return std::nullopt;
    auto value = queue.front();
    queue.erase(queue.begin());
    return value;
}
} // namespace

int ScriptedPrompts::messageBox(const std::string& text, const std::string& title, Buttons buttons)
{
    shown.push_back({text, title, buttons});
    // A queued answer is returned as it is, even if it is not one of the box's buttons.
    if (!answers.empty()) {
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // The defaults pick the declining answer: Ok for a notice, No for yes/no, and Cancel for the
    // other two kinds of box.
    switch (buttons) {
    case Buttons::Ok: return AnswerOk;
    case Buttons::YesNo: return AnswerNo;
    case Buttons::YesNoCancel: return AnswerCancel;
    case Buttons::RetryCancel: return AnswerCancel;
    }
    return AnswerOk;
}

std::optional<FileDialogResult> ScriptedPrompts::openFile(const FileDialogRequest& request)
{
    dialogs.push_back(request);
    return takeFront(files);
}

std::optional<std::string> ScriptedPrompts::saveFile(const FileDialogRequest& request)
{
    dialogs.push_back(request);
    return takeFront(saveNames);
}

} // namespace kelvora
