// The start of the program: paths, settings (language window on the first run),
// MIDI devices of the previous run, then the main window.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kelvora {

class DataFolderGuard;
class KelvoraApp;
class frmMain;

// Runs the start-up steps. Returns the loaded and shown main window, or nullptr when
// the program must end at once (language window closed without a choice). The MIDI
// devices open from the event loop right after (frmMain::DevicesReady tells when).
std::unique_ptr<frmMain> Startup(KelvoraApp& app);

// The running program answers later starts on its folder through guard: main comes to the
// front and opens the files they name.
void AnswerLaterStarts(frmMain& main, DataFolderGuard& guard);

// The program: the start-up steps, the files of the command line, then the event loop until
// the main window has unloaded. A later start on the same folder raises the main window
// through guard and hands its files over. Returns the exit code.
int RunProgram(KelvoraApp& app, DataFolderGuard* guard = nullptr, const std::vector<std::string>& files = {});

} // namespace kelvora
