// The new arrangement file: its window image, built from the factory bank A file and the
// factory style file with their names blanked, and the table of the ten new-file slots.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "base/Bytes.h"

namespace kelvora {

namespace newarr {
inline constexpr int kSlots = 10;
inline constexpr const char* kUntitledPath = "Untitled";
} // namespace newarr

using NewArrSlotTable = std::array<bool, newarr::kSlots>;

// First free slot 1..10, 0 when all are in use.
int FirstFreeNewArrSlot(const NewArrSlotTable& used);

// The factory bank A file with its 64 names removed: name table and the first 10 bytes
// of every record set to spaces.
Bytes BlankArrTemplate(Bytes arrFile);

// The factory style file with its four style names set to spaces.
Bytes BlankStyTemplate(Bytes styFile);

// Window image of new file slot n (KindArrNew): header, path field "Untitled (n)", the
// arrangement template at 270, the style template at 24541 (its length in bytes 11..13),
// spaces elsewhere. Style state 0: the first pasted user style prepares the style area.
Bytes NewArrImage(const Bytes& arrTemplate, const Bytes& styTemplate, int slot);

} // namespace kelvora
