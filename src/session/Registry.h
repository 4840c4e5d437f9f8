// The child-window registry of the main window, window captions and the restore at start.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/MenuModel.h"
#include "base/WindowKind.h"

namespace kelvora {

struct SettingsData;
class Notices;

struct Registry {
    int ArrWindowCount = 0;   // arrangement windows (KindArrA..KindArrNew)
    int PcgWindowCount = 0;   // program windows (KindPcgA..KindPcgNew)
    int OpenWindowCount = 0;  // tool windows (help, find, database editor, messages, global params, keyboard)
    int RestoreCount = 0;     // windows scheduled for reopening at start
    int RestoreDone = 0;      // of those, reopened so far
    bool Closing = false;     // the main window is closing
    std::array<bool, 16> ArrSlotUsed{}; // "in use" flags of arrangement window slots 1..16 (index 0 = slot 1)
    std::array<bool, 16> PcgSlotUsed{}; // the same for program window slots
    std::array<bool, 10> NewArrSlotUsed{}; // new arrangement file windows, slots 1..10

    int total() const { return ArrWindowCount + PcgWindowCount + OpenWindowCount; }
};

// Caption of a document window from its image (KindArrA..KindPcgNew); empty for other kinds.
std::string MakeWindowCaption(const std::string& image, int langOffset);
std::string MakeWindowCaption(const std::string& image, const Notices& notices);

// Option items of the Preferences menu: toggles the option of data (the marks follow it,
// see ComputeMenus). Returns false when item is not an option item.
bool ToggleOption(SettingsData& data, MenuItem item);

// Restore at start. Returns the restore numbers of the windows to reopen (14 find window, 1, 2
// the factory banks, 5..11 the program windows) and sets RestoreCount/RestoreDone.
std::vector<int> ScheduleRestore(Registry& reg, const SettingsData& data);

// The window of restore number k has opened; true when it was the last one to reopen.
bool RestoreStepDone(Registry& reg, int k);

// Arrangement slots (0-based) whose was-open flag is set, in slot order: reopened after the windows.
std::vector<int> ArrSlotsToReopen(const SettingsData& data);

// Closing the main window: clears the was-open flag of all 32 file slots.
void ClearWasOpenFlags(SettingsData& data);

// Was-open flag a document window leaves in its slot when it unloads (windowState:
// 0 normal, 1 minimised, 2 maximised): 1 / 2 while Closing, otherwise 0.
int WasOpenFlagOnUnload(const Registry& reg, int windowState);

} // namespace kelvora
