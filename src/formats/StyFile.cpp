/*
 * Reads style files, checks them and keeps them in FileBuffers; also writes and deletes the style
 * file of an arrangement window. StyFileRead and StyFileReadBytes both pass their outcome to
 * styFileAccept, which applies the same missing and validity checks. StyFileWrite computes how
 * much of the window image is style data, checks that it lies inside the window, and writes that
 * slice to the window's path with ".sty" added.
 */
#include "formats/StyFile.h"

#include "base/Notices.h"
#include "formats/ArrImage.h"
#include "base/FileErrors.h"
#include "base/FileIo.h"

namespace kelvora {

using namespace styfile;

namespace {
// Result codes shared by both readers; 0 means accepted.
constexpr int kResultInvalid = 1;
constexpr int kResultMissing = 2;

// Rounds n up to a multiple of unit, e.g. 100 with unit 16 gives 112.
std::size_t roundUp(std::size_t n, std::size_t unit)
{
    return (n + unit - 1) / unit * unit;
}
} // namespace

// Adds the 16-bit little-endian length field of each of the four table entries.
std::size_t StyleDataLength(std::string_view s, std::size_t table)
{
    std::size_t sum = 0;
    for (std::size_t e = 0; e < kStyles; ++e)
        sum += u16le(s, table + kEntrySize * e + kEntryLength);
    return sum;
}

// Needs at least 106 bytes, the magic, type byte 4, and the first 10-byte name at offset 32 equal
// to the first 10 bytes of the data at 96.
bool StyFileValid(std::string_view image)
{
    return image.size() >= kData + kNameSize && image.substr(0, kMagicSize) == kMagic
        && byteAt(image, kFileType) == kStyleFileType && image.substr(kNames, kNameSize) == image.substr(kData, kNameSize);
}

std::string WindowFilePath(std::string_view window, const char* extension)
{
    const std::string base = rtrim(bytesAt(window, arrimage::kPath, arrimage::kPathSize));
    return fileio::ResolveExisting(base + extension);
}

namespace {

int styFileAccept(fileio::ReadOutcome& r, FileBuffers& buffers)
{
    // Missing or empty is reported as 2 before any validity check.
    if (r.missing || r.size == 0)
        return kResultMissing;
    // The table's data must be in the file and fit the style image: a shorter file is truncated.
    if (!StyFileValid(r.data) || kData + StyleDataLength(r.data, kTable) > r.data.size())
        return kResultInvalid;
    buffers.StyleImage = std::move(r.data);
    buffers.StyFileLength = r.size;
    return 0;
}

} // namespace

int StyFileRead(const std::string& path, FileBuffers& buffers, Notices& notices)
{
    bool failed = false;
    // failed means a file error that ReadReported has already shown.
    fileio::ReadOutcome r = ReadReported(path, kImageMax, notices, OpeningTitle(notices, path), failed);
    if (failed)
        return kResultInvalid;
    return styFileAccept(r, buffers);
}

int StyFileReadBytes(std::string_view bytes, const std::string& /*path*/, FileBuffers& buffers, Notices& /*notices*/)
{
    fileio::ReadOutcome r = fileio::OutcomeOfBytes(bytes, kImageMax);
    return styFileAccept(r, buffers);
}

int StyFileWrite(const Bytes& w, Notices& notices)
{
    const std::string path = WindowFilePath(w, kExtension);
    // Header plus data rounded up to whole 16-byte records, e.g. lengths summing to 100 give 96 +
    // 112 = 208 bytes.
    const std::size_t length = kData + roundUp(StyleDataLength(w, arrimage::kStyleTable), kRecord);
    // A table that claims more data than the window holds is not written.
    if (arrimage::kStyFile + length > w.size()) {
        notices.ShowNotice(Notice::ErrorReading, kNoticeTitle, fileio::NameOf(path));
        return 1;
    }
    return WriteReported(path, std::string_view(w).substr(arrimage::kStyFile, length), notices,
                         SavingTitle(notices, path));
}

int StyFileDelete(const Bytes& w, Notices& notices)
{
    const std::string path = WindowFilePath(w, kExtension);
    return RemoveReported(path, notices, kNoticeTitle);
}

} // namespace kelvora
