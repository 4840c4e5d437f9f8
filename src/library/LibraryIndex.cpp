/*
 * Keeps a searchable index of the arrangements held in the two factory bank files and in the user
 * arrangement files listed by a database image. LibrarySources lists the sources; StaleSources
 * compares each one with what the index holds, by base path and file stamps; and ReadLibraryFile
 * decodes the 64 places of each changed source, taking style and program names from the files
 * beside it when those are valid. LibraryIndex keeps the files in source order and lazily builds
 * from them one compact row per arrangement, whose style and program texts are folded and interned
 * once, together with cached sort orders; query then filters one order term by term. The dirty_
 * flag and builtFiles_ decide whether build() starts over or only appends rows for files put at
 * the end.
 */
#include "library/LibraryIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>
#include <numeric>
#include <unordered_map>

#include "base/WindowKind.h"
#include "base/Bytes.h"
#include "base/FileTimes.h"
#include "formats/ArrFile.h"
#include "formats/ArrWindowImage.h"
#include "formats/DBArr.h"
#include "formats/EditRecord.h"
#include "formats/NameTables.h"
#include "formats/PcgFile.h"
#include "formats/StyFile.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// The path with every separator written as the system's own (on Windows a slash also
// separates), so that two spellings of one path compare equal.
std::string systemSeparators(std::string path)
{
    // On a system whose preferred separator is already the slash, this changes nothing.
    std::replace(path.begin(), path.end(), '/', static_cast<char>(fs::path::preferred_separator));
    return path;
}

// Indexes of the arrangement, style and program file stamps within a stamp array.
constexpr std::size_t kArrStamp = 0, kStyStamp = 1, kPcgStamp = 2;
constexpr int kPlaces = 64;
// Styles 48 to 51 of bank 0, and programs from 64 up in bank 1, are user ones whose names come
// from the file beside the arrangement file rather than from the name tables.
constexpr uint8_t kFirstUserStyle = 48, kLastUserStyle = 51;
constexpr uint8_t kUserBank = 1, kFirstUserProgram = 64;
// When no valid program file is found, a user program's name is this text followed by its index
// counted from 64.
constexpr const char* kUserProgramFallback = "UserPrgU";

// Only A to Z is lowered; every other byte, Latin-1 letters included, is kept as it is.
char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string foldAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = foldAscii(c);
    return out;
}

void splitPath(const std::string& path, std::string& dir, std::string& name)
{
    // A separator at position 0 stays in dir, so /a.arr gives dir / and name a.arr; songs/a.arr
    // gives songs and a.arr; a bare name gives an empty dir.
    const std::size_t pos = fileio::LastSeparator(path);
    if (pos == std::string::npos) {
        dir.clear();
        name = path;
        return;
    }
    dir = path.substr(0, pos + (pos == 0 ? 1 : 0));
    name = path.substr(pos + 1);
}

// The program file beside base: ".pcg" when it has the program file's length, else ".pcc".
std::string companionPcg(const std::string& base, LibraryFiles& files)
{
    const std::string pcg = files.resolve(base + pcgfile::kExtensionPcg);
    // A .pcg of exactly the program-file length wins; anything else, a missing file included,
    // falls back to the resolved .pcc path, which may itself be missing.
    if (files.stamp(pcg).size == static_cast<long long>(pcgfile::kSize))
        return pcg;
    return files.resolve(base + pcgfile::kExtensionPcc);
}

bool validPcg(const fileio::ReadOutcome& r)
{
    // The whole file must have been read: a longer file fails both on its size and on the kSize+1
    // bytes that readSource asks for.
    if (r.error || r.missing || r.size != pcgfile::kSize || r.data.size() != pcgfile::kSize)
        return false;
    const std::string_view magic = std::string_view(r.data).substr(0, pcgfile::kMagicSize);
    return pcgfile::IsPcgMagic(magic) || pcgfile::IsPccMagic(magic);
}

bool validSty(const fileio::ReadOutcome& r)
{
    return !r.error && !r.missing && r.size > 0 && StyFileValid(r.data);
}

