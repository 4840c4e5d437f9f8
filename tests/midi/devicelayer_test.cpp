/*
 * Checks the device layer between the shell's menus and a MidiDriver. The layer opens and closes
 * the chosen output and input, sends short messages, shows failures as notices with a coded
 * suffix, keeps the Thru routing in step with both devices, and fills the device menus from the
 * enumerated ports. Its state lives in a MidiState that every call reads and updates, and the
 * driver's recorded calls show the order of requests. A failed send or stream turns that kind of
 * sending off until the output is reopened. Startup reopens the stored devices in order and stops
 * at the first one that is absent or fails.
 */
#include <gtest/gtest.h>

#include "base/Catalogue.h"
#include "midi/DeviceLayer.h"
#include "midi/MemoryMidiDriver.h"
#include "midi/ShellDeviceMenus.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {

// Three outputs and two inputs are enumerated before each test, and the menus start reset. prompts
// records every notice shown, so shownCount and lastText tell what the user saw.
struct Layer {
    MidiState st;
    MemoryMidiDriver driver{{"Out A", "Out B", "Out C"}, {"In A", "In B"}};
    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
    MapMenuModel menu;

    Layer()
    {
        EnumerateMidiDevices(st, driver);
        ResetDeviceMenus(menu);
    }
    std::size_t shownCount() const { return prompts.shown.size(); }
    std::string lastText() const { return prompts.last() ? prompts.last()->text : std::string("<none>"); }
};

} // namespace

// The code is a location digit followed by the result padded to two digits. Open-output with
// result 2 gives 602, close-output with 0 gives 800, and a result of 123 is not cut, giving 5123.
TEST(DeviceLayer, ErrorSuffixPadsTheResultToTwoDigits)
{
    EXPECT_EQ(DeviceErrorSuffix(kLocOpenOut, 2), " (Cod Err: 602)");
    EXPECT_EQ(DeviceErrorSuffix(kLocSendShort, 7), " (Cod Err: 407)");
    EXPECT_EQ(DeviceErrorSuffix(kLocCloseOut, 0), " (Cod Err: 800)");
    EXPECT_EQ(DeviceErrorSuffix(kLocOpenIn, 123), " (Cod Err: 5123)");
}

// An open failure shows the catalogue text plus the coded suffix. An in-use result shows its own
// notice with no code. A failed short send shows the access text with location 4.
TEST(DeviceLayer, EnglishTextsAsShown)
{
    Layer l;
    l.st.MidiOutDevice = 1;
    l.driver.failOpenOutput = 2;
    OpenMidiOut(l.st, l.driver, l.notices);
    EXPECT_EQ(l.lastText(), "Error opening Output MIDI Device (Cod Err: 602)");
    l.driver.failOpenOutput = MidiAllocated;
    OpenMidiOut(l.st, l.driver, l.notices);
    EXPECT_EQ(l.lastText(), "Output MIDI Device already in use");
    l.driver.failOpenOutput = 0;
    OpenMidiOut(l.st, l.driver, l.notices);
    l.driver.failSendShort = 5;
    SendShortMsg(l.st, l.driver, l.notices, 0x90);
    EXPECT_EQ(l.lastText(), "Error accessing MIDI output device (Cod Err: 405)");
}

