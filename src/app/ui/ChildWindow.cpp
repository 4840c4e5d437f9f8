/*
 * Hosts a document or tool window inside the main window's MDI area and tracks its lifetime there.
 * The first show wraps the widget in a QMdiSubWindow and raises the main window's counter for its
 * family once. Closing goes through that frame when one exists. closeEvent asks queryUnload unless
 * unloadNow skipped the question, then finishUnload runs unload, lowers the counter and updates
 * the menus.
 */
#include "app/ui/ChildWindow.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "app/Bytes.h"
#include "app/Registry.h"
#include "app/ui/App.h"
#include "app/ui/ListClicks.h"
#include "app/ui/frmMain.h"

namespace kelvora {

ChildWindow::ChildWindow(frmMain& main, Family family, const QString& objectName)
    : QWidget(nullptr), main_(main), family_(family)
{
    setObjectName(objectName);
    // Deletion is left to the frame created in showInFrame, which is set to delete on close and
    // holds this widget as its child.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

ChildWindow::~ChildWindow()
{
    // Destroyed with the frame while still counted (program end without close events).
    if (counted_)
        main_.lowerCounter(family_);
}

KelvoraApp& ChildWindow::app() const { return main_.app; }

// The window kind is byte 0 of the window's image.
int ChildWindow::kind() const { return byteAt(image, 0); }

QMdiSubWindow* ChildWindow::showInFrame()
{
    if (!sub_) {
        sub_ = main_.mdiArea()->addSubWindow(this);
        sub_->setAttribute(Qt::WA_DeleteOnClose, true);
        sub_->setObjectName(objectName() + "_frame");
    }
    // counted_ keeps repeated shows from raising the family counter more than once; finishUnload
    // and the destructor lower it again.
    if (!counted_) {
        counted_ = true;
        main_.raiseCounter(family_);
    }
    sub_->show();
    show();
    main_.mdiArea()->setActiveSubWindow(sub_);
    return sub_;
}

QMdiSubWindow* ChildWindow::showInFrameAt(int left, int top, int width, int height)
{
    QMdiSubWindow* sub = showInFrame();
    sub->resize(width, height);
    sub->move(left, top);
    main_.setEnabled("mnuWindow", true);
    return sub;
}

bool ChildWindow::closeWindow()
{
    return sub_ ? sub_->close() : close();
}

void ChildWindow::unloadNow()
{
    skipQuery_ = true;
    if (sub_)
        sub_->close();
    else
        close();
}

int ChildWindow::windowState() const
{
    const QWidget* w = sub_ ? static_cast<const QWidget*>(sub_) : this;
    // The frame's state is reported when there is one: 1 minimised, 2 maximised, 0 otherwise.
    return w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
}

void ChildWindow::refreshCaption()
{
    const std::string caption = MakeWindowCaption(image, app().notices);
    // An empty caption leaves the current title as it is.
    if (!caption.empty())
        setWindowTitle(QString::fromStdString(caption));
}

void ChildWindow::activate() { main_.MenusOnActivate(); }

QListWidget* ChildWindow::list1() const { return findChild<QListWidget*>("List1"); }

void ChildWindow::setEditButtonEnabled(bool on)
{
    if (auto* button = findChild<QPushButton*>("CommEdit"))
        button->setEnabled(on);
}

bool ChildWindow::isActiveChild() const { return main_.activeChild() == this; }

void ChildWindow::onListClick(QListWidget* list, std::function<void()> click)
{
    ListClicks::watch(list, [this, list, click = std::move(click)] {
        // Clicks caused by refilling the list are ignored.
        if (filling())
            return;
        // Only a click in List1 of the active child reapplies the menu rules, and not while the
        // program is closing.
        if (list == list1() && isActiveChild() && !app().registry.Closing)
            activate();
        click();
    });
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    if (unloaded_) {
        event->accept();
        return;
    }
    if (!skipQuery_ && !queryUnload()) {
        event->ignore();
        return;
    }
    skipQuery_ = false;
    finishUnload();
    event->accept();
}

void ChildWindow::finishUnload()
{
    // Guards against a second unload, which would lower the counter twice.
    if (unloaded_)
        return;
    unloaded_ = true;
    unload();
    if (counted_) {
        counted_ = false;
        main_.lowerCounter(family_);
    }
    main_.MenusAfterClose();
}

} // namespace kelvora
