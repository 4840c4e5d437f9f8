// Kelvora: everything persistent is in Kelvora.ini in the data folder (the current directory
// when it holds the program's files, else the user's data folder). One program runs per data
// folder. The command line has --version and --help (and the toolkit's own options), and the
// files to open: into the running program when one holds the data folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <iostream>

#include "base/Catalogue.h"
#include "base/CatalogueIds.h"
#include "base/FileIo.h"
#include "base/Notices.h"
#include "base/TextEscape.h"
#include "base/Version.h"
#include "formats/Settings.h"
#include "session/App.h"
#include "uikit/QtLanguage.h"
#include "uikit/QtPrompts.h"
#include "shell/DataFolderGuard.h"
#include "shell/Startup.h"
#include "midi/backends/SystemMidiDriver.h"
#include "setup/DataFolder.h"

namespace {

constexpr int kExitAlreadyRunning = 1;
constexpr int kExitUsage = 2;

constexpr const char* kHelp =
    "usage: kelvora [--version | --help] [FILE...]\n"
    "\n"
    "Kelvora, the control and librarian program of the KORG i5M / i5S arranger.\n"
    "\n"
    "Started in a folder that holds Kelvora.ini (or the factory file i5ArrA), it keeps its\n"
    "files there; otherwise it uses $XDG_DATA_HOME/Kelvora (~/.local/share/Kelvora), which\n"
    "the first start fills. One Kelvora runs per data folder.\n"
    "\n"
    "FILE is an arrangement (.arr), program (.pcg, .pcc) or SysEx (.syx) file to open; when\n"
    "Kelvora already runs with the data folder, it opens them there.\n"
    "\n"
    "  --version  print the version and exit\n"
    "  --help     print this help and exit\n"
    "\n"
    "Exit status: 0 after a normal end, 1 when Kelvora is already running with the same\n"
    "data folder, 2 for an unknown option. See kelvora(1).\n";

// --version and --help, answered without a display; -1 when the program should start.
int AnswerWithoutWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--version") {
            std::cout << "kelvora " << kelvora::kVersion << '\n';
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        }
    }
    return -1;
}

// The data folder, created when missing; it is filled once this run holds it.
std::string ChooseFolder()
{
    const std::string current = kelvora::CurrentDirectory();
    const std::string dir = kelvora::ChooseDataFolder(current, kelvora::UserDataHome());
    if (dir == current || QDir().mkpath(QString::fromStdString(dir)))
        return dir;
    return current;
}

// An installed program fills its data folder on the first start and brings its guides up to
// date on every start: those installed beside the program, or those of its build folder.
void PrepareFolder(const std::string& dir)
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const std::vector<std::string> guideDirs = {
        (programDir + "/../share/kelvora").toStdString(),
        (programDir + "/share/kelvora").toStdString(),
    };
    kelvora::PrepareDataFolder(dir, guideDirs, kelvora::BuildNameTables);
}

// A start on a folder that a running program holds: its files are handed over, or without
// files the notice in that run's language; the running program's window comes to the front.
// Nothing is written.
int AlreadyRunning(kelvora::DataFolderGuard& guard, const std::string& dir, const QStringList& files)
{
    if (!files.isEmpty() && guard.askToRaise(files))
        return 0;
    int language = kelvora::StoredLanguage(dir);
    if (language == 0) // the running program is still in its language window
        language = QLocale::system().language() == QLocale::Italian ? 1 : 2;
    kelvora::QtPrompts prompts;
    kelvora::Notices notices(prompts, kelvora::LangOffsetOf(language));
    prompts.setLangOffset(notices.LangOffset);
    kelvora::ApplyQtLanguage(notices.LangOffset);
    const std::string text = kelvora::fillPlaceholder(notices.text(kelvora::TextId::AlreadyRunning), dir);
    // Also for a start from a terminal.
    std::cerr << "kelvora: " << kelvora::EscapeControls(text) << std::endl;
    notices.ShowNotice(kelvora::Notice::Bare, kelvora::kNoticeTitle, text);
    guard.askToRaise();
    return kExitAlreadyRunning;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int answered = AnswerWithoutWindow(argc, argv); answered >= 0)
        return answered;
    QApplication qapp(argc, argv);
    // What the toolkit has not taken as its own option is not one of the program's; the
    // other arguments are files.
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            std::cerr << "kelvora: unknown option " << kelvora::EscapeControls(argv[i]) << " (kelvora --help lists them)\n";
            return kExitUsage;
        }
        files.append(QFileInfo(QFile::decodeName(argv[i])).absoluteFilePath());
    }
    qapp.setQuitOnLastWindowClosed(false);
    qapp.setDesktopFileName("org.kelvora.Kelvora");

    const std::string dir = ChooseFolder();
    kelvora::DataFolderGuard guard(dir);
    if (guard.acquire() == kelvora::DataFolderGuard::Lock::HeldByOther)
        return AlreadyRunning(guard, dir, files);
    guard.listen();
    if (dir != kelvora::CurrentDirectory())
        PrepareFolder(dir);

    kelvora::QtPrompts prompts;
    auto driver = kelvora::makeSystemMidiDriver();
    kelvora::KelvoraApp app(prompts, *driver, dir);
    const kelvora::MissingMidiLibraries missing = kelvora::missingMidiLibraries();
    app.midiLibraries = {missing.alsa, missing.jack};
    std::vector<std::string> paths;
    for (const QString& file : files)
        paths.push_back(QFile::encodeName(file).toStdString());
    return kelvora::RunProgram(app, &guard, paths);
}
