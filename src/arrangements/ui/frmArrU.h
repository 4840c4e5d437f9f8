// The window of one open user arrangement file (KindArrUser): its 64 arrangements, the companion
// style and program files, and the transfers of arrangements, styles and programs.
#pragma once

#include <array>
#include <string>

#include "arrangements/ui/ArrWindowBase.h"
#include "formats/PcgFile.h"

class QTimer;

namespace kelvora {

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

    // The end of the automatic loading chain, also when it stops early: disarms it and, for a
    // file opened from the menu, brings this window to the front, over what the chain opened.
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
    void TimerCaricaArr_Timer(); // Carica = load: the opening chain's arrangement dump
    void TimerCaricaSty_Timer(); // the chain's style dump
    void TimerCaricaPcg_Timer(); // the chain's program dump
    void TimerLoadAll_Timer();   // the next step of Load All
    void Timer5_Timer();         // the programs, once the companion program window is open
    bool styleNotSent() const;
    std::size_t styleDumpBytes() const;
    std::size_t programDumpBytes() const;
    // A transfer sequence (a command and the steps it chains) starts: a Cancel, a failed
    // transfer or a lost output after this stops its remaining steps.
    void beginTransfer();
    bool transferCancelled() const;
    void endSequence();
    std::string fileName() const;
    // Program window showing the companion program file, or nullptr.
    ChildWindow* companionWindow() const;
    // Opens the companion program window for PcgCompanionOpen.
    ProgramWindowOpener programOpener() const;
    void dumpUsedPrograms(ChildWindow& programWindow);
    QTimer* makeTimer(const QString& name, void (frmArrU::*handler)());

    std::array<DeferredRun*, 5> timer_{}; // Timer_0..4 (Timer_0 is the base's click timer)
    std::array<QTimer*, 2> TimerCaricaSty{};
    QTimer* TimerLoadAll = nullptr;
    QTimer* TimerCaricaArr = nullptr;
    QTimer* TimerCaricaPcg = nullptr;
    QTimer* Timer5 = nullptr;
    QTimer* TimerFindID = nullptr;

    int fileID_ = 0;
    bool autoChain_ = false;
    bool fromMenu_ = false;
    unsigned serial_ = 0;
};

} // namespace kelvora
