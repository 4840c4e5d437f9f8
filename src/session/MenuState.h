// The state of the main window's menu items, drawn from the program's state: the registry
// of child windows and the active one, the clipboard, the database, the MIDI devices, the
// settings. One pure function computes it; the shell applies it in frmMain::updateMenus()
// whenever one of its inputs changes. Windows never switch items themselves.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/MenuModel.h"

namespace kelvora {

struct MidiState;
struct Registry;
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

// What the menus read of an open child window.
struct WindowFacts {
    int kind = 0;              // WindowKind; 0 for the monitor, help and comparison windows
    bool readOnly = false;     // a document opened read-only
    bool selected = false;     // a row of its list (or table) is selected
    bool named = false;        // ... and the row holds an item: an arrangement, a program, a database file
    bool holdsViewItem = true; // its View item stays off while it is open
    bool held = false;         // the instrument holds the selected row's arrangement record
    bool operator==(const WindowFacts&) const = default;
};

struct MenuInputs {
    const MidiState* midi = nullptr;        // the device items and thru (none: left alone)
    bool devicesEnumerated = false;         // the start-up has looked for ports
    bool alsaMissing = false;               // libasound is not installed: its ports are not listed
    bool jackMissing = false;               // nor those of libjack
    std::string bridgeMark;                 // appended to outputs that carry short messages only
    const SettingsData* settings = nullptr; // option and language marks, recent files

    const Registry* registry = nullptr;     // the window items (none: left alone)
    std::optional<WindowFacts> active;      // the active child window
    std::vector<WindowFacts> open;          // every open child window, the active one included
    std::optional<int> clipKind;            // byte 0 of the clipboard item; none when empty
    bool database = false;                  // the database file checked good
    bool monitorOpen = false;               // the MIDI message monitor window
    bool aboutOpen = false;                 // the about box
};

// Items of the print menu a window kind offers: list and table for the factory and user
// arrangement windows, the table alone for the new arrangement window and the program
// windows (not drums), nothing for the others.
struct PrintMenuState {
    bool print = false; // mnuStampa
    bool list = false;  // mnuStampaLista
    bool table = false; // mnuStampaTabella
};
PrintMenuState PrintMenuFor(int kind);

// Device items: output/input k visible when item 0 or a present port, captioned with the
// port's name (outputs with a message limit marked), checked while that device is open;
// item 0 of an empty list is "" (outputs) / "(empty)" (inputs). Thru enabled while both
// devices are open, checked while thru is on too; Identify enabled while the output is open. The output menu is disabled once the
// ports are enumerated and there is none. Options and languages are checked as the
// settings say; the recent files and their separator are shown up to the first empty entry.
//
// Window items (with a registry):
// - Window and Close while a child window is open; Save and Save As for an active document
//   window (arrangement banks and files, program files); Print as PrintMenuFor the active kind.
// - Open/New of arrangement files, program files and new arrangement files while a slot is free.
// - Cut, Copy, Paste for the active window's selected row: a named row of an arrangement or
//   program file offers Copy, and Cut unless the window is a factory bank, read-only, or
//   (arrangements) the editor is open; an empty row offers Paste of a clipboard item of its
//   family. Factory program banks and the search results offer Copy; the database editor
//   offers Cut on a file row. The Edit menu is on while one of them is, or the database is.
// - The database items (its editor, the update, the find) while the database is good; the
//   View item of an arrangement or program bank, the find, the database editor, the global parameters and
//   the keyboard and Receive SysEx is off while its window is open and holds it; the monitor's while it is
//   open; About while the about box is open.
MenuState ComputeMenus(const MenuInputs& in);

// The arrangement editor may open on w's selected row (Edit, a double click, Enter): a named
// row of a bank or user arrangement file, no editor open, and the instrument holds the row's
// record, unless nothing reaches the instrument (no output open, system-exclusive output
// off), so that the editor never edits a record the instrument does not hold.
bool EditorOffered(const MenuInputs& in, const WindowFacts& w);

// Applies the decided fields of state to menus.
void ApplyMenuState(const MenuState& state, MenuModel& menus);

} // namespace kelvora
