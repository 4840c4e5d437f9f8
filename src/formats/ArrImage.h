// Layout of an arrangement window image (user file, factory bank, new file).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvora::arrimage {

inline constexpr std::size_t kSize = 92541;

inline constexpr std::size_t kKind = 0;          // KindArrA, KindArrB, KindArrUser, KindArrNew
inline constexpr std::size_t kReadOnly = 1;      // 1 = opened read-only
inline constexpr std::size_t kContent = 2;       // 2; 0 after a cut that empties every slot
inline constexpr std::size_t kModified = 3;      // 1 = arrangements changed since the last save
inline constexpr std::size_t kPcgLoaded = 5;     // 1 = companion program file at kPcgFile
inline constexpr std::size_t kZero6 = 6;
inline constexpr std::size_t kStyleState = 8;    // 2 = companion style file at kStyFile, 0 none, 1 set by the clipboard
inline constexpr std::size_t kStylesChanged = 9; // set by the clipboard, cleared by saving
inline constexpr uint8_t kStylesPresent = 2;     // kStyleState: the companion style file is held
inline constexpr std::size_t kStyleLength = 11;  // 3 bytes, big-endian
inline constexpr std::size_t kSlot = 14;         // registry slot 1..16
inline constexpr std::size_t kState = 16;        // state byte from the registry entry
inline constexpr std::size_t kUntitled = 17;     // 1 for a new, untitled file
inline constexpr std::size_t kPath = 20;         // path without ".arr", space padded
inline constexpr std::size_t kPathSize = 240;
inline constexpr std::size_t kArrFile = 270;     // the arrangement file image
inline constexpr std::size_t kArrFileSize = 9056;
inline constexpr std::size_t kPcgFile = 10286;   // the companion program file image
inline constexpr std::size_t kPcgFileSize = 14255;
inline constexpr std::size_t kStyFile = 24541;   // the companion style file image
inline constexpr std::size_t kStyFileArea = 68000;

// Within the arrangement file image (offsets relative to the file).
inline constexpr std::size_t kFileNameTable = 32;    // 64 names of 10 bytes (image offset 302)
inline constexpr std::size_t kFileRecords = 672;     // record k at 672 + 131*k (image offset 942)
inline constexpr std::size_t kRecordSize = 131;
inline constexpr std::size_t kNameSize = 10;
inline constexpr int kArrangements = 64;

inline constexpr std::size_t nameOffset(int k) { return kArrFile + kFileNameTable + kNameSize * std::size_t(k); }
inline constexpr std::size_t recordOffset(int k) { return kArrFile + kFileRecords + kRecordSize * std::size_t(k); }

// Names of the 64 user programs of the companion program file (10 bytes each).
inline constexpr std::size_t kPcgNames = kPcgFile + 88;
inline constexpr std::size_t userProgramNameOffset(std::size_t u) { return kPcgNames + kNameSize * u; }

// Names of the four user styles in the style file at kStyFile (10 bytes each).
inline constexpr std::size_t kStyleNames = kStyFile + 32;
// Style table of that file: 4 entries of 6 bytes (length little-endian at entry bytes 4, 5).
inline constexpr std::size_t kStyleTable = kStyFile + 72;
// Style data of that file, back to back in slot order.
inline constexpr std::size_t kStyleData = kStyFile + 96;
// Data offset of a style table entry (entry bytes 0, 1, little-endian; the 16-byte rule).
inline constexpr std::size_t kStyEntryOffset = 0;
// Style numbers of the four user styles: 48..51 with style bank 0.
inline constexpr int kFirstUserStyle = 48;

// Clipboard selection table in the spare area behind the file: 64 entries of 15 bytes.
inline constexpr std::size_t kSelectionTable = kArrFile + kArrFileSize;

} // namespace kelvora::arrimage
