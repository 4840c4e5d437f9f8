// The window of one open user arrangement file (KindArrUser): its 64 arrangements, the companion
// style and program files, and the transfers of arrangements, styles and programs.
#pragma once

#include <string>

#include "arrangements/ui/ArrWindowBase.h"
#include "formats/PcgFile.h"
#include "session/TransferSequence.h"

class QTimer;

namespace kelvora {

class SequenceRun;

class frmArrU : public ArrWindowBase {
    Q_OBJECT
public:
    // Builds the window from file, the arrangement file read from how.path, and the
    // companion files beside it, and shows it.
    static frmArrU* open(MdiHost& main, const ArrUOpen& how, const Bytes& file);
    // Claims registry slot how.slot for how.path (its record's path and was-open flag),
    // enables the document items of the menus, opens the window, and disables mnuOpenArrU
    // when no slot is left.
    static frmArrU* openInSlot(MdiHost& main, const ArrUOpen& how, const Bytes& file);

    frmArrU(MdiHost& main, const ArrUOpen& how, const Bytes& file);

    // Handlers
    void CommLoad_Click();    // "Load Arr": dump the 64 arrangements
    void CommLoadAll_Click(); // "Load All": arrangements, styles and programs in turn
    void CommLS_Click();      // "Load Styles" (LS): dump the style file
    void CommLoadPcg_Click(); // "Load Pcg/c": dump the programs the arrangements use
    void CommAdd_Click();     // "Add i5DBArr": enter the file in the database
    // Opens the companion program file window when the show-programs option is on and no
    // program window shows it.
    void PcgCompanionAutoOpen();

    void activate() override;
    // The add button is offered only while the database does not update itself.
    void optionsChanged() override;

    // The file's database ID (0 none).
    int fileID() const { return fileID_; }
    // 1-based range of the last ArrDump.
    long dumpFirst() const { return dumpFirst_; }
    long dumpLast() const { return dumpLast_; }

    // The end of the automatic loading chain, also when it stops early: a file opened from the
    // menu comes to the front, over what the chain opened.
    void endAutoChain();

    QLineEdit* Text2 = nullptr;
    // Transfers and the database entry.
    QPushButton *CommLoadAll = nullptr, *CommLoadPcg = nullptr;
    QPushButton* CommAdd = nullptr;

protected:
    std::string listLine(int k) const override;
    void clickSend(int k, const std::string& line) override;
    void showRow(int k, const std::string& line) override;
    QString text1Of(int k, const std::string& line) const override;
    void unload() override;

private:
    void Form_Load(const ArrUOpen& how, const Bytes& file); // the window is built
    void buildButtons();

    // The transfers, as the step lists transfer_ and chain_ run (a Cancel, a failed transfer or
    // a lost output stops the remaining steps).
    TransferSteps openingChainSteps();   // the automatic loading chain: what the options ask for
    TransferSteps loadArrSteps();        // the arrangements, then what the options add
    TransferSteps loadStylesSteps();     // the styles, then the programs when the option asks
    TransferSteps loadAllSteps();        // arrangements, styles and programs in turn
    // The programs: the file is checked and the status shown, then they go from the companion
    // program window (opened first when there is none). With onlyWithOption, only when the
    // option asks.
    TransferSteps programSteps(bool onlyWithOption);
    // After the arrangements: the styles when the options ask and the instrument lacks them,
    // then the programs when the option asks.
    TransferSteps stylesAndProgramsDue();
    TransferStep sendArrangements();
    TransferStep sendStyles();
    void startTransfer(TransferSteps steps);

    bool styleNotSent() const;
    bool stylesDue() const;
    std::size_t styleDumpBytes() const;
    std::size_t programDumpBytes() const;
    std::string fileName() const;
    // Program window showing the companion program file, or nullptr.
    ChildWindow* companionWindow() const;
    // Opens the companion program window for PcgCompanionOpen.
    ProgramWindowOpener programOpener() const;
    void dumpUsedPrograms(ChildWindow& programWindow);

    SequenceRun* transfer_ = nullptr; // TimerLoad: the transfers of the buttons, one at a time
    SequenceRun* chain_ = nullptr;    // TimerCaricaArr: the automatic loading chain
    DeferredRun* addRun_ = nullptr;   // Timer_4: the database entry of CommAdd
    QTimer* TimerFindID = nullptr;    // the find command's click

    int fileID_ = 0;
    bool fromMenu_ = false;
};

} // namespace kelvora
