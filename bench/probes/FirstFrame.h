// Prints "shown" on stdout when the first widget of the watched window is painted: the
// moment its first frame is drawn.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>

class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }
    // Set once the first frame was drawn; "ready" waits for it.
    static inline bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == window_) {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            seen = true;
            qApp->removeEventFilter(this);
        }
        return false;
    }

private:
    QWidget* window_;
};
