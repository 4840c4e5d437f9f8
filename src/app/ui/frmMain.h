// The main window: an MDI frame with the menus, the status bar Picture1, the
// registry of child windows and the restore timers of the previous run's windows.
// It is the MenuModel of the core menu rules (items by objectName) and the
// StatusSink of SetStatus.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>
#include <string>

#include "app/MenuModel.h"
#include "app/Notices.h"
#include "app/ui/ChildWindow.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelvora {

class DeferredRun;
class KelvoraApp;
class frmAbout;
class frmHelp;

class frmMain : public QMainWindow, public MenuModel, public StatusSink {
    Q_OBJECT
public:
    explicit frmMain(KelvoraApp& app);
    ~frmMain() override;

    KelvoraApp& app;

    // Loading steps: captions, disabled items, language and option marks, status bar,
    // device menus, database check, restore scheduling, window state.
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

    // --- MenuModel (items by objectName; submenus by the name of their QMenu) ---
    void setEnabled(const std::string& item, bool on) override;
    bool isEnabled(const std::string& item) const override;
    void setChecked(const std::string& item, bool on) override;
    bool isChecked(const std::string& item) const override;
    void setVisible(const std::string& item, bool on) override;
    void setCaption(const std::string& item, const std::string& caption) override;
    using QMainWindow::setEnabled;
    using QMainWindow::setVisible;

    QAction* action(const std::string& item) const;
    QMenu* menu(const std::string& item) const;

    // --- StatusSink: Label1 and the hourglass pointer ---
    void showStatus(const std::string& text, bool busy) override;

    QMdiArea* mdiArea() const { return mdi_; }
    QLabel* statusLabel(int n) const; // Label1..Label6
    QWidget* statusBarPicture() const { return picture_; }
    // Label4: the style file last sent ("" when none).
    void showStyleName(const std::string& name);

    // --- Child-window registry ---
    void raiseCounter(ChildWindow::Family family);
    void lowerCounter(ChildWindow::Family family);
    void MenusAfterClose();
    void MenusOnActivate();
    ChildWindow* activeChild() const;
    QList<ChildWindow*> childWindows() const;
    ChildWindow* childOfKind(int kind) const;

    QTimer* TimerAuto(int k) const { return timerAuto_[k]; }   // k 0..14
    QTimer* TimerArrU(int k) const { return timerArrU_[k]; }   // k 1..16
    QTimer* Timer0() const;

    // --- Open functions: one per menu command whose window belongs to a later
    // subsystem. They live in frmMainOpen.cpp; an empty body does nothing yet. ---
    void mnuNewArr_Click();
    void mnuNewPcg_Click();
    void mnuOpenArrU_Click();
    void mnuOpenPcgU_Click();
    void mnuSalva_Click();
    void mnuSalvaAs_Click();
    void mnuStampaLista_Click();
    void mnuStampaTabella_Click();
    void mnuRecentFile_Click(int index);
    void mnuTaglia_Click();
    void mnuCopia_Click();
    void mnuIncolla_Click();
    // Compare (frmMainSyx.cpp): two selected arrangements in the comparison window.
    void mnuCompare_Click();
    // Export SysEx: what the active arrangement or program window sends, into a .syx file.
    void mnuExportSyx_Click();
    // Import SysEx: a .syx of Kelvora's dumps opens as new untitled file windows.
    void mnuImportSyx_Click();
    void mnuWFindID_Click();
    void mnuAggArr_Click();        // arms Timer_0
    void AggArrRun();              // Timer_0: the database update
    void mnuWArrA_Click();
    void mnuWArrB_Click();
    void OpenProgramBank(int kind); // mnuWProgA..E (5..9), mnuWDrum (10), mnuWPerc (11)
    // Opens a user program window: kind 12 on the program file path (with its extension),
    // kind 13 on a new file made from the factory program file i5Pcg (path ignored). The
    // window reads its file itself (the caller may have read it already), claims a free
    // program slot (preferring the free slot whose record holds the same path), marks it
    // in use and open, and disables mnuOpenPcgU and mnuNewPcg when no slot remains.
    // nullptr when no slot is free or the file cannot be read (reported).
    ChildWindow* openPcgWindow(int kind, const std::string& path, bool readOnly);
    // Set by the arrangement editor while one of its program boxes is highlighted: a click
    // in a program window hands it the row index and the window image (the editor assigns
    // the program and sets EditorChanged). Empty while no box is highlighted.
    std::function<void(int index, const std::string& image)> assignProgram;
    void mnuGlobalParam_Click();
    void mnuMsgEx_Click();
    void mnuWEditDBArr_Click();
    void mnuTastiera_Click();
    // Reopens the arrangement file of slot k (1..16) at start; called by TimerArrU(k)
    // when the slot's was-open flag is set.
    void RestoreArrSlot(int slot);
    // Reopens the program files whose slots were open at exit (loading step 7).
    void RestorePcgSlots();
    // Byte 0 of the clipboard item (the kind it was copied from); none when empty.
    std::optional<int> ClipboardKind() const;

    // --- Commands of the shell itself ---
    void mnuChiudi_Click();
    void mnuWCascade_Click();
    void mnuGuida_Click();
    void mnuInfo_Click();
    void mnuItaliano_Click();
    void mnuInglese_Click();
    void mnuDevMIDIOut_Click(int k);
    void mnuDevMIDIIn_Click(int k);
    void mnuMIDIThru_Click();

    // Polls the driver: a streaming error shows its notice and stops sending;
    // the progress bar shows a transfer still streaming.
    void pollMidiQueue();
    // CommCancelTransfer: ends the message streaming with F7, drops the queued ones and
    // says so in the monitor.
    void CommCancelTransfer_Click();

signals:
    // The main window has unloaded: devices closed, settings written.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildStatusBar();
    void buildTimers();
    void applyCaptions();
    void optionTriggered(const std::string& item);
    void rebuildWindowMenu();
    void subWindowActivated(QMdiSubWindow* sub);
    void timerAutoTick(int k);
    void timerArrUTick(int k);
    bool queryClose();
    void unloadMain();
    void waitForMidiQueue();

    QMdiArea* mdi_ = nullptr;
    QWidget* picture_ = nullptr;
    std::array<QLabel*, 7> labels_{};
    QProgressBar* progress_ = nullptr;
    QPushButton* cancelTransfer_ = nullptr;
    QTimer* midiPoll_ = nullptr;
    std::array<QTimer*, 15> timerAuto_{};
    std::array<QTimer*, 17> timerArrU_{};
    DeferredRun* aggArr_ = nullptr; // Timer_0
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    std::map<std::string, int> captionIds_;
    std::vector<int> arrSlotsToReopen_;
    QPointer<frmAbout> about_;
    bool busy_ = false;
    bool devicesReady_ = false;
    bool unloadedMain_ = false;
};

} // namespace kelvora
