// Open functions of the main window's menu commands whose windows belong to other
// subsystems. Each window module fills its function here; an empty body does nothing.
// A window is created as `new frmXxx(*this, ...)` (a ChildWindow) and shown with
// showInFrame().
#include "app/ui/frmMain.h"

#include <QTimer>

#include "app/ui/App.h"
#include "app/ui/DeferredRun.h"
#include "database/DBArr.h"
#include "printing/ui/PrintCommands.h"

namespace kelvora {

// --- File ---
void frmMain::mnuNewArr_Click() {}            // new arrangement file composer
void frmMain::mnuNewPcg_Click() {}            // new program file
void frmMain::mnuOpenArrU_Click() {}          // open arrangement file
void frmMain::mnuOpenPcgU_Click() {}          // open program file
void frmMain::mnuSalva_Click() {}             // save the active document
void frmMain::mnuSalvaAs_Click() {}           // save the active document as
void frmMain::mnuStampaLista_Click()          // print list
{
    if (ChildWindow* child = activeChild())
        PrintWindowImage(Printout::List, child->image, PrintNameTables(), app.notices, this);
}
void frmMain::mnuStampaTabella_Click()        // print table
{
    if (ChildWindow* child = activeChild())
        PrintWindowImage(Printout::Table, child->image, PrintNameTables(), app.notices, this);
}
void frmMain::mnuRecentFile_Click(int) {}     // reopen a recent file

// --- Edit ---
void frmMain::mnuTaglia_Click() {}            // clipboard: cut
void frmMain::mnuCopia_Click() {}             // clipboard: copy
void frmMain::mnuIncolla_Click() {}           // clipboard: paste
void frmMain::mnuWFindID_Click() {}           // find arrangement by ID (also TimerAuto_14)

// Database clean-up, run deferred through Timer_0.
void frmMain::mnuAggArr_Click() { aggArr_->start(app.notices, 8, "i5DBArr"); }
void frmMain::AggArrRun() { DBArrUpdate(app.db, app.notices); }

// --- View ---
void frmMain::mnuWArrA_Click() {}             // factory arrangement bank A (also TimerAuto_1)
void frmMain::mnuWArrB_Click() {}             // factory arrangement bank B (also TimerAuto_2)
void frmMain::OpenProgramBank(int) {}         // kinds 5..11 (also TimerAuto_5..11)
void frmMain::mnuGlobalParam_Click() {}       // global parameters
void frmMain::mnuMsgEx_Click() {}             // MIDI messages monitor
void frmMain::mnuWEditDBArr_Click() {}        // database editor
void frmMain::mnuTastiera_Click() {}          // on-screen keyboard

// --- Start-up restore ---
void frmMain::RestoreArrSlot(int) {}          // reopen arrangement slot k (TimerArrU_k)
void frmMain::RestorePcgSlots() {}            // reopen the program slots open at exit

// Clipboard item of the arrangement and program windows.
std::optional<int> frmMain::ClipboardKind() const
{
    if (app.clipboard.ClipImage.empty())
        return std::nullopt;
    return app.clipboard.ClipKind;
}


} // namespace kelvora
