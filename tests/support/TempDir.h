// A fresh temporary folder, removed with its content at the end of the test.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace kelvora::test {

// Windows file systems: names that differ in letter case alone are one entry (written once,
// in the case of its first writer), and paths are joined with a backslash.
inline constexpr bool kOneNameInAnyCase = std::filesystem::path::preferred_separator == '\\';

class TempDir {
public:
    TempDir() : TempDir("kelvora_app_") {}
    // The folder is <temp>/<prefix><pid>_<n>.
    explicit TempDir(const std::string& prefix)
        : path(std::filesystem::temp_directory_path()
               / (prefix + std::to_string(::getpid()) + "_" + std::to_string(counter()++)))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path path;

    std::string dir() const { return path.string(); }
    std::string file(const std::string& name) const { return (path / name).string(); }

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    static std::atomic<int>& counter()
    {
        static std::atomic<int> n{0};
        return n;
    }
};

} // namespace kelvora::test
