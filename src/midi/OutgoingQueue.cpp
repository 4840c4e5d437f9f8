/*
 * Paces and queues outgoing MIDI. WirePacer tracks when the wire is next free. OutgoingQueue holds
 * the wire events of pushed messages under one mutex, and a condition variable is notified on
 * every change. push cuts each message into events, each carrying a head for progress display; a
 * consumer blocks in waitForWork or sleepFor, which wake interrupts until clearWake, and events
 * leave through popFront. fail, dropAll and cancel end a transfer, and endTransfer can leave a
 * lone F7 so that a SysEx already partly out is still closed.
 */
#include "midi/OutgoingQueue.h"

#include <algorithm>
#include <chrono>

namespace kelvora {

int64_t WirePacer::startTick(int64_t now) const
{
    // While idle, the wire is free now; otherwise a send cannot start before freeTick, when the
    // previous send ends.
    if (idle_)
        return now;
    return std::max(now, freeTick());
}

void WirePacer::sent(int64_t start, std::size_t n)
{
    // freeScaled_ is kept in the same units as start * bps_, so the later of the two is taken and
    // each byte adds tps_ to it.
    const int64_t base = idle_ ? start * bps_ : std::max(start * bps_, freeScaled_);
    freeScaled_ = base + static_cast<int64_t>(n) * tps_;
    idle_ = false;
}

namespace {
constexpr std::size_t kHeadBytes = 5;   // F0 42 3n model function
}

bool isSysExPiece(std::string_view event)
{
    // A SysEx piece begins with F0 (the first piece), with F7 (a last piece holding only the end)
    // or with a data byte (a later piece); short messages begin with another status.
    const uint8_t first = byteAt(event, 0);
    return !event.empty() && (first == kSysExStart || first == kSysExEnd || first < 0x80);
}

std::unique_lock<std::mutex> OutgoingQueue::lockQueue(bool tryLock) const
{
    // With tryLock, a caller that must not block gives up when the mutex is held, and fail then
    // returns false.
    return tryLock ? std::unique_lock(mutex_, std::try_to_lock) : std::unique_lock(mutex_);
}

void OutgoingQueue::push(std::string_view message, std::size_t maxChunk)
{
    auto events = wireEvents(message, maxChunk);
    {
        std::lock_guard lock(mutex_);
        // A push onto an empty queue starts a new transfer, so the total restarts from zero.
        if (events_.empty())
            total_ = 0;
        for (auto& e : events) {
            // Each event carries the head of its own message (one push may hold several).
            std::string head = isSysExPiece(e) && byteAt(e, 0) != kSysExStart && !events_.empty()
                                   ? events_.back().head
                                   : e.substr(0, kHeadBytes);
            // pending_ and total_ grow together; transfer() derives the bytes sent as total_ minus
            // pending_.
            pending_ += e.size();
            total_ += e.size();
            events_.push_back(Event{std::move(e), std::move(head)});
        }
        busy_ = !events_.empty();
    }
    // Notifying after the lock is released wakes waitForWork and any waitIdle caller.
    changed_.notify_all();
}

std::size_t OutgoingQueue::pendingBytes() const
{
    std::lock_guard lock(mutex_);
    return pending_;
}

bool OutgoingQueue::empty() const
{
    std::lock_guard lock(mutex_);
    return events_.empty();
}

bool OutgoingQueue::waitIdle(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    auto done = [this] { return events_.empty(); };
    // A negative timeout waits with no limit.
    if (timeoutMs < 0) {
        changed_.wait(lock, done);
        return true;
    }
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

void OutgoingQueue::dropAll(int error)
{
    {
        std::lock_guard lock(mutex_);
        clearEvents();
        // Unlike failLocked, a nonzero error here replaces one already stored, and 0 leaves the
        // stored error as it is.
        if (error != 0)
            error_ = error;
    }
    changed_.notify_all();
}

bool OutgoingQueue::fail(int error, bool endSysEx, bool tryLock)
{
    {
        const std::unique_lock lock = lockQueue(tryLock);
        if (!lock.owns_lock())
            return false;
        failLocked(error, endSysEx);
    }
    changed_.notify_all();
    return true;
}

void OutgoingQueue::failLocked(int error, bool endSysEx)
{
    // The first failure of a transfer is the one reported.
    if (error_ == 0)
        error_ = error;
    endTransfer(endSysEx);
}

int OutgoingQueue::takeError()
{
    std::lock_guard lock(mutex_);
    int e = error_;
    error_ = 0;
    return e;
}

bool OutgoingQueue::waitForWork()
{
    std::unique_lock lock(mutex_);
    // Returns false when woken, so the consumer can tell a stop request from arriving work; woken_
    // stays set until clearWake.
    changed_.wait(lock, [this] { return woken_ || !events_.empty(); });
    return !woken_;
}

bool OutgoingQueue::sleepFor(int64_t microseconds)
{
    std::unique_lock lock(mutex_);
    // Sleeps for the given time but returns early, with false, once wake is called.
    changed_.wait_for(lock, std::chrono::microseconds(microseconds), [this] { return woken_; });
    return !woken_;
}

void OutgoingQueue::wake()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    changed_.notify_all();
}

void OutgoingQueue::clearWake()
{
    std::lock_guard lock(mutex_);
    woken_ = false;
}

TransferState OutgoingQueue::transfer() const
{
    std::lock_guard lock(mutex_);
    TransferState t;
    if (events_.empty())
        return t;
    t.head = events_.front().head;
    t.total = total_;
    // For example, 600 bytes queued with 344 still pending gives sent = 256.
    t.sent = total_ - pending_;
    // True only when the one event left is the closing F7 that endTransfer queued.
    t.ending = events_.size() == 1 && events_.front().closing;
    return t;
}

CancelReport OutgoingQueue::cancel()
{
    CancelReport report;
    {
        std::lock_guard lock(mutex_);
        // The leading pieces that continue the SysEx under way belong to the ended message.
        bool leading = openSysEx_;
        // Example with a SysEx open and events [middle piece, last piece, 90 3C 40]: both pieces
        // continue the open message and are left out of droppedBytes, while the note-on adds 3
        // dropped bytes and 1 dropped message.
        for (const Event& e : events_) {
            const bool continuation = byteAt(e.bytes, 0) != kSysExStart && isSysExPiece(e.bytes);
            leading = leading && continuation;
            if (!leading)
                report.droppedBytes += e.bytes.size();
            if (!continuation)
                ++report.droppedMessages;
        }
        report.endedMessage = openSysEx_;
        endTransfer(true);
    }
    changed_.notify_all();
    return report;
}

void OutgoingQueue::endTransfer(bool endSysEx)
{
    // Only a SysEx left open gets a closing event; the front event's head is kept so that progress
    // still names the message.
    const bool ending = endSysEx && openSysEx_;
    std::string head = events_.empty() ? std::string() : events_.front().head;
    clearEvents();
    if (ending) {
        // The pieces already out stay one message: its F7 goes next, nothing after it.
        openSysEx_ = true;
        events_.push_back(Event{std::string(1, char(kSysExEnd)), std::move(head), true});
        // The new transfer is just that one byte.
        pending_ = total_ = 1;
        busy_ = true;
    }
}

void OutgoingQueue::popFront()
{
    // total_ is left unchanged, so the sent count reported by transfer() grows as events leave.
    pending_ -= events_.front().bytes.size();
    events_.pop_front();
    busy_ = !events_.empty();
}

void OutgoingQueue::clearEvents()
{
    events_.clear();
    pending_ = 0;
    total_ = 0;
    openSysEx_ = false;
    busy_ = false;
}

} // namespace kelvora
