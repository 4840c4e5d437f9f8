/*
 * Saves and reads the file images held inside arrangement and program window images. A window
 * image is a byte buffer whose fields (kind, path, modified, untitled, read-only and style flags)
 * sit at fixed offsets; the .arr or program file image is a fixed-size slice of it, written out as
 * is. Save, Save As and save-on-close write that slice, clear the modified byte, keep the
 * companion style file in step and hand the updated image back through ctx.storeWindow. Reading
 * accepts only files of exactly the arrangement file size that pass ArrFileValid, and moves them
 * into the shared buffers.
 */
#include "formats/ArrFile.h"

#include "base/WindowKind.h"
#include "base/CatalogueIds.h"
#include "base/Notices.h"
#include "formats/ArrImage.h"
#include "base/FileErrors.h"
#include "base/FileIo.h"
#include "formats/PcgFile.h"
#include "formats/StyFile.h"
#include "formats/PcgImage.h"

namespace kelvora {

namespace {

constexpr uint8_t kStylesRemoved = 1;

std::string_view arrImage(const Bytes& w)
{
    // Callers check holdsImage first; the slice is the whole arrangement file image.
    return std::string_view(w).substr(arrimage::kArrFile, arrfile::kSize);
}

std::string_view pcgImage(const Bytes& w)
{
    return std::string_view(w).substr(pcgimage::kPcgFile, pcgfile::kSize);
}

// The window holds the whole file image its kind saves.
bool holdsImage(const Bytes& w, int kind)
{
    // Other kinds hold no file image to save and are always refused.
    if (IsArrangementKind(kind))
        return w.size() >= arrimage::kArrFile + arrfile::kSize;
    if (IsProgramFileKind(kind))
        return w.size() >= pcgimage::kPcgFile + pcgfile::kSize;
    return false;
}

std::string windowBase(const Bytes& w)
{
    // The path field is space-padded to its full size; the padding is stripped.
    return rtrim(bytesAt(w, arrimage::kPath, arrimage::kPathSize));
}

void store(DocContext& ctx, const Bytes& w)
{
    if (ctx.storeWindow)
        ctx.storeWindow(w);
}

// Brings the companion style file in step with the window after its arrangement file was
// written: rewritten while styles are present, deleted once they were all removed.
int syncStyles(Bytes& w, DocContext& ctx, bool deleteWhenAbsent)
{
    const uint8_t state = byteAt(w, arrimage::kStyleState);
    int r = 0;
    // Styles present rewrite the style file and styles removed delete it; with neither, the file
    // is deleted only when deleteWhenAbsent asks for it, and otherwise nothing is done and the
    // changed flag stays.
    if (state == arrimage::kStylesPresent)
        r = StyFileWrite(w, ctx.notices);
    else if (state == kStylesRemoved || deleteWhenAbsent)
        r = StyFileDelete(w, ctx.notices);
    else
        return 0;
    // The changed flag is cleared only when the write or delete succeeded.
    if (r == 0)
        setByte(w, arrimage::kStylesChanged, 0);
    return r;
}

int writeArr(const Bytes& w, const std::string& target, DocContext& ctx)
{
    return WriteReported(target, arrImage(w), ctx.notices, SavingTitle(ctx.notices, target));
}

std::string pcgExtension(const Bytes& w)
{
    // The magic of the held image picks .pcg or .pcc.
    return pcgfile::IsPcgMagic(bytesAt(w, pcgimage::kPcgFile, pcgfile::kMagicSize)) ? pcgfile::kExtensionPcg
                                                                                      : pcgfile::kExtensionPcc;
}

std::string otherPcgExtension(const std::string& ext)
{
    return ext == pcgfile::kExtensionPcg ? pcgfile::kExtensionPcc : pcgfile::kExtensionPcg;
}

// Writes the program file base + extension of its magic and removes the other variant.
int writePcg(Bytes& w, const std::string& base, DocContext& ctx)
{
    const std::string ext = pcgExtension(w);
    // ResolveExisting keeps the letter case of a file already on disk.
    const std::string target = fileio::ResolveExisting(base + ext);
    const std::string title = SavingTitle(ctx.notices, target);
    if (WriteReported(target, pcgImage(w), ctx.notices, title) != 0)
        return 1;
    // Modified is cleared once the program file is written, even if removing the other variant
    // then fails.
    setByte(w, pcgimage::kModified, 0);
    // Leaves one variant on disk: saving a .pcg image removes a base.pcc of the same name.
    return RemoveReported(fileio::ResolveExisting(base + otherPcgExtension(ext)), ctx.notices, title);
}

// The path field holds 240 characters: a longer path could not be saved to again.
bool pathFits(const std::string& path, DocContext& ctx)
{
    if (path.size() <= arrimage::kPathSize)
        return true;
    ctx.notices.ShowNotice(Notice::Bare, kNoticeTitle, ctx.notices.text(TextId::FileNameNotValid));
    return false;
}

void setPathField(Bytes& w, const std::string& path)
{
    putBytes(w, arrimage::kPath, padded(path, arrimage::kPathSize));
}

FileDialogRequest saveAsRequest(const Bytes& w, int kind, const DocContext& ctx)
{
    FileDialogRequest req;
    req.title = ctx.notices.text(TextId::SaveFileAs);
    if (IsArrangementKind(kind)) {
        req.filter = "Arrangements (*.arr)";
        req.initialDir = ctx.arrDir;
        if (kind == KindArrA)
            req.initialName = "i5ArrA.arr";
        else if (kind == KindArrB)
            req.initialName = "i5ArrB.arr";
        else if (kind == KindArrUser)
            req.initialName = windowBase(w) + arrfile::kExtension;
        else
            req.initialName = ctx.notices.text(TextId::Untitled) + arrfile::kExtension;
        return req;
    }
    const std::string ext = pcgExtension(w);
    // The filter of the image's own extension comes first.
    req.filter = ext == pcgfile::kExtensionPcg ? "Programs (*.pcg);;Programs (*.pcc)"
                                               : "Programs (*.pcc);;Programs (*.pcg)";
    if (kind == KindPcgUser) {
        req.initialDir = fileio::DirOf(windowBase(w));
        req.initialName = fileio::NameOf(windowBase(w)) + pcgfile::kExtensionPcg;
    } else {
        req.initialDir = ctx.pcgDir;
        req.initialName = ctx.notices.text(TextId::Untitled) + ext;
    }
    return req;
}

int saveAsArr(Bytes& w, int kind, const std::string& chosen, DocContext& ctx)
{
    const std::string dir = fileio::DirOf(chosen);
    std::string name = fileio::NameOf(chosen);
    // The file written is always base + ".arr", so that later saves find it again.
    if (!endsWithIgnoringCase(name, arrfile::kExtension))
        name += arrfile::kExtension;
    // name ends in ".arr" in some letter case here, so dropping four characters gives the base:
    // "Song.ARR" and "Song" both give "Song".
    const std::string base = name.substr(0, name.size() - 4);
    // Factory banks are only exported: the file is written but the window keeps its path and
    // flags.
    const bool exportOnly = IsArrBankKind(kind);
    // The path is checked before writing, so nothing is written when it cannot be stored.
    if (!exportOnly && !pathFits(fileio::JoinPath(dir, base), ctx))
        return 1;
    if (writeArr(w, fileio::JoinPath(dir, name), ctx) != 0)
        return 1;
    if (exportOnly)
        return 0;
    setByte(w, arrimage::kModified, 0);
    setPathField(w, fileio::JoinPath(dir, base));
    // The new path gets its own style file; when there are no styles, any old one at that path is
    // deleted.
    const int r = syncStyles(w, ctx, true);
    if (kind == KindArrNew)
        setByte(w, arrimage::kUntitled, 0);
    store(ctx, w);
    // renamed is called last, with the image already holding the new path and flags.
    if (ctx.renamed)
        ctx.renamed(w);
    return r;
}

int saveAsPcg(Bytes& w, const std::string& chosen, DocContext& ctx)
{
    const std::string dir = fileio::DirOf(chosen);
    std::string name = fileio::NameOf(chosen);
    // Either program extension, in any case, is removed; the extension written comes from the
    // image's magic instead.
    if (endsWithIgnoringCase(name, pcgfile::kExtensionPcg) || endsWithIgnoringCase(name, pcgfile::kExtensionPcc))
        name.resize(name.size() - 4);
    const std::string base = fileio::JoinPath(dir, name);
    if (!pathFits(base, ctx))
        return 1;
    // The chosen folder becomes the next Save As folder, even if the write fails.
    ctx.pcgDir = dir;
    if (writePcg(w, base, ctx) != 0)
        return 1;
    setPathField(w, base);
    setByte(w, pcgimage::kUntitled, 0);
    store(ctx, w);
    if (ctx.renamed)
        ctx.renamed(w);
    return 0;
}

} // namespace

std::string ArrFileOnDisk(const std::string& base)
{
    return fileio::ResolveExisting(base + arrfile::kExtension);
}

std::string ArrFileBaseOf(const std::string& path)
{
    return endsWithIgnoringCase(path, arrfile::kExtension) ? ArrFileBase(path) : path;
}

bool ArrFileValid(std::string_view image)
{
    // Besides the size and the magic, the name-table bytes at kNameTable must equal those at
    // kRecords.
    return image.size() == arrfile::kSize && image.substr(0, arrfile::kMagicSize) == arrfile::kMagic
        && image.substr(arrfile::kNameTable, arrfile::kNameSize) == image.substr(arrfile::kRecords, arrfile::kNameSize);
}

namespace {

int arrFileAccept(fileio::ReadOutcome& r, FileBuffers& buffers, Notices& notices, const std::string& title)
{
    // An empty file counts as missing and gets no notice from here.
    if (r.missing || r.size == 0)
        return kReadMissing;
    // A file one byte too long reads kSize + 1 bytes and fails the size test.
    if (r.size != arrfile::kSize || !ArrFileValid(r.data)) {
        notices.ShowNotice(Notice::ErrorReading, title);
        return kReadInvalid;
    }
    // Only an accepted image replaces the buffer; on failure it keeps its previous content.
    buffers.ArrFileImage = std::move(r.data);
    return kReadOk;
}

} // namespace

int ArrFileRead(const std::string& path, FileBuffers& buffers, Notices& notices)
{
    const std::string title = OpeningTitle(notices, path);
    bool failed = false;
    // One byte more than a file holds, to tell an oversized file from a good one.
    fileio::ReadOutcome r = ReadReported(path, arrfile::kSize + 1, notices, title, failed);
    if (failed)
        return kReadFileError;
    return arrFileAccept(r, buffers, notices, title);
}

int ArrFileReadBytes(std::string_view bytes, const std::string& path, FileBuffers& buffers, Notices& notices)
{
    // Bytes already in memory get the same size cap and checks as a file read.
    fileio::ReadOutcome r = fileio::OutcomeOfBytes(bytes, arrfile::kSize + 1);
    return arrFileAccept(r, buffers, notices, OpeningTitle(notices, path));
}

int ArrSaveOnClose(Bytes& w, DocContext& ctx)
{
    // Save on close handles user arrangement files, so holdsImage is asked with that kind.
    if (!holdsImage(w, KindArrUser)) {
        ctx.notices.ShowNotice(Notice::DataFormat, kNoticeTitle);
        return 1;
    }
    const std::string target = WindowFilePath(w, arrfile::kExtension);
    if (WriteReported(target, arrImage(w), ctx.notices, kNoticeTitle) != 0)
        return 1;
    setByte(w, arrimage::kModified, 0);
    int r = 0;
    // Styles are touched only when they were removed or changed since the last save; an unchanged
    // style file is left as it is.
    if (byteAt(w, arrimage::kStyleState) == kStylesRemoved || byteAt(w, arrimage::kStylesChanged) == 1)
        r = syncStyles(w, ctx, false);
    store(ctx, w);
    return r;
}

int DocSave(Bytes& w, DocContext& ctx)
{
    const int kind = byteAt(w, arrimage::kKind);
    if (!IsArrangementKind(kind) && kind != KindPcgUser)
        return 0;   // banks, drum kits and untitled program files: nothing to write
    if (!holdsImage(w, kind)) {
        ctx.notices.ShowNotice(Notice::DataFormat, kNoticeTitle);
        return 1;
    }
    int r = 0;
    if (kind == KindPcgUser) {
        r = writePcg(w, windowBase(w), ctx);
    } else {
        std::string target;
        if (IsArrBankKind(kind))
            target = fileio::ResolveExisting(kind == KindArrA ? ctx.factoryArrA : ctx.factoryArrB);
        else
            target = WindowFilePath(w, arrfile::kExtension);
        if (writeArr(w, target, ctx) != 0)
            return 1;
        setByte(w, arrimage::kModified, 0);
        if (IsArrFileKind(kind))
            r = syncStyles(w, ctx, kind == KindArrNew);
    }
    store(ctx, w);
    return r;
}

int DocSaveAs(Bytes& w, DocContext& ctx)
{
    // A read-only window is refused before any dialog.
    if (byteAt(w, arrimage::kReadOnly) == 1) {
        ctx.notices.ShowNotice(Notice::ReadOnly, kNoticeTitle);
        return 1;
    }
    const int kind = byteAt(w, arrimage::kKind);
    if (!holdsImage(w, kind))
        return 1;
    const auto chosen = ctx.notices.prompts->saveFile(saveAsRequest(w, kind, ctx));
    // A cancelled dialog, an empty choice or a path with no file name returns 1 with nothing
    // written.
    if (!chosen || chosen->empty() || fileio::NameOf(*chosen).empty())
        return 1;
    return IsArrangementKind(kind) ? saveAsArr(w, kind, *chosen, ctx) : saveAsPcg(w, *chosen, ctx);
}

} // namespace kelvora
