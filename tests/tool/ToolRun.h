// Runs the built kelvora-tool (path in KELVORA_TOOL) and keeps what it printed, and small
// helpers for the files of a test folder.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/Tables.h"
#include "support/TempDir.h"
#include "support/Unpack7in8.h"

extern char** environ;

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
                              / ("kelvora_toolrun_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
                                 .string();
    const std::string outPath = base + ".out", errPath = base + ".err";
    std::vector<std::string> argvStrings{toolPath()};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ToolResult r;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int st = 0;
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(st))
            r.status = WEXITSTATUS(st);
        else if (WIFSIGNALED(st))
            r.signal = WTERMSIG(st);
    }
    posix_spawn_file_actions_destroy(&actions);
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
