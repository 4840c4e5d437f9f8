/*
 * Reads the user's guide in the chosen language and shows it read-only in a tool window that
 * follows cross references. ReadGuide checks the file's leading tag and caps the rest at kMaxText
 * bytes. Open reuses the open help window if there is one, fills it with setGuide, and places it
 * top-left at a fixed width, with a height of the MDI area's height minus a margin. A double click
 * or Enter on a line calls followLine, which searches the lines below for the same trimmed text
 * and moves the caret there.
 */
#include "shell/frmHelp.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <fstream>
#include <iterator>

#include "base/CatalogueIds.h"
#include "base/Notices.h"
#include "session/App.h"
#include "uikit/MdiHost.h"

namespace kelvora {

namespace {
constexpr int kHelpWidth = 587;       // 8800 twips
constexpr int kHelpHeightMargin = 47; // 700 twips

std::string fileNameOf(const std::string& path)
{
    const auto pos = path.find_last_of(kPathSeparator);
    // A path with no separator is its own file name.
    return pos == std::string::npos ? path : path.substr(pos + 1);
}
} // namespace

bool frmHelp::ReadGuide(const std::string& path, const std::string& tag, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string head(tag.size(), '\0');
    // The file must begin with the exact bytes of the tag. For example, "UserGuide.txt" needs
    // those 13 bytes first, and a shorter file fails the read.
    if (!in.read(head.data(), std::streamsize(head.size())) || head != tag)
        return false;
    // The line break after the tag: CR LF or LF.
    if (in.peek() == '\r')
        in.get();
    if (in.peek() == '\n')
        in.get();
    // Everything after the optional line break is kept, up to the cap applied below.
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (rest.size() > kMaxText) {
        rest.resize(kMaxText);
        // Do not leave half a UTF-8 sequence at the end.
        std::size_t cut = rest.size();
        // Steps back over continuation bytes (10xxxxxx) at the end of the text.
        while (cut > 0 && (static_cast<unsigned char>(rest[cut - 1]) & 0xC0) == 0x80)
            --cut;
        // Then drops the lead byte those continuation bytes belong to. For example, a three-byte
        // character cut after its second byte loses both bytes. A last byte below 0x80 is plain
        // ASCII and stays.
        if (cut > 0 && (static_cast<unsigned char>(rest[cut - 1]) & 0x80))
            rest.resize(cut - 1);
    }
    text = std::move(rest);
    return true;
}

frmHelp* frmHelp::Open(MdiHost& main)
{
    KelvoraApp& app = main.app;
    // Language code 1 reads the Italian guide, and any other code reads the English guide.
    const bool italian = app.settings.LanguageCode == 1;
    const std::string path = italian ? app.paths.GuideIt : app.paths.GuideEn;
    const std::string tag = italian ? "GuidaUtente.txt" : "UserGuide.txt";
    std::string text;
    if (!ReadGuide(path, tag, text)) {
        app.notices.ShowNotice(Notice::FileNotFound, app.notices.text(TextId::Opening) + fileNameOf(path), "");
        return nullptr;
    }
    // An open help window is refilled and shown again, not duplicated.
    frmHelp* help = main.windows().first<frmHelp>();
    if (!help)
        help = new frmHelp(main);
    help->setGuide(text);
    QMdiSubWindow* sub = help->showInFrame();
    sub->move(0, 0);
    // The height never goes below 200 pixels. For example, an MDI area 220 pixels high gives 200,
    // not 173.
    sub->resize(kHelpWidth, std::max(200, main.mdiArea()->height() - kHelpHeightMargin));
    return help;
}

frmHelp::frmHelp(MdiHost& main) : ChildWindow(main, Family::Tool, "frmHelp")
{
    setWindowTitle(QString::fromLatin1(kNoticeTitle) + " " + QString::fromStdString(main.app.notices.text(TextId::UsersGuide)));
    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName("Text1");
    text1_->setReadOnly(true);
    // A caret the keys move, so that Enter can follow a line as a double click does.
    text1_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text1_->setGeometry(0, 0, width(), height());
    // Mouse events reach the viewport and key events reach the editor itself, so both carry the
    // filter.
    text1_->viewport()->installEventFilter(this);
    text1_->installEventFilter(this);
}

void frmHelp::setGuide(const std::string& text)
{
    text1_->setPlainText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    // The view starts at the top of the guide each time it is filled.
    text1_->moveCursor(QTextCursor::Start);
}

bool frmHelp::followLine(int line)
{
    QTextDocument* doc = text1_->document();
    const QTextBlock block = doc->findBlockByNumber(line);
    if (!block.isValid())
        return false;
    // Surrounding blanks are ignored. A blank line returns false, so a double click between
    // paragraphs does nothing.
    const QString wanted = block.text().trimmed();
    if (wanted.isEmpty())
        return false;
    // Only lines after the chosen one are searched. The first later line containing the text wins,
    // even when the text is only part of a longer line.
    for (QTextBlock b = block.next(); b.isValid(); b = b.next()) {
        const int at = b.text().indexOf(wanted);
        if (at < 0)
            continue;
        QTextCursor cursor(b);
        cursor.setPosition(b.position() + at);
        text1_->setTextCursor(cursor);
        // Bring the found line to the top of the view.
        text1_->verticalScrollBar()->setValue(text1_->verticalScrollBar()->maximum());
        // The view was scrolled to its end first, so making the caret visible scrolls back only as
        // far as it must, which leaves the found line at the top.
        text1_->ensureCursorVisible();
        return true;
    }
    return false;
}

bool frmHelp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text1_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QTextCursor at = text1_->cursorForPosition(mouse->position().toPoint());
        followLine(at.blockNumber());
        // The double click is consumed even when followLine finds nothing, so it never selects a
        // word.
        return true;
    }
    // The keyboard's double click: Enter on the caret's line.
    if (watched == text1_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            followLine(text1_->textCursor().blockNumber());
            // Enter never reaches the read-only editor.
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

void frmHelp::resizeEvent(QResizeEvent* event)
{
    ChildWindow::resizeEvent(event);
    // The editor fills the window again after every resize.
    text1_->setGeometry(0, 0, width(), height());
}

} // namespace kelvora
