/*
 * Reads program files into FileBuffers and finds the program file that sits beside an arrangement
 * file. PcgFileRead and PcgFileReadBytes share pcgFileAccept, which checks length and magic and
 * moves the data into PcgFileImage. PcgCompanionRead looks for base + ".pcg", then base + ".pcc",
 * of exactly the program file length, and checks the magic that belongs to the extension found.
 * PcgCompanionOpen reads the companion through PcgFileRead and passes the image to the caller's
 * program window callbacks. The two file readers clear PcgFileName on each failure, while
 * PcgCompanionRead changes buffers only when it succeeds.
 */
#include "formats/PcgFile.h"

#include "base/CatalogueIds.h"
#include "base/Notices.h"
#include "base/FileErrors.h"
#include "base/FileIo.h"

namespace kelvora {

using namespace pcgfile;

namespace {

// Letters of ".pcg" that are dropped when the file-not-found notice text is built.
constexpr std::size_t kExtensionLetters = 3;

std::string magicOf(std::string_view image)
{
    return std::string(image.substr(0, kMagicSize));
}

// The companion of base with the given extension, when it has the program file's length.
bool companionOfSize(const std::string& base, const char* ext, std::string& path)
{
    // The path is resolved first and left in path even when the check fails. Only a regular file
    // of exactly kSize bytes counts.
    path = fileio::ResolveExisting(base + ext);
    return fileio::RegularFileLength(path) == static_cast<long long>(kSize);
}

bool findCompanion(const std::string& base, std::string& path)
{
    // ".pcg" wins; ".pcc" is tried only when no ".pcg" of the right length exists.
    return companionOfSize(base, kExtensionPcg, path) || companionOfSize(base, kExtensionPcc, path);
}

// The last letter of the file name decides which magic is required. A ".pcg" must also carry the
// same 10 bytes at kNames and at kRecords.
bool companionValid(const std::string& path, std::string_view image)
{
    const std::string name = fileio::NameOf(path);
    const char last = name.empty() ? '\0' : name.back();
    if (last == 'c' || last == 'C')   // ".pcc"
        return IsPccMagic(magicOf(image));
    return IsPcgMagic(magicOf(image)) && image.substr(kNames, kNameSize) == image.substr(kRecords, kNameSize);
}

} // namespace

namespace {

// Sets the folder and name of the file read.
void pcgFileNamed(const std::string& path, FileBuffers& buffers)
{
    // The last four characters (dot and extension) are cut, so "song.pcg" gives "song". A name of
    // four characters or fewer gives an empty name. The folder is set even if the read later
    // fails.
    const std::string name = fileio::NameOf(path);
    buffers.PcgFileDir = fileio::DirOf(path);
    buffers.PcgFileName = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

// Returns 3 for a missing or empty file, and 2 with a data format notice for any other wrong
// length or unknown magic. It returns 0 after moving the data into PcgFileImage, so r.data must
// not be used afterwards.
int pcgFileAccept(fileio::ReadOutcome& r, FileBuffers& buffers, Notices& notices, const std::string& title)
{
    if (r.missing || r.size == 0) {
        buffers.PcgFileName.clear();
        return 3;
    }
    // A file of another length is not a program file, whatever its magic.
    if (r.size != kSize || !(IsPcgMagic(magicOf(r.data)) || IsPccMagic(magicOf(r.data)))) {
        buffers.PcgFileName.clear();
        notices.ShowNotice(Notice::DataFormat, title);
        return 2;
    }
    buffers.PcgFileImage = std::move(r.data);
    return 0;
}

} // namespace

int PcgFileRead(const std::string& path, FileBuffers& buffers, Notices& notices)
{
    pcgFileNamed(path, buffers);
    const std::string title = OpeningTitle(notices, path);
    bool failed = false;
    // Up to kSize + 1 bytes are read, so a longer file shows up as a size mismatch instead of
    // being cut to a valid length.
    fileio::ReadOutcome r = ReadReported(path, kSize + 1, notices, title, failed);
    if (failed) {
        buffers.PcgFileName.clear();
        return 1;
    }
    return pcgFileAccept(r, buffers, notices, title);
}

int PcgFileReadBytes(std::string_view bytes, const std::string& path, FileBuffers& buffers, Notices& notices)
{
    pcgFileNamed(path, buffers);
    fileio::ReadOutcome r = fileio::OutcomeOfBytes(bytes, kSize + 1);
    return pcgFileAccept(r, buffers, notices, OpeningTitle(notices, path));
}

int PcgCompanionRead(std::string& p, FileBuffers& buffers, Notices& notices)
{
    std::string path;
    if (!findCompanion(p, path)) {
        // The notice names the file cut just after its dot, with "Pcg/c" appended: base "song"
        // gives "song.Pcg/c" after the opening text.
        const std::string pcg = fileio::NameOf(p + kExtensionPcg);
        notices.ShowNotice(Notice::FileNotFound,
                           notices.text(TextId::Opening) + pcg.substr(0, pcg.size() - kExtensionLetters) + "Pcg/c");
        return 1;
    }
    const std::string title = OpeningTitle(notices, path);
    bool failed = false;
    fileio::ReadOutcome r = ReadReported(path, kSize, notices, title, failed);
    if (failed)
        return 1;
    // The file may have changed since its length was taken.
    if (r.data.size() != kSize || !companionValid(path, r.data)) {
        notices.ShowNotice(Notice::ErrorReading, title);
        return 2;
    }
    buffers.PcgFileImage = std::move(r.data);
    // p changes only on success, to the path actually read.
    p = path;
    return 0;
}

std::string PcgCompanionPath(const std::string& base)
{
    std::string path;
    // Unlike findCompanion, this returns the ".pcc" path without a length check; PcgFileRead later
    // rejects it if it is not a valid program file.
    if (!companionOfSize(base, kExtensionPcg, path))
        path = fileio::ResolveExisting(base + kExtensionPcc);
    return path;
}

int PcgCompanionOpen(std::string& p, FileBuffers& buffers, Notices& notices, const ProgramWindowOpener& opener)
{
    // An unset slotFree callback counts as no free slot, so nothing is read.
    if (!opener.slotFree || !opener.slotFree())
        return 1;
    const std::string path = PcgCompanionPath(p);
    if (PcgFileRead(path, buffers, notices) != 0)
        return 1;
    p = path;
    // The open callback is optional; without it the file is still read and p still updated.
    if (opener.open)
        opener.open(path, buffers.PcgFileImage);
    return 0;
}

} // namespace kelvora
