// The device menus tell the truth: an item is ticked only while its device is open, the
// output of the previous run reopens without any input, and the menus follow ports that
// come and go while the program runs.
#include <QApplication>
#include <QLabel>

#include <tuple>

#include "shell/ui/ShellFixture.h"
#include "support/MenuClicks.h"

namespace kelvora::test {
namespace {

class DeviceState : public Shell {
protected:
    void start()
    {
        Shell::start();
        ASSERT_TRUE(main);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void chooseOutput(int k) { ClickMenuPath(*main, {"mnuPreferenze", "mnuMIDIOut", "mnuDevMIDIOut_" + std::to_string(k)}); }
    void chooseInput(int k) { ClickMenuPath(*main, {"mnuPreferenze", "mnuMIDIIn", "mnuDevMIDIIn_" + std::to_string(k)}); }
    std::string caption(MenuRef item) const { return main->action(item)->text().toStdString(); }
    bool visible(MenuRef item) const { return main->action(item)->isVisible(); }
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (const auto& s : prompts.shown)
            out.push_back(s.text);
        return out;
    }
};

TEST_F(DeviceState, OutputReopensAtStartWithoutInputsAndIsTickedOnlyWhenOpen)
{
    start();
    chooseOutput(1);
    ASSERT_EQ(driver->openOut, 1);
    ASSERT_TRUE(main->isChecked("mnuDevMIDIOut_1"));
    // Closing the output forgets the style the instrument held (another may be behind it next).
    app->settings.LoadedStyleName = "SONG1";
    main->showStyleName("SONG1");
    chooseOutput(1);
    EXPECT_EQ(driver->openOut, -1);
    EXPECT_FALSE(main->isChecked("mnuDevMIDIOut_1"));
    EXPECT_EQ(app->settings.LoadedStyleName, "");
    EXPECT_EQ(main->statusLabel(StatusPanel::StyleFile)->text().toStdString(), "");
    chooseOutput(1);
    ASSERT_EQ(driver->openOut, 1);

    // No input at all: the notice, no thru, and the chosen output open and ticked.
    restart(std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"Out A", "Out B"}, std::vector<std::string>{}));
    ASSERT_TRUE(main);
    EXPECT_EQ(shown(), std::vector<std::string>{"MIDI Input device not found"});
    EXPECT_EQ(driver->openOut, 1);
    EXPECT_TRUE(app->midi.MidiOutOpen);
    EXPECT_TRUE(main->isChecked("mnuDevMIDIOut_1"));
    EXPECT_FALSE(main->isEnabled("mnuMIDIThru"));

    // The same output failing to open: its notice, and nothing ticked.
    auto failing = std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"Out A", "Out B"}, std::vector<std::string>{});
    failing->failOpenOutput = MidiError;
    restart(std::move(failing));
    EXPECT_EQ(shown(), (std::vector<std::string>{"MIDI Input device not found",
                                                  "Error opening Output MIDI Device (Cod Err: 601)"}));
    EXPECT_FALSE(main->isChecked("mnuDevMIDIOut_0"));
    EXPECT_FALSE(main->isChecked("mnuDevMIDIOut_1"));
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    // Chosen again from the menu once it can open: open and ticked.
    driver->failOpenOutput = 0;
    chooseOutput(1);
    EXPECT_EQ(driver->openOut, 1);
    EXPECT_TRUE(main->isChecked("mnuDevMIDIOut_1"));
}

// A device of either direction whose port goes and comes back: one routine reopens both.
struct Direction {
    const char* what;
    bool output;
    const char* item;     // its menu items, numbered from 0
    const char* notice;   // when its port goes
};

class VanishedDevice : public DeviceState, public ::testing::WithParamInterface<Direction> {
protected:
    // The ports: the device's direction has those given, the other one port.
    void setPorts(const std::vector<std::string>& mine)
    {
        if (GetParam().output)
            driver->setPorts(mine, {"In A"});
        else
            driver->setPorts({"Out A"}, mine);
    }
    bool open() const { return GetParam().output ? app->midi.MidiOutOpen : app->midi.MidiInOpen; }
    MenuItem item(int k) const { return MenuItemNamed(GetParam().item + std::to_string(k)); }
};

