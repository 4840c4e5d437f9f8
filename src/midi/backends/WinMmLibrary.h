// The Windows multimedia MIDI calls (winmm.dll) the WinMM driver makes, declared here with
// the Windows x64 types and records, so that the driver builds, and is tested against a
// stand-in table, on every system. On Windows the table is loaded from winmm.dll.
#pragma once

#include <cstdint>
#include <vector>

#include "midi/backends/SharedLibrary.h"

#ifdef _WIN32
#define KELVORA_WINAPI __stdcall
#else
#define KELVORA_WINAPI
#endif

namespace kelvora::winmm {

using Word = std::uint16_t;
using Dword = std::uint32_t;
using DwordPtr = std::uintptr_t;
using MmResult = std::uint32_t;
struct MidiOutDevice;
struct MidiInDevice;
using HMidiOut = MidiOutDevice*;
using HMidiIn = MidiInDevice*;

// Result codes (MMSYSERR_*, MIDIERR_*).
inline constexpr MmResult kNoError = 0;
inline constexpr MmResult kError = 1;
inline constexpr MmResult kBadDeviceId = 2;
inline constexpr MmResult kAllocated = 4;
inline constexpr MmResult kInvalidHandle = 5;
inline constexpr MmResult kNoDriver = 6;
inline constexpr MmResult kStillPlaying = 65;
inline constexpr MmResult kNoDevice = 68;

// Header flags (MHDR_*), open flags (CALLBACK_*) and input callback messages (MIM_*).
inline constexpr Dword kHeaderDone = 0x1;
inline constexpr Dword kCallbackNull = 0x0;
inline constexpr Dword kCallbackFunction = 0x30000;
inline constexpr unsigned kInputData = 0x3C3;
inline constexpr unsigned kInputLongData = 0x3C4;
inline constexpr unsigned kInputError = 0x3C5;
inline constexpr unsigned kInputLongError = 0x3C6;

// The records are byte-packed, as the system's header declares them.
#pragma pack(push, 1)

// MIDIHDR: a long message handed to the output, or a buffer the input fills.
struct MidiHeader {
    char* lpData = nullptr;
    Dword dwBufferLength = 0;
    Dword dwBytesRecorded = 0;
    DwordPtr dwUser = 0;
    Dword dwFlags = 0;
    MidiHeader* lpNext = nullptr;
    DwordPtr reserved = 0;
    Dword dwOffset = 0;
    DwordPtr dwReserved[8] = {};
};

inline constexpr std::size_t kNameSize = 32;

// MIDIOUTCAPSA and MIDIINCAPSA: the capability records of a device.
struct MidiOutCaps {
    Word wMid;
    Word wPid;
    std::uint32_t vDriverVersion;
    char szPname[kNameSize];
    Word wTechnology;
    Word wVoices;
    Word wNotes;
    Word wChannelMask;
    Dword dwSupport;
};
struct MidiInCaps {
    Word wMid;
    Word wPid;
    std::uint32_t vDriverVersion;
    char szPname[kNameSize];
    Dword dwSupport;
};

#pragma pack(pop)

// The input callback (MidiInProc).
using MidiInProc = void(KELVORA_WINAPI*)(HMidiIn, unsigned message, DwordPtr instance, DwordPtr param1, DwordPtr param2);

// The functions, declared for their types only (the table holds their addresses).
unsigned KELVORA_WINAPI midiOutGetNumDevs();
MmResult KELVORA_WINAPI midiOutGetDevCapsA(std::uintptr_t device, MidiOutCaps* caps, unsigned size);
unsigned KELVORA_WINAPI midiInGetNumDevs();
MmResult KELVORA_WINAPI midiInGetDevCapsA(std::uintptr_t device, MidiInCaps* caps, unsigned size);
MmResult KELVORA_WINAPI midiOutOpen(HMidiOut* out, unsigned device, DwordPtr callback, DwordPtr instance, Dword flags);
MmResult KELVORA_WINAPI midiOutClose(HMidiOut out);
MmResult KELVORA_WINAPI midiOutReset(HMidiOut out);
MmResult KELVORA_WINAPI midiOutShortMsg(HMidiOut out, Dword message);
MmResult KELVORA_WINAPI midiOutPrepareHeader(HMidiOut out, MidiHeader* header, unsigned size);
MmResult KELVORA_WINAPI midiOutLongMsg(HMidiOut out, MidiHeader* header, unsigned size);
MmResult KELVORA_WINAPI midiOutUnprepareHeader(HMidiOut out, MidiHeader* header, unsigned size);
MmResult KELVORA_WINAPI midiInOpen(HMidiIn* in, unsigned device, DwordPtr callback, DwordPtr instance, Dword flags);
MmResult KELVORA_WINAPI midiInClose(HMidiIn in);
MmResult KELVORA_WINAPI midiInStart(HMidiIn in);
MmResult KELVORA_WINAPI midiInStop(HMidiIn in);
MmResult KELVORA_WINAPI midiInReset(HMidiIn in);
MmResult KELVORA_WINAPI midiInPrepareHeader(HMidiIn in, MidiHeader* header, unsigned size);
MmResult KELVORA_WINAPI midiInUnprepareHeader(HMidiIn in, MidiHeader* header, unsigned size);
MmResult KELVORA_WINAPI midiInAddBuffer(HMidiIn in, MidiHeader* header, unsigned size);
MmResult KELVORA_WINAPI midiConnect(void* from, HMidiOut to, void* reserved);
MmResult KELVORA_WINAPI midiDisconnect(void* from, HMidiOut to, void* reserved);

} // namespace kelvora::winmm

#define KELVORA_WINMM_FUNCTIONS(F)                                                              \
    F(midiOutGetNumDevs) F(midiOutGetDevCapsA) F(midiInGetNumDevs) F(midiInGetDevCapsA)         \
    F(midiOutOpen) F(midiOutClose) F(midiOutReset) F(midiOutShortMsg) F(midiOutPrepareHeader)   \
    F(midiOutLongMsg) F(midiOutUnprepareHeader) F(midiInOpen) F(midiInClose) F(midiInStart)     \
    F(midiInStop) F(midiInReset) F(midiInPrepareHeader) F(midiInUnprepareHeader)                \
    F(midiInAddBuffer) F(midiConnect) F(midiDisconnect)

#define KELVORA_WINMM_MEMBER(fn) decltype(&::kelvora::winmm::fn) fn = nullptr;
#define KELVORA_WINMM_ENTRY(fn) ::kelvora::LibrarySymbol{#fn, reinterpret_cast<void**>(&fn)},

namespace kelvora {

struct WinMmLibrary {
    KELVORA_WINMM_FUNCTIONS(KELVORA_WINMM_MEMBER)
    std::vector<LibrarySymbol> symbols() { return {KELVORA_WINMM_FUNCTIONS(KELVORA_WINMM_ENTRY)}; }
};

// winmm.dll, loaded at the first call; nullptr where it cannot be loaded (not Windows).
const WinMmLibrary* winMmLibrary();

} // namespace kelvora
