/*
 * Keeps each received event in a byte ring as a 4-byte length, an 8-byte timestamp and the bytes.
 * head_ and tail_ count bytes ever written and read, so head minus tail is the fill and a count
 * modulo capacity is a ring position. The writer copies a whole record, then publishes head_ with
 * release. The reader acquires head_, copies records out and releases tail_ to hand the room back.
 */
#include "midi/IncomingQueue.h"

#include <algorithm>
#include <cstring>

namespace kelvora {

IncomingQueue::IncomingQueue(std::size_t capacity) : capacity_(capacity), ring_(new char[capacity]) {}

void IncomingQueue::write(std::size_t at, const void* data, std::size_t n)
{
    // Splits at the ring's end: with capacity 16, at 14 and n 5, bytes go to 14–15, then 0–2;
    // without a wrap the second copy is 0 bytes.
    const std::size_t start = at % capacity_;
    const std::size_t first = std::min(n, capacity_ - start);
    std::memcpy(ring_.get() + start, data, first);
    std::memcpy(ring_.get(), static_cast<const char*>(data) + first, n - first);
}

void IncomingQueue::read(std::size_t at, void* data, std::size_t n) const
{
    const std::size_t start = at % capacity_;
    const std::size_t first = std::min(n, capacity_ - start);
    std::memcpy(data, ring_.get() + start, first);
    std::memcpy(static_cast<char*>(data) + first, ring_.get(), n - first);
}

bool IncomingQueue::push(std::string_view bytes, std::int64_t timeUs)
{
    // An empty event stores nothing and is not counted as lost.
    if (bytes.empty())
        return true;
    const std::size_t head = head_.load(std::memory_order_relaxed);
    // Unsigned subtraction keeps the fill right even after the counters wrap around.
    const std::size_t used = head - tail_.load(std::memory_order_acquire);
    // A record is written whole or not at all: capacity 1024, used 1000, 13 bytes need 12+13=25 >
    // 24 free, so the event is lost.
    if (kHeader + bytes.size() > capacity_ - used) {
        lost_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const auto size = static_cast<std::uint32_t>(bytes.size());
    write(head, &size, sizeof size);
    write(head + sizeof size, &timeUs, sizeof timeUs);
    write(head + kHeader, bytes.data(), bytes.size());
    // Published only after all three copies, so the reader never sees a half-written record.
    head_.store(head + kHeader + bytes.size(), std::memory_order_release);
    return true;
}

ReceivedEvents IncomingQueue::take()
{
    ReceivedEvents out;
    std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    while (tail != head) {
        std::uint32_t size = 0;
        MidiEvent e;
        read(tail, &size, sizeof size);
        read(tail + sizeof size, &e.timeUs, sizeof e.timeUs);
        e.bytes.resize(size);
        read(tail + kHeader, e.bytes.data(), size);
        tail += kHeader + size;
        out.events.push_back(std::move(e));
    }
    // tail_ moves once, after every record is copied out, freeing their room in one step.
    tail_.store(tail, std::memory_order_release);
    // Exchanging with 0 makes each take report only losses since the previous one, noteLost's
    // included.
    out.lost = lost_.exchange(0, std::memory_order_relaxed);
    return out;
}

} // namespace kelvora
