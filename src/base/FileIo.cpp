/*
 * Splits and joins paths, finds names without regard to letter case, reads a bounded prefix of a
 * file, and writes files through a synced temporary file. createTemp makes an exclusive temporary
 * beside the target, and writeTemp fills, flushes and closes it. WriteFileAtomic then renames it
 * over the target after copying the old permissions, while WriteNewFile hard-links it to a name
 * that must not exist yet. Wherever a temporary was made and the write is not finished, it is
 * removed. Separators follow the platform's preferred separator; with the backslash, the slash is
 * accepted too and names compare without regard to case.
 */
#include "base/FileIo.h"


#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <vector>
#include <filesystem>
#include <system_error>

#include "base/FileSync.h"

namespace fs = std::filesystem;

namespace kelvora::fileio {

namespace {

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);
// Windows names: the slash separates as well as the backslash, and a name in any letter
// case opens the file (no two entries of a folder differ in case alone).
constexpr bool kWindowsNames = kSeparator == '\\';
constexpr const char* kSeparators = kWindowsNames ? "/\\" : "/";

// fallback covers a failure reported without an error code set.
int errorOf(const std::error_code& ec, int fallback = EIO)
{
    return ec ? ec.value() : fallback;
}

bool writeAll(std::FILE* f, std::string_view data)
{
    // Empty data writes nothing, so no pointer is handed to fwrite.
    return data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
}

// A new, exclusive temporary file beside target.
std::FILE* createTemp(const std::string& target, std::string& tempPath, int& err)
{
    const std::string dir = DirOf(target);
    // For target "d/a.sty" the names tried are "d/.a.sty.kvtmp0", "d/.a.sty.kvtmp1" and so on.
    const std::string base = "." + NameOf(target) + ".kvtmp";
    for (int n = 0; n < 1000; ++n) {
        tempPath = JoinPath(dir, base + std::to_string(n));
        errno = 0;
        // Mode "x" fails with EEXIST when the name exists, so a name already taken is skipped. Any
        // other error stops at once; after 1000 taken names, err is left at EEXIST.
        if (std::FILE* f = std::fopen(tempPath.c_str(), "wbx"))
            return f;
        err = errno ? errno : EIO;
        if (err != EEXIST)
            return nullptr;
    }
    return nullptr;
}

// Target of the rename: the file a symbolic link points to, so the link survives.
std::string renameTarget(const std::string& path)
{
    std::error_code ec;
    // symlink_status looks at the link itself. If canonical fails, for example on a dangling link,
    // the link path is replaced instead.
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        fs::path real = fs::canonical(path, ec);
        if (!ec)
            return real.string();
    }
    return path;
}

} // namespace

std::size_t LastSeparator(std::string_view path)
{
    return path.find_last_of(kSeparators);
}

