// The floor of the start-up benchmark: a minimal Qt 6 program showing one empty
// QMdiArea window. Prints "ready" once the window is shown and the event loop idle.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QMdiArea(&window));
    window.resize(900, 650);
    window.show();
    QTimer::singleShot(0, [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        _exit(0);
    });
    return app.exec();
}
