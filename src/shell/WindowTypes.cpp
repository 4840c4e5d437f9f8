/*
 * Holds the fixed table of window types that have one window at most, with lookups over it. Each
 * row ties a window kind to the menu item that shows it, its restore number and a create function.
 * The templates turn three ways of opening into the same function pointer type: an arrangement
 * bank with a find index, a program or drum bank by kind, and a tool by its class's open. The
 * lookups scan the table in order and return the first match or nullptr.
 */
#include "shell/WindowTypes.h"

#include "arrangements/ui/frmArrAB.h"
#include "database/ui/frmEditDBArr.h"
#include "database/ui/frmFindID.h"
#include "globalparams/ui/frmGlobalParam.h"
#include "keyboard/ui/frmTastiera.h"
#include "library/ui/frmSearchArr.h"
#include "programs/ui/frmDrum.h"
#include "programs/ui/frmPcgAE.h"
#include "session/Registry.h"
#include "shell/frmReceiveSyx.h"

namespace kelvora {

namespace {

// Only the arrangement banks pass findIndex on; the other creators ignore it.
template <int Bank> ChildWindow* arrangementBank(MdiHost& host, int findIndex)
{
    return frmArrAB::openBank(host, Bank, findIndex);
}
template <int Kind> ChildWindow* programBank(MdiHost& host, int) { return BankWindow::openBank<frmPcgAE>(host, Kind); }
template <int Kind> ChildWindow* drumBank(MdiHost& host, int) { return BankWindow::openBank<frmDrum>(host, Kind); }
template <class W> ChildWindow* tool(MdiHost& host, int) { return W::open(host); }

// Kinds are unique in this table, and so are the nonzero restore numbers. A restore number of 0
// marks a type that is not restored at start.
constexpr WindowType kTypes[] = {
    {KindArrA, MenuItem::mnuWArrA, 1, arrangementBank<KindArrA>},
    {KindArrB, MenuItem::mnuWArrB, 2, arrangementBank<KindArrB>},
    {KindPcgA, MenuItem::mnuWProgA, 5, programBank<KindPcgA>},
    {KindPcgB, MenuItem::mnuWProgB, 6, programBank<KindPcgB>},
    {KindPcgC, MenuItem::mnuWProgC, 7, programBank<KindPcgC>},
    {KindPcgD, MenuItem::mnuWProgD, 8, programBank<KindPcgD>},
    {KindPcgE, MenuItem::mnuWProgE, 9, programBank<KindPcgE>},
    {KindDrum, MenuItem::mnuWDrum, 10, drumBank<KindDrum>},
    {KindPerc, MenuItem::mnuWPerc, 11, drumBank<KindPerc>},
    {KindFindID, MenuItem::mnuWFindID, 14, tool<frmFindID>},
    {KindEditDBArr, MenuItem::mnuWEditDBArr, 0, tool<frmEditDBArr>},
    {KindGlobalParam, MenuItem::mnuGlobalParam, 0, tool<frmGlobalParam>},
    {KindKeyboard, MenuItem::mnuTastiera, 0, tool<frmTastiera>},
    {KindSearchArr, MenuItem::mnuWSearchArr, 0, tool<frmSearchArr>},
    {KindReceiveSyx, MenuItem::mnuReceiveSyx, 0, tool<frmReceiveSyx>},
};

} // namespace

std::span<const WindowType> WindowTypes() { return kTypes; }

const WindowType* WindowTypeOfKind(int kind)
{
    for (const WindowType& t : kTypes)
        if (t.kind == kind)
            return &t;
    return nullptr;
}

const WindowType* WindowTypeOfTimer(int restoreTimer)
{
    // A restore number of 0 never matches, so the rows that hold 0 cannot be found this way.
    for (const WindowType& t : kTypes)
        if (restoreTimer != 0 && t.restoreTimer == restoreTimer)
            return &t;
    return nullptr;
}

} // namespace kelvora
