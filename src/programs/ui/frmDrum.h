// frmDrum: the 16 drum kits, as the drum window (kind 10) or the percussion window (kind 11).
#pragma once

#include "programs/ui/BankWindow.h"

namespace kelvora {

struct NameTables;

// Window image of drum window kind 10 or 11 with MIDI channel `channel`.
std::string DrumWindowImage(const NameTables& tables, int kind, int channel);

class frmDrum : public BankWindow {
    Q_OBJECT
public:
    frmDrum(MdiHost& main, int kind);
    void List1_Click(int row) override;

protected:
    void activateMenus() override;
    std::string buildImage(int channel) const override;
    void fillList() override;
};

} // namespace kelvora