// Tables with one slot per pair are indexed bank*256 + program; bank 1, program 5 sits at 261.
constexpr std::size_t kRefs = 256 * 256; // (bank byte, program byte) or (style bank, style number)

bool userProgram(uint8_t program, uint8_t bank) { return bank == kUserBank && program >= kFirstUserProgram; }
bool userStyle(uint8_t style, uint8_t bank) { return bank == 0 && style >= kFirstUserStyle && style <= kLastUserStyle; }

std::string refText(const NameTables& tables, uint8_t program, uint8_t bank, const std::string& user)
{
    const ProgramRef ref = ProgramRefName(tables, program, bank, user);
    const std::string name = rtrim(ref.name);
    // Code and digits, then a space and the trimmed name when there is one; build() later starts
    // name-only searches after the first space.
    return ref.code + ref.digits + (name.empty() ? "" : " " + name);
}

// The texts of the factory references of one file, each made once. (No thread_local cache:
// its destructors at a worker thread's exit corrupt the heap with MinGW's threads.)
class FactoryRefTexts {
public:
    explicit FactoryRefTexts(const NameTables& tables) : tables_(tables) {}
    const std::string& text(uint8_t program, uint8_t bank)
    {
        // The key bank*256 + program fits in 16 bits, and try_emplace makes the text only on the
        // first lookup of a pair; only factory references reach this cache, with an empty user
        // name, so the pair alone decides the text.
        const auto [it, added] = texts_.try_emplace(std::uint16_t(bank * 256 + program));
        if (added)
            it->second = refText(tables_, program, bank, {});
        return it->second;
    }
    const NameTables& tables() const { return tables_; }

private:
    const NameTables& tables_;
    std::unordered_map<std::uint16_t, std::string> texts_;
};

std::string programText(FactoryRefTexts& refs, uint8_t program, uint8_t bank, const std::string& pcg)
{
    const NameTables& tables = refs.tables();
    if (!userProgram(program, bank))
        return refs.text(program, bank);
    // Example: program 70 in bank 1 gives u 6, the seventh name in the program file, or UserPrgU6
    // when there is no program file.
    const std::size_t u = program - kFirstUserProgram;
    const std::string user = pcg.empty() ? kUserProgramFallback + std::to_string(u)
                                         : bytesAt(pcg, pcgfile::kNames + pcgfile::kNameSize * u, pcgfile::kNameSize);
    return refText(tables, program, bank, user);
}

std::string styleText(const NameTables& tables, uint8_t style, uint8_t bank, const std::string& sty)
{
    // Style 50 of bank 0 reads the third name in the style file; without a valid style file, user
    // styles fall back to the name tables like factory ones.
    if (userStyle(style, bank) && !sty.empty())
        return rtrim(bytesAt(sty, styfile::kNames + styfile::kNameSize * std::size_t(style - kFirstUserStyle),
                             styfile::kNameSize));
    return rtrim(StyleRefName(tables, style, bank, {}));
}

void decode(LibraryArrangement& a, FactoryRefTexts& refs, std::string_view arr, int k, const std::string& sty,
            const std::string& pcg)
{
    const NameTables& tables = refs.tables();
    // Place k's record lies at kRecords plus k record sizes; its name lies in the separate name
    // table, at kNameTable plus k name sizes.
    const std::size_t rec = arrfile::kRecords + arrrecord::kSize * std::size_t(k);
    a.place = k;
    a.name = bytesAt(arr, arrfile::kNameTable + arrfile::kNameSize * std::size_t(k), arrfile::kNameSize);
    a.styleNumber = byteAt(arr, rec + arrrecord::kStyle);
    a.styleBank = byteAt(arr, rec + arrrecord::kStyleBank);
    a.style = styleText(tables, uint8_t(a.styleNumber), uint8_t(a.styleBank), sty);
    a.tempo = DisplayedTempo(byteAt(arr, rec + arrrecord::kTempo));
    for (int t = 0; t < kLibraryTracks; ++t) {
        const std::size_t track = rec + arrrecord::trackOffset(t);
        const uint8_t program = byteAt(arr, track + arrrecord::kTrackProgram);
        const uint8_t bank = byteAt(arr, track + arrrecord::kTrackBank);
        // The raw pair is kept beside the text, so build() can intern factory programs by
        // reference instead of by text.
        a.programRefs[std::size_t(t)] = {program, bank};
        a.programs[std::size_t(t)] = programText(refs, program, bank, pcg);
    }
}

