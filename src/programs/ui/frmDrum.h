// frmDrum: the 16 drum kits, as the drum window (KindDrum) or the percussion window (KindPerc).
#pragma once

#include "programs/ui/BankWindow.h"

namespace kelvora {

struct NameTables;

// Window image of drum window KindDrum or KindPerc with MIDI channel `channel`.
std::string DrumWindowImage(const NameTables& tables, int kind, int channel);

class frmDrum : public BankWindow {
    Q_OBJECT
public:
    frmDrum(MdiHost& main, int kind);
    void List1_Click(int row) override; // drum kit row clicked: select it on the instrument

protected:
    std::string buildImage(int channel) const override;
    void fillList() override;
};

} // namespace kelvora
