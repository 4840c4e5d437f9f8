// The prelude of the tests of the real program on the JACK dummy server with an
// independent peer: the peer, the system driver, a data folder, scripted prompts, the
// application and its main window, started as the program starts; then the peer's port
// opened through the output device menu.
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
    // The peer is "kelvora_peer_<name>_<pid>", the program's client "Kelvora_<name>".
    explicit ProgramOnPeer(const std::string& name) : ProgramOnPeer(name, "Kelvora_" + name) {}
    ProgramOnPeer(const std::string& name, const std::string& client)
        : peer("kelvora_peer_" + name + "_" + std::to_string(getpid())), driver(makeSystemMidiDriver(client)),
          app(prompts, *driver, dir.dir())
    {
    }

    // Starts the program on dir (filled before) and opens its devices at once, the step the
    // event loop runs right after. A failure is a fatal test failure.
    void launch()
    {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        main->OpenStartupDevices();
    }

    // Opens the peer's port through the output device menu, among the outputs listed at start.
    void openPeerPort()
    {
        const auto first = app.midi.MidiOutCaps.begin();
        const auto last = first + app.midi.outputCount;
        const auto port = std::find(first, last, peer.inPort());
        ASSERT_NE(port, last) << "peer port not among the listed outputs";
        main->mnuDevMIDIOut_Click(int(port - first));
        ASSERT_TRUE(app.midi.MidiOutOpen);
    }

    // Starts the program, lets the event loop open its devices, and opens the peer's port.
    void start()
    {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_TRUE(QTest::qWaitFor([this] { return main->DevicesReady(); }, 10000));
        openPeerPort();
    }

    ~ProgramOnPeer()
    {
        if (main)
            main->close();
    }

    // In this order, for `auto& [peer, driver, dir, prompts, app, main] = run;`.
    MidiPeer peer;
    std::unique_ptr<CombinedMidiDriver> driver;
    test::TempDir dir;
    ScriptedPrompts prompts;
    KelvoraApp app;
    std::unique_ptr<frmMain> main;

private:
    void startProgram()
    {
        ASSERT_TRUE(peer.ready()) << "the python-rtmidi peer did not start";
        main = Startup(app);
        ASSERT_TRUE(main);
    }
};

} // namespace kelvora::e2e
