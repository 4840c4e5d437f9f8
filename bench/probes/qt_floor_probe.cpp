// The floor of the start-up benchmark: a minimal Qt 6 program showing one empty
// QMdiArea window. Prints "shown" at its first frame and "ready" once the event loop is idle.
// Built with KELVORA_FLOOR_MENU (qt_menu_probe) the window also has a menu bar with one menu:
// the cost of the first text (font database) and of the menu bar's own icon.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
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
#ifdef KELVORA_FLOOR_MENU
    window.menuBar()->addMenu("&File")->addAction("Open");
#endif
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
