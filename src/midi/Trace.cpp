/*
 * Formats messages as hex text for the monitor and appends them to a bounded log. Each entry ends
 * in kBreaks, and AppendTrace uses that separator as the boundary when it drops the oldest
 * entries.
 */
#include "midi/Trace.h"

#include "base/Bytes.h"

namespace kelvora {

namespace {
constexpr const char* kBreaks = "\r\n\r\n";
}

std::string TraceText(std::string_view message)
{
    static const char digits[] = "0123456789ABCDEF";
    // Bytes past kTraceMaxBytes are left out, and the full byte count is noted after the shown
    // ones.
    const std::size_t shown = message.size() < kTraceMaxBytes ? message.size() : kTraceMaxBytes;
    std::string out;
    out.reserve(shown * 3 + 40);
    for (std::size_t i = 0; i < shown; ++i) {
        const uint8_t b = byteAt(message, i);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
        out.push_back(' ');
    }
    if (shown < message.size())
        out += "\r\n... (" + std::to_string(message.size()) + " bytes)";
    out += kBreaks;
    return out;
}

void AppendTrace(std::string& log, const std::string& text, std::size_t maxText)
{
    log += text;
    if (log.size() <= maxText)
        return;
    // Drop up to the first message start at or after cut; the newest message stays whole.
    const std::size_t newestStart = log.size() - text.size();
    const std::size_t cut = log.size() - maxText;
    // The search starts 4 bytes before cut so that a separator straddling the cut is still found.
    // For example, a 1000-byte log with maxText 800 searches from 196.
    const std::size_t pos = log.find(kBreaks, cut >= 4 ? cut - 4 : 0);
    std::size_t start = pos == std::string::npos ? newestStart : pos + 4;
    // The newest entry always stays whole, even when it alone exceeds maxText.
    if (start > newestStart)
        start = newestStart;
    log.erase(0, start);
}

void TraceMessage(MonitorState& monitor, bool windowOpen, std::string_view message)
{
    if (!monitor.MonitorActive || !windowOpen)
        return;
    // An empty message clears the monitor text instead of adding an entry.
    if (message.empty())
        monitor.Text1.clear();
    else
        AppendTrace(monitor.Text1, TraceText(message));
    if (monitor.changed)
        monitor.changed(monitor.Text1);
}

void TraceNote(MonitorState& monitor, bool windowOpen, std::string_view line)
{
    if (!monitor.MonitorActive || !windowOpen)
        return;
    AppendTrace(monitor.Text1, std::string(line) + kBreaks);
    if (monitor.changed)
        monitor.changed(monitor.Text1);
}

} // namespace kelvora