bool SameFolder(std::string_view a, std::string_view b)
{
    if (!kWindowsNames)
        return a == b;
    auto same = [](char x, char y) {
        const bool sx = x == '/' || x == '\\';
        const bool sy = y == '/' || y == '\\';
        // A separator matches only a separator, and other bytes compare one at a time ignoring
        // case. The four-iterator equal also needs equal lengths, so "C:/A" and "c:\a" match.
        return sx || sy ? sx && sy : equalsIgnoringCase(std::string_view(&x, 1), std::string_view(&y, 1));
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

std::string DirOf(const std::string& path)
{
    const auto pos = LastSeparator(path);
    // "a/b/c.txt" gives "a/b"; "/x" gives an empty folder, so ResolvePath keeps the root
    // separately.
    return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

std::string NameOf(const std::string& path)
{
    const auto pos = LastSeparator(path);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string JoinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    // No separator is doubled: "a/" and "b" give "a/b", as do "a" and "b".
    return std::string_view(kSeparators).find(dir.back()) != std::string_view::npos ? dir + name : dir + kSeparator + name;
}

ReadOutcome OutcomeOfBytes(std::string_view bytes, std::size_t limit)
{
    ReadOutcome out;
    // size keeps the full length while data holds at most limit bytes, as ReadFilePrefix reports
    // them.
    out.size = bytes.size();
    out.data = Bytes(bytes.substr(0, limit));
    return out;
}

ReadOutcome ReadFilePrefix(const std::string& path, std::size_t limit)
{
    ReadOutcome out;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) {
        // A status error other than ENOENT, such as a permission error, is reported as it is.
        if (ec && ec.value() != ENOENT) {
            out.error = ec.value();
            return out;
        }
        // A missing file in an existing folder is "missing"; a missing folder is an error.
        const std::string dir = DirOf(path);
        // A bare name counts as missing in the current folder. "nosuch/a.sty" without that folder
        // yields ENOENT instead.
        if (dir.empty() || fs::is_directory(dir, ec))
            out.missing = true;
        else
            out.error = ENOENT;
        return out;
    }
    if (fs::is_directory(st)) {
        out.error = EISDIR;
        return out;
    }
    if (!fs::is_regular_file(st)) {
        out.error = EINVAL; // devices, pipes: never opened (a pipe would block)
        return out;
    }
    out.size = fs::file_size(path, ec);
    if (ec) {
        out.error = errorOf(ec);
        return out;
    }
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        out.error = errno ? errno : EIO;
        return out;
    }
    // For a 10-byte file and limit 4, want is 4; a file that is not read to its end gives only its
    // prefix.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uintmax_t>(out.size, limit));
    out.data.resize(want);
    errno = 0;
    const std::size_t got = want ? std::fread(out.data.data(), 1, want, f) : 0;
    // A short read without a stream error, such as a file that shrank, is not an error; data is
    // cut to the bytes read.
    if (got != want && std::ferror(f))
        out.error = errno ? errno : EIO;
    out.data.resize(got);
    std::fclose(f);
    return out;
}

long long RegularFileLength(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return -1;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
}

namespace {

// Writes data, synced, to a new temporary file beside target (its path in temp; empty when
// none was made). Returns 0 or an errno; the caller renames or removes the file.
int writeTemp(const std::string& target, std::string_view data, std::string& temp)
{
    int err = 0;
    std::FILE* f = createTemp(target, temp, err);
    if (!f) {
        temp.clear();
        return err ? err : EIO;
    }
    errno = 0;
    const bool ok = writeAll(f, data);
    // The flush runs only when every byte was written; otherwise the write's errno is kept.
    err = ok ? platform::FlushToDisk(f) : (errno ? errno : EIO);
    errno = 0;
    // A close error is kept only when nothing failed earlier.
    if (std::fclose(f) != 0 && err == 0)
        err = errno ? errno : EIO;
    return err;
}

} // namespace

int WriteFileAtomic(const std::string& path, std::string_view data)
{
    // The link is resolved first, so the writable check and the temporary's folder both belong to
    // the real file.
    const std::string target = renameTarget(path);
    // A file the user may not write stays as it is, as a direct write would leave it.
    if (const int denied = platform::CheckWritable(target))
        return denied;
    std::string temp;
    int err = writeTemp(target, data, temp);
    // An empty temp means no file was made, so there is nothing to rename or remove.
    if (temp.empty())
        return err;
    const bool ok = err == 0;
    std::error_code ec;
    if (ok) {
        const fs::file_status old = fs::status(target, ec);
        // The replacement takes the old file's mode bits; failing to set them is ignored, as ec is
        // cleared next.
        if (fs::exists(old))
            fs::permissions(temp, old.permissions(), ec);
        ec.clear();
        fs::rename(temp, target, ec);
        if (!ec)
            return 0;
        err = errorOf(ec);
    }
    // Reached after a failed write or rename; the temporary is removed and the first error is
    // returned.
    fs::remove(temp, ec);
    return err;
}

int WriteNewFile(const std::string& path, std::string_view data)
{
    std::error_code ec;
    // symlink_status makes a dangling link count as an existing name.
    if (fs::exists(fs::symlink_status(path, ec)))
        return EEXIST;
    std::string temp;
    int err = writeTemp(path, data, temp);
    if (temp.empty())
        return err;
    if (err == 0) {
        // A hard link never replaces an existing name, whoever made it meanwhile.
        fs::create_hard_link(temp, path, ec);
        std::error_code statusError;
        // The rename fallback runs only when linking failed for another reason and the name is
        // still absent, because a rename would replace an existing file.
        if (ec && ec.value() != EEXIST && !fs::exists(fs::symlink_status(path, statusError))) {
            ec.clear();
            fs::rename(temp, path, ec);   // a file system without hard links
        }
        err = ec ? errorOf(ec) : 0;
    }
    // After a link the temporary is a second name and is dropped. After a rename it is already
    // gone, and the error from this removal is not returned.
    fs::remove(temp, ec);
    return err;
}

int RemoveFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
    if (ec && ec.value() != ENOENT)
        return ec.value();
    return 0;
}

