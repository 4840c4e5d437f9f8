// The state of the main window's menu items that follows the program's state: the MIDI
// device items, thru, the option and language marks and the recent files. One pure
// function computes it; the shell applies it in frmMain::updateMenus(). The rules that
// follow window activation and closing are MenusOnActivate / MenusAfterClose (Registry.h).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "base/MenuModel.h"

namespace kelvora {

struct MidiState;
struct SettingsData;

// What ComputeMenus decides of one item; an unset field is left as it is.
struct MenuDecision {
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<bool> visible;
    std::optional<std::string> caption;
    bool operator==(const MenuDecision&) const = default;
};

using MenuState = std::array<MenuDecision, kMenuItemCount>;

struct MenuInputs {
    const MidiState* midi = nullptr;        // the device items and thru (none: left alone)
    bool devicesEnumerated = false;         // the start-up has looked for ports
    std::string bridgeMark;                 // appended to outputs that carry short messages only
    const SettingsData* settings = nullptr; // option and language marks, recent files
};

// Device items: output/input k visible when item 0 or a present port, captioned with the
// port's name (outputs with a message limit marked), checked while that device is open;
// item 0 of an empty list is "" (outputs) / "(empty)" (inputs). Thru enabled while both
// devices are open, checked while thru is on too. The output menu is disabled once the
// ports are enumerated and there is none. Options and languages are checked as the
// settings say; the recent files and their separator are shown up to the first empty entry.
MenuState ComputeMenus(const MenuInputs& in);

// Applies the decided fields of state to menus.
void ApplyMenuState(const MenuState& state, MenuModel& menus);

} // namespace kelvora
