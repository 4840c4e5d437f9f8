// Window-test fixture: a shown main window on the in-memory driver with its output
// open, every traced message kept in `traced`.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Prompts.h"
#include "support/TempDir.h"
#include "session/App.h"
#include "shell/frmMain.h"
#include "midi/DeviceLayer.h"
#include "midi/MemoryMidiDriver.h"

class OpenOutputFixture : public ::testing::Test {
protected:
    // The size is stored here and applied in SetUp before the window is shown.
    explicit OpenOutputFixture(int width, int height) : width_(width), height_(height) {}

    kelvora::test::TempDir dir;   // the program's folder
    kelvora::ScriptedPrompts prompts;
    kelvora::MemoryMidiDriver driver;
    std::unique_ptr<kelvora::KelvoraApp> app;
    std::unique_ptr<kelvora::frmMain> main;
    std::vector<std::string> traced;

    void SetUp() override
    {
        app = std::make_unique<kelvora::KelvoraApp>(prompts, driver, dir.dir());
        main = std::make_unique<kelvora::frmMain>(*app);
        main->resize(width_, height_);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        // Device 0 is chosen before OpenMidiOut; any nonzero result stops the test in SetUp.
        app->midi.MidiOutDevice = 0;
        ASSERT_EQ(kelvora::OpenMidiOut(app->midi, driver, app->notices), 0);
        // Each message passed to the trace hook is appended to traced.
        app->traceHook = [this](std::string_view m) { traced.emplace_back(m); };
    }

    // The main window is destroyed before the app it was built on.
    void TearDown() override { main.reset(); }

private:
    int width_;
    int height_;
};