std::string ResolveExisting(const std::string& path)
{
    return ResolvePath(path);
}

} // namespace kelvora::fileio

namespace kelvora {

ProgramPaths MakeProgramPaths(const std::string& dir)
{
    ProgramPaths p;
    p.Dir = dir;
    p.Settings = fileio::JoinPath(dir, "Kelvora.ini");
    p.ArrA = fileio::JoinPath(dir, "i5ArrA");
    p.ArrB = fileio::JoinPath(dir, "i5ArrB");
    p.Pcg = fileio::JoinPath(dir, "i5Pcg");
    p.Sty = fileio::JoinPath(dir, "i5Sty");
    p.DBArr = fileio::JoinPath(dir, "i5DBArr");
    p.GuideIt = fileio::JoinPath(dir, "KelvoraGuidaUtente.txt");
    p.GuideEn = fileio::JoinPath(dir, "KelvoraUserGuide.txt");
    return p;
}

std::string CurrentDirectory()
{
    std::error_code ec;
    auto dir = fs::current_path(ec);
    return ec ? std::string(".") : dir.string();
}

std::string ResolveCaseInsensitive(const std::string& dir, const std::string& name)
{
    std::string exact = fileio::JoinPath(dir, name);
    std::error_code ec;
    // Off Windows an exact existing name is returned without listing. On Windows the folder is
    // always listed so the result uses the spelling on disk.
    if (name.empty() || (!fileio::kWindowsNames && fs::exists(exact, ec)))
        return exact;
    std::vector<std::string> matches;
    // An empty dir lists the current folder. An error opening or advancing stops the scan, keeping
    // the matches found so far.
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (entry == name)
            return exact;
        if (equalsIgnoringCase(entry, name))
            matches.push_back(entry);
    }
    if (matches.empty())
        return exact;
    // Sorting makes the choice fixed: byte order puts "A.STY" before "a.sty".
    std::sort(matches.begin(), matches.end());
    return fileio::JoinPath(dir, matches.front());
}

std::string ResolvePath(const std::string& path)
{
    const auto pos = fileio::LastSeparator(path);
    if (pos == std::string::npos)
        return ResolveCaseInsensitive(std::string(), path);
    // A separator at position 0 keeps "/" as the folder, so "/x" gives "/" and "x".
    return ResolveCaseInsensitive(path.substr(0, pos + (pos == 0 ? 1 : 0)), path.substr(pos + 1));
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    return fileio::WriteFileAtomic(path, bytes) == 0;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the stream is normal; only bad() marks a failed read, and bytes is then
    // left unchanged.
    if (in.bad())
        return false;
    bytes = std::move(content);
    return true;
}


std::string DirOf(const std::string& path) { return fileio::DirOf(path); }

// Unlike fileio::NameOf, the name is passed through rtrim.
std::string NameOf(const std::string& path) { return rtrim(fileio::NameOf(path)); }

} // namespace kelvora
