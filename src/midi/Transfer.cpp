/*
 * Names a queued message from its first bytes, and builds from that name and the driver's counters
 * the progress text and the monitor's line for a cancelled transfer. TransferLedger keeps a
 * running total of the bytes queued. Each expected commit stores that total as its mark, so it
 * covers every byte queued before it. settle works out how many bytes have left the driver and
 * runs, front first, each commit whose mark is reached. abandon discards the waiting commits and
 * calls lost.
 */
#include "midi/Transfer.h"

#include <cstdio>

#include "base/Bytes.h"
#include "base/Catalogue.h"
#include "midi/SysEx.h"
#include "midi/MidiBytes.h"

namespace kelvora {

namespace {

// Offsets in a SysEx header of the two bytes matched against kNames; TransferName checks the byte
// at offset 1 against sysex::kKorg.
constexpr std::size_t kModelAt = 3;
constexpr std::size_t kFunctionAt = 4;

// Kept as one named constant so that ResendName can compare a TransferName result against it.
constexpr const char* kModeName = "Mode";

struct Named {
    uint8_t model;
    uint8_t function;
    const char* name;
};

constexpr Named kNames[] = {
    {sysex::kModelDump, sysex::kFuncStyDump, "Style"},
    {sysex::kModelDump, sysex::kFuncArrDump, "Arrangement"},
    {sysex::kModelDump, sysex::kFuncPcgDump, "Program"},
    {sysex::kModelDump, sysex::kFuncGlobalDump, "Global"},
    {sysex::kModelDump, sysex::kFuncParam, "Parameter"},
    {sysex::kModelMode, sysex::kFuncMode, kModeName},
};

// Formats decimal kilobytes with one decimal, so 18200 bytes gives "18.2" and 0 gives "0.0".
std::string kilobytes(std::size_t bytes)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(bytes) / 1000.0);
    return buf;
}

} // namespace

std::string TransferName(std::string_view head)
{
    if (head.empty())
        return {};
    if (byteAt(head, 0) != kSysExStart)
        return "MIDI";
    // The header must be longer than kFunctionAt, so both offsets can be read. The first entry of
    // kNames that matches wins; a Korg header with no match, or a shorter header, falls through to
    // "SysEx".
    if (head.size() > kFunctionAt && byteAt(head, 1) == sysex::kKorg)
        for (const Named& n : kNames)
            if (byteAt(head, kModelAt) == n.model && byteAt(head, kFunctionAt) == n.function)
                return n.name;
    return "SysEx";
}

std::string ResendName(std::string_view head)
{
    std::string name = TransferName(head);
    // Compares string contents, so any message named "Mode" yields "", since it carries no data to
    // resend.
    return name == kModeName ? std::string() : name;
}

std::string TransferProgressText(const TransferState& t)
{
    // Clamped at zero so that sent exceeding total cannot wrap the unsigned subtraction.
    const std::size_t left = t.total > t.sent ? t.total - t.sent : 0;
    // Rounds up to whole seconds, so any nonzero remainder counts as a full second and only zero
    // bytes left shows "0 s".
    const std::size_t seconds = (left + kWireBytesPerSecond - 1) / kWireBytesPerSecond;
    return TransferName(t.head) + " " + kilobytes(t.sent) + " / " + kilobytes(t.total) + " KB \u2014 "
           + std::to_string(seconds) + " s";
}

std::string CancelTraceText(const Notices& notices, const CancelReport& r)
{
    std::string text = notices.text(TextId::TransferCancelled) + ": ";
    if (r.endedMessage)
        text += notices.text(TextId::CancelEndedWithF7) + ", ";
    return text + fillPlaceholder(notices.text(TextId::CancelDropped),
                                  std::to_string(r.droppedMessages) + " (" + std::to_string(r.droppedBytes) + " B)");
}

void TransferLedger::expect(std::string tag, std::function<void()> done)
{
    // The mark is the total queued so far, so done waits for the message just queued and
    // everything before it.
    commits_.push_back(Commit{queued_, std::move(tag), std::move(done)});
}

void TransferLedger::settle(std::size_t pending)
{
    // Bytes that have left equal the total queued minus the bytes still pending. For example, with
    // 9000 queued and 3000 pending, left is 6000, and commits marked at 6000 or less run. If
    // pending exceeds the total, left is taken as 0.
    const std::size_t left = queued_ > pending ? queued_ - pending : 0;
    while (!commits_.empty() && commits_.front().mark <= left) {
        // Each commit is taken off the deque before done runs, so done sees the deque without it.
        Commit c = std::move(commits_.front());
        commits_.pop_front();
        if (c.done)
            c.done();
    }
    // Once the driver is empty and nothing waits, the running total restarts from 0, so marks stay
    // small.
    if (pending == 0 && commits_.empty())
        queued_ = 0;
}

void TransferLedger::abandon(std::size_t pending)
{
    commits_.clear();
    // Bytes still in the driver stay counted, so commits expected afterwards wait for them too.
    queued_ = pending;
    if (lost)
        lost();
}

std::optional<std::string> TransferLedger::latest(std::string_view prefix) const
{
    // Searches newest first, so the most recent matching tag is returned; an empty prefix matches
    // the newest commit.
    for (auto it = commits_.rbegin(); it != commits_.rend(); ++it)
        if (std::string_view(it->tag).substr(0, prefix.size()) == prefix)
            return it->tag;
    return std::nullopt;
}

} // namespace kelvora
