// The floor of the start-up benchmark: a minimal Qt 6 program showing one empty
// QMdiArea window. Prints "shown" at its first frame and "ready" once the event loop is idle.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "FirstFrame.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QMdiArea(&window));
    window.resize(900, 650);
    new FirstFrame(&window);
    window.show();
    auto* check = new QTimer(&window);
    check->setInterval(0);
    QObject::connect(check, &QTimer::timeout, [] {
        if (!FirstFrame::seen)
            return;
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        _exit(0);
    });
    check->start();
    return app.exec();
}
