// Kelvora: no command line; everything persistent is in Kelvora.ini in the current directory.
#include <QApplication>

#include "app/Paths.h"
#include "app/ui/App.h"
#include "app/ui/QtPrompts.h"
#include "app/ui/Startup.h"
#include "app/ui/frmMain.h"
#include "midi/backends/SystemMidiDriver.h"

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    qapp.setQuitOnLastWindowClosed(false);
    kelvora::QtPrompts prompts;
    auto driver = kelvora::makeSystemMidiDriver();
    kelvora::KelvoraApp app(prompts, *driver, kelvora::CurrentDirectory());
    std::unique_ptr<kelvora::frmMain> main = kelvora::Startup(app);
    if (!main)
        return 0;
    QObject::connect(main.get(), &kelvora::frmMain::unloaded, &qapp, &QApplication::quit, Qt::QueuedConnection);
    return qapp.exec();
}
