// The find window (KindFindID): an arrangement ID typed in Text1 opens the arrangement's file
// window with it selected and sent, or selects it in the factory bank window. It stays open
// for further IDs.
#pragma once

#include <string>

#include "uikit/ChildWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvora {

class DeferredRun;

// Checks of an arrangement ID (already trimmed): at least three digits, the last two 1..8.
// True with the file ID and the arrangement's index (0..63) in its file.
bool ParseArrangementID(const std::string& s, int& fileID, int& index);

class frmFindID : public ChildWindow {
    Q_OBJECT
public:
    // mnuWFindID (also restore number 14 at start): shows the window, or brings it to the front.
    static frmFindID* open(MdiHost& main);

    explicit frmFindID(MdiHost& main);

    // OK button: status text, then Timer runs the search.
    void CommOK_Click();
    // The search on the text of Text1.
    void Search();

    void activate() override;
    QSize sizeHint() const override;

    // Shown and not yet unloaded.
    bool loaded() const { return loaded_; }

    QLineEdit* Text1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CommOK = nullptr;
    DeferredRun* Timer = nullptr;

protected:
    void unload() override;

private:
    void findInBank(int bank, int index);
    void findInDatabase(int fileID, int index, const std::string& id);
    std::string caption() const;

    bool loaded_ = false;
};

} // namespace kelvora
