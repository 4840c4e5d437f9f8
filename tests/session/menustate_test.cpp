/*
 * Checks ComputeMenus, which turns a MenuInputs bundle (MIDI device state, settings, window
 * registry, active and open window facts, clipboard kind and flags for open auxiliary windows)
 * into one MenuDecision per MenuItem. It also checks ApplyMenuState, which writes those decisions
 * into a menu model by item name. A decision left at its default means the inputs did not cover
 * that item, so the model keeps its own value; the tests check both what is decided and what is
 * left alone. Local helpers build a fixed device state, the inputs and a registry that counts open
 * windows. EditorOffered is tested on its own.
 */
#include <gtest/gtest.h>

#include "base/WindowKind.h"
#include "formats/Settings.h"
#include "midi/MidiState.h"
#include "session/MenuState.h"
#include "session/Registry.h"

using namespace kelvora;

namespace {

// Two outputs ("Out A", "Bridge" with a message limit) and one input ("In A").
MidiState twoOutputsOneInput()
{
    MidiState st;
    st.MidiOutCaps[0] = "Out A";
    // The name is built with an explicit length of 11, so it carries an embedded NUL and trailing
    // bytes; the caption test expects only "Bridge" plus the mark, so the caption stops at the
    // first NUL.
    st.MidiOutCaps[1] = std::string("Bridge\0junk", 11);
    st.MidiInCaps[0] = "In A";
    st.DevicePresent[0] = {false, true, true};
    st.DevicePresent[1] = {false, false, true};
    // Output 1 is the only one with a message limit, and it is the only output whose caption gets
    // the bridge mark in the caption test.
    st.MidiOutLimit[1].maxMessage = 256;
    st.outputCount = 2;
    st.inputCount = 1;
    return st;
}

// Reaches an item's decision through menuIndex, so the tests name items instead of raw indices.
const MenuDecision& at(const MenuState& s, MenuItem item) { return s[menuIndex(item)]; }

// The kind of the windows that have none: the monitor, help and comparison windows.
constexpr int kNoKind = 0;

// Inputs with the device state (outputs marked as bridged with " (bridge)") and the settings.
MenuInputs inputs(const MidiState* midi, bool enumerated, const SettingsData* settings = nullptr)
{
    // Only the MIDI and settings parts are filled; the registry, active window and clipboard stay
    // empty, so items that depend on windows stay undecided wherever this helper is used, as the
    // test at the end of OnlyTheGivenStateIsDecided shows.
    MenuInputs in;
    in.midi = midi;
    in.devicesEnumerated = enumerated;
    in.bridgeMark = " (bridge)";
    in.settings = settings;
    return in;
}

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
    // Before enumeration the output menu is left undecided. A device is checked only when it is
    // both chosen and open ("output chosen, not open" has no mark). Thru is enabled only with both
    // ports open, and a set thru flag is neither enabled nor checked without an input.
    const Case cases[] = {
        {"nothing open, not yet enumerated", false, false, false, false, -1, -1, std::nullopt, false, false, false, false, false},
        {"nothing open", true, false, false, false, -1, -1, true, false, false, false, false, false},
        {"output 1 open", true, true, false, false, 1, -1, true, false, true, false, false, false},
        {"output chosen, not open", true, false, false, false, 1, -1, true, false, false, false, false, false},
        {"both open, thru off", true, true, true, false, 0, 0, true, true, false, true, true, false},
        {"both open, thru on", true, true, true, true, 0, 0, true, true, false, true, true, true},
        {"thru flag without input", true, true, false, true, 0, 0, true, true, false, false, false, false},
    };
    // Each case starts from a fresh device state, so the overrides from one case never carry into
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MidiState st = twoOutputsOneInput();
        st.MidiOutOpen = c.outOpen;
        st.MidiInOpen = c.inOpen;
        st.MidiThru = c.thru;
        st.MidiOutDevice = c.outDevice;
        st.MidiInDevice = c.inDevice;
        const MenuState s = ComputeMenus(inputs(&st, c.enumerated));
        EXPECT_EQ(at(s, MenuItem::mnuMIDIOut).enabled, c.outMenu);
        EXPECT_EQ(at(s, MenuItem::mnuDevMIDIOut_0).checked, c.out0);
        EXPECT_EQ(at(s, MenuItem::mnuDevMIDIOut_1).checked, c.out1);
        EXPECT_EQ(at(s, MenuItem::mnuDevMIDIIn_0).checked, c.in0);
        EXPECT_EQ(at(s, MenuItem::mnuMIDIThru).enabled, c.thruEnabled);
        EXPECT_EQ(at(s, MenuItem::mnuMIDIThru).checked, c.thruChecked);
    }
}

