// Window kinds: byte 0 of every window image, the numbers the window images and the
// settings store.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/Bytes.h"

namespace kelvora {

enum WindowKind : int {
    KindNone = 0,                        // no window: an empty image, a file no window opens
    KindArrA = 1, KindArrB = 2,          // factory arrangement banks (frmArrAB)
    KindArrUser = 3,                     // user arrangement file (frmArrU)
    KindArrNew = 4,                      // new arrangement file (frmArrNew)
    KindPcgA = 5, KindPcgB = 6, KindPcgC = 7, KindPcgD = 8, KindPcgE = 9, // factory program banks (frmPcgAE)
    KindDrum = 10, KindPerc = 11,        // drum kits, percussion (frmDrum)
    KindPcgUser = 12,                    // user program file (frmPcgUN)
    KindPcgNew = 13,                     // new program file (frmPcgUN)
    KindFindID = 14, KindEditDBArr = 15, KindEditArr = 16, KindGlobalParam = 17, KindKeyboard = 18,
    KindSearchArr = 19,
    KindReceiveSyx = 20,                 // Receive SysEx (frmReceiveSyx)
};

inline constexpr std::size_t kWindowKindOffset = 0;

// The kind byte of a window image (0 for an empty image).
inline int WindowKindOf(std::string_view image) { return byteAt(image, kWindowKindOffset); }

// Arrangement windows: the factory banks, user and new files.
inline constexpr bool IsArrangementKind(int kind) { return kind >= KindArrA && kind <= KindArrNew; }
// Arrangement file windows: user and new files.
inline constexpr bool IsArrFileKind(int kind) { return kind == KindArrUser || kind == KindArrNew; }
// Factory arrangement banks.
inline constexpr bool IsArrBankKind(int kind) { return kind == KindArrA || kind == KindArrB; }
// Factory program banks A..E.
inline constexpr bool IsProgramBankKind(int kind) { return kind >= KindPcgA && kind <= KindPcgE; }
// Drum kits and percussion.
inline constexpr bool IsDrumKind(int kind) { return kind == KindDrum || kind == KindPerc; }
// Program file windows: user and new files.
inline constexpr bool IsProgramFileKind(int kind) { return kind == KindPcgUser || kind == KindPcgNew; }
// Program windows of named programs: the factory banks and the files (not drums).
inline constexpr bool IsProgramKind(int kind) { return IsProgramBankKind(kind) || IsProgramFileKind(kind); }

} // namespace kelvora
