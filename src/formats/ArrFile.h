// Arrangement files (".arr", and the factory banks i5ArrA / i5ArrB): reading with the
// validity checks, and the save operations of every document window.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/Bytes.h"
#include "formats/FileBuffers.h"

namespace kelvora {

class Notices;

namespace arrfile {
inline constexpr std::size_t kSize = 9056;
inline constexpr const char* kMagic = "KORG";
inline constexpr std::size_t kMagicSize = 4;
inline constexpr std::size_t kNameTable = 32;    // 64 names of 10 bytes
inline constexpr std::size_t kRecords = 672;     // 64 records of 131 bytes
inline constexpr std::size_t kNameSize = 10;
inline constexpr const char* kExtension = ".arr";
inline constexpr std::size_t kExtensionSize = 4;
} // namespace arrfile

// An arrangement file's path without its extension (the last four characters; a shorter
// path is returned as it is).
inline std::string ArrFileBase(const std::string& path)
{
    return path.size() >= arrfile::kExtensionSize ? path.substr(0, path.size() - arrfile::kExtensionSize) : path;
}

// The arrangement file of base as it is on disk, whatever the case of its extension and
// name ("SONG1.ARR" for base "SONG1"); base + ".arr" when there is none.
std::string ArrFileOnDisk(const std::string& base);
// A path with or without an ".arr" extension of any case, without it.
std::string ArrFileBaseOf(const std::string& path);

// Result codes of the readers.
inline constexpr int kReadOk = 0;
inline constexpr int kReadFileError = 1;
inline constexpr int kReadInvalid = 2;
inline constexpr int kReadMissing = 3;

// Magic and first name agree with record 0, and the size is exact.
bool ArrFileValid(std::string_view image);

// 0 read (ArrFileImage set), 1 file error, 2 invalid, 3 missing or empty (no notice).
// Its notices are titled "Opening " + file name.
int ArrFileRead(const std::string& path, FileBuffers& buffers, Notices& notices);
// The same checks on bytes already read as the contents of the file at path (no file error).
int ArrFileReadBytes(std::string_view bytes, const std::string& path, FileBuffers& buffers, Notices& notices);

// What the save operations need beyond the window image.
struct DocContext {
    Notices& notices;
    std::string factoryArrA;    // paths of i5ArrA and i5ArrB beside the program
    std::string factoryArrB;
    std::string arrDir;         // folder last used for arrangement files (dialog start)
    std::string pcgDir;         // folder last used for program files; Save As of a program updates it
    std::function<void(const Bytes&)> storeWindow;  // store the image back into the active window
    std::function<void(const Bytes&)> renamed;      // Save As wrote a new file: registry entry and caption
};

// The save operations take a document window image (the path field at 20 holds the path
// without extension) and update its flags in place; ctx.storeWindow receives the result.

// Saves a user arrangement window being closed: 0 saved, 1 failed (reported).
int ArrSaveOnClose(Bytes& w, DocContext& ctx);
// Save (mnuSalva) by window kind: 0 saved or nothing to save, 1 failed (reported).
int DocSave(Bytes& w, DocContext& ctx);
// Save As (mnuSalvaAs): 0 written, 1 nothing written (read-only, cancelled, failed).
int DocSaveAs(Bytes& w, DocContext& ctx);

} // namespace kelvora