// The files of a source: the arrangement file and the style and program files beside it.
struct SourcePaths {
    std::string arr, sty, pcg; // sty and pcg empty for the factory banks
};

SourcePaths sourcePaths(const LibrarySource& source, LibraryFiles& files)
{
    // A factory source's base is its arrangement file as given, neither resolved nor extended, and
    // the source has no style or program file.
    if (source.factory)
        return {source.base, {}, {}};
    // User files are matched case-insensitively within their folder, so a database entry whose
    // case differs from the disk still finds its files.
    return {files.resolve(source.base + arrfile::kExtension), files.resolve(source.base + styfile::kExtension),
            companionPcg(source.base, files)};
}

std::array<LibraryStamp, 3> stampsOf(const SourcePaths& p, LibraryFiles& files)
{
    std::array<LibraryStamp, 3> s;
    s[kArrStamp] = files.stamp(p.arr);
    // Slots for absent companion paths keep the default stamp.
    if (!p.sty.empty())
        s[kStyStamp] = files.stamp(p.sty);
    if (!p.pcg.empty())
        s[kPcgStamp] = files.stamp(p.pcg);
    return s;
}

// The bytes of a source's files; false when the arrangement file is not one.
struct SourceBytes {
    std::string arr, sty, pcg;  // sty, pcg empty when missing or invalid
    std::uintmax_t styLength = 0;
};

