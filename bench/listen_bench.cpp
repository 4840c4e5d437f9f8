// Capture of a 256 KB stream of SysEx at the MIDI wire rate: the events of 256 bytes (as
// ALSA delivers them) go through the input queue, the frame's 100 ms poll assembles them and
// the capture keeps them. The figure is the CPU time this takes against the 84 s the stream
// takes on the cable, and every byte must arrive. The ALSA reader thread's loop (a read of
// the sequencer, then poll() on its descriptors for up to kAlsaReaderWakeMs) is the other
// part of the cost: it wakes for each event (about 12 per second at the wire rate) and
// whenever the wait runs out.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "midi/IncomingQueue.h"
#include "midi/Listener.h"
#include "midi/MemoryMidiDriver.h"
#include "midi/MidiBytes.h"
#include "midi/backends/AlsaMidiDriver.h"

using namespace kelvora;

namespace {

constexpr std::size_t kStream = 256 * 1024;
constexpr std::size_t kMessage = 64 * 1024;
constexpr std::size_t kPiece = 256;
constexpr double kPollSeconds = 0.1;

// The input queue of a system driver behind the in-memory driver's open input.
class QueueDriver : public MemoryMidiDriver {
public:
    IncomingQueue queue;
    ReceivedEvents takeReceived() override { return queue.take(); }
};

std::string stream()
{
    std::string s;
    for (std::size_t m = 0; m < kStream / kMessage; ++m) {
        std::string msg(kMessage, '\0');
        msg.front() = char(kSysExStart);
        for (std::size_t i = 1; i + 1 < kMessage; ++i)
            msg[i] = char((i * 7 + m) % 128);
        msg.back() = char(kSysExEnd);
        s += msg;
    }
    return s;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_CaptureStreamAtWireRate(benchmark::State& state)
{
    const std::string bytes = stream();
    const double wireSeconds = double(bytes.size()) / double(kWireBytesPerSecond);
    const std::size_t bytesPerPoll = std::size_t(kPollSeconds * double(kWireBytesPerSecond));
    double cpu = 0;
    for (auto _ : state) {
        QueueDriver driver;
        driver.openInput(0);
        InputListener listener(driver);
        Capture capture(0);
        listener.addSink([&](const ReceivedMessage& m) { capture.add(m); });
        const double t0 = threadCpuSeconds();
        std::size_t polled = 0;
        for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
            driver.queue.push(std::string_view(bytes).substr(at, kPiece), std::int64_t(at));
            if (at + kPiece >= polled + bytesPerPoll || at + kPiece >= bytes.size()) {
                listener.poll();
                polled = at + kPiece;
            }
        }
        cpu += threadCpuSeconds() - t0;
        if (capture.syxBytes() != bytes || capture.entries().size() != kStream / kMessage)
            state.SkipWithError("the capture lost or changed bytes");
    }
    const double perStream = cpu / double(state.iterations());
    state.counters["cpu_ms_per_stream"] = perStream * 1000;
    state.counters["core_percent"] = 100 * perStream / wireSeconds;
}
BENCHMARK(BM_CaptureStreamAtWireRate)->Unit(benchmark::kMillisecond);

// The ALSA reader thread's loop while a stream arrives at the wire rate: a read of the
// (non-blocking) sequencer, here one system call, then poll() on a descriptor that becomes
// readable once per 256-byte event, as the sequencer's does.
void BM_ReaderLoopAtWireRate(benchmark::State& state)
{
    const auto piece = std::chrono::microseconds(1'000'000 * kPiece / kWireBytesPerSecond);
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        std::atomic<bool> run{true};
        std::atomic<double> cpu{0};
        std::thread reader([&] {
            const double t0 = threadCpuSeconds();
            pollfd p{fds[0], POLLIN, 0};
            char byte;
            while (run) {
                benchmark::DoNotOptimize(syscall(SYS_getpid));
                if (poll(&p, 1, kAlsaReaderWakeMs) > 0)
                    benchmark::DoNotOptimize(read(fds[0], &byte, 1));
            }
            cpu = threadCpuSeconds() - t0;
        });
        std::thread sender([&] {
            while (run) {
                benchmark::DoNotOptimize(write(fds[1], "x", 1));
                std::this_thread::sleep_for(piece);
            }
        });
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        run = false;
        reader.join();
        sender.join();
        close(fds[0]);
        close(fds[1]);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["core_percent"] = 100 * cpu.load() / wall;
    }
}
BENCHMARK(BM_ReaderLoopAtWireRate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
