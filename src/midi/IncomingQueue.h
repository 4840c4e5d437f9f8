// The events an input receives, on their way from the thread that reads them (the ALSA
// reader thread, the JACK process callback) to the thread that takes them. One writer and
// one reader; the writer never waits and never allocates: an event that finds no room is
// counted as lost.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "midi/MidiDriver.h"

namespace kelvora {

class IncomingQueue {
public:
    // Room for about 5 minutes of a MIDI cable running flat out.
    static constexpr std::size_t kDefaultCapacity = 1u << 20;

    explicit IncomingQueue(std::size_t capacity = kDefaultCapacity);
    IncomingQueue(const IncomingQueue&) = delete;
    IncomingQueue& operator=(const IncomingQueue&) = delete;

    // Writer side. False (and the event counted as lost) when it does not fit.
    bool push(std::string_view bytes, std::int64_t timeUs);
    // Writer side: events the system dropped before they reached the writer.
    void noteLost(std::size_t count = 1) { lost_.fetch_add(count, std::memory_order_relaxed); }
    // Reader side: every event in the queue, in order, and the count of lost ones since the
    // last take.
    ReceivedEvents take();

private:
    static constexpr std::size_t kHeader = sizeof(std::uint32_t) + sizeof(std::int64_t);
    void write(std::size_t at, const void* data, std::size_t n);
    void read(std::size_t at, void* data, std::size_t n) const;

    std::size_t capacity_;
    std::unique_ptr<char[]> ring_;
    std::atomic<std::size_t> head_{0};   // bytes ever written (the writer's)
    std::atomic<std::size_t> tail_{0};   // bytes ever read (the reader's)
    std::atomic<std::size_t> lost_{0};
};

} // namespace kelvora
