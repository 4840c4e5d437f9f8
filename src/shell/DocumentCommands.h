// The File menu's commands on documents: new, open, save and print of the arrangement and
// program files, and the Edit menu's update of the arrangement database (run deferred
// through Timer_0).
#pragma once

namespace kelvora {

class DeferredRun;
class frmMain;

class DocumentCommands {
public:
    explicit DocumentCommands(frmMain& main);

    void newArrangementFile();   // mnuNewArr
    void newProgramFile();       // mnuNewPcg
    void openArrangementFile();  // mnuOpenArrU
    void openProgramFile();      // mnuOpenPcgU
    void save();                 // mnuSalva: an untitled window asks for a name
    void saveAs();               // mnuSalvaAs
    void printList();            // mnuStampaLista
    void printTable();           // mnuStampaTabella
    void updateDatabase();       // mnuAggArr: arms Timer_0
    // An update still armed is dropped (the main window unloads).
    void cancelDatabaseUpdate();

private:
    frmMain& main_;
    DeferredRun* databaseUpdate_; // Timer_0, owned by the main window
};

} // namespace kelvora
