// Common part of the program windows (frmPcgAE, frmDrum, frmPcgUN): the program list List1,
// the channel list List2, Label1, CommClose, the loading flag, the caption and the link to the
// MIDI output.
#pragma once

#include <string>

#include "base/MenuModel.h"
#include "uikit/ChildWindow.h"
#include "midi/SysEx.h"

class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace kelvora {

// Row text of place k: two digits, the separator and the name ("11  Piano     ").
std::string ProgramRowText(int place, std::string_view separator, std::string_view name);

class ProgramWindow : public ChildWindow {
    Q_OBJECT
public:
    ProgramWindow(MdiHost& main, const QString& objectName);

    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CommClose = nullptr;

    bool loading() const { return loading_; }
    int channel() const;
    // The caption of the image (MakeWindowCaption).
    void updateCaption();
    // The List1 row clicked (what a mouse click or the keyboard does).
    virtual void List1_Click(int row) = 0;
    // The channel list clicked.
    void List2_Click();

protected:
    bool anchoredLayout() const override { return true; }
    // Program files (KindPcgUser, KindPcgNew) can be saved; the banks cannot.
    bool isProgramFile() const;
    bool documentModified() const override;
    // Builds List1, Label1 and List2; the window adds its own controls to side(), then
    // finishControls() adds CommClose.
    void buildControls(bool fixedFont);
    QVBoxLayout* side() const { return side_; }
    void finishControls();
    void beginLoading() { loading_ = true; }
    void endLoading() { loading_ = false; }
    void selectChannel(int channel);
    // Moves the frame to a stored position.
    void moveTo(int top, int left);
    int frameTop() const;
    int frameLeft() const;
    // Remembers the channel chosen in List2 (per-kind state or registry entry).
    virtual void storeChannel(int channel) = 0;
    // Right-button release and Delete key on List1.
    virtual void List1_RightRelease() {}
    virtual void List1_Delete() {}

    SysExLink link();
    void trace(const std::string& message);
    // Runs the editor's assignment hook when a program box is highlighted.
    bool assignToEditor(int row);
    // Row text of List1, trailing spaces removed ("" outside the list).
    std::string rowText(int row) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    bool filling() const override { return loading_; }
    // The current row when it is selected, else -1.
    static int selectedRow(const QListWidget* list);

private:

    QVBoxLayout* side_ = nullptr;
    bool loading_ = true;
};

} // namespace kelvora
