#include "midi/DeviceLayer.h"

#include <algorithm>

#include "base/Bytes.h"
#include "base/Catalogue.h"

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

int findName(const std::array<std::string, kMaxDevices>& caps, int count, const std::string& name)
{
    for (int i = 0; i < std::min(count, kMaxDevices); ++i)
        if (caps[i] == name)
            return i;
    return -1;
}

void tell(Notices& notices, const MonitorNote& note, const std::string& text)
{
    if (note)
        note(text);
    notices.ShowNotice(Notice::Bare, kNoticeTitle, text);
}

// What the instrument was to hold is forgotten and the sequences under way stop.
void forgetTransfer(MidiState& st, std::size_t pending)
{
    ++st.TransferSerial;
    st.TransferParts.clear();
    st.ledger.abandon(pending);
    // A mode change that did not leave did not happen.
    st.InstrumentMode = st.ConfirmedMode;
}

// A device closed while thru was on takes the thru routing with it.
void dropThru(MidiState& st)
{
    st.MidiThru = false;
}

// A device lost while thru was on: the routing returns with it.
void dropThruWithLost(MidiState& st)
{
    if (st.MidiThru)
        st.ThruLost = true;
    dropThru(st);
}

// Thru as it was before a loss, once no device is still lost.
void restoreThru(MidiState& st, MidiDriver& driver)
{
    if (!st.ThruLost || !st.MidiOutOpen || !st.MidiInOpen || !st.LostOutputName.empty()
        || !st.LostInputName.empty())
        return;
    st.ThruLost = false;
    st.MidiThru = ThruConnect(st, driver) == MidiOk && StartMidiIn(st, driver) == MidiOk;
}

// What tells the output from the input in the routines that open, close and choose a device.
struct Direction {
    bool output;
    int MidiState::*device;       // the chosen index
    bool MidiState::*open;
    bool MidiState::*otherOpen;   // the other direction's device
    int (*openPort)(MidiDriver&, int index);
    int (*closePort)(MidiDriver&, int timeoutMs);
    int locOpen;
    int locClose;
    std::array<std::string, kMaxDevices> MidiState::*caps; // the port names
    int MidiState::*count;
    std::string MidiState::*lost; // the name of the device lost while open
    TextId textBack;              // "MIDI ... device _ reopened"
};

constexpr Direction kOutput{
    true, &MidiState::MidiOutDevice, &MidiState::MidiOutOpen, &MidiState::MidiInOpen,
    [](MidiDriver& d, int index) { return d.openOutput(index); },
    [](MidiDriver& d, int timeoutMs) { return d.closeOutput(timeoutMs); },
    kLocOpenOut, kLocCloseOut, &MidiState::MidiOutCaps, &MidiState::outputCount, &MidiState::LostOutputName,
    TextId::OutputReopened};
constexpr Direction kInput{
    false, &MidiState::MidiInDevice, &MidiState::MidiInOpen, &MidiState::MidiOutOpen,
    [](MidiDriver& d, int index) { return d.openInput(index); },
    [](MidiDriver& d, int) { return d.closeInput(); },
    kLocOpenIn, kLocCloseIn, &MidiState::MidiInCaps, &MidiState::inputCount, &MidiState::LostInputName,
    TextId::InputReopened};

int openDevice(const Direction& d, MidiState& st, MidiDriver& driver, Notices& notices)
{
    const int r = d.openPort(driver, st.*d.device);
    st.MidiResult = r;
    st.*d.open = r == MidiOk;
    if (r == MidiOk) {
        if (d.output) {
            st.SysExEnabled = true;
            st.ShortMsgEnabled = true;
            ForgetArrangement(st);   // the instrument behind it holds nothing known yet
        }
        return r;
    }
    if (r == MidiAllocated)
        notices.ShowNotice(Notice::OutputInUse, kNoticeTitle);
    else
        ShowDeviceError(notices, TextId::OutputOpenError, d.locOpen, r);
    return r;
}

