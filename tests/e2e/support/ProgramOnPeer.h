// The real program on the JACK dummy server with an independent peer: started as the
// program starts (its devices open once the window is shown), then the peer's port opened
// through the output device menu.
#pragma once

#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "support/TempDir.h"
#include "session/App.h"
#include "shell/Startup.h"
#include "shell/frmMain.h"
#include "midi/backends/SystemMidiDriver.h"
#include "support/MidiPeer.h"

namespace kelvora::e2e {

struct ProgramOnPeer {
    explicit ProgramOnPeer(const std::string& name)
        : peer("kelvora_peer_" + name + "_" + std::to_string(getpid())), driver(makeSystemMidiDriver("Kelvora_" + name))
    {
    }

    // Starts the program and opens the peer's port; a failure is a fatal test failure.
    void start()
    {
        ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
        app = std::make_unique<KelvoraApp>(prompts, *driver, dir.dir());
        main = Startup(*app);
        ASSERT_TRUE(main);
        ASSERT_TRUE(QTest::qWaitFor([this] { return main->DevicesReady(); }, 10000));
        const auto first = app->midi.MidiOutCaps.begin();
        const auto last = first + app->midi.outputCount;
        const auto port = std::find(first, last, peer.inPort());
        ASSERT_NE(port, last) << "peer port not among the listed outputs";
        main->mnuDevMIDIOut_Click(int(port - first));
        ASSERT_TRUE(app->midi.MidiOutOpen);
    }

    ~ProgramOnPeer()
    {
        if (main)
            main->close();
    }

    MidiPeer peer;
    std::unique_ptr<CombinedMidiDriver> driver;
    test::TempDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<KelvoraApp> app;
    std::unique_ptr<frmMain> main;
};

} // namespace kelvora::e2e
