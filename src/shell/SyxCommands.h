// The commands that take arrangements out of the windows' lists or bring dumps in: Compare
// of two selected arrangements (Edit menu), Export SysEx and Import SysEx (File menu).
#pragma once

#include <string>

namespace kelvora {

class MdiHost;
class frmMain;
struct SyxDumps;

// The file type of the SysEx file dialogs.
inline constexpr const char* kSyxFilter = "SysEx (*.syx)|*.syx| All files (*.*)|*.*|";
// A menu caption as a dialog title: without its trailing "…".
std::string StripEllipsis(std::string text);

// The dumps Import SysEx read, opened as documents: arrangements and styles in a new
// untitled arrangement file window, programs in a new program file window (when a slot is free).
void OpenImportedDumps(MdiHost& main, const SyxDumps& dumps);

class SyxCommands {
public:
    explicit SyxCommands(frmMain& main) : main_(main) {}

    // mnuCompare: two selected arrangements in the comparison window.
    void compare();
    // mnuExportSyx: what the active arrangement or program window sends, into a .syx file.
    void exportSyx();
    // mnuImportSyx: a .syx of Kelvora's dumps opens as new untitled file windows.
    void importSyx();
    // A .syx file by its path (the import dialog's, a file of the command line).
    void importSyx(const std::string& path);

private:
    frmMain& main_;
};

} // namespace kelvora
