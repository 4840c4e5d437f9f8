// The images of the files last read: the next read overwrites them.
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
