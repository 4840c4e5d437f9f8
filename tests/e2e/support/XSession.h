// The built program on an X server of its own (Xvfb), seen and driven through xdotool as a
// person sees and drives it: its visible windows, their titles and places, keys and clicks.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kelvora::e2e {

// Output of a shell command (the X display is in the environment).
inline std::string shell(const std::string& cmd)
{
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

inline bool waitUntil(const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A process started by the test, ended by its id.
struct Child {
    pid_t pid = -1;
    int status = -1; // exit code once it has ended by itself; -1 otherwise

    ~Child() { stop(); }
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // True once the process has ended (its exit code then in status).
    bool ended()
    {
        if (pid <= 0)
            return true;
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) != pid)
            return false;
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        pid = -1;
        return true;
    }
    void signal(int sig)
    {
        if (pid <= 0)
            return;
        kill(pid, sig);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    void stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        if (!waitUntil([this] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 10)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Xvfb on a free display (the server writes its number to a pipe once it listens); DISPLAY
// names it for the test and the processes it starts.
class XServer {
public:
    void start()
    {
        ASSERT_FALSE(shell("command -v Xvfb").empty()) << "Xvfb missing (scripts/install-deps)";
        ASSERT_FALSE(shell("command -v xdotool").empty()) << "xdotool missing (scripts/install-deps)";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_.pid = fork();
        if (xvfb_.pid == 0) {
            close(fds[0]);
            dup2(fds[1], 3);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            // -noreset: a program that ends (or is killed) as the last client does not make the
            // server reset under the next one that connects.
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                   nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            if (poll(&p, 1, 500) > 0) {
                char c;
                if (read(fds[0], &c, 1) != 1)
                    break;
                number += c;
            }
        }
        close(fds[0]);
        ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
        display_ = ":" + number.substr(0, number.find('\n'));
        setenv("DISPLAY", display_.c_str(), 1);
    }
    void stop() { xvfb_.stop(); }

    // The visible X windows of a process.
    static std::vector<std::string> windows(pid_t pid)
    {
        std::istringstream in(shell("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
        std::vector<std::string> ids;
        for (std::string id; in >> id;)
            ids.push_back(id);
        return ids;
    }
    static std::string title(const std::string& window)
    {
        std::string t = shell("xdotool getwindowname " + window + " 2>/dev/null");
        if (!t.empty() && t.back() == '\n')
            t.pop_back();
        return t;
    }
    static Rect geometry(const std::string& window)
    {
        std::map<std::string, int> v;
        std::istringstream in(shell("xdotool getwindowgeometry --shell " + window));
        for (std::string line; std::getline(in, line);)
            if (auto eq = line.find('='); eq != std::string::npos && line.substr(0, eq) != "SCREEN")
                v[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        return {v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]};
    }
    // The window the pointer is over after it moved to (x, y): the one on top there.
    static std::string windowAt(int x, int y)
    {
        std::istringstream in(shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y)
                                    + " getmouselocation --shell"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("WINDOW=", 0) == 0)
                return line.substr(7);
        return {};
    }

private:
    Child xvfb_;
    std::string display_;
};

} // namespace kelvora::e2e
