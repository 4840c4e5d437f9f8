// The run's context: the state structs of every subsystem, the notices, the prompts,
// the MIDI driver and the paths beside the program. One object, handed to every window.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "base/Notices.h"
#include "base/FileIo.h"
#include "base/Prompts.h"
#include "session/Registry.h"
#include "formats/Settings.h"
#include "session/Clipboard.h"
#include "session/EditorState.h"
#include "formats/NameTables.h"
#include "formats/DBArr.h"
#include "midi/MidiDriver.h"
#include "midi/Listener.h"
#include "midi/MidiState.h"
#include "midi/MonitoredMidiDriver.h"
#include "midi/Trace.h"

namespace kelvora {

class KelvoraApp {
public:
    // prompts and driver are owned by the caller and outlive the context. Every message
    // sent through `driver` reaches TraceMessage.
    KelvoraApp(Prompts& prompts, MidiDriver& driver, std::string currentDir);
    KelvoraApp(const KelvoraApp&) = delete;
    KelvoraApp& operator=(const KelvoraApp&) = delete;

    Prompts& prompts;

private:
    MonitoredMidiDriver monitoredDriver_;

public:
    MidiDriver& driver;
    // The one reader of the open input (see midi/Listener.h); the frame's MIDI poll drains it.
    InputListener listener{driver};
    Notices notices;
    std::string CurrentDir;

    ProgramPaths paths;
    SettingsData settings;
    Registry registry;
    MidiState midi;
    // MIDI libraries that are not installed (the program reads them from its system driver).
    struct {
        bool alsaMissing = false;
        bool jackMissing = false;
    } midiLibraries;
    DBArrState db;
    NameTables names;      // factory name tables, filled at start-up
    Clipboard clipboard;   // the clipboard item of the arrangement and program windows

    // MIDI message monitor: every message sent is traced; a sender starting an exchange
    // calls TraceMessage with the empty message. The hook is set while frmMsgEx is open.
    MonitorState monitor;
    std::function<void(std::string_view)> traceHook;
    void TraceMessage(std::string_view message) const
    {
        if (traceHook)
            traceHook(message);
    }

    // The MIDI fields of the settings and of the device layer are one value each:
    // copied into midi after reading, back before writing.
    void loadMidiState();
    void storeMidiState();

    // The arrangement editor's record, flags, program-box highlight and mute/solo states.
    ArrEditorState arrEditor;

    bool StartingUp = false;
    bool StartupAbort = false;
};

} // namespace kelvora
