// The menu items of the main window: one enum, one table of their object names
// ("mnuSalva", "mnuDevMIDIOut_3"). The window implements MenuModel on its QActions;
// tests use MapMenuModel.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace kelvora {

// Every item and submenu of the main window, in menu order. The indexed families
// (recent files, MIDI output and input devices) are contiguous ranges.
#define KELVORA_MENU_ITEMS(X)                                                                      \
    X(mnuFile) X(mnuNewArr) X(mnuNewPcg) X(mnuOpenArrU) X(mnuOpenPcgU) X(mnuChiudi) X(mnuSalva)    \
    X(mnuSalvaAs) X(mnuExportSyx) X(mnuImportSyx) X(mnuStampa) X(mnuStampaLista)                  \
    X(mnuStampaTabella) X(mnuExit) X(mnuSep16)                                                    \
    X(mnuRecentFile_0) X(mnuRecentFile_1) X(mnuRecentFile_2) X(mnuRecentFile_3)                   \
    X(mnuRecentFile_4) X(mnuRecentFile_5) X(mnuRecentFile_6) X(mnuRecentFile_7)                   \
    X(mnuModifica) X(mnuTaglia) X(mnuCopia) X(mnuIncolla) X(mnuCompare) X(mnuWFindID) X(mnuAggArr) \
    X(mnuView) X(mnuWArrA) X(mnuWArrB) X(mnuWProgA) X(mnuWProgB) X(mnuWProgC) X(mnuWProgD)        \
    X(mnuWProgE) X(mnuWDrum) X(mnuWPerc) X(mnuGlobalParam) X(mnuMsgEx) X(mnuWEditDBArr)           \
    X(mnuTastiera) X(mnuWSearchArr) X(mnuReceiveSyx)                                              \
    X(mnuPreferenze) X(mnuLingua) X(mnuItaliano) X(mnuInglese)                                    \
    X(mnuMIDIOut)                                                                                 \
    X(mnuDevMIDIOut_0) X(mnuDevMIDIOut_1) X(mnuDevMIDIOut_2) X(mnuDevMIDIOut_3)                   \
    X(mnuDevMIDIOut_4) X(mnuDevMIDIOut_5) X(mnuDevMIDIOut_6) X(mnuDevMIDIOut_7)                   \
    X(mnuNoAlsaOut) X(mnuNoJackOut)                                                               \
    X(mnuMIDIIn)                                                                                  \
    X(mnuDevMIDIIn_0) X(mnuDevMIDIIn_1) X(mnuDevMIDIIn_2) X(mnuDevMIDIIn_3)                       \
    X(mnuDevMIDIIn_4) X(mnuDevMIDIIn_5) X(mnuDevMIDIIn_6) X(mnuDevMIDIIn_7)                       \
    X(mnuNoAlsaIn) X(mnuNoJackIn)                                                                 \
    X(mnuMIDIThru) X(mnuIdentify) X(mnuCaricaArr) X(mnuCaricaStiliArr) X(mnuCaricaStiliNuovoArr)  \
    X(mnuVisualizzaPrograms) X(mnuCaricaPrograms) X(mnuChangeProgram) X(mnuRdOnly)                \
    X(mnuVisBarraStato) X(mnuAddi5DBArr)                                                          \
    X(mnuWindow) X(mnuWCascade) X(mnuHelp) X(mnuGuida) X(mnuInfo)

// Each X-macro entry becomes an enumerator in list order starting at 0, so an item's value is both
// its position in KELVORA_MENU_ITEMS and the index of its name in kMenuItemNames; for example
// mnuFile is 0 and mnuSalva is 6.
enum class MenuItem : int {
#define KELVORA_MENU_ENUM(name) name,
    KELVORA_MENU_ITEMS(KELVORA_MENU_ENUM)
#undef KELVORA_MENU_ENUM
};

// Counts the items by expanding each one to +1 after the 0, so the array sizes below follow any
// change to the list.
inline constexpr std::size_t kMenuItemCount = 0
#define KELVORA_MENU_COUNT(name) +1
    KELVORA_MENU_ITEMS(KELVORA_MENU_COUNT)
#undef KELVORA_MENU_COUNT
    ;

// The object names, indexed by MenuItem.
inline constexpr std::array<std::string_view, kMenuItemCount> kMenuItemNames = {
#define KELVORA_MENU_NAME(name) #name,
    KELVORA_MENU_ITEMS(KELVORA_MENU_NAME)
#undef KELVORA_MENU_NAME
};

