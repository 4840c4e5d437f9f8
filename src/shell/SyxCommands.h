// The commands that take arrangements out of the windows' lists or bring dumps in: Compare
// of two selected arrangements (Edit menu), Export SysEx and Import SysEx (File menu).
#pragma once

#include <string>

namespace kelvora {

class frmMain;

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
