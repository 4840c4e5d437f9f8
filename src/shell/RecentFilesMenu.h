// The recent files at the foot of the File menu: an entry opens its arrangement or program
// file again, in the lowest free window slot, unless that file is open already.
#pragma once

#include <string>

namespace kelvora {

class frmMain;

class RecentFilesMenu {
public:
    explicit RecentFilesMenu(frmMain& main) : main_(main) {}

    // mnuRecentFile_index: entry index (0..kRecentCount-1) of the list.
    void open(int index);
    // An arrangement or program file by its path (a recent entry, a file of the command line).
    void open(const std::string& path);

private:
    void openArrangementFile(const std::string& path);
    void openProgramFile(const std::string& path);

    frmMain& main_;
};

} // namespace kelvora
