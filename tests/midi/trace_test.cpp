/*
 * Checks the text traced for each MIDI message: each byte becomes two uppercase hex digits and a
 * space, followed by two CRLF pairs. A message longer than kTraceMaxBytes is cut and followed by a
 * line giving its full length. TraceMessage writes only while the window is open and MonitorActive
 * is set, and an empty message clears the log. AppendTrace drops whole old messages to stay within
 * a limit.
 */
#include <gtest/gtest.h>

#include "midi/Trace.h"

using namespace kelvora;

namespace {
// Monitor state as the trace sees it, with changed counting every notification so a test can tell
// whether TraceMessage touched Text1.
struct Monitor {
    MonitorState state;
    bool windowOpen = true;   // the monitor window is open
    int changes = 0;
    Monitor()
    {
        state.MonitorActive = true;
        state.changed = [this](const std::string&) { ++changes; };
    }
};
} // namespace

TEST(Trace, HexGroupsThenTwoLineBreaks)
{
    EXPECT_EQ(TraceText(std::string("\xF0\x42\x30\xF7", 4)), "F0 42 30 F7 \r\n\r\n");
    EXPECT_EQ(TraceText(std::string("\x07", 1)), "07 \r\n\r\n");
    EXPECT_EQ(TraceText(std::string("\x00\x0A", 2)), "00 0A \r\n\r\n");
}

TEST(Trace, LongMessageShowsItsFirstBytesAndItsLength)
{
    // At exactly kTraceMaxBytes nothing is cut: three characters per byte plus the four of the two
    // line breaks.
    const std::string exact(kTraceMaxBytes, '\x11');
    EXPECT_EQ(TraceText(exact).size(), kTraceMaxBytes * 3 + 4);
    const std::string longer(kTraceMaxBytes + 1, '\x22');
    const std::string t = TraceText(longer);
    std::string groups;
    for (std::size_t i = 0; i < kTraceMaxBytes; ++i)
        groups += "22 ";
    EXPECT_EQ(t.substr(0, kTraceMaxBytes * 3), groups);
    // The count shown is the full length, kTraceMaxBytes + 1, so this literal holds only while the
    // two agree.
    EXPECT_EQ(t.substr(kTraceMaxBytes * 3), "\r\n... (21667 bytes)\r\n\r\n");
}

TEST(Trace, TracesOnlyWhileTheMonitorIsOpen)
{
    Monitor m;
    TraceMessage(m.state, m.windowOpen, "\x07");
    TraceMessage(m.state, m.windowOpen, "\x90\x3C");
    EXPECT_EQ(m.state.Text1, "07 \r\n\r\n90 3C \r\n\r\n");
    // An empty message clears the log and still counts as a change, so the two appends plus this
    // make three.
    TraceMessage(m.state, m.windowOpen, "");
    EXPECT_EQ(m.state.Text1, "");
    EXPECT_EQ(m.changes, 3);

    m.windowOpen = false;                    // window closed, MonitorActive stays set
    TraceMessage(m.state, m.windowOpen, "\x07");
    EXPECT_EQ(m.state.Text1, "");
    m.windowOpen = true;
    m.state.MonitorActive = false;
    TraceMessage(m.state, m.windowOpen, "\x07");
    EXPECT_EQ(m.state.Text1, "");
    EXPECT_EQ(m.changes, 3);
}

TEST(Trace, AccumulatedTextDropsOldestMessagesWhole)
{
    std::string log;
    // a is 10 characters (2 × 3 + 4), b is 13 and c is 7.
    const std::string a = TraceText("\x01\x02"), b = TraceText("\x03\x04\x05"), c = TraceText("\x06");
    AppendTrace(log, a, 20);
    AppendTrace(log, b, 20);                 // 10 + 13 > 20: a goes
    EXPECT_EQ(log, b);
    AppendTrace(log, c, 20);                 // 13 + 7 = 20 fits
    EXPECT_EQ(log, b + c);
    AppendTrace(log, a, 20);                 // needs 10 out: b (13) goes
    EXPECT_EQ(log, c + a);
    const std::string big = TraceText(std::string(30, '\x7F'));
    AppendTrace(log, big, 20);               // the newest stays whole even beyond the limit
    EXPECT_EQ(log, big);
}