// Each failed open shows exactly one notice under kNoticeTitle: catalogue text 19 plus the code
// for ordinary errors, or text 18 with no code for MidiAllocated. Neither device is marked open,
// and MidiResult keeps the driver's result.
TEST(DeviceLayer, OpenFailuresShowTheErrorTextOrTheInUseNotice)
{
    struct Case {
        bool output;
        int result;
        int notice;        // catalogue id of the text shown
        std::string suffix;
    };
    const Case cases[] = {
        {true, 2, 19, " (Cod Err: 602)"},
        {true, 7, 19, " (Cod Err: 607)"},
        {false, 2, 19, " (Cod Err: 502)"},
        {true, MidiAllocated, 18, ""},
        {false, MidiAllocated, 18, ""},
    };
    for (const auto& c : cases) {
        Layer l;
        l.st.MidiOutDevice = 1;
        l.st.MidiInDevice = 0;
        (c.output ? l.driver.failOpenOutput : l.driver.failOpenInput) = c.result;
        const int r = c.output ? OpenMidiOut(l.st, l.driver, l.notices) : OpenMidiIn(l.st, l.driver, l.notices);
        EXPECT_EQ(r, c.result);
        ASSERT_EQ(l.shownCount(), 1u);
        EXPECT_EQ(l.prompts.last()->text, l.notices.text(c.notice) + c.suffix);
        EXPECT_EQ(l.prompts.last()->title, kNoticeTitle);
        EXPECT_FALSE(l.st.MidiOutOpen);
        EXPECT_FALSE(l.st.MidiInOpen);
        EXPECT_EQ(l.st.MidiResult, c.result);
    }
}

// A successful open sets both SysExEnabled and ShortMsgEnabled again, clearing any earlier send
// failure, and shows nothing.
TEST(DeviceLayer, OpeningTheOutputEnablesSendingAgain)
{
    Layer l;
    l.st.MidiOutDevice = 0;
    l.st.SysExEnabled = false;
    l.st.ShortMsgEnabled = false;
    EXPECT_EQ(OpenMidiOut(l.st, l.driver, l.notices), MidiOk);
    EXPECT_TRUE(l.st.MidiOutOpen);
    EXPECT_TRUE(l.st.SysExEnabled);
    EXPECT_TRUE(l.st.ShortMsgEnabled);
    EXPECT_EQ(l.shownCount(), 0u);
}

// A close error is still returned and shown with code 803 and the open-error text, but MidiOutOpen
// is cleared regardless.
TEST(DeviceLayer, FailedCloseStillMarksTheDeviceClosed)
{
    Layer l;
    l.st.MidiOutDevice = 0;
    OpenMidiOut(l.st, l.driver, l.notices);
    l.driver.failCloseOutput = 3;
    EXPECT_EQ(CloseMidiOut(l.st, l.driver, l.notices), 3);
    EXPECT_FALSE(l.st.MidiOutOpen);
    EXPECT_EQ(l.lastText(), l.notices.text(TextId::OutputOpenError) + " (Cod Err: 803)");
    // Closing what is not open asks nothing of the driver and shows nothing.
    const auto calls = l.driver.calls.size();
    EXPECT_EQ(CloseMidiOut(l.st, l.driver, l.notices), MidiOk);
    EXPECT_EQ(CloseMidiIn(l.st, l.driver, l.notices), MidiOk);
    EXPECT_EQ(l.driver.calls.size(), calls);
    EXPECT_EQ(l.shownCount(), 1u);
}

// With no open output, a message is dropped without a notice. Once the output is open, the packed
// value goes out low byte first, so 0x643C90 becomes 0x90, 0x3C, 0x64. The first failure shows one
// notice and clears ShortMsgEnabled, so neither the second failing send nor the later good one is
// passed on. Only reopening the output sets the flag again.
TEST(DeviceLayer, ShortMessagesNeedAnOpenOutputAndReportOnce)
{
    Layer l;
    SendShortMsg(l.st, l.driver, l.notices, 0x643C90);   // nothing open: dropped silently
    EXPECT_TRUE(l.driver.sent.empty());
    EXPECT_EQ(l.shownCount(), 0u);

    l.st.MidiOutDevice = 0;
    OpenMidiOut(l.st, l.driver, l.notices);
    SendShortMsg(l.st, l.driver, l.notices, 0x643C90);
    EXPECT_EQ(l.driver.sent, std::vector<std::string>{"\x90\x3C\x64"});

    l.driver.failSendShort = 7;
    SendShortMsg(l.st, l.driver, l.notices, 0x003C80);
    SendShortMsg(l.st, l.driver, l.notices, 0x003C80);
    ASSERT_EQ(l.shownCount(), 1u);
    EXPECT_EQ(l.lastText(), l.notices.text(TextId::DeviceAccess) + " (Cod Err: 407)");
    EXPECT_FALSE(l.st.ShortMsgEnabled);

    l.driver.failSendShort = 0;
    SendShortMsg(l.st, l.driver, l.notices, 0x003C80);   // still disabled
    EXPECT_EQ(l.driver.sent.size(), 1u);
    CloseMidiOut(l.st, l.driver, l.notices);
    OpenMidiOut(l.st, l.driver, l.notices);
    SendShortMsg(l.st, l.driver, l.notices, 0x003C80);   // reopening enables it again
    EXPECT_EQ(l.driver.sent.size(), 2u);
    EXPECT_EQ(l.shownCount(), 1u);
}

