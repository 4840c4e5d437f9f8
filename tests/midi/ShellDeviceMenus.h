// The device commands as the shell runs them: the device layer, then the device menus
// drawn again from MidiState by ComputeMenus.
#pragma once

#include "midi/DeviceLayer.h"
#include "session/MenuState.h"

namespace kelvora::test {

// The shell's part: after each device command the menus are drawn again from the state.
inline void FillDeviceMenus(const MidiState& st, MenuModel& menu, const Notices* notices = nullptr)
{
    MenuInputs in;
    in.midi = &st;
    in.devicesEnumerated = true;
    if (notices)
        in.bridgeMark = notices->text(TextId::BridgeMark);
    ApplyMenuState(ComputeMenus(in), menu);
}
inline void ResetDeviceMenus(MenuModel& menu)
{
    const MidiState none;
    MenuInputs in;
    in.midi = &none;
    ApplyMenuState(ComputeMenus(in), menu);
}
inline void ChooseMidiOut(MidiState& st, MidiDriver& driver, Notices& notices, MenuModel& menu, int k)
{
    kelvora::ChooseMidiOut(st, driver, notices, k);
    FillDeviceMenus(st, menu);
}
inline void ChooseMidiIn(MidiState& st, MidiDriver& driver, Notices& notices, MenuModel& menu, int k)
{
    kelvora::ChooseMidiIn(st, driver, notices, k);
    FillDeviceMenus(st, menu);
}
inline void ClickMidiThru(MidiState& st, MidiDriver& driver, MenuModel& menu)
{
    kelvora::ClickMidiThru(st, driver);
    FillDeviceMenus(st, menu);
}
inline void StartupOpenMidi(MidiState& st, MidiDriver& driver, Notices& notices, MenuModel& menu)
{
    kelvora::StartupOpenMidi(st, driver, notices);
    FillDeviceMenus(st, menu);
}

inline void PollMidiDevices(MidiState& st, MidiDriver& driver, Notices& notices, MenuModel& menu, const MonitorNote& note)
{
    if (kelvora::PollMidiDevices(st, driver, notices, note))
        FillDeviceMenus(st, menu, &notices);
}

} // namespace kelvora::test
