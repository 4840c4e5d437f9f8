// Factory name tables of the instrument (programs of banks A..E, drum kits, styles),
// bank codes, two-digit numbering and the lookups that turn references into text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

inline constexpr std::size_t kNameWidth = 10; // every table name is 10 characters, space padded

// The three tables, built once at start-up by BuildNameTables and read-only afterwards.
struct NameTables {
    std::array<std::string, 5> ProgramNameTable; // banks A..E, 640 characters each, program p at 10*p
    std::string DrumKitNameTable;                // 16 kits, 160 characters, kit k at 10*k
    std::array<std::string, 80> StyleNameTable;  // by style number, 10 characters each
};

NameTables BuildNameTables();

// Place p (0..63) of a bank or file as the two digits "11".."88"; other values give "".
std::string TwoDigits(int place);

// Place on screen of a program byte: the byte itself below 64, else the byte minus 64.
int ProgramPlace(uint8_t program);

// Bank code of a (program byte, bank byte) pair: "A", "B", "C", "D", "E", "U", "Dr";
// "" for a bank byte above 3.
std::string BankCode(uint8_t program, uint8_t bank);

// A program reference as text: bank code, two digits and the 10-character name.
struct ProgramRef {
    std::string code;   // "" for a bank byte above 3
    std::string digits; // "11".."88", always present
    std::string name;   // 10 characters, or "" (unknown bank, drum kits 16..63, user program without name)
};

// Looks up a program reference. userName is the caller's name of the user program
// (bank byte 1, program byte 64..127), cut or padded to 10 characters; empty gives an empty name.
ProgramRef ProgramRefName(const NameTables& tables, uint8_t program, uint8_t bank, std::string_view userName = {});

// Printed text of the KBD1 (part 1) or KBD2 (part 2) program of arrangement 1..64 of an
// arrangement window image: code, digits, one space, the 10-character name ("A11 Piano     ").
// A user program without a loaded program file is named "UserProgram".
std::string ProgramRefText(const NameTables& tables, std::string_view windowImage, int arrangement, int part);

// 10-character style name of style number s with style bank byte b, or "" (bank other than 0,
// number 80 and above). User styles 48..51 take their names from the window image's style file
// when its style state is 2, else "UserStyle1".."UserStyle4".
std::string StyleRefName(const NameTables& tables, uint8_t style, uint8_t styleBank, std::string_view windowImage);

} // namespace kelvora
