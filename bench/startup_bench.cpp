// Start-up time and peak memory of Kelvora against the floor of a minimal Qt 6 program
// with one empty QMdiArea window. Each iteration spawns the probe as a new process in a
// prepared data folder (offscreen platform) and times it from the spawn to its "ready"
// line (main window shown and idle). Peak memory is the child's maximum resident set.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/FileIo.h"
#include "formats/Settings.h"

extern char** environ;

namespace {

// A data folder with a valid settings file (English, no device), so no window but the
// main window is shown.
struct DataDir {
    DataDir()
    {
        path = std::filesystem::temp_directory_path() / ("kelvora_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        kelvora::SettingsData data = kelvora::DefaultSettings();
        data.LanguageCode = 2;
        kelvora::WriteFileAtomically((path / "Kelvora.ini").string(), kelvora::BuildSettingsImage(data, "", false));
    }
    ~DataDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

const std::string& dataDir()
{
    static const DataDir dir;
    static const std::string text = dir.path.string();
    return text;
}

struct RunResult {
    double seconds = 0;        // to "ready"
    double shownSeconds = 0;   // to "shown" (the first frame)
    long maxRssKb = 0;
    bool ok = false;
};

RunResult runProbe(const char* program)
{
    RunResult result;
    int out[2];
    if (pipe(out) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addchdir_np(&actions, dataDir().c_str());
    char* argv[] = {const_cast<char*>(program), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    std::string line;
    char buffer[64];
    auto shown = start;
    while (line.find("ready") == std::string::npos) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, std::size_t(n));
        if (shown == start && line.find("shown") != std::string::npos)
            shown = std::chrono::steady_clock::now();
    }
    const auto ready = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(ready - start).count();
    result.shownSeconds = std::chrono::duration<double>(shown - start).count();
    result.maxRssKb = usage.ru_maxrss;
    result.ok = line.find("ready") != std::string::npos && line.find("shown") != std::string::npos;
    return result;
}

// toShown: time to the first frame of the main window; otherwise to the idle event loop.
void Startup(benchmark::State& state, const char* program, bool toShown)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    long peak = 0;
    for (auto _ : state) {
        const RunResult r = runProbe(program);
        if (!r.ok) {
            state.SkipWithError("probe did not report ready");
            break;
        }
        state.SetIterationTime(toShown ? r.shownSeconds : r.seconds);
        peak = std::max(peak, r.maxRssKb);
    }
    state.counters["peak_rss_MB"] = double(peak) / 1024.0;
}

void StartupToIdle(benchmark::State& state, const char* program) { Startup(state, program, false); }
void StartupToShown(benchmark::State& state, const char* program) { Startup(state, program, true); }

} // namespace

BENCHMARK_CAPTURE(StartupToShown, kelvora, KELVORA_STARTUP_PROBE)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(StartupToShown, qt_floor, KELVORA_FLOOR_PROBE)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(StartupToIdle, kelvora, KELVORA_STARTUP_PROBE)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(StartupToIdle, qt_floor, KELVORA_FLOOR_PROBE)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
