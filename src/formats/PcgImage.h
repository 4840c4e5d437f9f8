// Layout of the program window images (factory banks, drum kits, user program files).
#pragma once

#include <cstddef>

namespace kelvora::pcgimage {

inline constexpr std::size_t kKind = 0;        // WindowKind: KindPcgA..KindPcgE, KindDrum, KindPerc, KindPcgUser, KindPcgNew
inline constexpr std::size_t kReadOnly = 1;
inline constexpr std::size_t kContent = 2;     // 2 in bank windows
inline constexpr std::size_t kFlag5 = 5;       // 2 in user program windows
inline constexpr std::size_t kModified = 6;    // user program windows
inline constexpr std::size_t kSlot = 14;       // registry slot of a user program window
inline constexpr std::size_t kChannel = 15;    // MIDI channel 0..15 used for program selection
inline constexpr std::size_t kInitialised = 16;
inline constexpr std::size_t kUntitled = 17;   // 1 for a new file

// Bank and drum windows.
inline constexpr std::size_t kTitle = 20;      // 24 characters, space padded
inline constexpr std::size_t kTitleSize = 24;
inline constexpr std::size_t kBankNames = 44;  // name of program p at 44 + 10*p
inline constexpr std::size_t kBankImageSize = 20 + 24 + 640 + 960;
inline constexpr std::size_t kDrumImageSize = 20 + 24 + 160;

// User program windows.
inline constexpr std::size_t kPath = 20;
inline constexpr std::size_t kPathSize = 240;
inline constexpr std::size_t kPcgFile = 270;       // the program file image
inline constexpr std::size_t kPcgFileSize = 14255;
inline constexpr std::size_t kUserImageSize = 20 + 250 + 14255 + 960;
inline constexpr std::size_t kUserNames = 358;     // name of program p at 358 + 10*p
inline constexpr std::size_t kUserRecords = 3701;  // record of program p at 3701 + 164*p
inline constexpr std::size_t kRecordSize = 164;
inline constexpr std::size_t kNameSize = 10;
inline constexpr int kPrograms = 64;

// Clipboard selection tables (64 entries of 15 bytes) in the spare areas.
inline constexpr std::size_t kBankSelectionTable = kBankNames + 640;
inline constexpr std::size_t kUserSelectionTable = kPcgFile + kPcgFileSize;

// Program record: a reference record has byte 0 = 1, then the bank byte and the program byte.
inline constexpr std::size_t kRefFlag = 0;
inline constexpr std::size_t kRefBank = 1;
inline constexpr std::size_t kRefProgram = 2;

inline constexpr std::size_t bankNameOffset(int p) { return kBankNames + kNameSize * std::size_t(p); }
inline constexpr std::size_t userNameOffset(int p) { return kUserNames + kNameSize * std::size_t(p); }
inline constexpr std::size_t userRecordOffset(int p) { return kUserRecords + kRecordSize * std::size_t(p); }

} // namespace kelvora::pcgimage