bool readSource(const SourcePaths& p, LibraryFiles& files, SourceBytes& out)
{
    // The arrangement file must be exactly kSize long and pass ArrFileValid; otherwise the source
    // is skipped and nothing else is read.
    fileio::ReadOutcome arr = files.read(p.arr, arrfile::kSize + 1);
    if (arr.error || arr.missing || arr.size != arrfile::kSize || !ArrFileValid(arr.data))
        return false;
    out.arr = std::move(arr.data);
    // Style and program files are optional: a missing or invalid one leaves its bytes empty, and
    // names then fall back.
    if (!p.sty.empty()) {
        fileio::ReadOutcome s = files.read(p.sty, styfile::kImageMax);
        if (validSty(s)) {
            out.sty = std::move(s.data);
            // The style file's full size from stat is kept for BuildArrWindowImage, since its data
            // may be capped at kImageMax.
            out.styLength = s.size;
        }
    }
    if (!p.pcg.empty()) {
        fileio::ReadOutcome g = files.read(p.pcg, pcgfile::kSize + 1);
        if (validPcg(g))
            out.pcg = std::move(g.data);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- sources and files

std::vector<LibrarySource> LibrarySources(std::string_view dbImage, const std::string& arrA, const std::string& arrB)
{
    std::vector<LibrarySource> out;
    // The two factory banks always come first, with fixed IDs and display names, whether or not
    // the database image can be used.
    out.push_back({kBankAFileID, arrA, "i5ArrA", true});
    out.push_back({kBankBFileID, arrB, "i5ArrB", true});
    // A database image of the wrong size, or one without its magic, adds no user sources.
    if (dbImage.size() != dbarr::kSize || dbImage.substr(0, dbarr::kMagic.size()) != dbarr::kMagic)
        return out;
    const std::string dir = DBArrWorkingDir(dbImage);
    std::vector<bool> seen(DBArrMaxID + 1, false);
    for (int n = dbarr::kFirstSlot; n <= DBArrMaxID; ++n) {
        const std::size_t slot = dbarr::slotOffset(n);
        const int id = u16le(dbImage, slot + dbarr::kIdField);
        // The first slot with a zero first byte or a zero ID ends the list; no later slot is
        // looked at.
        if (byteAt(dbImage, slot) == 0 || id == 0)
            break;
        const std::string name = rtrim(bytesAt(dbImage, slot, dbarr::kNameSize));
        // A spoilt database may repeat an ID or give one outside 3..999 (1 and 2 are the banks):
        // such an entry names no file the index can tell apart.
        if (name.empty() || id < dbarr::kFirstSlot || id > DBArrMaxID || seen[std::size_t(id)])
            continue;
        seen[std::size_t(id)] = true;
        // The base has no extension: sourcePaths adds the arrangement, style and program-file
        // extensions to it.
        out.push_back({id, dir + kPathSeparator + name, name + arrfile::kExtension, false});
    }
    return out;
}

std::string DiskLibraryFiles::resolve(const std::string& path)
{
    std::string dir, name;
    splitPath(path, dir, name);
    // Each folder is listed once and kept in folders_; later lookups in that folder read no
    // directory.
    auto it = folders_.find(dir);
    if (it == folders_.end()) {
        std::vector<std::string> entries;
        std::error_code ec;
        // A listing error ends the listing with what was read so far; an empty dir stands for the
        // current folder.
        for (fs::directory_iterator d(dir.empty() ? fs::path(".") : fs::path(dir), ec), end; !ec && d != end;
             d.increment(ec))
            entries.push_back(d->path().filename().string());
        // Sorting makes the alphabetically first spelling win a folded key when names differ only
        // in case, because emplace keeps the first entry.
        std::sort(entries.begin(), entries.end());
        std::unordered_map<std::string, std::string> names;
        for (std::string& e : entries) {
            names.emplace(e, e); // the exact spelling first
            names.emplace(foldAscii(e), e);
        }
        it = folders_.emplace(dir, std::move(names)).first;
    }
    const auto exact = it->second.find(name);
    // A key counts as exact only if it maps to itself: with A.arr and a.arr both on disk, the key
    // a.arr already belongs to A.arr's folded entry.
    if (exact != it->second.end() && exact->second == name)
        return path;
    const auto folded = it->second.find(foldAscii(name));
    // With no match the path comes back unchanged, and reading it later reports it missing.
    return folded == it->second.end() ? path : fileio::JoinPath(dir, folded->second);
}

LibraryStamp DiskLibraryFiles::stamp(const std::string& path)
{
    // One status call per file: a library of a thousand files is stamped at every refresh.
    const auto st = platform::StampOf(path);
    // One system call per file; a file that cannot be examined gets the default stamp.
    return st ? LibraryStamp{st->size, st->modifiedNanos} : LibraryStamp{};
}

fileio::ReadOutcome DiskLibraryFiles::read(const std::string& path, std::size_t limit)
{
    fileio::ReadOutcome out;
    struct stat st {};
    // Only a missing file sets missing; any other stat failure keeps errno as the error.
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            out.missing = true;
        else
            out.error = errno;
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL; // a pipe would block
        return out;
    }
    // size is the whole file's length from stat, even when data is capped at limit; callers
    // compare it with the exact length they expect.
    out.size = static_cast<std::uintmax_t>(st.st_size);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        out.error = errno;
        return out;
    }
    out.data.resize(std::min<std::uintmax_t>(limit, out.size));
    // A short read shrinks data to the bytes that arrived.
    out.data.resize(std::fread(out.data.data(), 1, out.data.size(), f));
    if (std::ferror(f))
        out.error = EIO;
    std::fclose(f);
    return out;
}

std::array<LibraryStamp, 3> LibraryStamps(const LibrarySource& source, LibraryFiles& files)
{
    return stampsOf(sourcePaths(source, files), files);
}

LibraryFile ReadLibraryFile(const LibrarySource& source, LibraryFiles& files, const NameTables& tables)
{
    LibraryFile f;
    f.source = source;
    const SourcePaths paths = sourcePaths(source, files);
    // Stamps are kept even for a skipped file, so it is not read again until one of its files
    // changes or it is invalidated.
    f.stamps = stampsOf(paths, files);
    SourceBytes bytes;
    if (!readSource(paths, files, bytes)) {
        f.skipped = true;
        return f;
    }
    f.arrangements.reserve(kPlaces);
    FactoryRefTexts refs(tables);
    for (int k = 0; k < kPlaces; ++k) {
        const std::string_view name = std::string_view(bytes.arr).substr(
            arrfile::kNameTable + arrfile::kNameSize * std::size_t(k), arrfile::kNameSize);
        // A name of spaces only marks an empty place, which gets no arrangement; arrangements keep
        // k as their place, so place numbers can have gaps.
        if (name.find_first_not_of(' ') == std::string_view::npos)
            continue; // an empty slot
        decode(f.arrangements.emplace_back(), refs, bytes.arr, k, bytes.sty, bytes.pcg);
    }
    return f;
}

