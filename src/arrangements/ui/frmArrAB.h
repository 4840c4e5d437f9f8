// The windows of the factory arrangement banks A and B (KindArrA, KindArrB): one per bank, read from
// i5ArrA / i5ArrB beside the program and saved back there.
#pragma once

#include "arrangements/ui/ArrWindowBase.h"

namespace kelvora {

class frmArrAB : public ArrWindowBase {
    Q_OBJECT
public:
    // mnuWArrA (bank 1) / mnuWArrB (bank 2): reads the bank file and shows its window, or the
    // bank's "not found" notice. Returns the window, nullptr when the file could not be read.
    static frmArrAB* openBank(MdiHost& main, int bank, int findIndex = -1);
    // Asked for again: brought to the front; findIndex >= 0 is selected and sent.
    void bringToFront(int findIndex) override;

    // file: the bank file's image.
    frmArrAB(MdiHost& main, int bank, const Bytes& file, int findIndex);

    int bank() const { return bank_; }

protected:
    std::string listLine(int k) const override;
    void clickSend(int k, const std::string& line) override;
    QString text1Of(int k, const std::string& line) const override;
    void unload() override;

private:
    void Form_Load(const Bytes& file, int findIndex); // the window is built

    int bank_;
};

} // namespace kelvora
