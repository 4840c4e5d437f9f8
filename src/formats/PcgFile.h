// Program files (".pcg" with magic "KORG", ".pcc" with magic "KPCC"): reading, and
// finding and opening the program file that belongs to an arrangement file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/Bytes.h"
#include "formats/FileBuffers.h"

namespace kelvora {

class Notices;

namespace pcgfile {
inline constexpr std::size_t kSize = 14255;
inline constexpr std::size_t kMagicSize = 4;
inline constexpr const char* kMagicPcg = "KORG";
inline constexpr const char* kMagicPcc = "KPCC";
inline constexpr std::size_t kNames = 88;        // 64 names of 10 bytes
inline constexpr std::size_t kNameSize = 10;
inline constexpr std::size_t kRecords = 3431;    // 64 records of 164 bytes
inline constexpr std::size_t kRecordSize = 164;
inline constexpr const char* kExtensionPcg = ".pcg";
inline constexpr const char* kExtensionPcc = ".pcc";

inline bool IsPcgMagic(std::string_view magic) { return magic == kMagicPcg; }
inline bool IsPccMagic(std::string_view magic) { return magic == kMagicPcc; }
} // namespace pcgfile

// 0 read (PcgFileImage, PcgFileDir, PcgFileName set), 1 file error, 2 wrong magic or size
// ("Data format error"), 3 missing or empty. Its notices are titled "Opening " + name.
int PcgFileRead(const std::string& path, FileBuffers& buffers, Notices& notices);
// The same checks on bytes already read as the contents of the file at path (no file error).
int PcgFileReadBytes(std::string_view bytes, const std::string& path, FileBuffers& buffers, Notices& notices);

// The program file beside an arrangement file: base + ".pcg" when it has the program
// file's length, else base + ".pcc" (each matched without regard to letter case).
std::string PcgCompanionPath(const std::string& base);

// Reads the program file beside an arrangement file: base + ".pcg", else base + ".pcc".
// 0 read (p becomes the path of the file read), 1 missing or file error, 2 invalid.
int PcgCompanionRead(std::string& p, FileBuffers& buffers, Notices& notices);

// The program windows' side of PcgCompanionOpen.
struct ProgramWindowOpener {
    std::function<bool()> slotFree; // a program-window registry entry is free
    // Opens a user program window (KindPcgUser) on file, the program file read from path.
    std::function<void(const std::string& path, const Bytes& file)> open;
};

// Reads base + ".pcg" (or ".pcc") into buffers and opens a program window on it: 0 opened
// (p becomes the path of the file), 1 not opened.
int PcgCompanionOpen(std::string& p, FileBuffers& buffers, Notices& notices, const ProgramWindowOpener& opener);

} // namespace kelvora