TEST(MenuState, IdentifyNeedsTheOutputOpen)
{
    // The input is not asked for: without one the item says so when clicked.
    for (const auto& [outOpen, inOpen] : {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
        MidiState st = twoOutputsOneInput();
        st.MidiOutOpen = outOpen;
        st.MidiInOpen = inOpen;
        EXPECT_EQ(at(ComputeMenus(inputs(&st, true)), MenuItem::mnuIdentify).enabled, outOpen) << outOpen << inOpen;
    }
}

TEST(MenuState, DeviceCaptionsAndVisibility)
{
    const MidiState st = twoOutputsOneInput();
    const MenuState s = ComputeMenus(inputs(&st, true));
    EXPECT_EQ(at(s, MenuItem::mnuDevMIDIOut_0).caption, "Out A");
    EXPECT_EQ(at(s, MenuItem::mnuDevMIDIOut_1).caption, "Bridge (bridge)");
    EXPECT_EQ(at(s, MenuItem::mnuDevMIDIOut_2).visible, false);
    EXPECT_EQ(at(s, MenuItem::mnuDevMIDIIn_0).caption, "In A");
    EXPECT_EQ(at(s, MenuItem::mnuDevMIDIIn_1).visible, false);

    // No ports: item 0 of each list stays, empty and "(empty)"; the output menu goes.
    const MidiState none;
    // A default MidiState lists no ports. Item 0 of each list stays visible, with an empty output
    // caption and "(empty)" for the input, and the output menu is turned off.
    const MenuState e = ComputeMenus(inputs(&none, true));
    EXPECT_EQ(at(e, MenuItem::mnuMIDIOut).enabled, false);
    EXPECT_EQ(at(e, MenuItem::mnuDevMIDIOut_0).visible, true);
    EXPECT_EQ(at(e, MenuItem::mnuDevMIDIOut_0).caption, "");
    EXPECT_EQ(at(e, MenuItem::mnuDevMIDIIn_0).visible, true);
    EXPECT_EQ(at(e, MenuItem::mnuDevMIDIIn_0).caption, "(empty)");
}

TEST(MenuState, AMissingMidiLibrarySaysSoInADisabledLineOfBothDeviceMenus)
{
    struct Case {
        bool alsa, jack;       // missing
        bool outputs;          // ports listed
        bool outMenu;          // expected: mnuMIDIOut enabled
    };
    // Each missing library shows its disabled line in both device menus. The output menu stays
    // enabled when ports are listed or when both libraries are missing; with no ports and neither
    // library missing it is turned off.
    const Case cases[] = {
        {false, false, true, true}, {false, true, true, true}, {true, false, true, true},
        {true, true, false, true},  {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alsa " << c.alsa << " jack " << c.jack << " outputs " << c.outputs);
        const MidiState st = c.outputs ? twoOutputsOneInput() : MidiState();
        MenuInputs in = inputs(&st, true);
        in.alsaMissing = c.alsa;
        in.jackMissing = c.jack;
        const MenuState s = ComputeMenus(in);
        for (MenuItem item : {MenuItem::mnuNoAlsaOut, MenuItem::mnuNoAlsaIn}) {
            EXPECT_EQ(at(s, item).visible, c.alsa);
            EXPECT_EQ(at(s, item).enabled, false);
        }
        for (MenuItem item : {MenuItem::mnuNoJackOut, MenuItem::mnuNoJackIn}) {
            EXPECT_EQ(at(s, item).visible, c.jack);
            EXPECT_EQ(at(s, item).enabled, false);
        }
        EXPECT_EQ(at(s, MenuItem::mnuMIDIOut).enabled, c.outMenu);
        EXPECT_EQ(at(s, MenuItem::mnuDevMIDIOut_0).caption, c.outputs ? "Out A" : "");
    }
}

TEST(MenuState, OptionAndLanguageMarksFollowTheSettings)
{
    SettingsData d;
    d.LoadArr = true;
    d.ReadOnly = true;
    d.StatusBarShown = false;
    d.LanguageCode = 2;
    // No MIDI state and no registry are passed, so only the option and language marks come from
    // the settings. LanguageCode 2 checks the English item and 1 checks the Italian one.
    const MenuState s = ComputeMenus(inputs(nullptr, false, &d));
    const std::pair<MenuItem, bool> expected[] = {
        {MenuItem::mnuCaricaArr, true},      {MenuItem::mnuRdOnly, true},          {MenuItem::mnuVisBarraStato, false},
        {MenuItem::mnuCaricaStiliArr, false}, {MenuItem::mnuCaricaPrograms, false}, {MenuItem::mnuAddi5DBArr, false},
        {MenuItem::mnuItaliano, false},      {MenuItem::mnuInglese, true},
    };
    for (const auto& [item, on] : expected)
        EXPECT_EQ(at(s, item).checked, on) << item;
    d.LanguageCode = 1;
    EXPECT_EQ(at(ComputeMenus(inputs(nullptr, false, &d)), MenuItem::mnuItaliano).checked, true);
}

TEST(MenuState, OnlyTheGivenStateIsDecided)
{
    // With default inputs every decision equals a default MenuDecision, so nothing is forced onto
    // the model.
    const MenuState s = ComputeMenus({});
    for (std::size_t i = 0; i < kMenuItemCount; ++i)
        EXPECT_EQ(s[i], MenuDecision{}) << MenuItem(i);

    // Without a registry the window items are left alone.
    SettingsData d;
    const MidiState st;
    const MenuState t = ComputeMenus(inputs(&st, true, &d));
    for (MenuItem item : {MenuItem::mnuSalva, MenuItem::mnuCopia, MenuItem::mnuModifica, MenuItem::mnuWindow})
        EXPECT_EQ(at(t, item), MenuDecision{}) << item;
}

TEST(MenuState, AppliedToAMenuModel)
{
    MapMenuModel m;
    m["mnuSalva"].enabled = false;
    // Starts with every decision undecided and sets just three fields; ApplyMenuState must copy
    // only those into the model.
    MenuState s{};
    s[menuIndex(MenuItem::mnuMIDIThru)].checked = true;
    s[menuIndex(MenuItem::mnuSep16)].visible = false;
    s[menuIndex(MenuItem::mnuRecentFile_0)].caption = "&1  /a.arr";
    ApplyMenuState(s, m);
    EXPECT_TRUE(m["mnuMIDIThru"].checked);
    EXPECT_TRUE(m["mnuMIDIThru"].enabled);  // not decided: left as it was
    EXPECT_FALSE(m["mnuSep16"].visible);
    EXPECT_EQ(m["mnuRecentFile_0"].caption, "&1  /a.arr");
    // The disabled state set on the model beforehand survives, because the state decided nothing
    // for that item.
    EXPECT_FALSE(m["mnuSalva"].enabled);
}

namespace {

// Window items decided for a registry with one window of each family and the given active window.
MenuState windowMenus(std::optional<WindowFacts> active, std::vector<WindowFacts> open = {},
                      std::optional<int> clip = std::nullopt, bool database = false)
{
    // The registry is static, so every call uses the same object. Only the three counts are
    // rewritten, each set to 1, so the Window and Close items always see open windows.
    static Registry reg;
    reg.ArrWindowCount = reg.PcgWindowCount = reg.OpenWindowCount = 1;
    MenuInputs in;
    in.registry = &reg;
    in.active = active;
    in.open = std::move(open);
    // The active window is also appended to the open list, so rules that scan open windows see it
    // without each case listing it.
    if (active)
        in.open.push_back(*active);
    in.clipKind = clip;
    in.database = database;
    return ComputeMenus(in);
}

// Reads an undecided enabled field as on, so an item the state leaves alone counts as enabled.
bool enabled(const MenuState& s, MenuItem item) { return at(s, item).enabled.value_or(true); }

} // namespace

TEST(MenuState, DocumentItemsFollowTheActiveWindow)
{
    struct Case {
        int kind; // kNoKind with active: the monitor, help or comparison window
        bool active;
        bool save, print, list, table;
    };
    // Save follows the file kind: on for the arrangement banks and files shown and for user and
    // new program files, off for program banks. Print list is on only for bank A and user
    // arrangement files. Windows without a kind still enable Window and Close but no document
    // item.
    const Case cases[] = {
        {KindArrA, true, true, true, true, true},     {KindArrUser, true, true, true, true, true},
        {KindArrNew, true, true, true, false, true},    {KindPcgA, true, false, true, false, true},
        {KindPcgE, true, false, true, false, true},   {KindDrum, true, false, false, false, false},
        {KindPerc, true, false, false, false, false}, {KindPcgUser, true, true, true, false, true},
        {KindPcgNew, true, true, true, false, true},   {KindFindID, true, false, false, false, false},
        {KindEditDBArr, true, false, false, false, false}, {KindEditArr, true, false, false, false, false},
        {KindGlobalParam, true, false, false, false, false}, {KindKeyboard, true, false, false, false, false},
        {KindSearchArr, true, false, false, false, false}, {kNoKind, true, false, false, false, false},
        {kNoKind, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.active ? "" : " none active"));
        const MenuState s = windowMenus(c.active ? std::optional(WindowFacts{c.kind}) : std::nullopt);
        EXPECT_EQ(at(s, MenuItem::mnuSalva).enabled, c.save);
        EXPECT_EQ(at(s, MenuItem::mnuSalvaAs).enabled, c.save);
        EXPECT_EQ(at(s, MenuItem::mnuStampa).enabled, c.print);
        EXPECT_EQ(at(s, MenuItem::mnuStampaLista).enabled, c.list);
        EXPECT_EQ(at(s, MenuItem::mnuStampaTabella).enabled, c.table);
        EXPECT_EQ(at(s, MenuItem::mnuWindow).enabled, true);
        EXPECT_EQ(at(s, MenuItem::mnuChiudi).enabled, true);
    }

    // No window counted: Window and Close off too.
    const Registry none;
    // A default Registry counts no windows, so Window and Close go off together with the document
    // and edit items.
    MenuInputs noWindow;
    noWindow.registry = &none;
    const MenuState s = ComputeMenus(noWindow);
    for (MenuItem item : {MenuItem::mnuWindow, MenuItem::mnuChiudi, MenuItem::mnuSalva, MenuItem::mnuStampa,
                          MenuItem::mnuTaglia, MenuItem::mnuCopia, MenuItem::mnuIncolla, MenuItem::mnuModifica})
        EXPECT_EQ(at(s, item).enabled, false) << item;
}

TEST(MenuState, EditItemsFollowTheActiveWindowsSelection)
{
    struct Case {
        const char* what;
        int kind, readOnly;
        bool selected, named;
        std::optional<int> clip;
        bool editorOpen;
        bool cut, copy, paste;
    };
    // Cut needs a named, selected row in a writable user or new file; an open editor blocks it for
    // arrangement files but not for program files. Copy works on named rows of most kinds. Paste
    // needs an empty selected row in a writable file and a clip of the same family (arrangement
    // clips, bank ones included, onto arrangement rows, program clips onto program rows); a clip
    // of kind 0 never pastes, while a clip of another kind, such as drum kits, pastes anywhere.
    const Case cases[] = {
        {"user file, named row", KindArrUser, 0, true, true, std::nullopt, false, true, true, false},
        {"read-only file", KindArrUser, 1, true, true, KindArrUser, false, false, true, false},
        {"user file while the editor is open", KindArrUser, 0, true, true, std::nullopt, true, false, true, false},
        {"new file while the editor is open", KindArrNew, 0, true, true, std::nullopt, true, false, true, false},
        {"program file while the editor is open", KindPcgUser, 0, true, true, std::nullopt, true, true, true, false},
        {"read-only program file", KindPcgUser, 1, true, true, std::nullopt, false, false, true, false},
        {"new program file", KindPcgNew, 0, true, true, std::nullopt, false, true, true, false},
        {"factory arrangement bank", KindArrA, 0, true, true, KindArrUser, false, false, true, false},
        {"bank row without a name", KindArrB, 0, true, false, KindArrUser, false, false, true, false},
        {"factory program bank", KindPcgA, 1, true, true, KindPcgA, false, false, true, false},
        {"drum kits", KindDrum, 0, true, true, std::nullopt, false, false, false, false},
        {"empty row, arrangement clip", KindArrUser, 0, true, false, KindArrUser, false, false, false, true},
        {"empty row of a new file, bank clip", KindArrNew, 0, true, false, KindArrA, false, false, false, true},
        {"empty row, program clip", KindArrUser, 0, true, false, KindPcgUser, false, false, false, false},
        {"empty program row, bank program clip", KindPcgUser, 0, true, false, KindPcgA, false, false, false, true},
        {"empty program row, arrangement clip", KindPcgUser, 0, true, false, KindArrNew, false, false, false, false},
        {"clip of kind 0", KindArrUser, 0, true, false, kNoKind, false, false, false, false},
        {"clip of another kind pastes anywhere", KindArrUser, 0, true, false, KindDrum, false, false, false, true},
        {"empty row, empty clipboard", KindArrUser, 0, true, false, std::nullopt, false, false, false, false},
        {"no selection", KindArrUser, 0, false, false, KindArrUser, false, false, false, false},
        {"search results", KindSearchArr, 0, true, true, KindArrUser, false, false, true, false},
        {"search without a selection", KindSearchArr, 0, false, false, KindArrUser, false, false, false, false},
        {"database editor, file row", KindEditDBArr, 0, true, true, KindArrUser, false, true, false, false},
        {"database editor, bank row", KindEditDBArr, 0, true, false, KindArrUser, false, false, false, false},
        {"find window", KindFindID, 0, true, true, KindArrUser, false, false, false, false},
        {"monitor", kNoKind, 0, false, false, KindArrUser, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Each case runs with and without the database. The clipboard items must not depend on it,
        // while the Modify menu is on when the database is present or any of the three items is
        // on.
        for (bool database : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (database ? ", database" : ""));
            std::vector<WindowFacts> open;
            if (c.editorOpen)
                open.push_back({KindEditArr});
            const MenuState s = windowMenus(WindowFacts{c.kind, c.readOnly == 1, c.selected, c.named}, open, c.clip, database);
            EXPECT_EQ(at(s, MenuItem::mnuTaglia).enabled, c.cut);
            EXPECT_EQ(at(s, MenuItem::mnuCopia).enabled, c.copy);
            EXPECT_EQ(at(s, MenuItem::mnuIncolla).enabled, c.paste);
            EXPECT_EQ(at(s, MenuItem::mnuModifica).enabled, database || c.cut || c.copy || c.paste);
        }
    }
}

// The editor opens on a named row of a bank or user file whose record the instrument holds;
// with nothing reaching the instrument, on any named row; never while it is open.
TEST(MenuState, EditorOfferedOnlyForARecordTheInstrumentHolds)
{
    struct Case {
        const char* what;
        int kind;
        bool named, held, editorOpen;
        bool outOpen, sysEx;
        bool offered;
    };
    // The held flag matters only while an output is open and system exclusive is enabled;
    // otherwise any named row of an offered kind opens the editor. New files and program files are
    // never offered, and an open editor blocks every case.
    const Case cases[] = {
        {"user file, row held", 3, true, true, false, true, true, true},
        {"user file, row not held", 3, true, false, false, true, true, false},
        {"bank A, row held", 1, true, true, false, true, true, true},
        {"bank B, row not held", 2, true, false, false, true, true, false},
        {"row held, editor open", 3, true, true, true, true, true, false},
        {"empty row", 3, false, false, false, true, true, false},
        {"new file, row held", 4, true, true, false, true, true, false},
        {"program file", 12, true, true, false, true, true, false},
        {"no output open, row not held", 3, true, false, false, false, true, true},
        {"system exclusive off, row not held", 1, true, false, false, true, false, true},
        {"no output open, editor open", 3, true, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MidiState midi;
        midi.MidiOutOpen = c.outOpen;
        midi.SysExEnabled = c.sysEx;
        MenuInputs in = inputs(&midi, true);
        // The selected and named flags are both set from c.named, so an unnamed row is also
        // unselected here; held is set apart.
        WindowFacts w{c.kind, false, c.named, c.named};
        w.held = c.held;
        in.open.push_back(w);
        // A window of kind 16 in the open list is what the editor-open cases add, and its presence
        // alone makes EditorOffered return false.
        if (c.editorOpen)
            in.open.push_back({16});
        EXPECT_EQ(EditorOffered(in, w), c.offered);
    }
}

TEST(MenuState, ViewItemsAreOffWhileTheirWindowHoldsThem)
{
    WindowFacts globalParams{KindGlobalParam};
    // Every auxiliary window listed here, together with the monitor flag, turns its view item off.
    // The global-parameters window is listed last so that back() can reach it below.
    const std::vector<WindowFacts> open = {{KindArrA}, {KindPcgB}, {KindPerc}, {KindFindID}, {KindKeyboard}, {KindSearchArr}, {KindReceiveSyx}, globalParams};
    MenuInputs in;
    const Registry reg;
    in.registry = &reg;
    in.open = open;
    in.database = true;
    in.monitorOpen = true;
    const MenuState s = ComputeMenus(in);
    for (MenuItem item : {MenuItem::mnuWArrA, MenuItem::mnuWProgB, MenuItem::mnuWPerc, MenuItem::mnuWFindID,
                          MenuItem::mnuTastiera, MenuItem::mnuGlobalParam, MenuItem::mnuMsgEx, MenuItem::mnuReceiveSyx})
        EXPECT_EQ(at(s, item).enabled, false) << item;
    for (MenuItem item : {MenuItem::mnuWArrB, MenuItem::mnuWProgA, MenuItem::mnuWDrum, MenuItem::mnuWEditDBArr,
                          MenuItem::mnuAggArr, MenuItem::mnuModifica, MenuItem::mnuInfo})
        EXPECT_EQ(at(s, item).enabled, true) << item;
    EXPECT_EQ(at(s, MenuItem::mnuWSearchArr).enabled, std::nullopt); // left alone: the search is brought to the front

    // A setup picked in the global parameters gives its item back; the database items need the file.
    in.open.back().holdsViewItem = false;
    in.database = false;
    in.monitorOpen = false;
    // With the database gone, Find ID, the database editor, Add, Modify and Info are all off; Info
    // is also checked here with the about window open.
    in.aboutOpen = true;
    const MenuState t = ComputeMenus(in);
    EXPECT_EQ(at(t, MenuItem::mnuGlobalParam).enabled, true);
    EXPECT_EQ(at(t, MenuItem::mnuMsgEx).enabled, true);
    for (MenuItem item : {MenuItem::mnuWFindID, MenuItem::mnuWEditDBArr, MenuItem::mnuAggArr, MenuItem::mnuModifica,
                          MenuItem::mnuInfo})
        EXPECT_EQ(at(t, item).enabled, false) << item;
}

TEST(MenuState, OpenItemsWhileASlotIsFree)
{
    Registry reg;
    MenuInputs in;
    in.registry = &reg;
    // A fresh Registry has every slot free, so the four open and new items are on.
    for (MenuItem item : {MenuItem::mnuOpenArrU, MenuItem::mnuOpenPcgU, MenuItem::mnuNewPcg, MenuItem::mnuNewArr})
        EXPECT_TRUE(enabled(ComputeMenus(in), item)) << item;
    reg.ArrSlotUsed.fill(true);
    reg.NewArrSlotUsed.fill(true);
    reg.PcgSlotUsed.fill(true);
    // Every slot is filled except program slot 15, and that single free slot is enough to keep
    // Open program file enabled.
    reg.PcgSlotUsed[15] = false;
    const MenuState s = ComputeMenus(in);
    EXPECT_FALSE(enabled(s, MenuItem::mnuOpenArrU));
    EXPECT_FALSE(enabled(s, MenuItem::mnuNewArr));
    EXPECT_TRUE(enabled(s, MenuItem::mnuOpenPcgU));
    reg.PcgSlotUsed[15] = true;
    EXPECT_FALSE(enabled(ComputeMenus(in), MenuItem::mnuOpenPcgU));
    // Once slot 15 is used too, both program items go off.
    EXPECT_FALSE(enabled(ComputeMenus(in), MenuItem::mnuNewPcg));
}
