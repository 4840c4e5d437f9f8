#include "uikit/ListClicks.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

namespace kelvora {

ListClicks* ListClicks::watch(QListWidget* list, std::function<void()> click)
{
    return new ListClicks(list, std::move(click));
}

ListClicks::ListClicks(QListWidget* list, std::function<void()> click)
    : QObject(list), list_(list), click_(std::move(click))
{
    list->viewport()->installEventFilter(this);
    connect(list, &QListWidget::itemSelectionChanged, this, &ListClicks::selectionChanged);
    // Emitted at the end of the view's release handling, when the release is on the pressed row.
    connect(list, &QAbstractItemView::clicked, this, &ListClicks::released);
}

void ListClicks::selectionChanged()
{
    if (pressed_)
        changed_ = true;
    else
        click_();
}

bool ListClicks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != list_->viewport())
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton)
        return type != QEvent::MouseButtonRelease; // the release still reaches the list's pop-up
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseButtonRelease) {
        if (!pressed_)
            return false;
        // The view finishes the selection in its own release handling; a release away from
        // the pressed row (a drag) is read once that handling is over.
        repeatClick_ = repeatClick_ && list_->itemAt(mouse->position().toPoint()) != nullptr;
        QTimer::singleShot(0, this, &ListClicks::released);
        return false;
    }
    pressed_ = true;
    changed_ = false;
    repeatClick_ = type == QEvent::MouseButtonPress;
    return false;
}

void ListClicks::released()
{
    if (!pressed_)
        return;
    pressed_ = false;
    if (changed_ || repeatClick_)
        click_();
    changed_ = repeatClick_ = false;
}

} // namespace kelvora