int closeDevice(const Direction& d, MidiState& st, MidiDriver& driver, Notices& notices, int timeoutMs)
{
    if (!(st.*d.open))
        return MidiOk;
    const int r = d.closePort(driver, timeoutMs);
    st.*d.open = false;
    st.MidiResult = r;
    if (r != MidiOk)
        ShowDeviceError(notices, TextId::OutputOpenError, d.locClose, r);
    if (d.output)
        CheckMidiStream(st, driver, notices);
    return r;
}

// Device k of the direction's menu chosen: the open device chosen again closes it, another
// one replaces it. Another instrument may be behind another output: what the one before was
// to hold is forgotten.
void chooseDevice(const Direction& d, MidiState& st, MidiDriver& driver, Notices& notices, int k)
{
    int& device = st.*d.device;
    if (device == kNoDevice)
        device = k;
    const bool thruOn = st.MidiThru;
    if (device == k && st.*d.open) {
        closeDevice(d, st, driver, notices, -1);
        if (d.output)
            forgetTransfer(st, 0);
        device = kNoDevice;
        if (thruOn)
            dropThru(st);
        return;
    }
    if (device != k) {
        const bool wasOpen = st.*d.open;
        closeDevice(d, st, driver, notices, -1);
        if (wasOpen) {
            if (d.output)
                forgetTransfer(st, 0);
            if (thruOn)
                dropThru(st);
        }
        device = k;
    }
    openDevice(d, st, driver, notices);
}

} // namespace

std::string DeviceErrorSuffix(int location, int result)
{
    std::string r = std::to_string(result);
    if (r.size() < 2)
        r.insert(r.begin(), 2 - r.size(), '0');
    return " (Cod Err: " + std::to_string(location) + r + ")";
}

std::string DeviceErrorText(const Notices& notices, TextId textId, int location, int result)
{
    return notices.text(textId) + DeviceErrorSuffix(location, result);
}

void ShowDeviceError(Notices& notices, TextId textId, int location, int result)
{
    notices.ShowNotice(Notice::Bare, kNoticeTitle, DeviceErrorText(notices, textId, location, result));
}

void EnumerateMidiDevices(MidiState& st, MidiDriver& driver)
{
    for (auto& row : st.DevicePresent)
        row = {false, false, false};
    st.MidiOutCaps.fill({});
    st.MidiInCaps.fill({});
    st.MidiOutLimit.fill({});
    st.PortsGeneration = driver.portsGeneration();

    const auto outs = driver.outputNames();
    st.outputCount = std::min(static_cast<int>(outs.size()), kMaxOutputs);
    for (int i = 0; i < st.outputCount; ++i) {
        st.MidiOutCaps[i] = outs[i];
        st.MidiOutLimit[i] = driver.outputLimit(i);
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
    return openDevice(kOutput, st, driver, notices);
}

int OpenMidiIn(MidiState& st, MidiDriver& driver, Notices& notices)
{
    return openDevice(kInput, st, driver, notices);
}

int CloseMidiOut(MidiState& st, MidiDriver& driver, Notices& notices, int timeoutMs)
{
    return closeDevice(kOutput, st, driver, notices, timeoutMs);
}

int CloseMidiIn(MidiState& st, MidiDriver& driver, Notices& notices)
{
    return closeDevice(kInput, st, driver, notices, -1);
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
        ShowDeviceError(notices, TextId::DeviceAccess, kLocSendShort, st.MidiResult);
        st.ShortMsgEnabled = false;
    }
}

namespace {

struct FailureText {
    StreamFailure failure;
    TextId textId; // "_" takes the error number
};

constexpr FailureText kFailureTexts[] = {
    {StreamFailure::PortGone, TextId::PortGone},
    {StreamFailure::ServerGone, TextId::JackServerStopped},
    {StreamFailure::ServerBufferFull, TextId::JackBufferFull},
    {StreamFailure::ServerRefused, TextId::JackRefused},
    {StreamFailure::SequencerRefused, TextId::AlsaRefused},
    {StreamFailure::DeviceRefused, TextId::DeviceRefused},
};

} // namespace

std::string StreamFailureText(const Notices& notices, const TransferReport& report)
{
    for (const FailureText& f : kFailureTexts)
        if (f.failure == report.failure)
            return fillPlaceholder(notices.text(f.textId), std::to_string(report.systemError));
    return {};
}

