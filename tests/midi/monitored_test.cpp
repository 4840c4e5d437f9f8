// The driver every outgoing message passes through reports each accepted message in order.
#include <gtest/gtest.h>

#include "midi/MemoryMidiDriver.h"
#include "midi/MonitoredMidiDriver.h"

using namespace kelvora;

TEST(MonitoredMidiDriver, ReportsEachAcceptedMessageInTheOrderSent)
{
    MemoryMidiDriver inner;
    MonitoredMidiDriver driver(inner);
    std::vector<std::string> seen;
    driver.sent = [&](const std::string& m) { seen.push_back(m); };

    EXPECT_EQ(driver.sendShort(0x403C90), MidiNotOpen);   // output closed: nothing sent, nothing seen
    ASSERT_EQ(driver.openOutput(0), 0);
    const std::string dump("\xF0\x42\x30\x39\x4E\x0A\xF7", 7);
    EXPECT_EQ(driver.sendShort(0x403C90), 0);
    EXPECT_EQ(driver.sendLong(dump), 0);
    EXPECT_EQ(driver.sendShort(0x05C0), 0);               // program change: two bytes
    inner.failSendShort = 1;
    EXPECT_EQ(driver.sendShort(0x007BB0), 1);             // refused: not reported
    const std::vector<std::string> expected = {std::string("\x90\x3C\x40", 3), dump, std::string("\xC0\x05", 2)};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(inner.sent, expected);
}
