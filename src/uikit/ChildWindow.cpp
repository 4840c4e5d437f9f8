/*
 * The base of the program's MDI child windows. A window puts itself into one QMdiSubWindow frame
 * the first time it is shown. It counts itself in the host's counter for its family from that
 * first show until it is unloaded, and FrameWatch keeps the frame's last normal geometry. Closing
 * runs through closeEvent, which asks queryUnload unless unloadNow skipped the question, then
 * finishUnload, which calls unload and lowers the counter. The window's state lives in image bytes
 * (read-only flag, untitled flag, path). A clip document pairs that image with the rows and
 * selection of List1.
 */
#include "uikit/ChildWindow.h"

#include <QCloseEvent>
#include <QLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>

#include "base/Bytes.h"
#include "base/WindowKind.h"
#include "formats/ArrImage.h"
#include "session/Registry.h"
#include "session/App.h"
#include "uikit/Latin1.h"
#include "uikit/ListClicks.h"
#include "uikit/MdiHost.h"

namespace kelvora {

namespace {
// A row whose trimmed text is longer than this holds a name.
constexpr std::size_t kRowNumberWidth = 2; // a row's two-digit number; an empty row holds no more
} // namespace

// Follows the frame's geometry while it is shown normal.
class ChildWindow::FrameWatch : public QObject {
public:
    // Parented to the frame, so it is deleted with it.
    FrameWatch(QMdiSubWindow* sub, ChildWindow* window) : QObject(sub), window_(window) { sub->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* sub = static_cast<QMdiSubWindow*>(watched);
        const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        // Only normal-state geometry is kept, so normalFrameGeometry still answers while the frame
        // is minimized or maximized.
        if (moved && window_ && !sub->isMinimized() && !sub->isMaximized())
            window_->normalFrame_ = sub->geometry();
        // Returns false, so the frame still handles every event.
        return false;
    }

private:
    // QPointer becomes null if the window is destroyed before the frame.
    QPointer<ChildWindow> window_;
};

ChildWindow::ChildWindow(MdiHost& main, Family family, const QString& objectName)
    : QWidget(nullptr), main_(main), family_(family)
{
    setObjectName(objectName);
    // The widget does not delete itself on close. The frame does, and the window goes with it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

// Lowers the counter only if finishUnload has not already done so.
ChildWindow::~ChildWindow()
{
    // Destroyed with the frame while still counted (program end without close events).
    if (counted_)
        main_.lowerCounter(family_);
}

KelvoraApp& ChildWindow::app() const { return main_.app; }

int ChildWindow::kind() const { return WindowKindOf(image); }

QMdiSubWindow* ChildWindow::showInFrame()
{
    // The frame is created only once.
    if (!sub_) {
        sub_ = main_.mdiArea()->addSubWindow(this);
        sub_->setAttribute(Qt::WA_DeleteOnClose, true);
        sub_->setObjectName(objectName() + "_frame");
        new FrameWatch(sub_, this);
        // A form of fixed layout stays at its size in the top left corner of a larger frame,
        // as when the frames are maximized together.
        if (anchoredLayout() && sub_->layout())
            sub_->layout()->setAlignment(this, Qt::AlignLeft | Qt::AlignTop);
    }
    // Counted only once until finishUnload.
    if (!counted_) {
        counted_ = true;
        main_.raiseCounter(family_);
    }
    sub_->show();
    show();
    main_.mdiArea()->setActiveSubWindow(sub_);
    main_.updateMenus();
    return sub_;
}

QMdiSubWindow* ChildWindow::showInFrameAt(int left, int top, int width, int height)
{
    QMdiSubWindow* sub = showInFrame();
    // placeFrame moves the frame and then pulls it back into view.
    sub->resize(width, height);
    placeFrame(left, top);
    return sub;
}

void ChildWindow::placeFrame(int left, int top)
{
    if (!sub_)
        return;
    sub_->move(left, top);
    keepReachable();
}

void ChildWindow::keepReachable()
{
    QWidget* view = main_.mdiArea()->viewport();
    // Does nothing while the viewport is hidden or has no size.
    if (!sub_ || !view->isVisible() || view->width() <= 0 || view->height() <= 0)
        return;
    if (sub_->isMaximized() || sub_->isMinimized())
        return;
    const QRect area = view->rect();
    // Larger than the area: limited to it (a scroll area or the layout shows the rest).
    const QSize size = sub_->size().boundedTo(area.size());
    if (size != sub_->size())
        sub_->resize(size);
    const QRect frame = sub_->geometry();
    if (area.contains(frame))
        return;
    // The least move that brings the whole frame in, title bar and close button first.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    sub_->move(x, y);
}

bool ChildWindow::closeWindow()
{
    return sub_ ? sub_->close() : close();
}

void ChildWindow::unloadNow()
{
    // closeEvent skips queryUnload once.
    skipQuery_ = true;
    if (sub_)
        sub_->close();
    else
        close();
}

QRect ChildWindow::normalFrameGeometry() const
{
    if (sub_ && !sub_->isMinimized() && !sub_->isMaximized())
        return sub_->geometry();
    return normalFrame_;
}

int ChildWindow::windowState() const
{
    const QWidget* w = sub_ ? static_cast<const QWidget*>(sub_) : this;
    // 1 means minimized, 2 maximized and 0 normal.
    return w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
}

// Only a byte of exactly 1 counts as set.
bool ChildWindow::readOnly() const { return byteAt(image, arrimage::kReadOnly) == 1; }

bool ChildWindow::untitled() const { return byteAt(image, arrimage::kUntitled) == 1; }

std::string ChildWindow::documentPath() const { return rtrim(bytesAt(image, arrimage::kPath, arrimage::kPathSize)); }

void ChildWindow::refreshCaption()
{
    // An empty caption leaves the current title.
    const std::string caption = MakeWindowCaption(image, app().notices);
    if (!caption.empty())
        setWindowTitle(QString::fromStdString(caption));
}

namespace {
// Qt's placeholder, which shows the modified mark only while setWindowModified(true) is in effect.
const QString kModifiedMark = QStringLiteral("[*]");
} // namespace

void ChildWindow::setDocumentCaption(const QString& caption)
{
    setWindowTitle(caption + kModifiedMark);
    showModified();
}

QString ChildWindow::caption() const
{
    QString title = windowTitle();
    // The caption without the placeholder. A title that lacks it is returned as it is.
    return title.endsWith(kModifiedMark) ? title.chopped(kModifiedMark.size()) : title;
}

void ChildWindow::showModified() { setWindowModified(documentModified()); }

void ChildWindow::activate() { main_.updateMenus(); }

WindowFacts ChildWindow::menuFacts() const
{
    WindowFacts f;
    f.kind = WindowKindOf(image);
    f.readOnly = readOnly();
    if (QListWidget* list = list1()) {
        if (QListWidgetItem* item = list->currentItem(); item && item->isSelected()) {
            f.selected = true;
            f.named = rtrim(Latin1Bytes(item->text())).size() > kRowNumberWidth;
        }
    }
    return f;
}

void ChildWindow::bringToFront(int)
{
    if (sub_)
        main_.mdiArea()->setActiveSubWindow(sub_);
}

QListWidget* ChildWindow::list1() const { return findChild<QListWidget*>("List1"); }

bool ChildWindow::isActiveChild() const { return main_.activeChild() == this; }

// Clicks are ignored while the list is being filled. A click on List1 of the active child
// refreshes the menus, unless the application is closing.
void ChildWindow::onListClick(QListWidget* list, std::function<void()> click)
{
    ListClicks::watch(list, [this, list, click = std::move(click)] {
        if (filling())
            return;
        if (list == list1() && isActiveChild() && !app().registry.Closing)
            activate();
        click();
    });
}

// Always holds kClipRows rows. Rows the list lacks stay empty and unselected.
ClipWindow ChildWindow::clipDocument() const
{
    ClipWindow w;
    w.image = image;
    w.rows.assign(kClipRows, std::string());
    w.selected.assign(kClipRows, false);
    if (QListWidget* list = list1()) {
        for (int i = 0; i < kClipRows && i < list->count(); ++i) {
            w.rows[std::size_t(i)] = Latin1Bytes(list->item(i)->text());
            w.selected[std::size_t(i)] = list->item(i)->isSelected();
        }
    }
    return w;
}

void ChildWindow::showClipDocument(const ClipWindow& w)
{
    image = w.image;
    restoreClipSelection(w);
}

void ChildWindow::restoreClipSelection(const ClipWindow& w)
{
    QListWidget* list = list1();
    if (!list)
        return;
    // Blocks signals so that restoring the selection runs no selection handlers.
    const QSignalBlocker block(list);
    for (int i = 0; i < kClipRows && i < list->count() && std::size_t(i) < w.selected.size(); ++i)
        list->item(i)->setSelected(w.selected[std::size_t(i)]);
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    // A window already unloaded closes without asking again.
    if (unloaded_) {
        event->accept();
        return;
    }
    if (!skipQuery_ && !queryUnload()) {
        event->ignore();
        return;
    }
    // Reset so that a later close asks again.
    skipQuery_ = false;
    finishUnload();
    event->accept();
}

void ChildWindow::finishUnload()
{
    // Guards against a second call, so unload runs only once.
    if (unloaded_)
        return;
    unloaded_ = true;
    unload();
    // Cleared here so that the destructor does not lower the counter again.
    if (counted_) {
        counted_ = false;
        main_.lowerCounter(family_);
    }
    main_.updateMenus();
}

} // namespace kelvora