std::string TransferFailedText(const Notices& notices, const TransferReport& report)
{
    std::string why = StreamFailureText(notices, report);
    if (why.empty())
        why = notices.text(TextId::DeviceAccess);
    return fillPlaceholder(notices.text(TextId::TransferFailed), why) + DeviceErrorSuffix(kLocStream, report.error);
}

std::string TooLongText(const Notices& notices, const OutputLimit& limit, std::size_t bytes)
{
    std::string text = fillPlaceholder(notices.text(TextId::DumpTooLong), std::to_string(bytes));
    if (!limit.advice.empty())
        text += " " + fillPlaceholder(notices.text(TextId::ChoosePort), limit.advice);
    return text;
}

int CheckMidiStream(MidiState& st, MidiDriver& driver, Notices& notices, const MonitorNote& note)
{
    // A transfer is judged when it has ended: its interruptions count up to its last byte.
    if (driver.pendingBytes() != 0)
        return MidiOk;
    const TransferReport report = driver.takeTransferReport();
    if (report.error != MidiOk) {
        st.MidiResult = report.error;
        st.SysExEnabled = false;
        forgetTransfer(st, driver.pendingBytes());
        tell(notices, note, TransferFailedText(notices, report));
        return report.error;
    }
    std::vector<std::string> parts = std::move(st.TransferParts);
    st.TransferParts.clear();
    // Interruptions matter only to a transfer that carried something (not the lone F7 of
    // a cancelled one).
    if (report.interruptions > 0 && !parts.empty()) {
        // The bytes left, but the instrument may have missed some: nothing it was to hold
        // counts as loaded, so the next click sends it again. The notice does not wait for
        // its OK: the next click is that sending.
        st.ledger.abandon(0);
        std::string names;
        for (const std::string& part : parts)
            names += (names.empty() ? "" : ", ") + part;
        const std::string text = fillPlaceholder(notices.text(TextId::TransferInterrupted), names);
        if (note)
            note(text);
        notices.Notify(kNoticeTitle, text);
    }
    return MidiOk;
}

void NoteTransferPart(MidiState& st, const std::string& part)
{
    if (std::find(st.TransferParts.begin(), st.TransferParts.end(), part) == st.TransferParts.end())
        st.TransferParts.push_back(part);
}

CancelReport CancelMidiTransfer(MidiState& st, MidiDriver& driver)
{
    const CancelReport report = driver.cancelTransfer();
    forgetTransfer(st, driver.pendingBytes());
    return report;
}

namespace {

// The open output's port or server has gone: its transfer ends, the output is closed
// without waiting and remembered by name.
void dropLostOutput(MidiState& st, MidiDriver& driver, Notices& notices, const MonitorNote& note)
{
    const int k = st.MidiOutDevice;
    const bool known = k >= 0 && k < kMaxDevices;
    const std::string name = known ? upToNul(st.MidiOutCaps[k]) : std::string();
    const bool streaming = driver.pendingBytes() != 0;
    driver.cancelTransfer();
    const TransferReport report = driver.takeTransferReport();
    driver.closeOutput(0);
    st.MidiOutOpen = false;
    st.LostOutputName = known ? st.MidiOutCaps[k] : std::string();
    dropThruWithLost(st);
    forgetTransfer(st, 0);
    // "Transfer ended" only when one was under way (or failed as the port went).
    if (!streaming && report.error == MidiOk) {
        tell(notices, note, fillPlaceholder(notices.text(TextId::OutputLost), name));
        return;
    }
    std::string text = fillPlaceholder(notices.text(TextId::OutputGone), name);
    if (const std::string why = StreamFailureText(notices, report); !why.empty())
        text += ": " + why;
    tell(notices, note, text);
}

// A device lost while open reopens when a port of its name is back.
void reopenLost(const Direction& d, MidiState& st, MidiDriver& driver, Notices& notices, const MonitorNote& note)
{
    std::string& lost = st.*d.lost;
    if (st.*d.open || lost.empty())
        return;
    const int i = findName(st.*d.caps, st.*d.count, lost);
    if (i < 0)
        return;
    const std::string name = upToNul(lost);
    st.*d.device = i;
    lost.clear();
    if (openDevice(d, st, driver, notices) != MidiOk)
        return;
    if (note)
        note(fillPlaceholder(notices.text(d.textBack), name));
    restoreThru(st, driver);
}

// The port list moved: enumerate again, keep the chosen devices by name, reopen the lost output.
void followPorts(MidiState& st, MidiDriver& driver, Notices& notices, const MonitorNote& note)
{
    auto nameOf = [](const std::array<std::string, kMaxDevices>& caps, int i) {
        return i >= 0 && i < kMaxDevices ? caps[i] : std::string();
    };
    const std::string outName = nameOf(st.MidiOutCaps, st.MidiOutDevice);
    const std::string inName = nameOf(st.MidiInCaps, st.MidiInDevice);
    EnumerateMidiDevices(st, driver);
    if (!outName.empty())
        if (const int i = findName(st.MidiOutCaps, st.outputCount, outName); i >= 0)
            st.MidiOutDevice = i;
    if (!inName.empty()) {
        if (const int i = findName(st.MidiInCaps, st.inputCount, inName); i >= 0) {
            st.MidiInDevice = i;
        } else if (st.MidiInOpen) {
            // The input's port went: the thru routing went with it.
            dropThruWithLost(st);
            driver.closeInput();
            st.MidiInOpen = false;
            st.LostInputName = inName;
            tell(notices, note, fillPlaceholder(notices.text(TextId::InputGone), upToNul(inName)));
        }
    }
    reopenLost(kOutput, st, driver, notices, note);
    reopenLost(kInput, st, driver, notices, note);
}

} // namespace

