// Small file images and window images built in the tests.
#pragma once

#include <initializer_list>
#include <string>

#include "base/Bytes.h"
#include "formats/ArrImage.h"
#include "formats/ArrFile.h"
#include "formats/PcgFile.h"
#include "formats/StyFile.h"
#include "formats/PcgImage.h"

namespace kelvora::test {

// The image holds 64 entries, each with a 10-byte name-table slot and a 131-byte record, both
// named "Arr0" to "Arr63". Entry 0 is then overwritten with firstName.
inline Bytes arrFile(const std::string& firstName = "Piano     ")
{
    Bytes f(arrfile::kSize, '\0');
    putBytes(f, 0, "KORG");
    for (int k = 0; k < 64; ++k) {
        putBytes(f, arrfile::kNameTable + 10 * std::size_t(k), padded("Arr" + std::to_string(k), 10));
        putBytes(f, arrfile::kRecords + 131 * std::size_t(k), padded("Arr" + std::to_string(k), 10));
    }
    putBytes(f, arrfile::kNameTable, firstName);
    putBytes(f, arrfile::kRecords, firstName);
    // A nonzero byte past the name in the first record, which tests can check after a copy.
    setByte(f, arrfile::kRecords + 20, 0xAB);
    return f;
}

// A style file with the given data lengths; style data filled with a running pattern.
inline Bytes styFile(std::initializer_list<int> lengths, const std::string& firstName = "User One  ")
{
    std::size_t sum = 0;
    for (int l : lengths)
        sum += std::size_t(l);
    // The data area is rounded up to a multiple of 16. For example, lengths {10, 20} sum to 30,
    // and padTo is 32.
    const std::size_t padTo = (sum + 15) / 16 * 16;
    Bytes f(styfile::kData + padTo, '\0');
    putBytes(f, 0, "KORG");
    setByte(f, styfile::kFileType, 4);
    putBytes(f, styfile::kNames, padded(firstName, 40));
    int e = 0;
    for (int l : lengths)
        setU16le(f, styfile::kTable + 6 * std::size_t(e++) + 4, uint16_t(l));
    for (std::size_t i = 0; i < sum; ++i)
        setByte(f, styfile::kData + i, uint8_t(i * 7 + 1));
    // firstName is copied over the start of the data only when there are at least 10 data bytes to
    // hold it.
    if (sum >= 10)
        putBytes(f, styfile::kData, firstName);
    return f;
}

// magic can be set to another value to build a file with a wrong header. The 0x5A in the last byte
// marks the end of the image.
inline Bytes pcgFile(const char* magic = "KORG", const std::string& firstName = "MyProg    ")
{
    Bytes f(pcgfile::kSize, '\0');
    putBytes(f, 0, magic);
    putBytes(f, pcgfile::kNames, firstName);
    putBytes(f, pcgfile::kRecords, firstName);
    setByte(f, pcgfile::kSize - 1, 0x5A);
    return f;
}

inline Bytes arrWindow(int kind, const std::string& base, const Bytes& arr, const Bytes& sty = {})
{
    // The window is filled with spaces except its first 20 bytes, which are zero. The style file
    // and its state byte are written only when sty is given.
    Bytes w(arrimage::kSize, ' ');
    putBytes(w, 0, Bytes(20, '\0'));
    setByte(w, arrimage::kKind, uint8_t(kind));
    setByte(w, arrimage::kContent, 2);
    setByte(w, arrimage::kModified, 1);
    putBytes(w, arrimage::kPath, padded(base, arrimage::kPathSize));
    putBytes(w, arrimage::kArrFile, arr);
    if (!sty.empty()) {
        putBytes(w, arrimage::kStyFile, sty);
        setByte(w, arrimage::kStyleState, 2);
    }
    return w;
}

inline Bytes pcgWindow(int kind, const std::string& base, const Bytes& pcg)
{
    // Bytes 0–19 stay zero and bytes 20–269 become spaces before the fields are set.
    Bytes w(pcgimage::kUserImageSize, '\0');
    putBytes(w, 20, Bytes(250, ' '));
    setByte(w, pcgimage::kKind, uint8_t(kind));
    setByte(w, pcgimage::kFlag5, 2);
    setByte(w, pcgimage::kModified, 1);
    putBytes(w, pcgimage::kPath, padded(base, pcgimage::kPathSize));
    putBytes(w, pcgimage::kPcgFile, pcg);
    return w;
}

} // namespace kelvora::test
