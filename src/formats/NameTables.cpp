/*
 * Holds the instrument's factory name tables and turns program and style references into printable
 * text. BuildNameTables packs the fixed name lists into NameTables, with each program bank and the
 * drum kits as one string of 10-character names. The lookups then slice those strings by place.
 * TwoDigits, ProgramPlace and BankCode split a (program byte, bank byte) pair into code and
 * digits, and ProgramRefName adds the name. ProgramRefText and StyleRefName first read the bytes
 * they need from an arrangement window image, and for user programs and user styles they take the
 * names from that image instead of the tables.
 */
#include "formats/NameTables.h"

#include "base/Bytes.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"

namespace kelvora {

namespace {

// Sizes of the tables: five program banks of 64 places, 16 drum kits and 80 style numbers.
// BuildNameTables loops over these counts and the range checks below rely on them, so the string
// arrays must keep these sizes.
constexpr int kBanks = 5;
constexpr int kPlaces = 64;
constexpr int kKits = 16;
constexpr int kStyles = 80;
// User style slots 48..51 are the only style numbers whose names can come from the window image
// instead of StyleNameTable.
constexpr int kFirstUserStyle = 48;
constexpr int kLastUserStyle = 51;
// Value of the window image's style-state byte at which StyleRefName uses the style names stored
// in the image.
constexpr uint8_t kStyleStatePresent = 2;

// Factory program names, banks A..E, 64 per bank in program order (11..88).
const char* const kProgramNames[kBanks][kPlaces] = {
    { // bank A
        "Piano", "BritePiano", "HammerPno", "HonkeyTonk", "New Tines", "Digi Piano", "Harpsicord", "Clav",
        "Celesta", "Glocken", "Music Box", "Vibes", "Marimba", "Xylophon", "Tubular", "Santur",
        "Full Organ", "Perc Organ", "BX-3 Organ", "ChurchPipe", "Positive", "Musette", "Harmonica", "Tango",
        "ClassicGtr", "A.Guitar", "JazzGuitar", "Clean Gtr", "MuteGuitar", "Over Drive", "DistGuitar", "RockMonics",
        "Jazz Bass", "Deep Bass", "Pick Bass", "Fretless", "SlapBass 1", "SlapBass 2", "SynthBass1", "SynthBass2",
        "Violin", "Viola", "Cello", "ContraBass", "TremoloStr", "Pizzicato", "Harp", "Timpani",
        "Marcato", "SlowString", "Analog", "PadString", "PadChoir", "Doo Voice", "Voices", "Orch Hit",
        "Trumpet", "Trombone", "Tuba", "Muted Trpt", "FrenchHorn", "Brass", "SynBrass 1", "SynBrass 2",
    },
    { // bank B
        "SopranoSax", "Alto Sax", "Tenor Sax", "Bari Sax", "Sweet Oboe", "EnglishHrn", "BasoonOboe", "Clarinet",
        "Piccolo", "Flute", "Recorder", "Pan Flute", "Bottle", "Shakuhachi", "Whistle", "Ocarina",
        "SquareWave", "Saw Wave", "SynCaliope", "Syn Chiff", "Charang", "AirChorus", "Rezzo4ths", "Bass&Lead",
        "Fantasia", "Warm Pad", "Poly Pad", "Ghost Pad", "BowedGlass", "Metal Pad", "Halo Pad", "Sweep",
        "Ice Rain", "SoundTrack", "Crystal", "Atmosphere", "Brightness", "Goblin", "Echo Drop", "Star Theme",
        "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Scotland", "Fiddle", "Shanai",
        "Metal Bell", "Agogo", "SteelDrums", "Woodblock", "Taiko", "Tom", "Synth Tom", "Rev Cymbal",
        "Fret Noise", "NoiseChiff", "Seashore", "Birds", "Telephone", "Helicopter", "Stadium!!", "GunShot",
    },
    { // bank C
        "MIDI Piano", "Pad Piano", "Fresh Air", "Piano&Str", "Hard Tines", "DigiPiano2", "Whirly", "HousePiano",
        "60's Organ", "Gospel Org", "HamNCheese", "Perc&Rotor", "Akordeon 1", "Akordeon 2", "Hackbrett", "Mando Trem",
        "L&R A.Gtrs", "ElectricAc", "PedalSteel", "Harmonics", "HollowBody", "PickedMute", "Funky Gtr", "Clean Funk",
        "Strummers", "E. Guitar", "L&R E.Gtrs", "Dirty Funk", "DirtyMutes", "DistoMutes", "StereoDist", "PowerChord",
        "WoodBass", "DiscoBass", "Funk Bass", "PickBass 2", "Bass/Mute", "Gtr/Bass", "SlapBass 3", "Deep Slap",
        "StringOct", "Analog Pad", "i3 Strings", "AirVoxDb1", "Airways", "The Voices", "BellPad", "SynPad",
        "FluteClar", "Clarn Ens", "PerkySaxes", "Mute Ens.", "BriteBones", "Trumpets!!", "Tromb Ens", "Brass Band",
        "Euro Bass", "House Bass", "Rap Bass", "TubaShort", "SynBrass 3", "Comp Thing", "Lead Stab", "Metal Clav",
    },
    { // bank D
        "Piano 8'", "BigBandPno", "SalsaPiano", "Rock Piano", "MIDI Pno2", "MIDI Pno3", "FM E.Piano", "Express EP",
        "Warm EP", "New Tine2", "Maxi Tine", "LylerPiano", "Syn Piano", "RussePiano", "EP&Strings", "Cembalo&St",
        "SmallPipe1", "SmallPipe2", "SmallPipe3", "SmallPipe4", "Big Pipe1", "Big Pipe2", "Big Pipe3", "Big Pipe4",
        "JazzOrgan1", "JazzOrgan2", "JazzPerc.", "NoisyOrgan", "Tone Wheel", "Soft Organ", "Jim Organ", "Hot Keys",
        "Toots Fan", "Musette 2", "Musette 3", "Tango Acc", "Last Tango", "Fisa 8'", "Trmpt&Acc", "Horn & Acc",
        "SopranoSx2", "Alto Sax2", "Tenor Sax2", "BaritonSx2", "Silver Flt", "SoloClari.", "Pan Flute2", "Whistle2",
        "Big Brass", "Bright Trp", "BrightTrmb", "Mute&Reed", "Miles Trp", "FlugeHorn", "Obert Tuba", "GP Brass",
        "SoloViolin", "ChamberEns", "Solo Str.", "BigStrings", "Arco Str.", "Octave Str", "Ana Str 1", "Ana Str 2",
    },
    { // bank E
        "Ooooooooze", "Glassglide", "Choir L+R", "Doolally", "Eternavox", "7th Voice", "DigitalAir", "AirlyHorns",
        "New Banjo", "Hackbrett2", "Zither", "F.Gtr&Str", "Mandrn&Str", "Nylon Gtr", "i2 Strings", "Dark Pick",
        "Warm Funk", "Knop Gtr", "Shadows", "Rock Gtr1", "Rock Gtr2", "E.Gtr&Str", "HawaiiGtr1", "HawaiiGtr2",
        "JungleBass", "HouseBass2", "FatSynBass", "Dr.Bass", "SquareBs X", "Sub Bass1", "Sub Bass2", "Organ Bass",
        "PropheZia", "PowerSynth", "Stab Pad", "PhaseSynth", "Obiwan", "Mono Lead", "RaveVox", "Analogist",
        "PnoPad/Vox", "Poppin'Pad", "Pan Pad", "GP Pad", "AnalogPad2", "Liquid Pad", "WS+Padding", "Lylesircs",
        "Vibes 2", "VibeMallet", "Ice Bell", "MIDI Bell", "Magic Bell", "PrettyBell", "Bell Synth", "Log Drum",
        "Magic03R/W", "Neutron", "FallinRain", "InTheTrees", "Spectrum", "BellShower", "Space Wing", "Sunrise",
    },
};

// Styles by number; 48..51 are the fallback names of the user style slots, 52..55 blank.
const char* const kStyleNames[kStyles] = {
    "Open Rock", "Pop Rock", "Hard Rock", "RockShuffl", "Half Time", "Lite Rock", "60's Dance", "60's Rock",
    "New Jack", "Dance Pop", "House", "Rap", "70's Disco", "R&B Shuffl", "R & B", "Reggae",
    "Big Band", "Slow Swing", "Blues", "Mid Shuffl", "Pop Shuffl", "Motown", "6/8 Oldies", "Country",
    "4/4 Ballad", "Pop Ballad", "Slow Shuffl", "RockBallad", "8 Beat 1", "8 Beat 2", "16 Beat 1", "16 Beat 2",
    "Bossa Nova", "Samba", "Salsa", "Mambo", "Fusion", "Latin", "Pop Samba", "Beguine",
    "Waltz", "Slow Waltz", "2/4 March", "Polka", "Cha Cha", "Tango", "Broadway", "Dixieland",
    "User 1", "User 2", "User 3", "User 4", "", "", "", "",
    "8 Beat 3", "6/8 Pop", "NewBaroque", "16 Beat 3", "Lite Bossa", "Meneaito", "Gipsy", "Merengue",
    "Cumbia", "Calypso", "Med Swing", "6/8 Swing", "SwingShufl", "LatinBBand", "Foxtrot", "HullyGully",
    "Paso Doble", "Quick Step", "PartyPolka", "Rhumba", "Trad Waltz", "Jazz Waltz", "MdnCountry", "Techno",
};

// Drum kits 0..15 (Dr11..Dr28).
const char* const kDrumKitNames[kKits] = {
    "GM Kit", "Power Kit", "Analog Kit", "Jazz Kit", "Brush Kit", "Perc Kit1", "Dance Kit", "Orch Kit",
    "Dance Kit", "Orch Kit", "Funky Kit", "House Kit", "Rave Kit", "GP Kit", "Latin Kit", "Perc Kit2",
};

// Cuts one 10-character name out of a concatenated table: place p starts at 10*p, so place 3 of a
// bank table covers characters 30..39.
std::string nameAt(const std::string& table, std::size_t place)
{
    return bytesAt(table, kNameWidth * place, kNameWidth);
}

} // namespace

// Each bank string is built by appending its 64 padded names in program order, so place p lands at
// 10*p as nameAt expects. Style names stay separate entries indexed by style number, blank ones
// included.
NameTables BuildNameTables()
{
    NameTables t;
    for (int b = 0; b < kBanks; ++b)
        for (int p = 0; p < kPlaces; ++p)
            t.ProgramNameTable[b] += padded(kProgramNames[b][p], kNameWidth);
    for (int k = 0; k < kKits; ++k)
        t.DrumKitNameTable += padded(kDrumKitNames[k], kNameWidth);
    for (int s = 0; s < kStyles; ++s)
        t.StyleNameTable[s] = padded(kStyleNames[s], kNameWidth);
    return t;
}

// The two characters are base-8 digits shifted up by one: place 0 gives "11", place 9 gives "22"
// (9/8 = 1, 9%8 = 1) and place 63 gives "88". Places outside 0..63 return an empty string rather
// than wrong characters.
std::string TwoDigits(int place)
{
    if (place < 0 || place >= kPlaces)
        return {};
    return {char('1' + place / 8), char('1' + place % 8)};
}

// Program bytes 64..127 address the upper bank of a pair with the same 64 places, so byte 70 gives
// place 6.
int ProgramPlace(uint8_t program)
{
    return program < 64 ? program : program - 64;
}

std::string BankCode(uint8_t program, uint8_t bank)
{
    // Each bank byte pairs two banks split at program 64: 0 gives A/B, 1 gives C or the user
    // program bank U, and 3 gives D/E. Bank byte 2 is the drum kits, which have no upper half.
    const bool high = program >= 64;
    switch (bank) {
    case 0: return high ? "B" : "A";
    case 1: return high ? "U" : "C";
    case 2: return "Dr";
    case 3: return high ? "E" : "D";
    default: return {};
    }
}

ProgramRef ProgramRefName(const NameTables& tables, uint8_t program, uint8_t bank, std::string_view userName)
{
    const int p = ProgramPlace(program);
    const bool high = program >= 64;
    // The digits are filled in for every bank byte, even one above 3 that gets no code and no
    // name.
    ProgramRef ref{BankCode(program, bank), TwoDigits(p), {}};
    switch (bank) {
    // Bank byte 0 reads bank A below program 64 and bank B from 64 on, matching the codes that
    // BankCode gives.
    case 0: ref.name = nameAt(tables.ProgramNameTable[high ? 1 : 0], p); break;
    // For bank byte 1 the lower half is factory bank C. The upper half is the user program file,
    // whose names are not in the tables, so the caller supplies the name; an empty userName leaves
    // the name empty.
    case 1:
        if (!high)
            ref.name = nameAt(tables.ProgramNameTable[2], p);
        else if (!userName.empty())
            ref.name = padded(userName, kNameWidth);
        break;
    // Drum kits use the same place, but DrumKitNameTable holds only 16 names.
    case 2: ref.name = nameAt(tables.DrumKitNameTable, p); break;
    case 3: ref.name = nameAt(tables.ProgramNameTable[high ? 4 : 3], p); break;
    default: break;
    }
    return ref;
}

std::string ProgramRefText(const NameTables& tables, std::string_view windowImage, int arrangement, int part)
{
    // The arguments select byte offsets inside the image, so they are checked first: an
    // arrangement outside 1..64 or a part outside 1..2 gives an empty string.
    if (arrangement < 1 || arrangement > arrimage::kArrangements || part < 1 || part > 2)
        return {};
    const std::size_t rec = arrimage::recordOffset(arrangement - 1);
    // Parts 1 and 2 are tracks 6 and 7 of the arrangement record.
    const std::size_t track = rec + arrrecord::trackOffset(6 + part - 1);
    const uint8_t program = byteAt(windowImage, track + arrrecord::kTrackProgram);
    const uint8_t bank = byteAt(windowImage, track + arrrecord::kTrackBank);
    std::string user;
    // Only a user program (bank byte 1, program byte 64..127) needs a name from outside the
    // tables. When the image's PCG-loaded byte is not 1, a placeholder is returned; program byte
    // 65, for example, gives "U12 UserProgram". Otherwise the name is read from the image's copy
    // of the user program names.
    if (bank == 1 && program >= 64) {
        if (byteAt(windowImage, arrimage::kPcgLoaded) != 1)
            return "U" + TwoDigits(ProgramPlace(program)) + " UserProgram";
        user = bytesAt(windowImage, arrimage::userProgramNameOffset(program - 64), kNameWidth);
    }
    const ProgramRef ref = ProgramRefName(tables, program, bank, user);
    return ref.code + ref.digits + " " + ref.name;
}

std::string StyleRefName(const NameTables& tables, uint8_t style, uint8_t styleBank, std::string_view windowImage)
{
    // Only style bank 0 is named; any other bank byte gives an empty string.
    if (styleBank != 0)
        return {};
    // User slots 48..51 map to indexes 0..3 of the image's stored style names. Style 50, for
    // example, reads the third 10-character name, or gives "UserStyle3" when the style state is
    // not 2.
    if (style >= kFirstUserStyle && style <= kLastUserStyle) {
        const std::size_t u = style - kFirstUserStyle;
        if (byteAt(windowImage, arrimage::kStyleState) == kStyleStatePresent)
            return padded(bytesAt(windowImage, arrimage::kStyleNames + kNameWidth * u, kNameWidth), kNameWidth);
        return "UserStyle" + std::to_string(u + 1);
    }
    // Style numbers of 80 and above would index past StyleNameTable, so they return an empty
    // string.
    if (style >= kStyles)
        return {};
    return tables.StyleNameTable[style];
}

} // namespace kelvora
