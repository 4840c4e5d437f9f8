// The window of a new, untitled arrangement file (KindArrNew): 64 places filled by pasting,
// the transfers of one arrangement, of all 64 and of the styles, and Save As on closing.
#pragma once

#include <QPointer>

#include <string>

#include "base/Bytes.h"
#include "arrangements/ui/ArrWindowBase.h"
#include "session/TransferSequence.h"

class QPushButton;

namespace kelvora {

class SequenceRun;
struct SyxDumps;

class frmArrNew : public ArrWindowBase {
    Q_OBJECT
public:
    // mnuNewArr: reads the templates i5ArrA and i5Sty, claims the first free new-file slot
    // and shows the window. nullptr when a template is unreadable (reported) or no slot is free.
    static frmArrNew* open(MdiHost& main);
    // File > Import SysEx: a new window whose places and styles come from the dumps of a .syx
    // file (records in places 11.., the styles as the file's style file), changed and untitled.
    static frmArrNew* openImported(MdiHost& main, const SyxDumps& dumps);

    frmArrNew(MdiHost& main, int slot, const Bytes& arrTemplate, const Bytes& styTemplate);

    // Handlers
    void CommLoad_Click(); // "Load Arr": dump the arrangements
    void CommLS_Click();   // "Load Styles" (LS): dump the styles

protected:
    std::string listLine(int k) const override;
    void clickSend(int k, const std::string& line) override;
    QString text1Of(int k, const std::string& line) const override;
    void updateCaption() override;
    void unload() override;

private:
    void Form_Load(int slot, const Bytes& arrTemplate, const Bytes& styTemplate); // the window is built
    static frmArrNew* openWith(MdiHost& main, const SyxDumps* dumps);
    void showImported(bool styles);
    // The style dump's record: loaded style and the styles-changed flag, once it has left.
    SendCommit stylesCommit();
    std::string fileName() const;
    bool styleNotSent() const;


    SequenceRun* transfer_ = nullptr; // TimerLoad: CommLoad and CommLS, one at a time
};

} // namespace kelvora
