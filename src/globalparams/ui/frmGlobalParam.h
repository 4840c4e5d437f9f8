// The global parameters window: a view over GlobalParamForm. The run's table lives in
// the settings (SettingsData::GlobalParamTable); the window works on a copy and writes
// it back after every handler.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "uikit/ChildWindow.h"
#include "globalparams/GlobalParamForm.h"
#include "midi/SysEx.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;

namespace kelvora {

class frmGlobalParam : public ChildWindow, private GlobalParamOutput {
    Q_OBJECT
public:
    // mnuGlobalParam: builds and shows the window.
    static frmGlobalParam* open(MdiHost& main);
    // Asked for again: shown normal and brought to the front.
    void bringToFront(int findIndex) override;

    explicit frmGlobalParam(MdiHost& main);
    ~frmGlobalParam() override;

    // Form_Load: the selected setup shown and sent.
    void load();
    GlobalParamForm& form() { return *form_; }
    const GlobalParamTable& table() const { return table_; }

    void unload() override;
    // Its View item is off while it is open, until a setup is picked in List1.
    WindowFacts menuFacts() const override;

private:
    // GlobalParamOutput
    int SysExSend() override;
    void TraceMessage(const std::string& message) override;
    void ModeGlobal() override;

    void buildControls();
    // Push button `button` of the window's button table, child of parent.
    QPushButton* makeButton(QWidget* parent, int button);
    void connectControls();
    void refresh();
    void storeTable();
    template <typename F> void run(F&& handler);

    SysExLink link_;
    GlobalParamTable table_;
    std::unique_ptr<GlobalParamForm> form_;
    bool loaded_ = false;
    bool setupPicked_ = false;

    QTabWidget* tabs_ = nullptr;
    std::array<QComboBox*, 10> combo1_{};
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QScrollBar* vscrollMT_ = nullptr;
    QLabel* labelMT_ = nullptr;
    std::array<QScrollBar*, 12> vscroll1_{};
    std::array<QLabel*, 12> label1_{};
    QListWidget* list1_ = nullptr;
    std::array<QPushButton*, 4> buttons_{};   // CommResetMT, CommResetUS, CommGlobal, CommClose
};

} // namespace kelvora
