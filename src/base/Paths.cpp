/*
 * Builds the fixed file paths beside the program by joining a directory with set names, and finds
 * files whose names differ from the requested one only in ASCII letter case. ResolvePath splits a
 * path at its last separator and passes the parts to ResolveCaseInsensitive, which tries the exact
 * name first and then scans the folder.
 */
#include "base/Paths.h"

#include "base/FileIo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace kelvora {

namespace fs = std::filesystem;

namespace {

std::string join(const std::string& dir, const std::string& name)
{
    // An empty directory leaves the name relative to the current directory.
    if (dir.empty())
        return name;
    // No second separator is added: "/" and "a" give "/a", not "//a".
    if (dir.back() == kPathSeparator)
        return dir + name;
    return dir + kPathSeparator + name;
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    // Only A..Z are lower-cased, so all other bytes must match exactly.
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c); };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

ProgramPaths MakeProgramPaths(const std::string& dir)
{
    ProgramPaths p;
    p.Dir = dir;
    p.Settings = join(dir, "Kelvora.ini");
    p.ArrA = join(dir, "i5ArrA");
    p.ArrB = join(dir, "i5ArrB");
    p.Pcg = join(dir, "i5Pcg");
    p.Sty = join(dir, "i5Sty");
    p.DBArr = join(dir, "i5DBArr");
    p.GuideIt = join(dir, "KelvoraGuidaUtente.txt");
    p.GuideEn = join(dir, "KelvoraUserGuide.txt");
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
    std::string exact = join(dir, name);
    std::error_code ec;
    // An empty name or an existing exact path returns at once without a scan; an error from exists
    // falls through to the scan.
    if (name.empty() || fs::exists(exact, ec))
        return exact;
    std::vector<std::string> matches;
    // A directory that cannot be opened or read sets ec and ends the loop, so the exact path is
    // returned.
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (sameIgnoringCase(entry, name))
            matches.push_back(entry);
    }
    if (matches.empty())
        return exact;
    // Sorting keeps the choice steady when several names match: with "README" and "readme", byte
    // order picks "README".
    std::sort(matches.begin(), matches.end());
    return join(dir, matches.front());
}

std::string ResolvePath(const std::string& path)
{
    auto pos = path.rfind(kPathSeparator);
    if (pos == std::string::npos)
        return ResolveCaseInsensitive(std::string(), path);
    // A separator at position 0 keeps the root as the folder: "/x" splits into "/" and "x", while
    // "a/b" gives "a" and "b".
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
    // Reads every byte, because the stream is binary and istreambuf_iterator skips no whitespace.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    // bytes is changed only when the read succeeds.
    bytes = std::move(content);
    return true;
}

} // namespace kelvora