std::vector<LibrarySource> StaleSources(const std::vector<LibrarySource>& sources, const LibraryKnown& known,
                                        LibraryFiles& files)
{
    std::vector<LibrarySource> out;
    for (const LibrarySource& s : sources) {
        const auto it = known.find(s.fileID);
        // A source is read again when the index lacks its ID, its base path has changed, or any of
        // its three stamps differ; invalidated files are left out of known() and so always count
        // as stale.
        if (it == known.end() || it->second.base != s.base || it->second.stamps != LibraryStamps(s, files))
            out.push_back(s);
    }
    return out;
}

// ---------------------------------------------------------------- the index

bool LibraryIndex::retain(const std::vector<LibrarySource>& sources)
{
    // position_ maps each source's ID to its index; for a repeated ID the first index is kept.
    position_.clear();
    for (std::size_t i = 0; i < sources.size(); ++i)
        position_.emplace(sources[i].fileID, i);
    const auto before = [this](const LibraryFile& a, const LibraryFile& b) {
        return position_.at(a.source.fileID) < position_.at(b.source.fileID);
    };
    // Files whose ID has left the source list are dropped; every remaining file then has a
    // position, so before can use at().
    const std::size_t erased = std::erase_if(files_, [this](const LibraryFile& f) { return !position_.contains(f.source.fileID); });
    // Nothing dropped and the order unchanged: rows and orders stay valid, and false reports that
    // nothing changed.
    if (erased == 0 && std::is_sorted(files_.begin(), files_.end(), before))
        return false;
    std::stable_sort(files_.begin(), files_.end(), before);
    // Removing or reordering files changes the file indexes stored in rows, so build() must start
    // over.
    dirty_ = true;
    return true;
}

LibraryKnown LibraryIndex::known() const
{
    LibraryKnown out;
    for (const LibraryFile& f : files_)
        if (std::find(invalid_.begin(), invalid_.end(), systemSeparators(f.source.base)) == invalid_.end())
            out.emplace(f.source.fileID, LibraryKnownFile{f.source.base, f.stamps});
    return out;
}

void LibraryIndex::put(LibraryFile file)
{
    // Putting a file clears any invalidation of its base.
    std::erase(invalid_, systemSeparators(file.source.base));
    const int id = file.source.fileID;
    auto same = std::find_if(files_.begin(), files_.end(), [id](const LibraryFile& f) { return f.source.fileID == id; });
    if (same != files_.end()) {
        *same = std::move(file);
        dirty_ = true;
    } else {
        const auto pos = position_.find(id);
        // An ID with no position sorts after every other, so such a file is appended.
        const std::size_t mine = pos == position_.end() ? position_.size() : pos->second;
        auto at = std::find_if(files_.begin(), files_.end(), [&](const LibraryFile& f) {
            const auto p = position_.find(f.source.fileID);
            return p != position_.end() && p->second > mine;
        });
        // A file put behind the others (the first reading) adds its rows; others rebuild them.
        if (at != files_.end())
            dirty_ = true;
        // Appending keeps builtFiles_ valid, so build() only adds rows for the new file.
        files_.insert(at, std::move(file));
    }
}

void LibraryIndex::invalidate(const std::string& base)
{
    // Stored as the system spells it: a window's path and a database entry may differ in it.
    const std::string path = systemSeparators(base);
    if (std::find(invalid_.begin(), invalid_.end(), path) == invalid_.end())
        invalid_.push_back(path);
}

