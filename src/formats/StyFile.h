// Style files (".sty"): reading into the style image, writing the style file of an
// arrangement window, deleting it.
#pragma once

#include <cstddef>
#include <string>

#include "base/Bytes.h"
#include "formats/FileBuffers.h"

namespace kelvora {

class Notices;

namespace styfile {
inline constexpr const char* kMagic = "KORG";
inline constexpr std::size_t kMagicSize = 4;
inline constexpr std::size_t kFileType = 6;
inline constexpr uint8_t kStyleFileType = 4;
inline constexpr std::size_t kNames = 32;        // 4 names of 10 bytes
inline constexpr std::size_t kNameSize = 10;
inline constexpr std::size_t kTable = 72;        // 4 entries of 6 bytes
inline constexpr std::size_t kEntrySize = 6;
inline constexpr std::size_t kEntryLength = 4;   // 16-bit little-endian length
inline constexpr std::size_t kData = 96;         // style data; also the header size
inline constexpr std::size_t kStyles = 4;
inline constexpr std::size_t kRecord = 16;       // data written in 16-byte records
inline constexpr std::size_t kImageMax = 67000;  // StyleImage holds at most this much
inline constexpr const char* kExtension = ".sty";
} // namespace styfile

// Sum of the four data lengths of the style table at offset table of s.
std::size_t StyleDataLength(std::string_view s, std::size_t table);

// Header, names and data of a style file image are consistent (magic, type, first name).
bool StyFileValid(std::string_view image);

// 0 read and valid (StyleImage, StyFileLength set), 1 invalid or file error, 2 missing or empty.
// Reports file errors only, titled "Opening " + file name.
int StyFileRead(const std::string& path, FileBuffers& buffers, Notices& notices);
// The same checks on bytes already read as the contents of the file at path: no file error,
// so nothing is reported (path and notices keep the shape of the other readers).
int StyFileReadBytes(std::string_view bytes, const std::string& path, FileBuffers& buffers, Notices& notices);

// Writes the window's path + ".sty" from the window image: 0 written, 1 failed (reported).
int StyFileWrite(const Bytes& arrWindow, Notices& notices);

// Deletes the window's path + ".sty"; a missing file is fine. 0 done, 1 failed (reported).
int StyFileDelete(const Bytes& arrWindow, Notices& notices);

// Path of a document window (the path field, right-trimmed) + extension, resolved to the
// existing file of that name in any letter case.
std::string WindowFilePath(std::string_view window, const char* extension);

} // namespace kelvora
