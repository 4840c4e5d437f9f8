// Runs the built kelvora-tool (path in KELVORA_TOOL) and keeps what it printed, and small
// helpers for the files of a test folder.
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/SpawnProcess.h"
#include "support/Tables.h"
#include "support/TempDir.h"
#include "support/Unpack7in8.h"

namespace kelvora::tooltest {

struct ToolResult {
    int status = -1;       // exit code; -1 when it did not exit normally (signal)
    int signal = 0;
    std::string out;
    std::string err;

    std::vector<std::string> errLines() const { return lines(err); }
    std::vector<std::string> outLines() const { return lines(out); }

private:
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> all;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }
};

inline std::string toolPath()
{
    const char* p = std::getenv("KELVORA_TOOL");
    return p ? p : "";
}

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes a new file (truncating one in place makes some file systems flush it on close).
inline void spit(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec))
        std::filesystem::remove(path, ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs the tool with args; stdout and stderr go to files of dir (not inside the folder
// a test looks at).
inline ToolResult runTool(const std::vector<std::string>& args)
{
    static std::atomic<int> counter{0};
    const std::string base = (std::filesystem::temp_directory_path()
                              / ("kelvora_toolrun_" + std::to_string(test::processId()) + "_" + std::to_string(counter++)))
                                 .string();
    const std::string outPath = base + ".out", errPath = base + ".err";
    std::vector<std::string> argv{toolPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    const test::ProcessEnd end = test::spawnAndWait(argv, outPath, errPath);
    ToolResult r;
    r.status = end.status;
    r.signal = end.signal;
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return r;
}

// Name -> content of every entry of a folder (folders as "<dir>"), to see what a run changed.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string rel = std::filesystem::relative(e.path(), dir).string();
        out[rel] = e.is_directory() ? std::string("<dir>") : slurp(e.path().string());
    }
    return out;
}

// A fresh folder, removed at the end.
struct Folder : test::TempDir {
    Folder() : TempDir("kelvora_tooltest_") {}
};

using kelvora::test::tables;
using kelvora::test::Unpack7in8;

} // namespace kelvora::tooltest
