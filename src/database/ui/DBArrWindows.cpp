/*
 * Finds or opens the user arrangement window of a database entry's file, matching its path first
 * as given and then with the letter case the file has on disk.
 */
#include "database/ui/DBArrWindows.h"

#include "app/Documents.h"
#include "app/Paths.h"
#include "app/Registry.h"
#include "app/Settings.h"
#include "app/ui/App.h"
#include "app/ui/frmMain.h"
#include "arrangements/ui/frmArrU.h"
#include "instrument/ArrFile.h"

namespace kelvora {

namespace {
constexpr const char* kArrExtension = ".arr";
constexpr std::size_t kExtensionSize = 4;
constexpr int kNoticeNotFound = 5; // "File _ not found"

// base with the letter case of the file on disk (base itself when there is no such file).
std::string realBase(const std::string& base)
{
    // ResolvePath gives the on-disk spelling; dropping the last four characters removes the ".arr"
    // added here, whatever its case.
    const std::string resolved = ResolvePath(base + kArrExtension);
    return resolved.substr(0, resolved.size() - kExtensionSize);
}
} // namespace

ArrWindowBase* ArrWindowOfFile(const frmMain& main, const std::string& base)
{
    // The exact path is tried first; the second lookup runs only when the disk spelling differs
    // from base.
    if (ArrWindowBase* w = ArrWindowBase::findByPath(main, base))
        return w;
    const std::string real = realBase(base);
    return real != base ? ArrWindowBase::findByPath(main, real) : nullptr;
}

frmArrU* OpenDatabaseArrFile(frmMain& main, const std::string& dir, const std::string& name, int findIndex)
{
    KelvoraApp& app = main.app;
    const int slot = FreeArrSlot(app.registry);
    // Slot 0 means no arrangement slot is free.
    if (slot == 0)
        return nullptr;
    const std::string base = realBase(dir + kPathSeparator + name);
    // The database's file dir and name are set before reading, so they hold this file even when
    // the read fails.
    app.db.ArrFileDir = DirOf(base);
    app.db.ArrFileName = NameOf(base);
    const int r = ArrFileRead(base + kArrExtension, app.files, app.notices);
    // A missing file is reported here by name; any result other than kReadOk ends with nullptr.
    if (r == kReadMissing)
        app.notices.ShowNotice(kNoticeNotFound, kNoticeTitle, NameOf(base) + kArrExtension);
    if (r != kReadOk)
        return nullptr;

    ArrUOpen how;
    how.slot = slot;
    how.path = base;
    how.readOnly = app.settings.ReadOnly;
    how.findIndex = findIndex;
    return frmArrU::openInSlot(main, how);
}

} // namespace kelvora
