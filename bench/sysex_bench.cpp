// 7-in-8 packing of the largest message the program builds (a style dump of 70,000
// source bytes) against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>

#include "midi/SysEx.h"
#include "midi/MidiState.h"

using namespace kelvora;

namespace {

constexpr std::size_t kSource = 70000;

const std::string& source()
{
    // The fixed seed 7 gives the same 70,000 bytes on every run. Each byte takes the low 8 bits of
    // one generator output, so all 256 values can occur.
    static const std::string s = [] {
        std::mt19937 rng(7);
        std::string b(kSource, '\0');
        for (char& c : b)
            c = char(rng());
        return b;
    }();
    return s;
}

void BM_Pack7in8(benchmark::State& state)
{
    for (auto _ : state) {
        Bytes packed = Pack7in8(source());
        benchmark::DoNotOptimize(packed.data());
    }
    // Throughput counts source bytes, not packed ones, so it compares directly with
    // BM_MemcpySameBytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSource));
}
BENCHMARK(BM_Pack7in8);

void BM_MemcpySameBytes(benchmark::State& state)
{
    std::string out(kSource, '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), source().data(), kSource);
        benchmark::DoNotOptimize(out.data());
        // ClobberMemory makes the copy count as observed, so the compiler cannot remove it.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSource));
}
BENCHMARK(BM_MemcpySameBytes);

// Both in one loop, alternating, so that the ratio comes from the same conditions.
void BM_PackOverMemcpy(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::string out(kSource, '\0');
    // Each half's time adds up separately over all iterations; the counters below divide by the
    // iteration count.
    Clock::duration pack{}, copy{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        Bytes packed = Pack7in8(source());
        benchmark::DoNotOptimize(packed.data());
        auto t1 = Clock::now();
        std::memcpy(out.data(), source().data(), kSource);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        pack += t1 - t0;
        copy += t2 - t1;
    }
    state.counters["pack_us"] = std::chrono::duration<double, std::micro>(pack).count() / double(state.iterations());
    state.counters["memcpy_us"] = std::chrono::duration<double, std::micro>(copy).count() / double(state.iterations());
    // The divisor is at least one tick, so a copy too short for the clock gives no division by
    // zero; for example 400 ticks of packing over 20 of copying gives 20.
    state.counters["ratio"] = double(pack.count()) / double(std::max<Clock::rep>(copy.count(), 1));
}
BENCHMARK(BM_PackOverMemcpy);

// The whole-file arrangement dump as the window builds it.
void BM_ArrDumpAll(benchmark::State& state)
{
    // 270 spaces plus 9,056 source bytes make a window of 9,326 bytes, the value passed as
    // BuildDump's fourth argument.
    const std::string window = std::string(270, ' ') + source().substr(0, 9056);
    MidiState midi;
    for (auto _ : state) {
        BuildDump(midi, window, 943, 9326, sysex::kFuncArrDump);
        benchmark::DoNotOptimize(midi.SysExBuffer.data());
    }
    // The 8,384 bytes counted per iteration equal 9,326 − 943 + 1.
    state.SetBytesProcessed(int64_t(state.iterations()) * 8384);
}
BENCHMARK(BM_ArrDumpAll);

} // namespace
