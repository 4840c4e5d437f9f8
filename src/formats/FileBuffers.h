// What the file readers fill: the image of the file read and what they tell of it. The
// caller owns it and hands the image on to whoever needs it.
#pragma once

#include <cstdint>
#include <string>

#include "base/Bytes.h"

namespace kelvora {

struct FileBuffers {
    Bytes ArrFileImage;             // arrangement file, 9056 bytes after a good read
    Bytes PcgFileImage;             // program file, 14255 bytes after a good read
    Bytes StyleImage;               // style file, at most 67,000 bytes
    std::uintmax_t StyFileLength = 0; // length of the style file on disk
    std::string PcgFileDir;         // folder of the program file last read
    std::string PcgFileName;        // its name without the 4-character extension; empty after a failure
};

} // namespace kelvora