// CheckMidiStream shows a stream error once, with the transfer-failed prefix and code 309, and
// clears SysExEnabled. The driver hands the error out only once, so the next check returns 0 and
// shows nothing.
TEST(DeviceLayer, StreamErrorIsReportedAndDisablesSysEx)
{
    Layer l;
    l.st.MidiOutDevice = 0;
    OpenMidiOut(l.st, l.driver, l.notices);
    l.driver.failStream = 9;
    l.driver.sendLong("\xF0\x01\xF7");
    EXPECT_EQ(CheckMidiStream(l.st, l.driver, l.notices), 9);
    EXPECT_EQ(l.lastText(), "MIDI transfer failed: Error accessing MIDI output device (Cod Err: 309)");
    EXPECT_FALSE(l.st.SysExEnabled);
    EXPECT_EQ(CheckMidiStream(l.st, l.driver, l.notices), 0);
    EXPECT_EQ(l.shownCount(), 1u);
}

// Nine outputs and ten inputs are cut to seven and eight. DevicePresent marks outputs in column 2
// and inputs in column 1, and MidiOutCaps stays empty past the last kept output. Each kept port
// gets a visible menu item, and the chosen output is ticked only after MidiOutOpen is set.
TEST(DeviceLayer, EnumerationClampsOutputsToSevenAndInputsToEight)
{
    MidiState st;
    std::vector<std::string> outs, ins;
    for (int i = 0; i < 9; ++i)
        outs.push_back("out" + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        ins.push_back("in" + std::to_string(i));
    MemoryMidiDriver driver(outs, ins);
    EnumerateMidiDevices(st, driver);
    EXPECT_EQ(st.outputCount, 7);
    EXPECT_EQ(st.inputCount, 8);
    EXPECT_TRUE(st.DevicePresent[6][2]);
    EXPECT_FALSE(st.DevicePresent[7][2]);
    EXPECT_TRUE(st.DevicePresent[7][1]);
    EXPECT_FALSE(st.DevicePresent[0][0]);
    EXPECT_EQ(st.MidiOutCaps[6], "out6");
    EXPECT_EQ(st.MidiOutCaps[7], "");

    MapMenuModel menu;
    ResetDeviceMenus(menu);
    st.MidiOutDevice = 2;
    FillDeviceMenus(st, menu);
    EXPECT_TRUE(menu["mnuDevMIDIOut_6"].visible);
    EXPECT_FALSE(menu["mnuDevMIDIOut_7"].visible);
    EXPECT_TRUE(menu["mnuDevMIDIIn_7"].visible);
    EXPECT_EQ(menu["mnuDevMIDIIn_7"].caption, "in7");
    EXPECT_FALSE(menu.isChecked("mnuDevMIDIOut_2"));   // chosen, not open
    st.MidiOutOpen = true;
    FillDeviceMenus(st, menu);
    EXPECT_TRUE(menu.isChecked("mnuDevMIDIOut_2"));
    EXPECT_FALSE(menu.isChecked("mnuDevMIDIIn_0"));   // MidiInDevice 99
}

// Names are cut at the first NUL, so the ten-character "Synth\0junk" becomes the caption "Synth".
// After a reset, the first input item reads "(empty)" and stays visible while later output items
// are hidden. With no inputs, it keeps that caption.
TEST(DeviceLayer, MenusStartEmptyAndShowNamesUpToTheFirstNul)
{
    MidiState st;
    MemoryMidiDriver driver({std::string("Synth\0junk", 10)}, {});
    MapMenuModel menu;
    ResetDeviceMenus(menu);
    EXPECT_EQ(menu["mnuDevMIDIIn_0"].caption, "(empty)");
    EXPECT_TRUE(menu["mnuDevMIDIIn_0"].visible);
    EXPECT_FALSE(menu["mnuDevMIDIOut_1"].visible);
    EnumerateMidiDevices(st, driver);
    FillDeviceMenus(st, menu);
    EXPECT_EQ(menu["mnuDevMIDIOut_0"].caption, "Synth");
    EXPECT_EQ(menu["mnuDevMIDIIn_0"].caption, "(empty)");
}

// Choosing the open output again closes it, sets the device to kNoDevice and leaves no item
// ticked; choosing it once more reopens it. Choosing another output moves both the open device and
// the tick. Thru stays disabled while no input is open.
TEST(DeviceLayer, ClickingTheCheckedOutputClosesItAndClickingAgainReopens)
{
    Layer l;
    ChooseMidiOut(l.st, l.driver, l.notices, l.menu, 1);
    EXPECT_TRUE(l.st.MidiOutOpen);
    EXPECT_EQ(l.st.MidiOutDevice, 1);
    EXPECT_TRUE(l.menu.isChecked("mnuDevMIDIOut_1"));
    EXPECT_FALSE(l.menu.isEnabled(MenuItem::mnuMIDIThru));   // no input open

    ChooseMidiOut(l.st, l.driver, l.notices, l.menu, 1);
    EXPECT_FALSE(l.st.MidiOutOpen);
    EXPECT_EQ(l.st.MidiOutDevice, kNoDevice);
    for (int i = 0; i < kMaxDevices; ++i)
        EXPECT_FALSE(l.menu.isChecked(DevMidiOutItem(i)));

    ChooseMidiOut(l.st, l.driver, l.notices, l.menu, 1);
    EXPECT_TRUE(l.st.MidiOutOpen);
    EXPECT_TRUE(l.menu.isChecked("mnuDevMIDIOut_1"));

    ChooseMidiOut(l.st, l.driver, l.notices, l.menu, 2);   // switching devices
    EXPECT_EQ(l.driver.openOut, 2);
    EXPECT_FALSE(l.menu.isChecked("mnuDevMIDIOut_1"));
    EXPECT_TRUE(l.menu.isChecked("mnuDevMIDIOut_2"));
    EXPECT_EQ(l.shownCount(), 0u);
}

// The failed choice keeps index 2 as the chosen device but leaves it closed and unticked, and
// shows the in-use notice.
TEST(DeviceLayer, FailedOpenLeavesTheMenusAsTheyWere)
{
    Layer l;
    ChooseMidiOut(l.st, l.driver, l.notices, l.menu, 0);
    l.driver.failOpenOutput = MidiAllocated;
    ChooseMidiOut(l.st, l.driver, l.notices, l.menu, 2);
    EXPECT_FALSE(l.st.MidiOutOpen);
    EXPECT_EQ(l.st.MidiOutDevice, 2);
    EXPECT_FALSE(l.menu.isChecked("mnuDevMIDIOut_2"));
    EXPECT_EQ(l.lastText(), l.notices.text(18));   // already in use
}

// Thru does nothing until both devices are open. After that, each click turns the driver routing
// and the input start on or off together. A refused routing leaves MidiThru false and the item
// unticked. Closing the input takes the routing down and disables the item. A failed input open
// keeps the item disabled and shows the open-error text with code 502.
TEST(DeviceLayer, ThruFollowsBothDevices)
{
    Layer l;
    ChooseMidiIn(l.st, l.driver, l.notices, l.menu, 0);
    EXPECT_TRUE(l.st.MidiInOpen);
    EXPECT_TRUE(l.menu.isChecked("mnuDevMIDIIn_0"));
    ClickMidiThru(l.st, l.driver, l.menu);               // output closed: nothing happens
    EXPECT_FALSE(l.driver.thru);
    EXPECT_FALSE(l.st.MidiThru);

    ChooseMidiOut(l.st, l.driver, l.notices, l.menu, 0);
    EXPECT_TRUE(l.menu.isEnabled(MenuItem::mnuMIDIThru));
    ClickMidiThru(l.st, l.driver, l.menu);
    EXPECT_TRUE(l.driver.thru);
    EXPECT_TRUE(l.driver.inputStarted);
    EXPECT_TRUE(l.st.MidiThru);
    EXPECT_TRUE(l.menu.isChecked(MenuItem::mnuMIDIThru));
    ClickMidiThru(l.st, l.driver, l.menu);
    EXPECT_FALSE(l.driver.thru);
    EXPECT_FALSE(l.driver.inputStarted);
    EXPECT_FALSE(l.st.MidiThru);

    // A routing the system refuses is not shown as on.
    l.driver.failThru = MidiError;
    ClickMidiThru(l.st, l.driver, l.menu);
    EXPECT_FALSE(l.menu.isChecked(MenuItem::mnuMIDIThru));
    EXPECT_FALSE(l.st.MidiThru);
    l.driver.failThru = 0;

    // Closing a device takes the routing down and leaves the item disabled.
    ClickMidiThru(l.st, l.driver, l.menu);
    ASSERT_TRUE(l.st.MidiThru);
    ChooseMidiIn(l.st, l.driver, l.notices, l.menu, 0);
    EXPECT_FALSE(l.st.MidiInOpen);
    EXPECT_FALSE(l.menu.isEnabled(MenuItem::mnuMIDIThru));
    EXPECT_FALSE(l.menu.isChecked(MenuItem::mnuMIDIThru));
    EXPECT_FALSE(l.st.MidiThru);

    l.driver.failOpenInput = 2;
    ChooseMidiIn(l.st, l.driver, l.notices, l.menu, 1);
    EXPECT_FALSE(l.menu.isEnabled(MenuItem::mnuMIDIThru));
    EXPECT_EQ(l.lastText(), l.notices.text(TextId::OutputOpenError) + " (Cod Err: 502)");
}

// The driver is asked in the order output, input, thru, start input, and the successful open sets
// SysExEnabled again.
TEST(DeviceLayer, StartupReopensOutputInputAndThru)
{
    Layer l;
    l.st.MidiOutDevice = 2;
    l.st.MidiInDevice = 1;
    l.st.MidiThru = true;
    l.st.SysExEnabled = false;
    StartupOpenMidi(l.st, l.driver, l.notices, l.menu);
    EXPECT_EQ(l.driver.calls,
              (std::vector<std::string>{"openOutput 2", "openInput 1", "thruConnect", "startInput"}));
    EXPECT_TRUE(l.st.MidiThru);
    EXPECT_TRUE(l.st.SysExEnabled);
    FillDeviceMenus(l.st, l.menu);
    EXPECT_TRUE(l.menu.isChecked(MenuItem::mnuMIDIThru));
    EXPECT_TRUE(l.menu.isChecked("mnuDevMIDIOut_2"));
    EXPECT_TRUE(l.menu.isChecked("mnuDevMIDIIn_1"));
    EXPECT_EQ(l.shownCount(), 0u);

    // Exit: routing first, then the output, then the input; MidiThru is kept for the next run.
    l.driver.calls.clear();
    ExitCloseMidi(l.st, l.driver, l.notices);
    EXPECT_EQ(l.driver.calls, (std::vector<std::string>{"thruDisconnect", "closeOutput", "closeInput"}));
    EXPECT_FALSE(l.st.MidiOutOpen);
    EXPECT_FALSE(l.st.MidiInOpen);
    EXPECT_TRUE(l.st.MidiThru);
}

// Each row stops startup at a different step, and in every row MidiThru ends cleared. A stored
// output that is kNoDevice, past the list (8) or not among the three listed (5) makes no driver
// call. Open failures show one notice each, while a refused thru shows none.
TEST(DeviceLayer, StartupStopsAtTheFirstMissAndClearsThru)
{
    struct Case {
        const char* what;
        int out, in;
        int failOut, failIn, failThru;
        std::vector<std::string> calls;
        std::size_t notices;
    };
    const Case cases[] = {
        {"no previous output", kNoDevice, 0, 0, 0, 0, {}, 0},
        {"stored output beyond the list", 8, 0, 0, 0, 0, {}, 0},
        {"stored output not present", 5, 0, 0, 0, 0, {}, 0},
        {"output fails", 0, 0, 2, 0, 0, {"openOutput 0"}, 1},
        {"no previous input", 0, kNoDevice, 0, 0, 0, {"openOutput 0"}, 0},
        {"input fails", 0, 1, 0, 4, 0, {"openOutput 0", "openInput 1"}, 1},
        {"thru refused", 0, 1, 0, 0, 1, {"openOutput 0", "openInput 1", "thruConnect"}, 0},
    };
    for (const auto& c : cases) {
        Layer l;
        l.st.MidiOutDevice = c.out;
        l.st.MidiInDevice = c.in;
        l.st.MidiThru = true;
        l.driver.failOpenOutput = c.failOut;
        l.driver.failOpenInput = c.failIn;
        l.driver.failThru = c.failThru;
        StartupOpenMidi(l.st, l.driver, l.notices, l.menu);
        EXPECT_EQ(l.driver.calls, c.calls) << c.what;
        EXPECT_FALSE(l.st.MidiThru) << c.what;
        EXPECT_EQ(l.shownCount(), c.notices) << c.what;
    }
}

// With no outputs, startup shows notice 20, disables the output and thru menus and asks the driver
// for nothing.
TEST(DeviceLayer, StartupWithoutDevicesShowsNoticesAndDisablesMenus)
{
    {
        Layer l;
        l.driver.outputs.clear();
        l.st.MidiOutDevice = 0;
        StartupOpenMidi(l.st, l.driver, l.notices, l.menu);
        ASSERT_EQ(l.shownCount(), 1u);
        EXPECT_EQ(l.lastText(), l.notices.text(20));   // "Output MIDI Device not found"
        EXPECT_EQ(l.prompts.last()->title, kNoticeTitle);
        EXPECT_FALSE(l.menu.isEnabled(MenuItem::mnuMIDIOut));
        EXPECT_FALSE(l.menu.isEnabled(MenuItem::mnuMIDIThru));
        EXPECT_TRUE(l.driver.calls.empty());
    }
    {
        // An output but no input: notice 33, no thru, and the previous output reopens.
        Layer l;
        l.driver.inputs.clear();
        l.st.MidiOutDevice = 1;
        // MidiInOpen and MidiThru start set, so the test shows that startup clears them when no
        // input is listed.
        l.st.MidiInOpen = true;
        l.st.MidiThru = true;
        StartupOpenMidi(l.st, l.driver, l.notices, l.menu);
        ASSERT_EQ(l.shownCount(), 1u);
        EXPECT_EQ(l.lastText(), "MIDI Input device not found");
        EXPECT_TRUE(l.menu.isEnabled(MenuItem::mnuMIDIOut));
        EXPECT_FALSE(l.menu.isEnabled(MenuItem::mnuMIDIThru));
        EXPECT_FALSE(l.st.MidiInOpen);
        EXPECT_FALSE(l.st.MidiThru);
        EXPECT_TRUE(l.st.MidiOutOpen);
        EXPECT_EQ(l.driver.calls, std::vector<std::string>{"openOutput 1"});
        FillDeviceMenus(l.st, l.menu);
        EXPECT_TRUE(l.menu.isChecked("mnuDevMIDIOut_1"));
    }
    {
        // The same output failing to open: its notice, and its item is not ticked.
        Layer l;
        l.driver.inputs.clear();
        l.driver.failOpenOutput = 2;
        l.st.MidiOutDevice = 1;
        StartupOpenMidi(l.st, l.driver, l.notices, l.menu);
        // Two notices, one for the missing input and one for the failed open, with the open
        // failure shown last.
        EXPECT_EQ(l.shownCount(), 2u);
        EXPECT_EQ(l.lastText(), "Error opening Output MIDI Device (Cod Err: 602)");
        FillDeviceMenus(l.st, l.menu);
        EXPECT_FALSE(l.menu.isChecked("mnuDevMIDIOut_1"));
        EXPECT_EQ(l.st.MidiOutDevice, 1);   // kept for the next run
        // Choosing it again from the menu opens it and ticks it.
        l.driver.failOpenOutput = 0;
        ChooseMidiOut(l.st, l.driver, l.notices, l.menu, 1);
        EXPECT_TRUE(l.st.MidiOutOpen);
        EXPECT_TRUE(l.menu.isChecked("mnuDevMIDIOut_1"));
    }
}

// Once the port lists change, PollMidiDevices closes the side whose port is gone and unticks Thru.
// When the port comes back, both devices reopen, and the routing, the input start and the tick
// return as they were, in all four combinations.
TEST(DeviceLayer, ThruReturnsAsItWasWhenALostDeviceIsReopened)
{
    struct Case {
        const char* name;
        std::vector<std::string> outsWhileLost;
        std::vector<std::string> insWhileLost;
        bool thruBefore;
    };
    const std::vector<std::string> outs{"Out A", "Out B"};
    const std::vector<std::string> ins{"In A", "In B"};
    const Case cases[] = {
        {"output lost, thru on", {"Out A"}, ins, true},
        {"input lost, thru on", outs, {"In A"}, true},
        {"output lost, thru off", {"Out A"}, ins, false},
        {"input lost, thru off", outs, {"In A"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer l;
        l.driver.setPorts(outs, ins);
        EnumerateMidiDevices(l.st, l.driver);
        ChooseMidiOut(l.st, l.driver, l.notices, l.menu, 1);
        ChooseMidiIn(l.st, l.driver, l.notices, l.menu, 1);
        if (c.thruBefore)
            ClickMidiThru(l.st, l.driver, l.menu);
        ASSERT_EQ(l.driver.thru, c.thruBefore);

        l.driver.setPorts(c.outsWhileLost, c.insWhileLost);
        PollMidiDevices(l.st, l.driver, l.notices, l.menu, {});
        EXPECT_FALSE(l.st.MidiOutOpen && l.st.MidiInOpen);
        EXPECT_FALSE(l.menu.isChecked(MenuItem::mnuMIDIThru));

        l.driver.setPorts(outs, ins);
        PollMidiDevices(l.st, l.driver, l.notices, l.menu, {});
        ASSERT_TRUE(l.st.MidiOutOpen && l.st.MidiInOpen);
        EXPECT_EQ(l.driver.thru, c.thruBefore);
        EXPECT_EQ(l.driver.inputStarted, c.thruBefore);
        EXPECT_EQ(l.st.MidiThru, c.thruBefore);
        EXPECT_EQ(l.menu.isChecked(MenuItem::mnuMIDIThru), c.thruBefore);
    }
}
