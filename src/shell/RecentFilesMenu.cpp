/*
 * Opens a recent entry or a given path by the kind RecentFileKind gives it. Arrangements and
 * programs each need a free slot and must not be open already. The file's folder then goes into
 * the settings, and the file opens with the ReadOnly setting.
 */
#include "shell/RecentFilesMenu.h"

#include "base/Bytes.h"
#include "base/FileIo.h"
#include "formats/ArrFile.h"
#include "session/App.h"
#include "session/Documents.h"
#include "session/Registry.h"
#include "shell/WindowManager.h"
#include "shell/frmMain.h"

namespace kelvora {

void RecentFilesMenu::open(int index)
{
    // An index out of range does nothing.
    if (index < 0 || index >= kRecentCount)
        return;
    // Trailing blanks of the stored entry are trimmed.
    open(rtrim(main_.app.settings.RecentFiles[std::size_t(index)]));
}

void RecentFilesMenu::open(const std::string& path)
{
    switch (RecentFileKind(path)) {
    case KindArrUser: openArrangementFile(path); return;
    case KindPcgUser: openProgramFile(path); return;
    // Any other kind is ignored without a notice.
    default: return;
    }
}

void RecentFilesMenu::openArrangementFile(const std::string& path)
{
    KelvoraApp& app = main_.app;
    WindowManager& windows = main_.windowManager();
    const int slot = FreeArrSlot(app.registry);
    // Slot 0 means no slot is free, and nothing is shown here.
    if (slot == 0)
        return;
    if (windows.arrFileOpen(ArrFileBase(path))) {
        app.notices.ShowNotice(Notice::AlreadyOpen, kNoticeTitle, NameOf(path));
        return;
    }
    // The folder is recorded before the file is opened, whether or not the opening succeeds.
    app.settings.ArrFolder = DirOf(path);
    windows.openArrFileInSlot(slot, path, app.settings.ReadOnly, false, false);
}

void RecentFilesMenu::openProgramFile(const std::string& path)
{
    KelvoraApp& app = main_.app;
    if (FreePcgSlot(app.registry) == 0)
        return;
    if (IsPcgFileOpen(app.settings, path)) {
        app.notices.ShowNotice(Notice::AlreadyOpen, kNoticeTitle, NameOf(path));
        return;
    }
    app.settings.PcgFolder = DirOf(path);
    main_.windowManager().openPcgFile(KindPcgUser, path, app.settings.ReadOnly);
}

} // namespace kelvora
