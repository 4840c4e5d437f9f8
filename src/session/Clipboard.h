// The internal clipboard: copy, cut and paste of arrangements between arrangement
// windows (with the user styles they use) and of programs between program windows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "base/Notices.h"

namespace kelvora {

struct NameTables;

// The clipboard item: a copy of the source window image carrying its selection table,
// and the source window's kind. Lives until the next copy or cut.
struct Clipboard {
    Bytes ClipImage;
    int ClipKind = 0;
};

// The window a clipboard command works on: its image and the controls the commands read
// and change. The window fills it from its widgets and shows it back afterwards.
struct ClipWindow {
    Bytes image;
    std::vector<std::string> rows;   // List1 lines as displayed (64)
    std::vector<bool> selected;      // List1 selection (64)
    std::vector<std::string> combo;  // Combo1 entries (arrangement windows)
    std::string comboText;           // Combo1 text
    std::string text1;               // Text1
    bool commLoad = false;
    bool commLS = false;
};

// Reads the factory style file i5Sty; nullopt when it cannot be read.
using FactoryStyleReader = std::function<std::optional<Bytes>()>;

// Selection table base of a window kind, 0 for kinds without one.
std::size_t selectionTableBase(int kind);

// Copy: the clipboard takes the window image with the selection table written into it;
// the window image carries the table too.
void ClipCopy(Clipboard& clip, ClipWindow& w);

// Cut: copy, then empty the selected slots (arrangement windows KindArrA..KindArrNew and
// user program windows KindPcgUser, KindPcgNew; other kinds are only copied). A user style whose last
// arrangement is cut is replaced in the style area by the blank style of i5Sty, read through
// readFactoryStyle when needed; when that fails the notice "File not found" titled
// "Reading " + factoryStylePath is shown, the window is left as it was before the cut
// and the result is 1. Otherwise 0.
// Style names removed from Combo1 come from the factory style table.
int ClipCut(Clipboard& clip, ClipWindow& w, Notices& notices, const NameTables& tables,
            const FactoryStyleReader& readFactoryStyle, const std::string& factoryStylePath);

// Paste into w: arrangements into KindArrUser and KindArrNew, programs into KindPcgUser and KindPcgNew.
// 0 when the paste ran (w updated), 1 when the clipboard does not fit the window or
// nothing is selected (w unchanged). Notices: "generic error" titled "File .sty assente" when
// an arrangement with a user style comes from a window without a style file (the paste ends,
// what was pasted stays); code 3 titled "Paste arrangement" for a fifth style and code 4
// titled "File Style" for style data over 65,526 bytes (that arrangement is skipped).
int ClipPaste(const Clipboard& clip, ClipWindow& w, Notices& notices, const NameTables& tables);

// Copies arrangement j of the clipboard into slot d of w (record, name, list row).
void ArrPasteRecord(const Clipboard& clip, int j, int d, ClipWindow& w);

// Empties arrangement slot i of w.
void ArrClearRecord(int i, ClipWindow& w);

// Prepares the destination's style file: an empty style file in the style area of w, the
// header from src's arrangement file, file type 4, blank names and a style table of four
// empty entries.
void FileStyDestPrep(Bytes& w, const Bytes& src);

// Style area helpers (window image with an arrangement layout).
int styleSlotLength(std::string_view w, int k);
// Puts data into style slot k, the data of slots k+1..3 moved to follow it, and rewrites
// the four table entries (lengths, 16-byte-rule offsets). False (nothing written) when
// the data would not fit the style area.
bool putStyleSlot(Bytes& w, int k, std::string_view data);
// The data of style slot k, the slots lying back to back from the data start.
std::string styleSlotData(std::string_view w, int k);

// Two-digit number of list place i (0..63): "11".."88".
std::string slotNumber(int i);

} // namespace kelvora
