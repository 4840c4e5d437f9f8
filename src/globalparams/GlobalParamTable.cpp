/*
 * Supplies the list texts, the byte encodings that turn control values into table columns and
 * back, and the lookup of the selected setup.
 */
#include "globalparams/GlobalParamTable.h"

namespace kelvora {

int GlobalParamTable::selectedRow() const
{
    const int r = at(kSelectionRow, 0);
    // The cell is unsigned, so only values of 9 and above fall back to DEFAULT.
    return r < kGlobalSetups ? r : 0;
}

const std::array<std::string, 25>& keyTransposeEntries()
{
    static const std::array<std::string, 25> entries = [] {
        std::array<std::string, 25> e;
        for (int i = 0; i < 25; ++i) {
            // Index i lists transpose 12 - i: index 0 is " 12", 12 is " 0" and 24 is "-12".
            const int v = 12 - i;
            e[std::size_t(i)] = v < 0 ? "-" + std::to_string(-v) : " " + std::to_string(v);
        }
        return e;
    }();
    return entries;
}

const std::array<std::string, 8>& curveEntries()
{
    static const std::array<std::string, 8> entries = {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8"};
    return entries;
}

const std::array<std::string, 16>& channelEntries()
{
    static const std::array<std::string, 16> entries = [] {
        std::array<std::string, 16> e;
        for (int i = 0; i < 16; ++i)
            e[std::size_t(i)] = std::to_string(i + 1);
        return e;
    }();
    return entries;
}

const std::array<std::string, kGlobalSetups>& setupNames()
{
    static const std::array<std::string, kGlobalSetups> names = {
        "DEFAULT", "User 1", "User 2", "User 3", "User 4", "User 5", "User 6", "User 7", "User 8",
    };
    return names;
}

int comboEntryCount(int index)
{
    switch (index) {
    case 0: return 25;
    case 1: case 2: return 8;
    case 3: case 5: return int(kScaleTypes.size());
    case 4: case 6: return int(kScaleKeys.size());
    case 7: case 8: return int(kPedalFunctions.size());
    case 9: return 16;
    default: return 0;
    }
}

// e.g. -5 becomes 251 and 50 stays 50.
int signedColumn(int value) { return (value < 0 ? value + 256 : value) & 0xFF; }

int signedShown(int column)
{
    column &= 0xFF;
    // e.g. 251 shows -5, 100 shows 50 and 150 shows -50.
    if (column >= 206)
        return column - 256;
    if (column <= 50)
        return column;
    return column <= 127 ? 50 : -50;
}

// e.g. index 12 gives 0, index 13 ("-1") gives 255 and index 24 ("-12") gives 244.
int keyTransposeColumn(int listIndex) { return (listIndex < 13 ? 12 - listIndex : 268 - listIndex) & 0xFF; }

int keyTransposeIndex(int column)
{
    column &= 0xFF;
    if (column < 13)
        return 12 - column;
    // 255 maps back to index 13 and 244 to index 24.
    if (column >= 244)
        return 268 - column;
    return column <= 127 ? 0 : 24;
}

int listIndexOf(int column, int entries) { return column >= 0 && column < entries ? column : 0; }

} // namespace kelvora
