// The user's guide viewer: Text1 holds the guide of the run's language; double-clicking
// a line moves to the next place further down holding the same text (contents -> chapter).
#pragma once

#include <QPointer>
#include <string>

#include "uikit/ChildWindow.h"

class QPlainTextEdit;

namespace kelvora {

class frmHelp : public ChildWindow {
    Q_OBJECT
public:
    // Text cap of the guide.
    static constexpr std::size_t kMaxText = 32000;

    // mnuGuida: reads the guide of LanguageCode and shows it (notice 27 when the file
    // is missing or does not begin with its tag). Returns the window or nullptr.
    static frmHelp* Open(MdiHost& main);

    // Reads a guide file: it must begin with tag, then a line break; the rest (at most
    // kMaxText bytes) goes to text. False when the file is missing, unreadable or untagged.
    static bool ReadGuide(const std::string& path, const std::string& tag, std::string& text);

    explicit frmHelp(MdiHost& main);

    void setGuide(const std::string& text);
    // The double-click navigation on line number `line` (0-based); false when the line
    // is blank or its text does not occur further down.
    bool followLine(int line);

    QPlainTextEdit* text1() const { return text1_; }

    // A tool window: Close stays available, Save, Save As and Print do not apply.

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* text1_;
};

} // namespace kelvora