void LibraryIndex::refresh(const std::vector<LibrarySource>& sources, LibraryFiles& files, const NameTables& tables,
                           const std::function<void(std::size_t, std::size_t)>& progress)
{
    // Dropping and reordering come first, so known() and put()'s insert positions use the new
    // source list.
    retain(sources);
    const std::vector<LibrarySource> todo = StaleSources(sources, known(), files);
    for (std::size_t i = 0; i < todo.size(); ++i) {
        put(ReadLibraryFile(todo[i], files, tables));
        // After each file, progress gets the count read so far and the total.
        if (progress)
            progress(i + 1, todo.size());
    }
}

std::size_t LibraryIndex::skippedCount() const
{
    return std::size_t(std::count_if(files_.begin(), files_.end(), [](const LibraryFile& f) { return f.skipped; }));
}

std::size_t LibraryIndex::arrangementCount() const
{
    std::size_t n = 0;
    for (const LibraryFile& f : files_)
        n += f.arrangements.size();
    return n;
}

std::uint32_t LibraryIndex::intern(const std::string& text, std::size_t nameFrom) const
{
    std::string folded = FoldLatin1(text);
    std::string key = folded;
    // The name start is part of the key, so the same text with two different name starts gets two
    // IDs.
    key += char(nameFrom);
    // IDs are indexes into texts_, handed out in the order texts are first seen.
    const auto [it, added] = textIds_.emplace(std::move(key), std::uint32_t(texts_.size()));
    if (added)
        texts_.push_back({std::move(folded), nameFrom});
    return it->second;
}

std::uint32_t LibraryIndex::internRef(std::vector<std::int32_t>& ids, std::size_t ref, const std::string& text,
                                      std::size_t nameFrom) const
{
    // -1 marks a pair not interned yet; later rows with the same factory reference reuse its ID
    // without folding or hashing the text again.
    if (ids[ref] < 0)
        ids[ref] = std::int32_t(intern(text, nameFrom));
    return std::uint32_t(ids[ref]);
}

void LibraryIndex::build() const
{
    // Starts over when files were replaced, removed or reordered, or before the first build; an
    // empty programIds_ shows that no build has run.
    if (dirty_ || programIds_.empty()) {
        rows_.clear();
        texts_.clear();
        textIds_.clear();
        programIds_.assign(kRefs, -1);
        styleIds_.assign(kRefs, -1);
        builtFiles_ = 0;
        dirty_ = false;
    }
    // Nothing new: rows and cached orders are kept.
    if (builtFiles_ == files_.size())
        return;
    // New rows make every cached sort order stale.
    orders_.clear();
    for (std::uint32_t fi = std::uint32_t(builtFiles_); fi < files_.size(); ++fi) {
        const LibraryFile& f = files_[fi];
        for (std::uint32_t ai = 0; ai < f.arrangements.size(); ++ai) {
            const LibraryArrangement& a = f.arrangements[ai];
            Row r{};
            r.file = fi;
            r.arrangement = ai;
            // The name is padded with spaces and folded byte by byte, capped at the row's fixed
            // name size.
            r.name.fill(' ');
            r.nameSize = uint8_t(std::min(a.name.size(), r.name.size()));
            for (std::size_t i = 0; i < r.nameSize; ++i)
                r.name[i] = FoldLatin1(a.name[i]);
            const uint8_t style = uint8_t(a.styleNumber), styleBank = uint8_t(a.styleBank);
            // User styles are interned by text, since their names come from each file's own style
            // file; factory styles are interned once per bank and number.
            r.style = userStyle(style, styleBank) ? intern(a.style, 0)
                                                  : internRef(styleIds_, std::size_t(styleBank) * 256 + style, a.style, 0);
            for (std::size_t t = 0; t < a.programs.size(); ++t) {
                const std::size_t space = a.programs[t].find(' ');
                // Name-only searches start after the first space: a text whose first space is at
                // index 4 gets nameFrom 5, and a text without a space gets nameFrom at its end, so
                // only Program terms can match it.
                const std::size_t nameFrom = space == std::string::npos ? a.programs[t].size() : space + 1;
                const auto [program, bank] = a.programRefs[t];
                r.programs[t] = userProgram(program, bank)
                    ? intern(a.programs[t], nameFrom)
                    : internRef(programIds_, std::size_t(bank) * 256 + program, a.programs[t], nameFrom);
            }
            r.tempo = a.tempo;
            rows_.push_back(r);
        }
    }
    builtFiles_ = files_.size();
}

