// The click of a list as a person makes it: one call per settled selection change, whether
// the selection came from a mouse click (plain, Ctrl or Shift), a drag or the keyboard.
// Mouse changes are reported once the button is released, so that the handler reads the
// selection the press and release made (an extended-selection list selects a row only after
// it made the row current, and a press on a selected row selects on release). A left click
// on a row without a change (the selected row clicked again) is a click too; the second
// click of a double click is not. The right button leaves the selection alone. The current
// row set by the view alone (focus) changes no selection and calls nothing. Selections the
// program makes with the list's signals blocked call nothing; others reach the handler, which
// keeps its own loading flag for them.
#pragma once

#include <QObject>
#include <functional>

class QListWidget;

namespace kelvora {

class ListClicks : public QObject {
    Q_OBJECT
public:
    // Owned by list; click runs on the user-interface thread.
    static ListClicks* watch(QListWidget* list, std::function<void()> click);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListClicks(QListWidget* list, std::function<void()> click);
    void selectionChanged();
    void released();

    QListWidget* list_;
    std::function<void()> click_;
    bool pressed_ = false;       // left button down on the list
    bool changed_ = false;       // the selection changed since the press
    bool repeatClick_ = false;   // the release may count as a click without a change
};

} // namespace kelvora
