// The window image of an arrangement file, as an arrangement window holds it and as the
// command-line tool rebuilds it from files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

// Header (kind, content, path field), the arrangement file, the spare area behind it; a
// user or new file (KindArrUser, KindArrNew) adds the companion program and style areas, blank, and
// registry slot 1. A non-empty pcgFile or styFile is put in its area (see below).
std::string BuildArrWindowImage(std::string_view arrFile, std::string_view pcgFile, std::string_view styFile,
                                std::uintmax_t styFileLength, int kind, std::string_view path);

// Puts a companion style file into a user window image: its area, its length (3 bytes,
// at most 0xFFFFFF) and style state 2.
void PutArrWindowStyles(std::string& image, std::string_view styFile, std::uintmax_t fileLength);
// Puts a companion program file into a user window image and marks it loaded.
void PutArrWindowPrograms(std::string& image, std::string_view pcgFile);

// A line of an arrangement list: the two digits of place k, " +" when the arrangement is named,
// belongs to a user file and uses one of that file's own styles (48..51, bank 0), and the name.
std::string ArrListLine(int k, const std::string& name, uint8_t style, uint8_t styleBank, bool userFile = true);

} // namespace kelvora