// These counts must match the _0.._7 runs in the list; the builders below do not check bounds, so
// RecentFileItem(8) gives mnuModifica.
inline constexpr int kMenuRecentItems = 8;
inline constexpr int kMenuDeviceItems = 8;

// The enum value is used directly as the array index.
constexpr std::size_t menuIndex(MenuItem item) { return std::size_t(item); }
constexpr std::string_view MenuObjectName(MenuItem item) { return kMenuItemNames[menuIndex(item)]; }

// Streams the object name, so a test failure prints mnuSalva instead of 6.
inline std::ostream& operator<<(std::ostream& os, MenuItem item) { return os << MenuObjectName(item); }

// The i-th item of an indexed family (i in 0..7).
constexpr MenuItem RecentFileItem(int i) { return MenuItem(int(MenuItem::mnuRecentFile_0) + i); }
// Relies on the eight output devices being consecutive: DevMidiOutItem(3) is mnuDevMIDIOut_0 plus
// 3, which is mnuDevMIDIOut_3.
constexpr MenuItem DevMidiOutItem(int i) { return MenuItem(int(MenuItem::mnuDevMIDIOut_0) + i); }
constexpr MenuItem DevMidiInItem(int i) { return MenuItem(int(MenuItem::mnuDevMIDIIn_0) + i); }

// An item given by its MenuItem or by its object name as a literal; a name that is not
// an item does not compile.
class MenuRef {
public:
    // This constructor is implicit, so every MenuModel method accepts a MenuItem directly.
    constexpr MenuRef(MenuItem item) : item_(item) {}
    // consteval forces the lookup to run at compile time: a literal that matches no name reaches
    // the throw, which cannot be evaluated there, so the call fails to compile.
    consteval MenuRef(const char* name) : item_(lookup(name)) {}
    constexpr MenuItem item() const { return item_; }
    constexpr operator MenuItem() const { return item_; }

private:
    // A linear scan of the name table, where the position found is the enumerator's value.
    static consteval MenuItem lookup(std::string_view name)
    {
        for (std::size_t i = 0; i < kMenuItemCount; ++i)
            if (kMenuItemNames[i] == name)
                return MenuItem(i);
        // Throwing during a constant evaluation makes the program ill-formed, so this line is only
        // reached for a name that is not an item.
        throw "not a menu item";
    }
    MenuItem item_;
};

// The window's view of its menu: each call names the item by MenuRef, so a caller may pass either
// an enum value or a literal checked at compile time.
class MenuModel {
public:
    virtual ~MenuModel() = default;
    virtual void setEnabled(MenuRef item, bool on) = 0;
    virtual bool isEnabled(MenuRef item) const = 0;
    virtual void setChecked(MenuRef item, bool on) = 0;
    virtual bool isChecked(MenuRef item) const = 0;
    virtual void setVisible(MenuRef item, bool on) = 0;
    virtual void setCaption(MenuRef item, const std::string& caption) = 0;
};

// The state of one item; a fresh item is enabled, unchecked and visible.
struct MenuItemState {
    bool enabled = true;
    bool checked = false;
    bool visible = true;
    std::string caption;
    // The defaulted comparison checks every field, including caption, so tests can compare whole
    // states.
    bool operator==(const MenuItemState&) const = default;
};

class MapMenuModel : public MenuModel {
public:
    // Public and value-initialised from MenuItemState's defaults, with one entry per item in enum
    // order.
    std::array<MenuItemState, kMenuItemCount> items{};

    // Gives tests mutable access to set up or inspect the whole state of an item at once.
    MenuItemState& operator[](MenuRef item) { return items[menuIndex(item)]; }
    // Each override only stores or reads its one field; no rule ties the state of one item to
    // another.
    void setEnabled(MenuRef item, bool on) override { items[menuIndex(item)].enabled = on; }
    bool isEnabled(MenuRef item) const override { return items[menuIndex(item)].enabled; }
    void setChecked(MenuRef item, bool on) override { items[menuIndex(item)].checked = on; }
    bool isChecked(MenuRef item) const override { return items[menuIndex(item)].checked; }
    void setVisible(MenuRef item, bool on) override { items[menuIndex(item)].visible = on; }
    void setCaption(MenuRef item, const std::string& caption) override { items[menuIndex(item)].caption = caption; }
};

} // namespace kelvora
