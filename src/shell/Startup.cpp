#include "shell/Startup.h"

#include <QApplication>

#include "session/App.h"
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

int RunProgram(KelvoraApp& app, DataFolderGuard* guard)
{
    std::unique_ptr<frmMain> main = Startup(app);
    if (!main)
        return 0;
    if (guard)
        guard->setWindow(main.get());
    QObject::connect(main.get(), &frmMain::unloaded, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return QCoreApplication::exec();
}

} // namespace kelvora