TEST_P(VanishedDevice, IsToldUntickedAndReopenedWhenItsPortReturns)
{
    const Direction& d = GetParam();
    const std::vector<std::string> two{d.output ? "Out A" : "In A", "USB Synth"};
    driver = std::make_unique<MemoryMidiDriver>(d.output ? two : std::vector<std::string>{"Out A"},
                                                d.output ? std::vector<std::string>{"In A"} : two);
    start();
    d.output ? chooseOutput(1) : chooseInput(1);
    ASSERT_TRUE(main->isChecked(item(1)));
    prompts.shown.clear();
    // An output goes in the middle of a transfer.
    if (d.output) {
        driver->queueing = true;
        ASSERT_EQ(driver->sendLong(std::string("\xF0\x42\x30\x3C\x65", 5) + std::string(200, '\x11') + "\xF7"), 0);
    }

    // Unplugged: told once, closed, and the menus follow on the next poll.
    setPorts({two[0]});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.shown.empty(); }));
    EXPECT_EQ(shown(), std::vector<std::string>{d.notice});
    EXPECT_FALSE(open());
    EXPECT_FALSE(main->isChecked(item(1)));
    EXPECT_FALSE(visible(item(1)));
    if (d.output) {
        EXPECT_EQ(driver->openOut, -1);
        EXPECT_TRUE(driver->queued().empty());
        EXPECT_FALSE(main->findChild<QWidget*>("CommCancelTransfer")->isVisible());
    }

    // Plugged in again behind a new port: reopened at its new place and ticked, untold.
    setPorts({two[0], "New B", "USB Synth"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return open(); })) << "not reopened";
    EXPECT_EQ(d.output ? driver->openOut : app->midi.MidiInDevice, 2);
    EXPECT_TRUE(main->isChecked(item(2)));
    EXPECT_FALSE(main->isChecked(item(1)));
    EXPECT_EQ(caption(item(1)), "New B");
    EXPECT_EQ(caption(item(2)), "USB Synth");
    EXPECT_EQ(prompts.shown.size(), 1u);

    // Clicking it closes it, as any open device.
    d.output ? chooseOutput(2) : chooseInput(2);
    EXPECT_FALSE(open());
    EXPECT_FALSE(main->isChecked(item(2)));
}

INSTANTIATE_TEST_SUITE_P(
    DeviceState, VanishedDevice,
    ::testing::Values(
        Direction{"output", true, "mnuDevMIDIOut_", "The MIDI output device USB Synth is no longer available: transfer ended"},
        Direction{"input", false, "mnuDevMIDIIn_", "The MIDI input device USB Synth is no longer available"}),
    [](const ::testing::TestParamInfo<Direction>& info) { return std::string(info.param.what); });

TEST_F(DeviceState, OutputPluggedInWhileTheStartNoticeIsUpCanBeChosen)
{
    driver = std::make_unique<MemoryMidiDriver>(std::vector<std::string>{}, std::vector<std::string>{"In A"});
    prompts.duringNotice = [this] {
        driver->setPorts({"USB Synth"}, {"In A"});
        main->OpenStartupDevices();   // the start-up timer, firing behind the notice
    };
    start();
    EXPECT_EQ(shown(), std::vector<std::string>{"Output MIDI Device not found"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->isEnabled("mnuMIDIOut"); }));
    EXPECT_EQ(caption("mnuDevMIDIOut_0"), "USB Synth");
    chooseOutput(0);
    EXPECT_EQ(driver->openOut, 0);
    EXPECT_TRUE(main->isChecked("mnuDevMIDIOut_0"));
}

TEST_F(DeviceState, BridgedOutputIsMarkedAndCanBeChosen)
{
    const std::string bridge = "Midi-Bridge:USB MIDI Interface:(playback_0) USB MIDI Interface MIDI 1";
    driver = std::make_unique<MemoryMidiDriver>(std::vector<std::string>{"USB MIDI Interface MIDI 1", bridge},
                                                std::vector<std::string>{"In A"});
    driver->limits = {{}, {1024, "USB MIDI Interface MIDI 1"}};
    start();
    EXPECT_EQ(caption("mnuDevMIDIOut_0"), "USB MIDI Interface MIDI 1");
    EXPECT_EQ(caption("mnuDevMIDIOut_1"), bridge + " (bridge: short messages only, use the ALSA port)");
    chooseOutput(1);
    ASSERT_TRUE(main->isChecked("mnuDevMIDIOut_1"));
}

// Without libjack, and with no port at all, the output menu still opens and tells why in a
// disabled line; the input menu tells the same.
TEST_F(DeviceState, AMissingJackLibrarySaysSoInBothDeviceMenus)
{
    driver = std::make_unique<MemoryMidiDriver>(std::vector<std::string>{}, std::vector<std::string>{});
    Shell::start();
    ASSERT_TRUE(main);
    app->midiLibraries.jackMissing = true;
    main->updateMenus();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    const std::string line = "JACK ports are not listed: the JACK library (libjack) is not installed";
    for (const auto& [submenu, note, alsaNote] :
         {std::tuple{MenuItem::mnuMIDIOut, MenuItem::mnuNoJackOut, MenuItem::mnuNoAlsaOut},
          {MenuItem::mnuMIDIIn, MenuItem::mnuNoJackIn, MenuItem::mnuNoAlsaIn}}) {
        SCOPED_TRACE(int(submenu));
        QMenuBar* bar = main->menuBar();
        QMenu* preferences = main->menu(MenuItem::mnuPreferenze);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(preferences->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return preferences->isVisible(); }));
        QMenu* sub = main->menu(submenu);
        ASSERT_TRUE(sub->menuAction()->isEnabled());
        QTest::mouseClick(preferences, Qt::LeftButton, {}, preferences->actionGeometry(sub->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return sub->isVisible(); }));
        QAction* shown = main->action(note);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(shown->isEnabled());
        EXPECT_EQ(shown->text().toStdString(), line);
        EXPECT_TRUE(sub->actionGeometry(shown).isValid());
        EXPECT_FALSE(visible(alsaNote));
        QTest::keyClick(sub, Qt::Key_Escape);
        QTest::keyClick(preferences, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !preferences->isVisible(); }));
    }
}

} // namespace
} // namespace kelvora::test
