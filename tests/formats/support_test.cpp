/*
 * Whole-file binary reading and writing for tests, plus a sorted listing of the entry names in one
 * directory.
 */
#include "TestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>


namespace kelvora::test {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads to end of stream; a file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& data)
{
    // Truncating drops the old contents, so a shorter write leaves no stale tail.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
}

std::vector<std::string> listNames(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Directory iteration order is unspecified; sorting makes listings comparable between runs.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kelvora::test

