// The shared part of the queue-backed system drivers, on a driver whose platform calls
// are scripted.
#include <gtest/gtest.h>

#include "midi/QueuedMidiDriver.h"

using namespace kelvora;

namespace {

// The platform hooks are scripted: opening and closing only set the base class flags, broken
// drives the output health check, and thru routing counts its calls and can say that the routing
// was already there.
class ScriptedDriver : public QueuedMidiDriver {
public:
    std::vector<std::string> portNames(MidiDirection d) override { return {d == MidiDirection::Output ? "out" : "in"}; }

    bool broken = false;
    bool routingExists = false;   // made by the user before
    int connectResult = MidiOk;
    int connects = 0;
    int disconnects = 0;

protected:
    int openOutputPort(int) override { outOpen_ = true; return MidiOk; }
    int openInputPort(int) override { inOpen_ = true; return MidiOk; }
    int closeOutputPort(int) override { outOpen_ = false; return MidiOk; }
    bool outputBroken() const override { return broken; }
    int connectThru(bool& ours) override
    {
        ++connects;
        // Setting ours to false tells the base class the routing was made elsewhere, so it must
        // not take it down.
        if (routingExists)
            ours = false;
        return connectResult;
    }
    int disconnectThru() override
    {
        ++disconnects;
        return MidiOk;
    }
};

} // namespace

// Sends fail with MidiNotOpen until the output is open and with MidiError once it is broken; a
// packed value without a status byte is refused, and only the first good note is queued, 3 bytes.
TEST(QueuedMidiDriver, SendsNeedAnOpenWorkingOutput)
{
    ScriptedDriver d;
    EXPECT_EQ(d.sendShort(0x403C90), MidiNotOpen);
    EXPECT_EQ(d.sendLong("\xF0\x01\xF7"), MidiNotOpen);
    d.openOutput(0);
    EXPECT_EQ(d.sendShort(0x403C90), MidiOk);
    EXPECT_EQ(d.sendShort(0x40), MidiError);   // no status byte: nothing to send
    EXPECT_EQ(d.pendingBytes(), 3u);
    d.broken = true;
    EXPECT_EQ(d.sendShort(0x403C90), MidiError);
    EXPECT_EQ(d.sendLong("\xF0\x01\xF7"), MidiError);
    EXPECT_EQ(d.pendingBytes(), 3u);
}

// Routing made by the driver is taken down when the input closes, while routing that was already
// there is left alone; in both cases a second connect makes no new routing.
TEST(QueuedMidiDriver, ThruMadeHereIsRemovedAndTheUsersIsLeft)
{
    struct Case {
        bool routingExists;
        int disconnects;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.routingExists);
        ScriptedDriver d;
        d.routingExists = c.routingExists;
        EXPECT_EQ(d.thruConnect(), MidiNotOpen);
        d.openOutput(0);
        d.openInput(0);
        EXPECT_EQ(d.thruConnect(), MidiOk);
        EXPECT_EQ(d.thruConnect(), MidiOk);   // already on: not made twice
        EXPECT_EQ(d.connects, 1);
        // Closing the input takes the thru routing down first.
        EXPECT_EQ(d.closeInput(), MidiOk);
        EXPECT_EQ(d.disconnects, c.disconnects);
        // After the close the input is gone, so closing again and starting both report
        // MidiNotOpen.
        EXPECT_EQ(d.closeInput(), MidiNotOpen);
        EXPECT_EQ(d.startInput(), MidiNotOpen);
    }
}

// A failed connect leaves thru off, so disconnect has nothing to take down, and a later attempt
// connects again.
TEST(QueuedMidiDriver, FailedThruStaysOff)
{
    ScriptedDriver d;
    d.openOutput(0);
    d.openInput(0);
    d.connectResult = MidiAllocated;
    EXPECT_EQ(d.thruConnect(), MidiAllocated);
    EXPECT_EQ(d.thruDisconnect(), MidiOk);   // nothing to take down
    EXPECT_EQ(d.disconnects, 0);
    d.connectResult = MidiOk;
    EXPECT_EQ(d.thruConnect(), MidiOk);
    EXPECT_EQ(d.connects, 2);
}
