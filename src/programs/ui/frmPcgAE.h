// frmPcgAE: one factory program bank A..E (KindPcgA..KindPcgE), 64 programs.
#pragma once

#include "programs/ui/BankWindow.h"

namespace kelvora {

struct NameTables;

// Window image of bank window KindPcgA..KindPcgE with MIDI channel `channel`.
std::string BankWindowImage(const NameTables& tables, int kind, int channel);

class frmPcgAE : public BankWindow {
    Q_OBJECT
public:
    frmPcgAE(MdiHost& main, int kind);
    void List1_Click(int row) override; // program row clicked: select it on the instrument

protected:
    std::string buildImage(int channel) const override;
    void fillList() override;
    void List1_RightRelease() override; // right button released on the list: the Edit pop-up
};

} // namespace kelvora
