#include "shell/Startup.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include "session/App.h"
#include "uikit/ProgramIcon.h"
#include "uikit/QtLanguage.h"
#include "uikit/QtPrompts.h"
#include "shell/frmMain.h"
#include "shell/DataFolderGuard.h"
#include "midi/DeviceLayer.h"

namespace kelvora {

std::unique_ptr<frmMain> Startup(KelvoraApp& app)
{
    app.StartingUp = true;
    app.StartupAbort = false;
    // Every window of the run, the language window first, shows the program's icon.
    QApplication::setWindowIcon(ProgramIcon());

    app.paths = MakeProgramPaths(app.CurrentDir);

    if (ReadSettings(app.paths.Settings, app.prompts, app.settings) == SettingsStatus::StartupAbort) {
        app.StartupAbort = true;
        app.StartingUp = false;
        return nullptr;
    }
    app.names = BuildNameTables();
    app.notices.LangOffset = LangOffsetOf(app.settings.LanguageCode);
    ApplyQtLanguage(app.notices.LangOffset);
    app.loadMidiState();
    app.db.DBArrPath = app.paths.DBArr;
    app.db.DBArrAutoUpdate = app.settings.DBArrAutoUpdate;
    auto* qtPrompts = dynamic_cast<QtPrompts*>(&app.prompts);
    if (qtPrompts)
        qtPrompts->setLangOffset(app.notices.LangOffset);

    // The main window exists (hidden) from here on: the device steps set its menus.
    auto main = std::make_unique<frmMain>(app);
    if (qtPrompts)
        qtPrompts->setParent(main.get());

    app.midi.MidiOutOpen = false;
    app.midi.SysExEnabled = true;
    app.midi.ShortMsgEnabled = true;

    main->load();
    main->showAsStored();
    app.StartingUp = false;
    // The first frame does not wait for the MIDI clients: the devices are enumerated and
    // those of the previous run reopened (or their notices shown) once the window is up.
    main->OpenDevicesAfterFirstFrame();
    return main;
}

void AnswerLaterStarts(frmMain& main, DataFolderGuard& guard)
{
    guard.setWindow(&main);
    const auto open = [window = &main](const QStringList& list) {
        std::vector<std::string> paths;
        for (const QString& file : list)
            paths.push_back(QFile::encodeName(file).toStdString());
        window->openFiles(paths);
    };
    QObject::connect(&guard, &DataFolderGuard::filesToOpen, &main, open);
    if (const QStringList waiting = guard.takeWaitingFiles(); !waiting.isEmpty())
        QTimer::singleShot(0, &main, [open, waiting] { open(waiting); });
}

int RunProgram(KelvoraApp& app, DataFolderGuard* guard, const std::vector<std::string>& files)
{
    std::unique_ptr<frmMain> main = Startup(app);
    if (!main)
        return 0;
    if (guard)
        AnswerLaterStarts(*main, *guard);
    if (!files.empty())
        QTimer::singleShot(0, main.get(), [window = main.get(), files] { window->openFiles(files); });
    QObject::connect(main.get(), &frmMain::unloaded, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return QCoreApplication::exec();
}

} // namespace kelvora