const std::vector<std::uint32_t>& LibraryIndex::order(LibrarySort key) const
{
    // Orders are cached per key until build() adds or rebuilds rows; callers must have run build()
    // first.
    auto found = orders_.find(int(key));
    if (found != orders_.end())
        return found->second;
    std::vector<std::uint32_t> o(rows_.size());
    // Row order is natural order: files in source order, and places ascending within each file.
    std::iota(o.begin(), o.end(), 0u);
    const auto placeOf = [this](std::uint32_t r) { return arrangementOf(r).place; };
    const auto idOf = [this](std::uint32_t r) { return files_[rows_[r].file].source.fileID; };
    switch (key) {
    case LibrarySort::Natural: break;
    case LibrarySort::Name:
        // Stable sorts keep natural order among equal keys.
        std::stable_sort(o.begin(), o.end(), [this](std::uint32_t a, std::uint32_t b) {
            return std::string_view(rows_[a].name.data(), rows_[a].nameSize)
                < std::string_view(rows_[b].name.data(), rows_[b].nameSize);
        });
        break;
    case LibrarySort::Style:
        std::stable_sort(o.begin(), o.end(), [this](std::uint32_t a, std::uint32_t b) {
            return texts_[rows_[a].style].folded < texts_[rows_[b].style].folded;
        });
        break;
    case LibrarySort::Tempo:
        std::stable_sort(o.begin(), o.end(), [this](std::uint32_t a, std::uint32_t b) { return rows_[a].tempo < rows_[b].tempo; });
        break;
    case LibrarySort::File: {
        std::vector<std::string> names;
        for (const LibraryFile& f : files_)
            names.push_back(FoldLatin1(f.source.fileName));
        std::stable_sort(o.begin(), o.end(), [&](std::uint32_t a, std::uint32_t b) {
            return names[rows_[a].file] < names[rows_[b].file];
        });
        break;
    }
    case LibrarySort::ID:
        std::stable_sort(o.begin(), o.end(), [&](std::uint32_t a, std::uint32_t b) {
            // By file ID, then by place within the file.
            return std::pair(idOf(a), placeOf(a)) < std::pair(idOf(b), placeOf(b));
        });
        break;
    case LibrarySort::Place:
        std::stable_sort(o.begin(), o.end(), [&](std::uint32_t a, std::uint32_t b) { return placeOf(a) < placeOf(b); });
        break;
    }
    return orders_.emplace(int(key), std::move(o)).first->second;
}

