// Prompts of the desktop program: message boxes with the exclamation icon and the
// file dialogs (the open dialog carries a read-only check box).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "base/Prompts.h"

class QFileDialog;

namespace kelvora {

class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}

    void setParent(QWidget* parent) { parent_ = parent; }
    // Language of the check box caption (0 Italian, 200 English).
    void setLangOffset(int langOffset) { langOffset_ = langOffset; }
    // While `when` answers true, a notice with only OK is shown without blocking the other
    // windows (the transfer's Cancel stays usable) and the call returns OK at once.
    void setModelessWhile(std::function<bool()> when) { modelessWhile_ = std::move(when); }
    // Runs before a notice or question is shown (the frame brings its status bar up to date).
    void setBeforeNotice(std::function<void()> before) { beforeNotice_ = std::move(before); }

    int messageBox(const std::string& text, const std::string& title, Buttons buttons) override;
    void notify(const std::string& text, const std::string& title) override;
    std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    int chooseLanguage() override;

    // Filters in Qt form from either "desc|pattern|desc|pattern|" or "a;;b".
    static QStringList qtFilters(const std::string& filter);

private:
    void prepare(QFileDialog& dialog, const FileDialogRequest& request) const;

    QPointer<QWidget> parent_;
    int langOffset_ = 0;
    std::function<bool()> modelessWhile_;
    std::function<void()> beforeNotice_;
};

} // namespace kelvora
