/*
 * Generates the factory files from the name tables without randomness that changes between runs:
 * two arrangement banks, a style file and a program file. Arrangement records are derived
 * arithmetically from v = k + 64 * bank, so every field differs between the banks while staying
 * inside the ranges that DecodeEditRecord accepts. Style and program data that no table describes
 * come from a seeded xorshift generator, so a given seed always produces the same bytes.
 * MakeFactoryFiles pairs each generated image with its file name.
 */
#include "formats/Factory.h"

#include "formats/EditRecord.h"
#include "formats/ArrFile.h"
#include "formats/PcgFile.h"
#include "formats/StyFile.h"

namespace kelvora::factory {

namespace {

using namespace arrrecord;

constexpr int kArrangements = 64;
constexpr int kPrograms = 64;
constexpr int kDrumKits = 16;
constexpr int kBankPrograms = 64;
constexpr std::size_t kStyleAlign = 16;
constexpr uint16_t kFirstStyleOffset = 32;
// Values of a track's bank byte: A/B programs, C/user programs, drum kits, and D/E programs.
constexpr uint8_t kBankByteAB = 0, kBankByteCU = 1, kBankByteDrum = 2, kBankByteDE = 3;
constexpr uint8_t kPanCentre = 15, kPanProgram = 31;
constexpr uint8_t kWrapOriginal = 255;
// Styles 48..51 are the user slots and 52..55 are blank, out of 80 style numbers in all.
constexpr int kFirstUserStyle = 48, kLastBlankStyle = 55, kStyleCount = 80;
constexpr std::size_t kProgramTail = 13927; // bytes carried unchanged after the records

// Deterministic byte source for the data that no table describes.
struct XorShift {
    uint32_t s;
    // A zero state would keep xorshift at 0 forever, so zero is replaced by a fixed nonzero seed.
    explicit XorShift(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Takes the top 8 bits of each 32-bit output.
    uint8_t byte() { return uint8_t(next() >> 24); }
};

std::size_t roundUp(std::size_t n, std::size_t unit)
{
    // Rounds up to a multiple of unit: 33 to 16 gives 48, and 32 stays 32.
    return (n + unit - 1) / unit * unit;
}

// The factory style numbers: 0..47 and 56..79 (48..51 are the user slots, 52..55 blank).
std::vector<uint8_t> factoryStyles()
{
    // This yields 72 numbers: 0..47, then 56..79.
    std::vector<uint8_t> out;
    for (int s = 0; s < kStyleCount; ++s)
        if (s < kFirstUserStyle || s > kLastBlankStyle)
            out.push_back(uint8_t(s));
    return out;
}

struct ProgramChoice {
    uint8_t program;
    uint8_t bank;
};

// A program of factory bank 0..4 (A..E) at place p (0..63) as (program byte, bank byte).
ProgramChoice factoryProgram(int bankIndex, int p)
{
    // The bank index is taken mod 5 and p mod 64. For example, bank 1 (B) with p = 10 gives
    // program byte 74 with bank byte 0, while C gives (10, 1).
    const uint8_t place = uint8_t(p % kBankPrograms);
    switch (bankIndex % 5) {
    case 0: return {place, kBankByteAB};
    case 1: return {uint8_t(place + kBankPrograms), kBankByteAB};
    case 2: return {place, kBankByteCU};
    case 3: return {place, kBankByteDE};
    default: return {uint8_t(place + kBankPrograms), kBankByteDE};
    }
}

std::string programName(const NameTables& tables, ProgramChoice c)
{
    return ProgramRefName(tables, c.program, c.bank).name;
}

uint8_t signedByte(int v)
{
    // A negative value becomes its two's-complement byte, so -2 becomes 254, which is what the
    // decoder's octave and transpose mappings expect.
    return uint8_t(int8_t(v));
}

Bytes arrangementRecord(const NameTables& tables, int bank, int k, uint8_t style)
{
    Bytes r(kSize, '\0');
    const int v = k + bank * kArrangements; // varies every value between the two banks

    // Tracks: Drum, Perc, Bass, ACC1, ACC2, ACC3, KBD1, KBD2.
    std::array<ProgramChoice, kTrackCount> programs{};
    // The drum and percussion tracks take kit numbers 0..15 with the drum bank byte.
    programs[0] = {uint8_t(v % kDrumKits), kBankByteDrum};
    programs[1] = {uint8_t((v + 5) % kDrumKits), kBankByteDrum};
    programs[2] = factoryProgram(0, 32 + v % 8);           // A51..A58, the basses
    programs[3] = factoryProgram(0, 24 + (v * 3) % 8);     // A41..A48, the guitars
    programs[4] = factoryProgram(3, (v * 5) % kBankPrograms);
    programs[5] = factoryProgram(2, (v * 3 + 7) % kBankPrograms);
    programs[6] = factoryProgram(v % 5, (v * 11 + 3) % kBankPrograms);
    programs[7] = factoryProgram((v + 2) % 5, (v * 7 + 13) % kBankPrograms);

    // Bank 0 names each record after its style, and bank 1 names it after the KBD1 program.
    const std::string name = bank == 0 ? tables.StyleNameTable[style] : programName(tables, programs[6]);
    putBytes(r, kName, padded(name, kNameSize));
    setByte(r, kStyle, style);
    setByte(r, kStyleBank, 0);
    setByte(r, kVariation, uint8_t(v % 4));
    // The byte is tempo - 30. For v = 0 it is 42 (shown as 72), and the largest value is 161
    // (shown as 191), both inside 10..210.
    setByte(r, kTempo, uint8_t(72 + (v * 29) % 120 - 30));   // 72..191 per minute
    // Gives M. DRUMS (3) when v % 7 is 6, and otherwise SINGLE, LAYER or SPLIT.
    setByte(r, kKeyboardAssign, uint8_t(v % 7 == 6 ? 3 : v % 3));
    setByte(r, kSplit, uint8_t(48 + (v * 5) % 25));          // C3..C5
    static constexpr int kTransposes[12] = {0, 0, 0, 2, -2, 5, -5, 0, 3, -3, 0, 11};
    setByte(r, kTranspose, signedByte(kTransposes[v % 12]));
    setByte(r, kDrumKit, uint8_t(v % 8));
    setByte(r, kSwitches, uint8_t((v * 3) % 16));
    setByte(r, kChordScan, uint8_t((v * 7) % 32));
    for (std::size_t i = 0; i < kDrumMapCount; ++i)
        setByte(r, kDrumMap + i, uint8_t((v + 3) % 8));
    setByte(r, kFill1, uint8_t(v % 13));
    setByte(r, kFill2, uint8_t((v + 5) % 13));

    for (int t = 0; t < kTrackCount; ++t) {
        const std::size_t o = trackOffset(t);
        setByte(r, o + kTrackProgram, programs[std::size_t(t)].program);
        setByte(r, o + kTrackBank, programs[std::size_t(t)].bank);
        setByte(r, o + kTrackVolume, uint8_t(70 + (v * 13 + t * 17) % 51));
        const int pan = (10 + 3 * t + v) % 33;                 // 0..30, 31 PRG, 32 -> centre
        // pan runs 0..32, and 32 has no meaning, so it becomes the centre. For example, t = 0 and
        // v = 22 give 32, which is stored as 15.
        setByte(r, o + kTrackPan, pan <= kPanProgram ? uint8_t(pan) : kPanCentre);
        const int cSend = (t + v) % 11, dSend = (t * 3 + v) % 11;
        // C send in the low nibble and D send in the high nibble, each 0..10.
        setByte(r, o + kTrackSends, uint8_t(cSend | (dSend << 4)));
        if (t >= 2)
            setByte(r, o + kTrackOctave, signedByte((t + v) % 5 - 2));
        // Output goes in bits 0..1 and play state in bit 2. Tracks 6 and 7 store output 0.
        const int output = t < 6 ? (v % 9 == 0 ? 3 : 1) : 0;   // INT, now and then BOTH
        const int play = (t + v) % 7 == 0 ? 1 : 0;              // now and then MUTE
        setByte(r, o + kTrackState, uint8_t(output | (play << 2)));
        if (t >= 2 && t <= 5) {
            const int wrap = (v + t) % 13;
            // A wrap value of 12 is stored as 255, which decodes as "ORG".
            setByte(r, o + kTrackWrap, wrap == 12 ? kWrapOriginal : uint8_t(wrap));
        }
    }

    setByte(r, kFx1Type, uint8_t(1 + (v * 5) % 47));
    // FX1 always gets a type in 1..47, while FX2 gets no effect (0) whenever v % 10 is 9.
    setByte(r, kFx2Type, v % 10 == 9 ? 0 : uint8_t(1 + (v * 11 + 3) % 47));
    setByte(r, kFx1Level, uint8_t(40 + (v * 7) % 61));         // 40..100 (100 = FX)
    setByte(r, kFx2Level, uint8_t(30 + (v * 3) % 71));
    return r;
}

} // namespace

Bytes MakeArrangementFile(const NameTables& tables, int bank)
{
    Bytes f(arrfile::kSize, '\0');
    putBytes(f, 0, arrfile::kMagic);
    const std::vector<uint8_t> styles = factoryStyles();
    for (int k = 0; k < kArrangements; ++k) {
        // Bank 1 continues through the 72 styles where bank 0 stopped: its record 0 takes
        // styles[64], which is style 72.
        const uint8_t style = styles[std::size_t(k + bank * kArrangements) % styles.size()];
        const Bytes rec = arrangementRecord(tables, bank, k, style);
        putBytes(f, arrfile::kRecords + kSize * std::size_t(k), rec);
        // Each record's 10-byte name is copied into the file's name table at the same index.
        putBytes(f, arrfile::kNameTable + arrfile::kNameSize * std::size_t(k), rec.substr(kName, kNameSize));
    }
    return f;
}

Bytes MakeStyleFile(const std::array<std::string, 4>& names, const std::array<uint16_t, 4>& lengths, uint32_t seed)
{
    std::size_t total = 0;
    for (uint16_t len : lengths)
        total += len;
    // The file's data area is rounded up to whole kRecord units.
    Bytes f(styfile::kData + roundUp(total, styfile::kRecord), '\0');
    putBytes(f, 0, styfile::kMagic);
    setByte(f, styfile::kFileType, styfile::kStyleFileType);

    XorShift rng(seed);
    // Table offsets follow the instrument's layout, where each style starts on a 16-byte boundary
    // from 32, while the file stores the data back to back. Lengths 100 and 50 give offsets 32 and
    // 144, with data at kData and kData + 100.
    std::size_t offset = kFirstStyleOffset; // the instrument's layout: 16-byte aligned
    std::size_t data = styfile::kData;      // the file: back to back
    for (std::size_t e = 0; e < styfile::kStyles; ++e) {
        const std::string name = padded(names[e], styfile::kNameSize);
        putBytes(f, styfile::kNames + styfile::kNameSize * e, name);
        const std::size_t entry = styfile::kTable + styfile::kEntrySize * e;
        setU16le(f, entry, uint16_t(offset));
        setU16le(f, entry + styfile::kEntryLength, lengths[e]);
        for (std::size_t i = 0; i < lengths[e]; ++i)
            setByte(f, data + i, i < styfile::kNameSize ? uint8_t(name[i]) : rng.byte());
        offset = roundUp(offset + lengths[e], kStyleAlign);
        data += lengths[e];
    }
    return f;
}

Bytes MakeProgramFile(const NameTables& tables, int bank)
{
    Bytes f(pcgfile::kSize, '\0');
    putBytes(f, 0, pcgfile::kMagicPcg);
    // The seed depends on the bank, so each bank's parameter bytes differ.
    XorShift rng(uint32_t(0x5EED0000u + bank));
    const std::string& names = tables.ProgramNameTable[std::size_t(bank % 5)];
    for (int u = 0; u < kPrograms; ++u) {
        const std::string name = padded(bytesAt(names, pcgfile::kNameSize * std::size_t(u), pcgfile::kNameSize), pcgfile::kNameSize);
        putBytes(f, pcgfile::kNames + pcgfile::kNameSize * std::size_t(u), name);
        const std::size_t rec = pcgfile::kRecords + pcgfile::kRecordSize * std::size_t(u);
        // The padded name goes both into the name list and at the start of the program's record.
        putBytes(f, rec, name);
        // The program parameters: 7-bit values, as the instrument's edit pages hold them.
        for (std::size_t i = pcgfile::kNameSize; i < pcgfile::kRecordSize; ++i)
            setByte(f, rec + i, rng.byte() & 0x7F);
    }
    // Checks that the 64 program records end exactly at kProgramTail.
    static_assert(pcgfile::kRecords + pcgfile::kRecordSize * 64 == kProgramTail);
    return f;
}

std::vector<FactoryFile> MakeFactoryFiles(const NameTables& tables)
{
    std::array<std::string, 4> styleNames;
    for (std::size_t e = 0; e < styleNames.size(); ++e)
        styleNames[e] = tables.StyleNameTable[std::size_t(kFirstUserStyle) + e];
    return {
        {kArrAName, MakeArrangementFile(tables, 0)},
        {kArrBName, MakeArrangementFile(tables, 1)},
        {kStyName, MakeStyleFile(styleNames, kFactoryStyleLengths)},
        {kPcgName, MakeProgramFile(tables)},
    };
}

} // namespace kelvora::factory
