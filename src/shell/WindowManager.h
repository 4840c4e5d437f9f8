// The shell's windows: finds them one way (kind, file path, slot), shows the windows of the
// window-type table, and opens arrangement and program files, also at start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "session/TransferSequence.h"
#include "uikit/MdiHost.h"

namespace kelvora {

class frmMain;

class WindowManager : public WindowDirectory {
public:
    explicit WindowManager(frmMain& main);

    QList<ChildWindow*> all() const override;
    ChildWindow* byKind(int kind) const override;
    ChildWindow* byPath(const std::string& path) const override;
    ChildWindow* byArrSlot(int slot) const override;
    ChildWindow* show(int kind, int findIndex = -1) override;
    ChildWindow* openArrFile(const std::string& base, int findIndex) override;
    ChildWindow* showArrangement(int fileID, const std::string& base, int index) override;
    ChildWindow* openPcgFile(int kind, const std::string& path, bool readOnly) override;
    ChildWindow* openPcgImage(const std::string& path, const Bytes& file, bool readOnly) override;

    // An arrangement file is open when a slot record or a window holds it (base: no ".arr").
    bool arrFileOpen(const std::string& base) const;
    // Reads the arrangement file at path (the open dialog's or a recent file's) and opens it
    // in slot: the loading chain of the menus, the database entry when it updates itself, and
    // the recent files when asked. False when it could not be read (reported).
    bool openArrFileInSlot(int slot, const std::string& path, bool readOnly, bool fromMenu, bool addRecent);

    // Start-up: the windows open at exit (tools: the restore numbers of ScheduleRestore), all
    // after the first deferral, then the arrangement files open at exit, one per deferral.
    TransferSteps restoreSteps(const std::vector<int>& tools);
    // The program files open at exit, each into the lowest free program slot.
    void restorePcgFiles();

private:
    // Restore number k reopens its window.
    void restoreTool(int k);
    // The k-th arrangement file open at exit; true when another follows.
    bool restoreArrFile(int k);
    // The arrangement file at path; none when it cannot be read (a missing file is reported).
    std::optional<Bytes> readArr(const std::string& path);
    void restoreArrSlot(int slot);
    ChildWindow* openArrFileAt(const std::string& base, int findIndex, bool send);

    frmMain& main_;
    std::vector<int> arrSlotsToReopen_;
};

} // namespace kelvora
