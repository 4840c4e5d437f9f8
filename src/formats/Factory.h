// Stand-ins for the instrument's factory files (i5ArrA, i5ArrB, i5Sty, i5Pcg), which cannot
// be shipped: format-valid files built from the name tables, with plausible values in every
// field. The same input always gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "formats/NameTables.h"

namespace kelvora::factory {

inline constexpr const char* kArrAName = "i5ArrA";
inline constexpr const char* kArrBName = "i5ArrB";
inline constexpr const char* kStyName = "i5Sty";
inline constexpr const char* kPcgName = "i5Pcg";

// Data lengths of the four styles of the i5Sty stand-in.
inline constexpr std::array<uint16_t, 4> kFactoryStyleLengths{352, 288, 416, 320};

// An arrangement file of 64 arrangements: bank 0 (i5ArrA) or bank 1 (i5ArrB). Every record
// uses a factory style, programs of the factory banks and drum kits, and values inside the
// editor's lists.
Bytes MakeArrangementFile(const NameTables& tables, int bank);

// A style file holding four styles with the given names (cut or padded to 10 characters)
// and data lengths; the style table's offsets follow the 16-byte layout, the data of each
// style starts with its name and the file is padded to a multiple of 16 after the header.
// seed varies the style data.
Bytes MakeStyleFile(const std::array<std::string, 4>& names, const std::array<uint16_t, 4>& lengths,
                    uint32_t seed = 1);

// A ".pcg" program file of 64 programs named after factory bank `bank` (0..4 = A..E).
Bytes MakeProgramFile(const NameTables& tables, int bank = 0);

struct FactoryFile {
    std::string name;   // i5ArrA, i5ArrB, i5Sty, i5Pcg
    Bytes bytes;
};

// The four stand-ins, in the order above.
std::vector<FactoryFile> MakeFactoryFiles(const NameTables& tables);

} // namespace kelvora::factory