void SettleMidiTransfers(MidiState& st, MidiDriver& driver, Notices& notices, const MonitorNote& note)
{
    if (!st.MidiOutOpen)
        return;
    // Read before the report: bytes dropped by a failure after this never count as out.
    const std::size_t pending = driver.pendingBytes();
    if (CheckMidiStream(st, driver, notices, note) == MidiOk)
        st.ledger.settle(pending);
}

bool PollMidiDevices(MidiState& st, MidiDriver& driver, Notices& notices, const MonitorNote& note)
{
    bool changed = false;
    if (st.MidiOutOpen && !driver.outputAlive()) {
        dropLostOutput(st, driver, notices, note);
        changed = true;
    }
    SettleMidiTransfers(st, driver, notices, note);
    if (driver.portsGeneration() != st.PortsGeneration) {
        followPorts(st, driver, notices, note);
        changed = true;
    }
    return changed;
}

void ChooseMidiOut(MidiState& st, MidiDriver& driver, Notices& notices, int k)
{
    // The user's choice replaces the wait for a lost output's return.
    st.LostOutputName.clear();
    st.ThruLost = false;
    chooseDevice(kOutput, st, driver, notices, k);
}

void ChooseMidiIn(MidiState& st, MidiDriver& driver, Notices& notices, int k)
{
    st.LostInputName.clear();
    st.ThruLost = false;
    chooseDevice(kInput, st, driver, notices, k);
}

void ClickMidiThru(MidiState& st, MidiDriver& driver)
{
    if (!st.MidiInOpen || !st.MidiOutOpen)
        return;
    if (st.MidiThru) {
        st.MidiThru = false;
        ThruDisconnect(st, driver);
        StopMidiIn(st, driver);
    } else {
        // A routing the system refused is not shown as on.
        st.MidiThru = ThruConnect(st, driver) == MidiOk;
        if (st.MidiThru)
            StartMidiIn(st, driver);
    }
}

void StartupOpenMidi(MidiState& st, MidiDriver& driver, Notices& notices)
{
    st.MidiOutOpen = false;
    st.SysExEnabled = true;
    st.ShortMsgEnabled = true;

    EnumerateMidiDevices(st, driver);
    if (st.outputCount == 0) {
        notices.ShowNotice(Notice::NoOutput, kNoticeTitle);
        return;
    }
    if (st.inputCount == 0) {
        notices.ShowNotice(Notice::NoInput, kNoticeTitle);
        st.MidiInOpen = false;
        // Without an input there is no thru, but the output the user chose still opens.
        if (st.MidiOutDevice != kNoDevice && outputPresent(st, st.MidiOutDevice))
            OpenMidiOut(st, driver, notices);
        st.MidiThru = false;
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