std::vector<std::uint32_t> LibraryIndex::query(const LibraryQuery& q, LibrarySort key, bool descending) const
{
    build();
    std::vector<std::uint32_t> out;
    // An invalid query matches nothing, though the index is still built.
    if (!q.valid)
        return out;
    // Each word is looked for once in every distinct text and every file name.
    struct Prepared {
        const QueryTerm* term;
        std::vector<char> texts;
        std::vector<char> files;
    };
    std::vector<Prepared> prepared;
    for (const QueryTerm& term : q.terms) {
        Prepared p{&term, {}, {}};
        // File terms are tested once per file name and text terms once per interned text; rows
        // then only look up these flags.
        if (term.field == QueryField::File) {
            p.files.resize(files_.size());
            for (std::size_t i = 0; i < files_.size(); ++i)
                p.files[i] = FoldLatin1(files_[i].source.fileName).find(term.word) != std::string::npos;
        } else if (term.field != QueryField::Tempo) {
            // Program terms search whole texts, codes included; style and any-field terms search
            // only from each text's name start, which is 0 for style texts.
            const bool whole = term.field == QueryField::Program;
            p.texts.resize(texts_.size());
            for (std::size_t i = 0; i < texts_.size(); ++i)
                p.texts[i] = texts_[i].folded.find(term.word, whole ? 0 : texts_[i].nameFrom) != std::string::npos;
        }
        prepared.push_back(std::move(p));
    }
    const auto programMatch = [](const Row& r, const std::vector<char>& t) {
        for (std::uint32_t id : r.programs)
            if (t[id])
                return true;
        return false;
    };
    // Every term must match; within an Any term, the name, the style or any one of the programs is
    // enough.
    const auto matches = [&](const Row& r) {
        for (const Prepared& p : prepared) {
            bool ok = false;
            switch (p.term->field) {
            case QueryField::Any:
                ok = std::string_view(r.name.data(), r.nameSize).find(p.term->word) != std::string_view::npos
                    || p.texts[r.style] || programMatch(r, p.texts);
                break;
            case QueryField::Style: ok = p.texts[r.style]; break;
            case QueryField::Program: ok = programMatch(r, p.texts); break;
            case QueryField::File: ok = p.files[r.file]; break;
            // Both tempo bounds are inclusive.
            case QueryField::Tempo: ok = r.tempo >= p.term->tempoMin && r.tempo <= p.term->tempoMax; break;
            }
            if (!ok)
                return false;
        }
        return true;
    };
    const std::vector<std::uint32_t>& o = order(key);
    const auto take = [&](std::uint32_t row) {
        if (matches(rows_[row]))
            out.push_back(row);
    };
    // Descending walks the cached order backwards, so equal keys also come out in reverse natural
    // order.
    if (descending)
        std::for_each(o.rbegin(), o.rend(), take);
    else
        std::for_each(o.begin(), o.end(), take);
    return out;
}

const LibraryFile& LibraryIndex::fileOf(std::uint32_t row) const
{
    // Builds first; the row number must come from a query made since the index last changed.
    build();
    return files_[rows_[row].file];
}

const LibraryArrangement& LibraryIndex::arrangementOf(std::uint32_t row) const
{
    build();
    return files_[rows_[row].file].arrangements[rows_[row].arrangement];
}

LibraryHit LibraryIndex::hit(std::uint32_t row) const
{
    const LibraryFile& f = fileOf(row);
    const LibraryArrangement& a = arrangementOf(row);
    LibraryHit h;
    h.fileID = f.source.fileID;
    h.place = a.place;
    // Only the name is trimmed; the other fields are copied as they were decoded.
    h.name = rtrim(a.name);
    h.style = a.style;
    h.tempo = a.tempo;
    h.fileName = f.source.fileName;
    h.base = f.source.base;
    h.factory = f.source.factory;
    return h;
}

// ---------------------------------------------------------------- copying

std::string LibraryListLine(std::string_view arrFile, int k, bool userFile)
{
    const std::size_t rec = arrfile::kRecords + arrrecord::kSize * std::size_t(k);
    return ArrListLine(k, bytesAt(arrFile, arrfile::kNameTable + arrfile::kNameSize * std::size_t(k), arrfile::kNameSize),
                       byteAt(arrFile, rec + arrrecord::kStyle), byteAt(arrFile, rec + arrrecord::kStyleBank), userFile);
}

bool LibraryClipDocument(const LibrarySource& source, const std::vector<int>& places, LibraryFiles& files,
                         ClipWindow& out)
{
    SourceBytes bytes;
    // Fails only when the arrangement file is missing or invalid; a missing style or program file
    // just gives an empty part.
    if (!readSource(sourcePaths(source, files), files, bytes))
        return false;
    // A factory source uses its file ID as the window kind; user files use KindArrUser.
    const int kind = source.factory ? source.fileID : KindArrUser;
    out = ClipWindow{};
    out.image = BuildArrWindowImage(bytes.arr, bytes.pcg, bytes.sty, bytes.styLength, kind, source.base);
    // Every one of the 64 places gets a line, empty places included.
    out.rows.resize(kPlaces);
    out.selected.assign(kPlaces, false);
    for (int k = 0; k < kPlaces; ++k)
        out.rows[std::size_t(k)] = LibraryListLine(bytes.arr, k, !source.factory);
    // Places outside 0 to 63 are ignored.
    for (int p : places)
        if (p >= 0 && p < kPlaces)
            out.selected[std::size_t(p)] = true;
    return true;
}

} // namespace kelvora
