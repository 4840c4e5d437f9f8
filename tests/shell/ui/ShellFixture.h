// A Kelvora run on the offscreen platform: scripted prompts, the in-memory MIDI driver
// and a fresh data folder. start() runs the real start-up, stop() closes the main window.
#pragma once

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "support/TempDir.h"
#include "session/App.h"
#include "uikit/ChildWindow.h"
#include "shell/Startup.h"
#include <functional>
#include <utility>

#include "shell/frmMain.h"
#include "midi/MemoryMidiDriver.h"

namespace kelvora::test {

// Counts the language windows asked for; runs duringNotice (once) while the next notice is
// up, as the event loop runs timers behind a modal box.
class CountingPrompts : public ScriptedPrompts {
public:
    int languageWindows = 0;
    std::function<void()> duringNotice;
    int chooseLanguage() override
    {
        ++languageWindows;
        return ScriptedPrompts::chooseLanguage();
    }
    int messageBox(const std::string& text, const std::string& title, Buttons buttons) override
    {
        if (auto step = std::exchange(duringNotice, nullptr))
            step();
        return ScriptedPrompts::messageBox(text, title, buttons);
    }
    void notify(const std::string& text, const std::string& title) override
    {
        if (auto step = std::exchange(duringNotice, nullptr))
            step();
        ScriptedPrompts::notify(text, title);
    }
};

// A document window with List1, of any kind.
class TestChild : public ChildWindow {
public:
    TestChild(frmMain& main, int kind, Family family, bool readOnly = false)
        : ChildWindow(main, family, "frmTest")
    {
        image = std::string(20, '\0');
        image[0] = char(kind);
        image[1] = char(readOnly ? 1 : 0);
        list = new QListWidget(this);
        list->setObjectName("List1");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(list);
    }
    bool queryUnload() override { return !refuse; }
    void unload() override { ++unloads; }

    QListWidget* list;
    bool refuse = false;
    int unloads = 0;
};

class Shell : public ::testing::Test {
protected:
    void start()
    {
        app = std::make_unique<KelvoraApp>(prompts, *driver, dir.dir());
        main = Startup(*app);
        if (main)
            main->OpenStartupDevices();   // the step the event loop runs right after
    }
    void stop()
    {
        if (main)
            main->close();
        main.reset();
        app.reset();
    }
    // A new run on the same folder with a new driver and new prompts.
    void restart(std::unique_ptr<MemoryMidiDriver> next)
    {
        stop();
        driver = std::move(next);
        prompts = CountingPrompts();
        start();
    }
    void TearDown() override
    {
        if (main) {
            main->close();
            main.reset();
        }
    }
    void trigger(MenuRef item) { main->action(item)->trigger(); }

    TempDir dir;
    CountingPrompts prompts;
    std::unique_ptr<MemoryMidiDriver> driver = std::make_unique<MemoryMidiDriver>(
        std::vector<std::string>{"Out A", "Out B", "Out C"}, std::vector<std::string>{"In A"});
    std::unique_ptr<KelvoraApp> app;
    std::unique_ptr<frmMain> main;
};

} // namespace kelvora::test
