#include <gtest/gtest.h>

#include "midi/CombinedMidiDriver.h"
#include "midi/MemoryMidiDriver.h"

using namespace kelvora;

namespace {
struct Fixture {
    MemoryMidiDriver* alsa;
    MemoryMidiDriver* jack;
    std::unique_ptr<CombinedMidiDriver> driver;

    Fixture()
    {
        auto a = std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"A:out0", "A:out1"},
                                                    std::vector<std::string>{"A:in0"});
        auto j = std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"J:out0"},
                                                    std::vector<std::string>{"J:in0", "J:in1"});
        alsa = a.get();
        jack = j.get();
        std::vector<std::unique_ptr<MidiDriver>> v;
        v.push_back(std::move(a));
        v.push_back(std::move(j));
        driver = std::make_unique<CombinedMidiDriver>(std::move(v));
    }
};
} // namespace

TEST(CombinedMidiDriver, ListsFirstBackendFirstAndForwardsByIndex)
{
    Fixture f;
    EXPECT_EQ(f.driver->outputNames(), (std::vector<std::string>{"A:out0", "A:out1", "J:out0"}));
    EXPECT_EQ(f.driver->inputNames(), (std::vector<std::string>{"A:in0", "J:in0", "J:in1"}));

    EXPECT_EQ(f.driver->openOutput(2), MidiOk);
    EXPECT_EQ(f.jack->openOut, 0);
    EXPECT_EQ(f.alsa->openOut, -1);
    EXPECT_EQ(f.driver->sendShort(0x643C90), MidiOk);
    EXPECT_EQ(f.driver->sendLong("\xF0\x01\xF7"), MidiOk);
    EXPECT_EQ(f.jack->sent.size(), 2u);
    EXPECT_TRUE(f.alsa->sent.empty());

    // Choosing another output closes the first one.
    EXPECT_EQ(f.driver->openOutput(1), MidiOk);
    EXPECT_EQ(f.jack->openOut, -1);
    EXPECT_EQ(f.alsa->openOut, 1);
    EXPECT_EQ(f.driver->openOutput(3), MidiBadDevice);
    EXPECT_EQ(f.driver->openOutput(-1), MidiBadDevice);
}

TEST(CombinedMidiDriver, ThruOnlyWithinOneBackend)
{
    Fixture f;
    f.driver->outputNames();
    f.driver->inputNames();
    EXPECT_EQ(f.driver->thruConnect(), MidiNotOpen);
    ASSERT_EQ(f.driver->openOutput(0), MidiOk);   // ALSA
    ASSERT_EQ(f.driver->openInput(2), MidiOk);    // JACK
    EXPECT_EQ(f.driver->thruConnect(), MidiError);
    ASSERT_EQ(f.driver->openInput(0), MidiOk);    // ALSA
    EXPECT_EQ(f.jack->openIn, -1);
    EXPECT_EQ(f.driver->thruConnect(), MidiOk);
    EXPECT_TRUE(f.alsa->thru);
}

TEST(CombinedMidiDriver, MissingBackendOffersNoPortsAndStreamErrorsSurface)
{
    auto j = std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"J:out0"}, std::vector<std::string>{});
    MemoryMidiDriver* jack = j.get();
    std::vector<std::unique_ptr<MidiDriver>> v;
    v.push_back(nullptr);
    v.push_back(std::move(j));
    CombinedMidiDriver driver(std::move(v));
    EXPECT_EQ(driver.outputNames(), std::vector<std::string>{"J:out0"});
    ASSERT_EQ(driver.openOutput(0), MidiOk);
    jack->failStream = 9;
    EXPECT_EQ(driver.sendLong("\xF0\x01\xF7"), MidiOk);
    EXPECT_EQ(driver.takeStreamError(), 9);
    EXPECT_EQ(driver.takeStreamError(), 0);
    EXPECT_EQ(driver.closeOutput(), MidiOk);
    EXPECT_EQ(driver.sendShort(0x90), MidiNotOpen);
}
