#include <gtest/gtest.h>

#include "formats/Settings.h"
#include "midi/MidiState.h"
#include "session/MenuState.h"

using namespace kelvora;

namespace {

// Two outputs ("Out A", "Bridge" with a message limit) and one input ("In A").
MidiState twoOutputsOneInput()
{
    MidiState st;
    st.MidiOutCaps[0] = "Out A";
    st.MidiOutCaps[1] = std::string("Bridge\0junk", 11);
    st.MidiInCaps[0] = "In A";
    st.DevicePresent[0] = {false, true, true};
    st.DevicePresent[1] = {false, false, true};
    st.MidiOutLimit[1].maxMessage = 256;
    st.outputCount = 2;
    st.inputCount = 1;
    return st;
}

const MenuDecision& at(const MenuState& s, MenuItem item) { return s[menuIndex(item)]; }

} // namespace

TEST(MenuState, DeviceItemsFollowTheMidiState)
{
    struct Case {
        const char* what;
        bool enumerated;
        bool outOpen, inOpen, thru;
        int outDevice, inDevice;
        // expected
        std::optional<bool> outMenu;       // mnuMIDIOut enabled
        bool out0, out1, in0;              // checked
        bool thruEnabled, thruChecked;
    };
    const Case cases[] = {
        {"nothing open, not yet enumerated", false, false, false, false, -1, -1, std::nullopt, false, false, false, false, false},
        {"nothing open", true, false, false, false, -1, -1, true, false, false, false, false, false},
        {"output 1 open", true, true, false, false, 1, -1, true, false, true, false, false, false},
        {"output chosen, not open", true, false, false, false, 1, -1, true, false, false, false, false, false},
        {"both open, thru off", true, true, true, false, 0, 0, true, true, false, true, true, false},
        {"both open, thru on", true, true, true, true, 0, 0, true, true, false, true, true, true},
        {"thru flag without input", true, true, false, true, 0, 0, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MidiState st = twoOutputsOneInput();
        st.MidiOutOpen = c.outOpen;
        st.MidiInOpen = c.inOpen;
        st.MidiThru = c.thru;
        st.MidiOutDevice = c.outDevice;
        st.MidiInDevice = c.inDevice;
        const MenuState s = ComputeMenus({&st, c.enumerated, " (bridge)", nullptr});
        EXPECT_EQ(at(s, MenuItem::mnuMIDIOut).enabled, c.outMenu);
        EXPECT_EQ(at(s, MenuItem::mnuDevMIDIOut_0).checked, c.out0);
        EXPECT_EQ(at(s, MenuItem::mnuDevMIDIOut_1).checked, c.out1);
        EXPECT_EQ(at(s, MenuItem::mnuDevMIDIIn_0).checked, c.in0);
        EXPECT_EQ(at(s, MenuItem::mnuMIDIThru).enabled, c.thruEnabled);
        EXPECT_EQ(at(s, MenuItem::mnuMIDIThru).checked, c.thruChecked);
    }
}

TEST(MenuState, DeviceCaptionsAndVisibility)
{
    const MidiState st = twoOutputsOneInput();
    const MenuState s = ComputeMenus({&st, true, " (bridge)", nullptr});
    EXPECT_EQ(at(s, MenuItem::mnuDevMIDIOut_0).caption, "Out A");
    EXPECT_EQ(at(s, MenuItem::mnuDevMIDIOut_1).caption, "Bridge (bridge)");
    EXPECT_EQ(at(s, MenuItem::mnuDevMIDIOut_2).visible, false);
    EXPECT_EQ(at(s, MenuItem::mnuDevMIDIIn_0).caption, "In A");
    EXPECT_EQ(at(s, MenuItem::mnuDevMIDIIn_1).visible, false);

    // No ports: item 0 of each list stays, empty and "(empty)"; the output menu goes.
    const MidiState none;
    const MenuState e = ComputeMenus({&none, true, " (bridge)", nullptr});
    EXPECT_EQ(at(e, MenuItem::mnuMIDIOut).enabled, false);
    EXPECT_EQ(at(e, MenuItem::mnuDevMIDIOut_0).visible, true);
    EXPECT_EQ(at(e, MenuItem::mnuDevMIDIOut_0).caption, "");
    EXPECT_EQ(at(e, MenuItem::mnuDevMIDIIn_0).visible, true);
    EXPECT_EQ(at(e, MenuItem::mnuDevMIDIIn_0).caption, "(empty)");
}

TEST(MenuState, OptionAndLanguageMarksFollowTheSettings)
{
    SettingsData d;
    d.LoadArr = true;
    d.ReadOnly = true;
    d.StatusBarShown = false;
    d.LanguageCode = 2;
    const MenuState s = ComputeMenus(MenuInputs{.settings = &d});
    const std::pair<MenuItem, bool> expected[] = {
        {MenuItem::mnuCaricaArr, true},      {MenuItem::mnuRdOnly, true},          {MenuItem::mnuVisBarraStato, false},
        {MenuItem::mnuCaricaStiliArr, false}, {MenuItem::mnuCaricaPrograms, false}, {MenuItem::mnuAddi5DBArr, false},
        {MenuItem::mnuItaliano, false},      {MenuItem::mnuInglese, true},
    };
    for (const auto& [item, on] : expected)
        EXPECT_EQ(at(s, item).checked, on) << item;
    d.LanguageCode = 1;
    EXPECT_EQ(at(ComputeMenus(MenuInputs{.settings = &d}), MenuItem::mnuItaliano).checked, true);
}

TEST(MenuState, OnlyTheGivenStateIsDecided)
{
    const MenuState s = ComputeMenus({});
    for (std::size_t i = 0; i < kMenuItemCount; ++i)
        EXPECT_EQ(s[i], MenuDecision{}) << MenuItem(i);

    // The document and window items belong to the activation rules (Registry.h).
    SettingsData d;
    const MidiState st;
    const MenuState t = ComputeMenus({&st, true, "", &d});
    for (MenuItem item : {MenuItem::mnuSalva, MenuItem::mnuCopia, MenuItem::mnuModifica, MenuItem::mnuWindow})
        EXPECT_EQ(at(t, item), MenuDecision{}) << item;
}

TEST(MenuState, AppliedToAMenuModel)
{
    MapMenuModel m;
    m["mnuSalva"].enabled = false;
    MenuState s{};
    s[menuIndex(MenuItem::mnuMIDIThru)].checked = true;
    s[menuIndex(MenuItem::mnuSep16)].visible = false;
    s[menuIndex(MenuItem::mnuRecentFile_0)].caption = "&1  /a.arr";
    ApplyMenuState(s, m);
    EXPECT_TRUE(m["mnuMIDIThru"].checked);
    EXPECT_TRUE(m["mnuMIDIThru"].enabled);  // not decided: left as it was
    EXPECT_FALSE(m["mnuSep16"].visible);
    EXPECT_EQ(m["mnuRecentFile_0"].caption, "&1  /a.arr");
    EXPECT_FALSE(m["mnuSalva"].enabled);
}
