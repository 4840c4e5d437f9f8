// Kelvora's start-up as the program runs it (ALSA + JACK driver, the settings in the
// current directory), ending once the main window is shown and idle: no restore timer
// pending. Prints "shown" at the main window's first frame and "ready" at the end.
// Notices (such as "no output device" on a machine without MIDI ports) are recorded
// instead of waiting for a click.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "session/App.h"
#include "base/FileIo.h"
#include "shell/Startup.h"
#include "shell/frmMain.h"
#include "midi/backends/SystemMidiDriver.h"

#include "FirstFrame.h"

namespace {
bool restorePending(const kelvora::frmMain& main)
{
    for (int k = 0; k < 15; ++k)
        if (main.TimerAuto(k)->isActive())
            return true;
    for (int k = 1; k <= 16; ++k)
        if (main.TimerArrU(k)->isActive())
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    kelvora::ScriptedPrompts prompts;
    auto driver = kelvora::makeSystemMidiDriver();
    kelvora::KelvoraApp app(prompts, *driver, kelvora::CurrentDirectory());
    // Watches every top-level window shown: the main window is the first.
    struct Watcher : QObject {
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && o->objectName() == "frmMain") {
                new FirstFrame(static_cast<QWidget*>(o));
                qApp->removeEventFilter(this);
            }
            return false;
        }
    } watcher;
    qapp.installEventFilter(&watcher);
    auto main = kelvora::Startup(app);
    if (!main)
        return 1;
    auto* check = new QTimer(main.get());
    check->setInterval(0);
    QObject::connect(check, &QTimer::timeout, [&] {
        if (!main->isVisible() || restorePending(*main) || !FirstFrame::seen || !main->DevicesReady())
            return;
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        _exit(0);
    });
    check->start();
    return qapp.exec();
}
