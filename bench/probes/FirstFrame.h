// Prints "shown" on stdout when the first widget of the watched window is painted: the
// moment its first frame is drawn; followed by the CPU time (ms, all threads) the process
// used until then.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <ctime>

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
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::printf("shown %.2f\n", cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
            std::fflush(stdout);
            seen = true;
            qApp->removeEventFilter(this);
        }
        return false;
    }

private:
    QWidget* window_;
};
