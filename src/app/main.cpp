// Kelvora: no command line; everything persistent is in Kelvora.ini in the data folder (the
// current directory when it holds the program's files, else the user's data folder).
#include <QApplication>
#include <QDir>

#include "base/FileIo.h"
#include "session/App.h"
#include "uikit/QtPrompts.h"
#include "shell/Startup.h"
#include "midi/backends/SystemMidiDriver.h"
#include "setup/DataFolder.h"

namespace {

// The data folder; an installed program fills it on its first start.
std::string DataFolder()
{
    const std::string current = kelvora::CurrentDirectory();
    const std::string dir = kelvora::ChooseDataFolder(current, qEnvironmentVariable("XDG_DATA_HOME").toStdString(),
                                                      QDir::homePath().toStdString());
    if (dir == current)
        return dir;
    // The guides installed beside the program, or those of the source tree it was built from.
    const std::vector<std::string> guideDirs = {
        (QCoreApplication::applicationDirPath() + "/../share/kelvora").toStdString(),
        KELVORA_SOURCE_DATA,
    };
    if (!kelvora::PrepareDataFolder(dir, guideDirs, kelvora::BuildNameTables).ok)
        return current;
    return dir;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    qapp.setQuitOnLastWindowClosed(false);
    qapp.setDesktopFileName("org.kelvora.Kelvora");
    kelvora::QtPrompts prompts;
    auto driver = kelvora::makeSystemMidiDriver();
    kelvora::KelvoraApp app(prompts, *driver, DataFolder());
    return kelvora::RunProgram(app);
}
