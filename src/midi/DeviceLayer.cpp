#include "midi/DeviceLayer.h"

#include <algorithm>

namespace kelvora {

namespace {

bool outputPresent(const MidiState& st, int index)
{
    return index >= 0 && index < kMaxDevices && st.DevicePresent[index][2];
}

bool inputPresent(const MidiState& st, int index)
{
    return index >= 0 && index < kMaxDevices && st.DevicePresent[index][1];
}

std::string upToNul(const std::string& name)
{
    return name.substr(0, name.find('\0'));
}

// A device closed while thru was on takes the thru routing with it.
void dropThru(MidiState& st, MenuModel& menu)
{
    menu.setChecked(kMnuMIDIThru, false);
    st.MidiThru = false;
}

} // namespace

std::string mnuDevMIDIOut(int index) { return "mnuDevMIDIOut_" + std::to_string(index); }
std::string mnuDevMIDIIn(int index) { return "mnuDevMIDIIn_" + std::to_string(index); }

std::string DeviceErrorSuffix(int location, int result)
{
    std::string r = std::to_string(result);
    if (r.size() < 2)
        r.insert(r.begin(), 2 - r.size(), '0');
    return " (Cod Err: " + std::to_string(location) + r + ")";
}

std::string DeviceErrorText(const Notices& notices, int textId, int location, int result)
{
    return notices.text(textId) + DeviceErrorSuffix(location, result);
}

void ShowDeviceError(Notices& notices, int textId, int location, int result)
{
    notices.ShowNotice(Notice::Bare, kNoticeTitle, DeviceErrorText(notices, textId, location, result));
}

void EnumerateMidiDevices(MidiState& st, MidiDriver& driver)
{
    for (auto& row : st.DevicePresent)
        row = {false, false, false};
    st.MidiOutCaps.fill({});
    st.MidiInCaps.fill({});

    const auto outs = driver.outputNames();
    st.outputCount = std::min(static_cast<int>(outs.size()), kMaxOutputs);
    for (int i = 0; i < st.outputCount; ++i) {
        st.MidiOutCaps[i] = outs[i];
        st.DevicePresent[i][2] = true;
    }
    // The capability tables hold 8 records: inputs after the eighth are not offered.
    const auto ins = driver.inputNames();
    st.inputCount = std::min(static_cast<int>(ins.size()), kMaxDevices);
    for (int i = 0; i < st.inputCount; ++i) {
        st.MidiInCaps[i] = ins[i];
        st.DevicePresent[i][1] = true;
    }
}

int OpenMidiOut(MidiState& st, MidiDriver& driver, Notices& notices)
{
    const int r = driver.openOutput(st.MidiOutDevice);
    st.MidiResult = r;
    if (r == MidiOk) {
        st.MidiOutOpen = true;
        st.SysExEnabled = true;
        st.ShortMsgEnabled = true;
        return r;
    }
    st.MidiOutOpen = false;
    if (r == MidiAllocated)
        notices.ShowNotice(Notice::OutputInUse, kNoticeTitle);
    else
        ShowDeviceError(notices, kTextDeviceOpen, kLocOpenOut, r);
    return r;
}

int OpenMidiIn(MidiState& st, MidiDriver& driver, Notices& notices)
{
    const int r = driver.openInput(st.MidiInDevice);
    st.MidiResult = r;
    st.MidiInOpen = r == MidiOk;
    if (r == MidiAllocated)
        notices.ShowNotice(Notice::OutputInUse, kNoticeTitle);
    else if (r != MidiOk)
        ShowDeviceError(notices, kTextDeviceOpen, kLocOpenIn, r);
    return r;
}

int CloseMidiOut(MidiState& st, MidiDriver& driver, Notices& notices, int timeoutMs)
{
    if (!st.MidiOutOpen)
        return MidiOk;
    const int r = driver.closeOutput(timeoutMs);
    st.MidiOutOpen = false;
    st.MidiResult = r;
    if (r != MidiOk)
        ShowDeviceError(notices, kTextDeviceOpen, kLocCloseOut, r);
    CheckMidiStream(st, driver, notices);
    return r;
}

int CloseMidiIn(MidiState& st, MidiDriver& driver, Notices& notices)
{
    if (!st.MidiInOpen)
        return MidiOk;
    const int r = driver.closeInput();
    st.MidiInOpen = false;
    st.MidiResult = r;
    if (r != MidiOk)
        ShowDeviceError(notices, kTextDeviceOpen, kLocCloseIn, r);
    return r;
}

int ThruConnect(MidiState& st, MidiDriver& driver)
{
    return st.MidiResult = driver.thruConnect();
}

int ThruDisconnect(MidiState& st, MidiDriver& driver)
{
    return st.MidiResult = driver.thruDisconnect();
}

int StartMidiIn(MidiState& st, MidiDriver& driver)
{
    return st.MidiResult = driver.startInput();
}

int StopMidiIn(MidiState& st, MidiDriver& driver)
{
    return st.MidiResult = driver.stopInput();
}

void SendShortMsg(MidiState& st, MidiDriver& driver, Notices& notices, uint32_t ShortMsg)
{
    if (!st.ShortMsgEnabled || !st.MidiOutOpen)
        return;
    st.MidiResult = driver.sendShort(ShortMsg);
    if (st.MidiResult != MidiOk) {
        ShowDeviceError(notices, kTextDeviceAccess, kLocSendShort, st.MidiResult);
        st.ShortMsgEnabled = false;
    }
}

int CheckMidiStream(MidiState& st, MidiDriver& driver, Notices& notices)
{
    const int e = driver.takeStreamError();
    if (e != MidiOk) {
        st.MidiResult = e;
        ShowDeviceError(notices, kTextDeviceAccess, kLocStream, e);
        st.SysExEnabled = false;
    }
    return e;
}

void ResetDeviceMenus(MenuModel& menu)
{
    for (int i = 0; i < kMaxDevices; ++i) {
        menu.setVisible(mnuDevMIDIOut(i), i == 0);
        menu.setVisible(mnuDevMIDIIn(i), i == 0);
        menu.setChecked(mnuDevMIDIOut(i), false);
        menu.setChecked(mnuDevMIDIIn(i), false);
    }
    menu.setCaption(mnuDevMIDIOut(0), "");
    menu.setCaption(mnuDevMIDIIn(0), "(empty)");
}

void FillDeviceMenus(const MidiState& st, MenuModel& menu)
{
    for (int i = 0; i < std::min(st.outputCount, kMaxOutputs); ++i) {
        if (!st.DevicePresent[i][2])
            continue;
        menu.setCaption(mnuDevMIDIOut(i), upToNul(st.MidiOutCaps[i]));
        menu.setVisible(mnuDevMIDIOut(i), true);
    }
    if (st.MidiOutDevice >= 0 && st.MidiOutDevice < kMaxDevices)
        menu.setChecked(mnuDevMIDIOut(st.MidiOutDevice), true);
    for (int i = 0; i < std::min(st.inputCount, kMaxDevices); ++i) {
        if (!st.DevicePresent[i][1])
            continue;
        menu.setCaption(mnuDevMIDIIn(i), upToNul(st.MidiInCaps[i]));
        menu.setVisible(mnuDevMIDIIn(i), true);
    }
    if (st.MidiInDevice >= 0 && st.MidiInDevice < kMaxDevices)
        menu.setChecked(mnuDevMIDIIn(st.MidiInDevice), true);
    const bool both = st.MidiOutOpen && st.MidiInOpen;
    menu.setEnabled(kMnuMIDIThru, both);
    menu.setChecked(kMnuMIDIThru, both && st.MidiThru);
}

void ChooseMidiOut(MidiState& st, MidiDriver& driver, Notices& notices, MenuModel& menu, int k)
{
    if (st.MidiOutDevice == kNoDevice)
        st.MidiOutDevice = k;
    const bool thruOn = menu.isChecked(kMnuMIDIThru);
    if (st.MidiOutDevice == k && menu.isChecked(mnuDevMIDIOut(k))) {
        menu.setChecked(mnuDevMIDIOut(k), false);
        CloseMidiOut(st, driver, notices);
        st.MidiOutDevice = kNoDevice;
        if (thruOn)
            dropThru(st, menu);
        menu.setEnabled(kMnuMIDIThru, false);
        return;
    }
    if (st.MidiOutDevice != k) {
        if (st.MidiOutDevice >= 0 && st.MidiOutDevice < kMaxDevices)
            menu.setChecked(mnuDevMIDIOut(st.MidiOutDevice), false);
        const bool wasOpen = st.MidiOutOpen;
        CloseMidiOut(st, driver, notices);
        if (wasOpen && thruOn)
            dropThru(st, menu);
        st.MidiOutDevice = k;
    }
    if (OpenMidiOut(st, driver, notices) != MidiOk)
        return;
    menu.setChecked(mnuDevMIDIOut(k), true);
    if (!st.MidiInOpen) {
        menu.setChecked(kMnuMIDIThru, false);
        menu.setEnabled(kMnuMIDIThru, false);
    } else {
        menu.setEnabled(kMnuMIDIThru, true);
    }
}

void ChooseMidiIn(MidiState& st, MidiDriver& driver, Notices& notices, MenuModel& menu, int k)
{
    if (st.MidiInDevice == kNoDevice)
        st.MidiInDevice = k;
    const bool thruOn = menu.isChecked(kMnuMIDIThru);
    if (st.MidiInDevice == k && menu.isChecked(mnuDevMIDIIn(k))) {
        menu.setChecked(mnuDevMIDIIn(k), false);
        CloseMidiIn(st, driver, notices);
        st.MidiInDevice = kNoDevice;
        if (thruOn)
            dropThru(st, menu);
        menu.setEnabled(kMnuMIDIThru, false);
        return;
    }
    if (st.MidiInDevice != k) {
        if (st.MidiInDevice >= 0 && st.MidiInDevice < kMaxDevices)
            menu.setChecked(mnuDevMIDIIn(st.MidiInDevice), false);
        const bool wasOpen = st.MidiInOpen;
        CloseMidiIn(st, driver, notices);
        if (wasOpen && thruOn)
            dropThru(st, menu);
        st.MidiInDevice = k;
    }
    if (OpenMidiIn(st, driver, notices) != MidiOk) {
        menu.setEnabled(kMnuMIDIThru, false);
        return;
    }
    menu.setChecked(mnuDevMIDIIn(k), true);
    if (st.MidiOutOpen)
        menu.setEnabled(kMnuMIDIThru, true);
}

void ClickMidiThru(MidiState& st, MidiDriver& driver, MenuModel& menu)
{
    if (!st.MidiInOpen || !st.MidiOutOpen)
        return;
    if (menu.isChecked(kMnuMIDIThru)) {
        menu.setChecked(kMnuMIDIThru, false);
        ThruDisconnect(st, driver);
        StopMidiIn(st, driver);
    } else {
        menu.setChecked(kMnuMIDIThru, true);
        // A routing the system refused is not shown as on.
        if (ThruConnect(st, driver) == MidiOk)
            StartMidiIn(st, driver);
        else
            menu.setChecked(kMnuMIDIThru, false);
    }
    st.MidiThru = menu.isChecked(kMnuMIDIThru);
}

void StartupOpenMidi(MidiState& st, MidiDriver& driver, Notices& notices, MenuModel& menu)
{
    notices.StatusText = notices.text(kTextOpeningDevice);
    st.MidiOutOpen = false;
    st.SysExEnabled = true;
    st.ShortMsgEnabled = true;

    EnumerateMidiDevices(st, driver);
    if (st.outputCount == 0) {
        notices.ShowNotice(Notice::NoOutput, kNoticeTitle);
        menu.setEnabled(kMnuMIDIOut, false);
        menu.setEnabled(kMnuMIDIThru, false);
        return;
    }
    if (st.inputCount == 0) {
        notices.ShowNotice(Notice::NoInput, kNoticeTitle);
        st.MidiInOpen = false;
        menu.setEnabled(kMnuMIDIThru, false);
        return;
    }

    // Each step needs the previous one; any miss leaves thru off.
    bool thru = false;
    if (st.MidiOutDevice != kNoDevice && outputPresent(st, st.MidiOutDevice)
        && OpenMidiOut(st, driver, notices) == MidiOk
        && st.MidiInDevice != kNoDevice && inputPresent(st, st.MidiInDevice)
        && OpenMidiIn(st, driver, notices) == MidiOk && st.MidiThru
        && ThruConnect(st, driver) == MidiOk && StartMidiIn(st, driver) == MidiOk)
        thru = true;
    if (!thru)
        st.MidiThru = false;
}

void ExitCloseMidi(MidiState& st, MidiDriver& driver, Notices& notices, int timeoutMs)
{
    // The routing goes first, while both ends still exist.
    if (st.MidiThru && st.MidiOutOpen && st.MidiInOpen)
        ThruDisconnect(st, driver);
    if (st.MidiOutOpen)
        CloseMidiOut(st, driver, notices, timeoutMs);
    if (st.MidiInOpen)
        CloseMidiIn(st, driver, notices);
}

} // namespace kelvora
