// The core of the MIDI message monitor: the hexadecimal text of the messages sent while
// the monitor window is open.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kelvora {

// Bytes of one message shown in full (three characters each in a 65000-character line).
inline constexpr std::size_t kTraceMaxBytes = 21666;
// Characters of accumulated text kept; older messages are dropped whole.
inline constexpr std::size_t kTraceMaxText = 260000;

// "F0 42 30 F7 " followed by CR LF CR LF. A message longer than kTraceMaxBytes shows its
// first kTraceMaxBytes bytes, then a line "... (N bytes)" with its whole length N.
std::string TraceText(std::string_view message);

struct MonitorState {
    bool MonitorActive = false;
    bool WindowOpen = false;            // the monitor window is open
    std::string Text1;                  // text of the monitor's text box
    // Called after Text1 changed (the window shows the new text).
    std::function<void(const std::string&)> changed;
};

// Appends the trace of message to Text1, or clears Text1 for an empty message; nothing
// happens unless MonitorActive is set and the monitor window is open (windowOpen).
void TraceMessage(MonitorState& monitor, bool windowOpen, std::string_view message);

// Appends a line of text (not bytes) to Text1, under the same conditions as TraceMessage.
void TraceNote(MonitorState& monitor, bool windowOpen, std::string_view line);

// Appends text to log, then drops whole messages from the front so that at most maxText
// characters remain (the newest message is always kept).
void AppendTrace(std::string& log, const std::string& text, std::size_t maxText = kTraceMaxText);

} // namespace kelvora
