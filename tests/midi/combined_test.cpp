/*
 * Checks CombinedMidiDriver, which joins several MidiDriver backends into one numbered list. The
 * first backend's ports come first, each index is forwarded to the backend that owns it, and at
 * most one output and one input are open across all backends. MemoryMidiDriver records what it was
 * asked, so the tests read openOut, openIn, sent and thru on each backend directly. The later
 * tests cover per-output limits, whose advice is matched to a listed port of another backend, and
 * transfer reports merged from all backends.
 */
#include <gtest/gtest.h>

#include <utility>

#include "midi/CombinedMidiDriver.h"
#include "midi/MemoryMidiDriver.h"

using namespace kelvora;

namespace {
// The raw pointers are taken before the unique_ptrs move into the combined driver, which then owns
// both backends; they stay valid only while driver lives.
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

    // Index 2 is past A's two outputs, so it reaches the second backend as its index 0; an openOut
    // of -1 means nothing is open there.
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
    // Index 3 equals the total output count and -1 is negative, so both give a bad device.
    EXPECT_EQ(f.driver->openOutput(3), MidiBadDevice);
    EXPECT_EQ(f.driver->openOutput(-1), MidiBadDevice);
}

// Thru needs an open output and an open input in the same backend. With nothing open it gives not
// open, and with an ALSA output and a JACK input it gives an error. Opening an ALSA input closes
// the JACK one, after which thru reaches the ALSA backend.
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

// A null backend slot is skipped, so index 0 is the JACK backend's first output. A stream failure
// does not fail sendLong: takeStreamError hands it out once and gives 0 on the next call.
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

namespace {
// A backend whose outputs carry a limit.
class LimitedDriver : public MemoryMidiDriver {
public:
    using MemoryMidiDriver::MemoryMidiDriver;
    std::vector<OutputLimit> limits;
    // A negative index or one past the end of limits gives a default OutputLimit, which the tests
    // read as no limit and no advice.
    OutputLimit outputLimit(int index) override
    {
        return index >= 0 && index < int(limits.size()) ? limits[std::size_t(index)] : OutputLimit{};
    }
    TransferReport report;
    // std::exchange returns the stored report and resets it, so the next take sees an empty one.
    TransferReport takeTransferReport() override { return std::exchange(report, TransferReport{}); }
};
} // namespace

// Combined indices 3..6 are JACK outputs 0..3, coming after the three ALSA outputs. Advice that
// names a listed port exactly is kept. A dashed client name, the form JACK2 aliases use, resolves
// to the listed port spelled with spaces. Advice that matches nothing is passed on unchanged.
// Outputs without a limit, and index 7 past the end, give maxMessage 0.
TEST(CombinedMidiDriver, AdviceNamesThePortOfAnotherBackendAsListed)
{
    auto a = std::make_unique<MemoryMidiDriver>(
        std::vector<std::string>{"Midi Through:Midi Through Port-0", "UM-ONE:UM-ONE MIDI 1", "E-MU XMidi1X1:E-MU XMidi1X1 MIDI 1"},
        std::vector<std::string>{});
    auto j = std::make_unique<LimitedDriver>(
        std::vector<std::string>{"Midi-Bridge:UM-ONE:(playback_0) UM-ONE MIDI 1", "system:midi_playback_1", "peer:in",
                                 "Midi-Bridge:Gone:(playback_0) Gone 1"},
        std::vector<std::string>{});
    j->limits = {{1024, "UM-ONE:UM-ONE MIDI 1"}, {1024, "E-MU-XMidi1X1"}, {}, {1024, "Gone:Gone 1"}};
    std::vector<std::unique_ptr<MidiDriver>> v;
    v.push_back(std::move(a));
    v.push_back(std::move(j));
    CombinedMidiDriver driver(std::move(v));
    driver.outputNames();
    EXPECT_EQ(driver.outputLimit(3).maxMessage, 1024u);
    EXPECT_EQ(driver.outputLimit(3).advice, "UM-ONE:UM-ONE MIDI 1");
    EXPECT_EQ(driver.outputLimit(4).advice, "E-MU XMidi1X1:E-MU XMidi1X1 MIDI 1");   // JACK2 alias form
    EXPECT_EQ(driver.outputLimit(5).maxMessage, 0u);
    EXPECT_EQ(driver.outputLimit(5).advice, "");
    EXPECT_EQ(driver.outputLimit(6).advice, "Gone:Gone 1");   // not listed: the backend's own words
    EXPECT_EQ(driver.outputLimit(0).maxMessage, 0u);
    EXPECT_EQ(driver.outputLimit(7).maxMessage, 0u);
}

// A full port name must match exactly, and a bare client name gives that client's first listed
// port. Dashes in the advice match spaces in a listed name. No match, or empty advice, gives an
// empty string.
TEST(CombinedMidiDriver, FindAdvisedPort)
{
    const std::vector<std::string> names = {"Midi Through:Midi Through Port-0", "UM-ONE:UM-ONE MIDI 1", "UM-ONE:UM-ONE MIDI 2"};
    EXPECT_EQ(findAdvisedPort(names, "UM-ONE:UM-ONE MIDI 2"), "UM-ONE:UM-ONE MIDI 2");
    EXPECT_EQ(findAdvisedPort(names, "UM-ONE"), "UM-ONE:UM-ONE MIDI 1");
    EXPECT_EQ(findAdvisedPort(names, "Midi-Through"), "Midi Through:Midi Through Port-0");
    EXPECT_EQ(findAdvisedPort(names, "Other:Port"), "");
    EXPECT_EQ(findAdvisedPort(names, ""), "");
}

// Interruptions add up across backends (2 + 1 = 3), while the error and the failure come from the
// backend that reported them. Taking the report resets every backend, so the second take is all
// zero.
TEST(CombinedMidiDriver, TransferReportJoinsTheBackends)
{
    auto a = std::make_unique<LimitedDriver>(std::vector<std::string>{"A:out"}, std::vector<std::string>{});
    auto j = std::make_unique<LimitedDriver>(std::vector<std::string>{"J:out"}, std::vector<std::string>{});
    LimitedDriver* alsa = a.get();
    LimitedDriver* jack = j.get();
    std::vector<std::unique_ptr<MidiDriver>> v;
    v.push_back(std::move(a));
    v.push_back(std::move(j));
    CombinedMidiDriver driver(std::move(v));

    alsa->report = {0, StreamFailure::None, 0, 2};
    jack->report = {MidiError, StreamFailure::PortGone, 0, 1};
    TransferReport r = driver.takeTransferReport();
    EXPECT_EQ(r.error, MidiError);
    EXPECT_EQ(r.failure, StreamFailure::PortGone);
    EXPECT_EQ(r.interruptions, 3u);
    r = driver.takeTransferReport();
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.failure, StreamFailure::None);
    EXPECT_EQ(r.interruptions, 0u);

    // The error was read through takeStreamError already: the reason still comes.
    jack->report = {0, StreamFailure::ServerRefused, 12, 0};
    r = driver.takeTransferReport();
    EXPECT_EQ(r.failure, StreamFailure::ServerRefused);
    EXPECT_EQ(r.systemError, 12);
}
