// Receive SysEx: while the window is open the listener hands it every message the open
// input receives; the SysEx messages are listed with time, size and kind, can be saved as
// a .syx file (the selected ones or all), and dumps of Kelvora's kinds open as documents
// through Import SysEx's opening. Closing the window ends the listening (the input stays open).
#pragma once

#include <cstddef>
#include <vector>

#include "base/CatalogueIds.h"
#include "midi/Listener.h"
#include "uikit/ChildWindow.h"

class QPushButton;
class QTreeWidget;

namespace kelvora {

class frmReceiveSyx : public ChildWindow {
    Q_OBJECT
public:
    // mnuReceiveSyx: the window (one instance), listening from now on; without an open
    // input a notice says that nothing is received until one is chosen.
    static frmReceiveSyx* open(MdiHost& main);

    explicit frmReceiveSyx(MdiHost& main);
    ~frmReceiveSyx() override;

    enum Column { ColumnTime, ColumnSize, ColumnKind, ColumnCount };

    QTreeWidget* ListMessages = nullptr;
    QPushButton* CommSaveSelected = nullptr;
    QPushButton* CommSaveAll = nullptr;
    QPushButton* CommOpen = nullptr;
    QPushButton* CommClear = nullptr;

    const Capture& capture() const { return capture_; }

protected:
    void unload() override;

private:
    void received(const ReceivedMessage& m);
    void addRow(const Capture::Entry& e);
    std::vector<std::size_t> selectedRows() const;
    void updateButtons();
    // The selected messages, or all of them, into a .syx file chosen in the save dialog.
    void save(bool all);
    void openDocument();
    void clear();
    void noticeLater(TextId id);

    Capture capture_;
    int sink_ = 0;
};

} // namespace kelvora
