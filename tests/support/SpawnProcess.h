// Runs a program with its standard output and error written to files and waits for it:
// posix_spawn, or CreateProcess on Windows.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace kelvora::test {

struct ProcessEnd {
    int status = -1;   // exit code; -1 when it did not exit normally (signal)
    int signal = 0;
};

#ifdef _WIN32

// One word of a command line as the C run-time's argument parser reads it back.
inline std::string quoteArgument(const std::string& word)
{
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

inline ProcessEnd spawnAndWait(const std::vector<std::string>& argv, const std::string& outPath, const std::string& errPath)
{
    std::string line;
    for (const std::string& word : argv)
        line += (line.empty() ? "" : " ") + quoteArgument(word);
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Any sharing: a service the program starts (wine's device host) may inherit the handles
    // and keep them after the program ended; the files must still be read and removed.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    auto create = [&](const std::string& path) {
        return CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE in = CreateFileA("NUL", GENERIC_READ, kShareAll, &inherit, OPEN_EXISTING, 0, nullptr);
    HANDLE out = create(outPath);
    HANDLE err = create(errPath);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION process{};
    ProcessEnd end;
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code))
            end.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE h : {in, out, err})
        CloseHandle(h);
    return end;
}

inline int processId() { return static_cast<int>(GetCurrentProcessId()); }

#else

inline ProcessEnd spawnAndWait(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath)
{
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    for (auto& a : words)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProcessEnd end;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int st = 0;
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(st))
            end.status = WEXITSTATUS(st);
        else if (WIFSIGNALED(st))
            end.signal = WTERMSIG(st);
    }
    posix_spawn_file_actions_destroy(&actions);
    return end;
}

inline int processId() { return static_cast<int>(::getpid()); }

#endif

} // namespace kelvora::test
