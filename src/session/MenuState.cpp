/*
 * Works out the main window's menu items from a MenuInputs snapshot and applies them. ComputeMenus
 * starts from an array of empty decisions, one per item, and runs each group of helpers only when
 * its input is present: the MIDI state drives the device, library and thru items; the settings
 * drive the option marks and recent files; the registry gates the File, Edit and View items. Each
 * helper sets only the optional fields it decides. ApplyMenuState then writes only the fields that
 * are set, so a group whose input is absent leaves its items as they were.
 */
#include "session/MenuState.h"

#include <algorithm>

#include "base/Bytes.h"
#include "base/WindowKind.h"
#include "formats/Settings.h"
#include "midi/MidiState.h"
#include "session/Documents.h"
#include "session/Registry.h"

namespace kelvora {

namespace {

// The one mapping from an item to its slot in the state array; every helper writes through it.
MenuDecision& at(MenuState& state, MenuItem item) { return state[menuIndex(item)]; }

// A library that is not installed says so in a disabled line of both device menus.
void missingLibraryItems(MenuState& state, const MenuInputs& in)
{
    // Each library has a line in both the output and the input menu. The line is shown only while
    // the library is missing, and it is always disabled because it is a note, not a command.
    const std::pair<MenuItem, bool> lines[] = {
        {MenuItem::mnuNoAlsaOut, in.alsaMissing}, {MenuItem::mnuNoJackOut, in.jackMissing},
        {MenuItem::mnuNoAlsaIn, in.alsaMissing}, {MenuItem::mnuNoJackIn, in.jackMissing},
    };
    for (const auto& [item, missing] : lines) {
        at(state, item).visible = missing;
        at(state, item).enabled = false;
    }
}

void deviceItems(MenuState& state, const MidiState& st, const std::string& bridgeMark)
{
    // Outputs are bounded by both outputCount and kMaxOutputs, inputs by inputCount alone. Item 0
    // is always visible, so an empty list still shows a placeholder. For an absent item past 0 the
    // caption stays unset and only visibility changes. For example, with outputCount 2 and
    // DevicePresent[1][2] true, output item 1 is shown with its caption and item 2 is hidden.
    for (int i = 0; i < kMaxDevices; ++i) {
        MenuDecision& out = at(state, DevMidiOutItem(i));
        const bool outPresent = i < std::min(st.outputCount, kMaxOutputs) && st.DevicePresent[i][2];
        out.visible = i == 0 || outPresent;
        if (outPresent)
            out.caption = upToNul(st.MidiOutCaps[i]) + (st.MidiOutLimit[i].maxMessage > 0 ? bridgeMark : "");
        else if (i == 0)
            out.caption = "";
        // Only the device that is open is checked; a closed output leaves every output item
        // unchecked.
        out.checked = st.MidiOutOpen && i == st.MidiOutDevice;

        MenuDecision& in = at(state, DevMidiInItem(i));
        const bool inPresent = i < st.inputCount && st.DevicePresent[i][1];
        in.visible = i == 0 || inPresent;
        if (inPresent)
            in.caption = upToNul(st.MidiInCaps[i]);
        else if (i == 0)
            in.caption = "(empty)";
        in.checked = st.MidiInOpen && i == st.MidiInDevice;
    }
    // Thru makes sense only with both ends open. It is unchecked whenever either end is closed,
    // whatever MidiThru holds.
    const bool both = st.MidiOutOpen && st.MidiInOpen;
    at(state, MenuItem::mnuMIDIThru).enabled = both;
    at(state, MenuItem::mnuMIDIThru).checked = both && st.MidiThru;
    at(state, MenuItem::mnuIdentify).enabled = st.MidiOutOpen;
}

void optionItems(MenuState& state, const SettingsData& s)
{
    // Any LanguageCode other than 1 checks the English item, so exactly one of the two language
    // items is ever checked.
    const std::pair<MenuItem, bool> marks[] = {
        {MenuItem::mnuCaricaStiliArr, s.LoadStylesArr},
        {MenuItem::mnuCaricaStiliNuovoArr, s.LoadStylesNewArr},
        {MenuItem::mnuChangeProgram, s.ChangeProgram},
        {MenuItem::mnuRdOnly, s.ReadOnly},
        {MenuItem::mnuCaricaArr, s.LoadArr},
        {MenuItem::mnuVisBarraStato, s.StatusBarShown},
        {MenuItem::mnuAddi5DBArr, s.DBArrAutoUpdate},
        {MenuItem::mnuCaricaPrograms, s.LoadPrograms},
        {MenuItem::mnuVisualizzaPrograms, s.ShowPrograms},
        {MenuItem::mnuItaliano, s.LanguageCode == 1},
        {MenuItem::mnuInglese, s.LanguageCode != 1},
    };
    for (const auto& [item, on] : marks)
        at(state, item).checked = on;
}

void recentItems(MenuState& state, const SettingsData& s)
{
    const RecentList& recent = s.RecentFiles;
    int shown = 0;
    // Counts the leading non-blank entries and stops at the first entry that is blank after rtrim.
    // For example, entries "A", "  ", "B" give shown = 1, so "B" stays hidden.
    while (shown < kMenuRecentItems && shown < int(recent.size()) && !rtrim(recent[std::size_t(shown)]).empty())
        ++shown;
    at(state, MenuItem::mnuSep16).visible = shown > 0;
    for (int i = 0; i < kMenuRecentItems; ++i) {
        MenuDecision& d = at(state, RecentFileItem(i));
        d.visible = i < shown;
        // Hidden entries keep whatever caption they last had; only visible ones are recaptioned.
        if (i < shown)
            d.caption = RecentCaption(recent, i);
    }
}

// Whether a clipboard item copied from a window of clipKind may be pasted into one of kind.
bool canPaste(int clipKind, int kind)
{
    // A clip kind of 0 never pastes. Arrangement items paste only into arrangement kinds and
    // program items only into program kinds; any other clip kind is accepted.
    if (clipKind == 0)
        return false;
    if (IsArrangementKind(clipKind))
        return IsArrangementKind(kind);
    if (IsProgramKind(clipKind))
        return IsProgramKind(kind);
    return true;
}

bool isOpen(const MenuInputs& in, int kind)
{
    return std::any_of(in.open.begin(), in.open.end(), [kind](const WindowFacts& w) { return w.kind == kind; });
}

// Unlike isOpen, this also requires holdsViewItem, so a window that does not hold its View item
// never disables it.
bool holdsItem(const MenuInputs& in, int kind)
{
    return std::any_of(in.open.begin(), in.open.end(),
                       [kind](const WindowFacts& w) { return w.kind == kind && w.holdsViewItem; });
}

bool isDocumentKind(int kind) { return IsArrangementKind(kind) || IsProgramFileKind(kind); }

struct EditOffer {
    bool cut = false, copy = false, paste = false;
};

EditOffer editOffer(const MenuInputs& in, const WindowFacts& w)
{
    // The tests run in order and the first match wins: banks and search results offer Copy only;
    // the database editor offers Cut of a named row; non-file windows and unselected rows offer
    // nothing; an empty row offers Paste; a named row offers Copy, and Cut unless it is read-only
    // or is an arrangement while the editor is open.
    if (IsArrBankKind(w.kind) || IsProgramBankKind(w.kind) || w.kind == KindSearchArr)
        return {false, w.selected, false};
    if (w.kind == KindEditDBArr)
        return {w.selected && w.named, false, false};
    if ((!IsArrFileKind(w.kind) && !IsProgramFileKind(w.kind)) || !w.selected)
        return {};
    if (!w.named)
        return {false, false, in.clipKind && canPaste(*in.clipKind, w.kind)};
    const bool editing = IsArrFileKind(w.kind) && isOpen(in, KindEditArr);
    return {!w.readOnly && !editing, true, false};
}

// File and Window items: the active window's kind, the registry's counters and free slots.
void documentItems(MenuState& state, const MenuInputs& in, const Registry& reg)
{
    // any counts arrangement, program and tool windows together through Registry::total.
    const bool any = reg.total() > 0;
    const int kind = in.active ? in.active->kind : 0;
    at(state, MenuItem::mnuWindow).enabled = any;
    at(state, MenuItem::mnuChiudi).enabled = any;
    at(state, MenuItem::mnuSalva).enabled = in.active && isDocumentKind(kind);
    at(state, MenuItem::mnuSalvaAs).enabled = in.active && isDocumentKind(kind);
    // With no active window all three print items are disabled.
    const PrintMenuState print = in.active ? PrintMenuFor(kind) : PrintMenuState{};
    at(state, MenuItem::mnuStampa).enabled = print.print;
    at(state, MenuItem::mnuStampaLista).enabled = print.list;
    at(state, MenuItem::mnuStampaTabella).enabled = print.table;

    // New Arrangement has its own slot array and is enabled while any of its flags is false. The
    // Open and New program items use the free-slot helpers, where 0 means no slot is free.
    const bool newArrSlot = std::find(reg.NewArrSlotUsed.begin(), reg.NewArrSlotUsed.end(), false) != reg.NewArrSlotUsed.end();
    at(state, MenuItem::mnuOpenArrU).enabled = FreeArrSlot(reg) != 0;
    at(state, MenuItem::mnuOpenPcgU).enabled = FreePcgSlot(reg) != 0;
    at(state, MenuItem::mnuNewPcg).enabled = FreePcgSlot(reg) != 0;
    at(state, MenuItem::mnuNewArr).enabled = newArrSlot;
}

// Edit items: the active window's selection, the clipboard, the database.
void editItems(MenuState& state, const MenuInputs& in)
{
    const EditOffer edit = in.active ? editOffer(in, *in.active) : EditOffer{};
    at(state, MenuItem::mnuTaglia).enabled = edit.cut;
    at(state, MenuItem::mnuCopia).enabled = edit.copy;
    at(state, MenuItem::mnuIncolla).enabled = edit.paste;
    // The Edit menu stays enabled while the database is good, even when no window offers an
    // action.
    at(state, MenuItem::mnuModifica).enabled = in.database || edit.cut || edit.copy || edit.paste;
    at(state, MenuItem::mnuAggArr).enabled = in.database;
    at(state, MenuItem::mnuWFindID).enabled = in.database && !holdsItem(in, KindFindID);
}

// View items of the windows that exist once, and About.
void viewItems(MenuState& state, const MenuInputs& in)
{
    // Each item is disabled while a window of its kind is open and holds its View item.
    const std::pair<MenuItem, int> held[] = {
        {MenuItem::mnuWArrA, KindArrA},  {MenuItem::mnuWArrB, KindArrB},
        {MenuItem::mnuWProgA, KindPcgA}, {MenuItem::mnuWProgB, KindPcgB}, {MenuItem::mnuWProgC, KindPcgC},
        {MenuItem::mnuWProgD, KindPcgD}, {MenuItem::mnuWProgE, KindPcgE}, {MenuItem::mnuWDrum, KindDrum},
        {MenuItem::mnuWPerc, KindPerc},  {MenuItem::mnuGlobalParam, KindGlobalParam},
        {MenuItem::mnuTastiera, KindKeyboard}, {MenuItem::mnuReceiveSyx, KindReceiveSyx},
    };
    for (const auto& [item, k] : held)
        at(state, item).enabled = !holdsItem(in, k);
    at(state, MenuItem::mnuWEditDBArr).enabled = in.database && !holdsItem(in, KindEditDBArr);
    at(state, MenuItem::mnuMsgEx).enabled = !in.monitorOpen;
    at(state, MenuItem::mnuInfo).enabled = !in.aboutOpen;
}

} // namespace

PrintMenuState PrintMenuFor(int kind)
{
    // Banks and user arrangement files get all three print items. The new arrangement window and
    // program banks and files get Print and Table without List. Any other kind gets none.
    if (IsArrBankKind(kind) || kind == KindArrUser)
        return {true, true, true};
    if (kind == KindArrNew || IsProgramBankKind(kind) || IsProgramFileKind(kind))
        return {true, false, true};
    return {};
}

bool EditorOffered(const MenuInputs& in, const WindowFacts& w)
{
    // The row must be named, in an arrangement bank or user file, with no editor open. After that,
    // being held matters only while SysEx can actually be sent. For example, with the output open,
    // SysExEnabled on and held false the result is false; with the output closed it is true.
    if (!(IsArrBankKind(w.kind) || w.kind == KindArrUser) || !w.named || isOpen(in, KindEditArr))
        return false;
    const bool sending = in.midi && in.midi->MidiOutOpen && in.midi->SysExEnabled;
    return w.held || !sending;
}

MenuState ComputeMenus(const MenuInputs& in)
{
    // Value-initialised: every field of every decision starts unset.
    MenuState state{};
    if (in.midi) {
        deviceItems(state, *in.midi, in.bridgeMark);
        missingLibraryItems(state, in);
        // Without ports the output menu goes, unless it tells of a missing library.
        if (in.devicesEnumerated)
            at(state, MenuItem::mnuMIDIOut).enabled = in.midi->outputCount > 0 || in.alsaMissing || in.jackMissing;
    }
    if (in.settings) {
        optionItems(state, *in.settings);
        recentItems(state, *in.settings);
    }
    if (in.registry) {
        // All three window groups are gated on the registry, though only documentItems reads it;
        // the other two work from in alone.
        documentItems(state, in, *in.registry);
        editItems(state, in);
        viewItems(state, in);
    }
    return state;
}

void ApplyMenuState(const MenuState& state, MenuModel& menus)
{
    // Walks every index, turning it back into its MenuItem, and pushes only the fields that were
    // decided.
    for (std::size_t i = 0; i < kMenuItemCount; ++i) {
        const MenuDecision& d = state[i];
        const MenuItem item = MenuItem(i);
        if (d.enabled)
            menus.setEnabled(item, *d.enabled);
        if (d.checked)
            menus.setChecked(item, *d.checked);
        if (d.visible)
            menus.setVisible(item, *d.visible);
        if (d.caption)
            menus.setCaption(item, *d.caption);
    }
}

} // namespace kelvora
