#include "session/MenuState.h"

#include <algorithm>

#include "base/Bytes.h"
#include "formats/Settings.h"
#include "midi/MidiState.h"
#include "session/Documents.h"

namespace kelvora {

namespace {

std::string upToNul(const std::string& name) { return name.substr(0, name.find('\0')); }

MenuDecision& at(MenuState& state, MenuItem item) { return state[menuIndex(item)]; }

void deviceItems(MenuState& state, const MidiState& st, const std::string& bridgeMark)
{
    for (int i = 0; i < kMaxDevices; ++i) {
        MenuDecision& out = at(state, DevMidiOutItem(i));
        const bool outPresent = i < std::min(st.outputCount, kMaxOutputs) && st.DevicePresent[i][2];
        out.visible = i == 0 || outPresent;
        if (outPresent)
            out.caption = upToNul(st.MidiOutCaps[i]) + (st.MidiOutLimit[i].maxMessage > 0 ? bridgeMark : "");
        else if (i == 0)
            out.caption = "";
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
    const bool both = st.MidiOutOpen && st.MidiInOpen;
    at(state, MenuItem::mnuMIDIThru).enabled = both;
    at(state, MenuItem::mnuMIDIThru).checked = both && st.MidiThru;
}

void optionItems(MenuState& state, const SettingsData& s)
{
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
    while (shown < kMenuRecentItems && shown < int(recent.size()) && !rtrim(recent[std::size_t(shown)]).empty())
        ++shown;
    at(state, MenuItem::mnuSep16).visible = shown > 0;
    for (int i = 0; i < kMenuRecentItems; ++i) {
        MenuDecision& d = at(state, RecentFileItem(i));
        d.visible = i < shown;
        if (i < shown)
            d.caption = RecentCaption(recent, i);
    }
}

} // namespace

MenuState ComputeMenus(const MenuInputs& in)
{
    MenuState state{};
    if (in.midi) {
        deviceItems(state, *in.midi, in.bridgeMark);
        if (in.devicesEnumerated)
            at(state, MenuItem::mnuMIDIOut).enabled = in.midi->outputCount > 0;
    }
    if (in.settings) {
        optionItems(state, *in.settings);
        recentItems(state, *in.settings);
    }
    return state;
}

void ApplyMenuState(const MenuState& state, MenuModel& menus)
{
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
