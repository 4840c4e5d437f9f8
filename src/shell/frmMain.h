// The main window: an MDI frame with the menus, the status bar Picture1, the restore
// timers of the previous run's windows and the 100 ms MIDI poll. Its QActions are the
// MenuModel (items by MenuItem) that updateMenus() sets to the state ComputeMenus draws
// from the program's state. It is also the StatusSink of SetStatus.
// The commands its items run live in small classes it owns and connects the items to:
// DocumentCommands (new, open, save, print, the database update), SyxCommands (Compare,
// Export and Import SysEx), RecentFilesMenu, ClipboardCommands (Cut, Copy, Paste) and
// DeviceMenus (the MIDI devices and thru), IdentifyCommand; WindowManager finds and opens
// the windows.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>
#include <string>

#include "base/MenuModel.h"
#include "base/Notices.h"
#include "session/MenuState.h"
#include "uikit/ChildWindow.h"
#include "uikit/MdiHost.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelvora {

class ClipboardCommands;
class DeviceMenus;
class DocumentCommands;
class IdentifyCommand;
class KelvoraApp;
class RecentFilesMenu;
class SequenceRun;
class SyxCommands;
class frmAbout;
class frmHelp;
class WindowManager;

class frmMain : public QMainWindow, public MdiHost, public MenuModel, public StatusSink {
    Q_OBJECT
public:
    explicit frmMain(KelvoraApp& app);
    ~frmMain() override;

    // Loading steps: captions, database check, the menus drawn from the state (no window
    // yet, the database items, language and option marks, recent files, device menus),
    // status bar, restore scheduling (the window state: showAsStored).
    void load();
    // Shows the window as the settings left it: minimised, maximised, or normal with
    // the stored position and size.
    void showAsStored();
    // Start-up's device steps, run once the window is shown: enumerates the devices,
    // reopens those of the previous run (notices of failures), fills the device menus.
    void OpenStartupDevices();
    bool DevicesReady() const { return devicesReady_; }
    // Runs OpenStartupDevices from the event loop once the first frame is painted (or after
    // a while, for a window that never paints, such as a minimised one).
    void OpenDevicesAfterFirstFrame();

    // --- MenuModel (the QAction of each item; a submenu's item is its menuAction) ---
    void setEnabled(MenuRef item, bool on) override;
    bool isEnabled(MenuRef item) const override;
    void setChecked(MenuRef item, bool on) override;
    bool isChecked(MenuRef item) const override;
    void setVisible(MenuRef item, bool on) override;
    void setCaption(MenuRef item, const std::string& caption) override;
    using QMainWindow::setEnabled;
    using QMainWindow::setVisible;

    // An item by MenuItem or by its object name as a literal ("mnuSalva").
    QAction* action(MenuRef item) const;
    QMenu* menu(MenuItem item) const override;   // the submenu, null for a plain item
    QMenu* menu(MenuRef item) const { return menu(item.item()); }

    // Every menu item drawn again from the program's state (ComputeMenus).
    void updateMenus() override;
    MenuInputs menuInputs() const override;
    // Files named on the command line (of this start or of a later one): arrangement and
    // program files open as a recent file does, a .syx file is imported, another file gets
    // the notice of a file that cannot be read. Waits for the windows of the previous run.
    void openFiles(const std::vector<std::string>& paths);
    // A line of text for the MIDI monitor (shown while its window is open).
    void monitorNote(const std::string& line);

    // --- StatusSink: Label1 and the hourglass pointer ---
    void showStatus(const std::string& text, bool busy) override;

    // --- MdiHost ---
    QWidget* widget() override { return this; }
    QMdiArea* mdiArea() const override { return mdi_; }
    QLabel* statusLabel(StatusPanel panel) const override;
    QWidget* statusBarPicture() const { return picture_; }
    void showStyleName(const std::string& name) override;
    void raiseCounter(WindowFamily family) override;
    void lowerCounter(WindowFamily family) override;
    ChildWindow* activeChild() const override;
    void cutActive() override;   // Cut of the Edit menu (ClipboardCommands)
    WindowDirectory& windows() override;
    WindowEvents& events() override { return events_; }
    WindowManager& windowManager() { return *windows_; }

    // The windows and arrangement files of the previous run are still being reopened.
    bool restoring() const;

    // --- Commands of the shell itself (frmMain.cpp; the device items run DeviceMenus) ---
    void mnuChiudi_Click();           // Chiudi = close: the active window
    void mnuWCascade_Click();         // Window > Cascade
    void mnuGuida_Click();            // Guida = guide: the user guide
    void mnuInfo_Click();             // Help > About
    void chooseLanguage(int code);
    void mnuDevMIDIOut_Click(int k);  // MIDI output device k chosen
    void mnuDevMIDIIn_Click(int k);   // MIDI input device k chosen
    void mnuMIDIThru_Click();         // MIDI Thru on or off

    // Polls the driver (every 100 ms): the end of a transfer (a failure or interruptions
    // show their notice), what the instrument now holds, an output that went, a changed
    // port list (the device menus follow it), what the input received (to the listener's
    // sinks); the progress bar shows a transfer still streaming.
    void pollMidiQueue();
    // A transfer is streaming or has commits waiting for their bytes to leave.
    bool transferUnderWay();
    // Cancel button of the status bar: ends the message streaming with F7, drops the queued ones and
    // says so in the monitor.
    void CommCancelTransfer_Click();

signals:
    // The main window has unloaded: devices closed, settings written.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();      // from the layout table kMenus
    void connectMenus();
    void buildStatusBar();
    void buildTimers();
    void applyCaptions();
    void optionTriggered(MenuItem item);
    void rebuildWindowMenu();
    void subWindowActivated(QMdiSubWindow* sub);
    bool queryClose();
    void unloadMain();
    void waitForMidiQueue();
    void showTransfer();

    QMdiArea* mdi_ = nullptr;
    QWidget* picture_ = nullptr;
    std::array<QLabel*, 7> labels_{};
    QProgressBar* progress_ = nullptr;
    QPushButton* cancelTransfer_ = nullptr;
    QTimer* midiPoll_ = nullptr;
    SequenceRun* restore_ = nullptr; // TimerAuto: the windows of the previous run, then its files
    std::array<QAction*, kMenuItemCount> actions_{};
    std::array<QMenu*, kMenuItemCount> menus_{};
    std::array<TextId, kMenuItemCount> captionIds_{}; // the catalogue text, none for a fixed caption
    std::unique_ptr<WindowManager> windows_;
    std::unique_ptr<DeviceMenus> devices_;
    std::unique_ptr<DocumentCommands> documents_;
    std::unique_ptr<SyxCommands> syx_;
    std::unique_ptr<RecentFilesMenu> recent_;
    std::unique_ptr<ClipboardCommands> clipboard_;
    IdentifyCommand* identify_ = nullptr;   // mnuIdentify (a child object)
    WindowEvents events_;
    QPointer<frmAbout> about_;
    bool busy_ = false;
    bool devicesReady_ = false;
    bool devicesOpening_ = false;
    bool polling_ = false;
    bool unloadedMain_ = false;
};

} // namespace kelvora
