// The on-screen keyboard window: a view over KeyboardCore. The keys (Frame1 with
// Key_0..Key_60) report pointer events through KeyboardHandler; every other control
// forwards its user events to the core and is then redrawn from the core's state.
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "uikit/ChildWindow.h"
#include "midi/SysEx.h"
#include "keyboard/KeyboardCore.h"
#include "keyboard/ui/KeyboardView.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace kelvora {

class frmTastiera : public ChildWindow, private keyboard::KeyboardOutput, private keyboard::KeyboardHandler {
    Q_OBJECT
public:
    // mnuTastiera: builds and shows the window. The open window follows the arrangement
    // editor's split point (its scroll bar, note text and marker; nothing is sent).
    static frmTastiera* open(MdiHost& main);

    explicit frmTastiera(MdiHost& main);
    ~frmTastiera() override;

    // Form_Load: settings into the controls, each slider's message and the split point sent.
    void load();
    keyboard::KeyboardCore& core() { return *core_; }
    keyboard::KeyboardView* keys() const { return view_; }
    void showSplit(int note);

    void unload() override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // KeyboardOutput
    void sendShort(uint32_t packed) override;
    void trace(const std::string& message) override;
    void paramChange(int parameter, int value) override;
    void modeArrPlay() override;
    void modeSongPlay() override;
    int instrumentMode() const override;
    // KeyboardHandler
    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void keyHovered(int key, int y) override;
    void pointerOffKeys() override;

    void buildControls();
    void connectControls();
    // Shows the core's state in every control (signals blocked: only user events reach the core).
    void refresh();
    void placeCaptions();
    // Runs a core handler, then shows the result.
    template <typename F> void run(F&& handler);

    SysExLink link_;
    keyboard::KeyboardSettings& settings_;
    std::unique_ptr<keyboard::KeyboardCore> core_;

    keyboard::KeyboardView* view_ = nullptr;
    QWidget* captionStrip_ = nullptr;
    QListWidget* list1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text3_ = nullptr;
    QScrollBar* hscroll1_ = nullptr;
    QScrollBar* vscroll1_ = nullptr;
    QWidget* picture1_ = nullptr;
    QWidget* picture2_ = nullptr;
    std::array<QCheckBox*, 2> checks_{};       // CheckClickKey, CheckHoldNote
    std::array<QPushButton*, 5> commands_{};   // CommHoldChord, CommAllNoteOff, CommArrPlay, CommSongPlay, CommChiudi
    std::array<QLabel*, 9> label1_{};
    std::array<QScrollBar*, keyboard::kSliders> vscroll_{};
    std::array<QLabel*, keyboard::kSliders> label2_{}, label3_{}, label4_{}, label5_{};
    bool loaded_ = false;
};

} // namespace kelvora
