// Reading a .syx file of Kelvora's own dumps (arrangement, style and program data dumps)
// back into the records and style data they carry, and building the files they fill.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "base/Bytes.h"

namespace kelvora {

// 7-in-8 unpacking: the inverse of Pack7in8. nullopt when the bytes are not a packing
// (a byte with bit 7 set, a lone flag byte, or flag bits for bytes that are missing).
std::optional<Bytes> Unpack7in8(std::string_view packed);

struct SyxDumps {
    std::vector<Bytes> arrangements; // 131-byte records, in the order of the file
    Bytes styles;                    // style table and data (24 + the four lengths), empty when none
    std::vector<Bytes> programs;     // 164-byte records, in the order of the file
};

// The dumps of a .syx file. Besides dumps the file may hold mode changes and the bank
// select and program change messages sent after a program dump; these carry nothing.
// nullopt for anything else: another message, a broken or cut message, a dump whose size
// is not whole records, more than 64 arrangements or programs, more than one style dump,
// a style dump whose table disagrees with its data or does not fit a style file, or
// no dump at all.
std::optional<SyxDumps> ReadSyxDumps(std::string_view bytes);

// An arrangement file from a blank template (names spaces): records in places 0..n-1 with
// their names in the name table; the other places keep the template.
Bytes ArrFileFromDumps(Bytes blankArrFile, const std::vector<Bytes>& records);

// A style file: the template's first 32 bytes (magic, carried bytes, file type), the four
// style names taken from the start of each style's data (spaces for a style shorter than
// a name; the first name is always the first 10 bytes of the data, which readers compare
// it with), then the dumped table and data, padded with zeros to whole 16-byte records
// (one at least).
Bytes StyFileFromDump(std::string_view styTemplate, std::string_view styles);

// A program file from a blank template (names spaces, records zero): records in places
// 0..n-1 with their names (a reference record keeps a blank name); magic "KPCC" when any
// record is a reference record, else "KORG".
Bytes PcgFileFromDumps(Bytes blankPcgFile, const std::vector<Bytes>& records);

} // namespace kelvora
