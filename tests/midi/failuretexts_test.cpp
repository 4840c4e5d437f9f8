// What a failed, lost, interrupted or cancelled transfer tells, in the language of the run:
// the drivers name a reason, the device layer shows its catalogue text.
#include <gtest/gtest.h>

#include <functional>

#include "midi/DeviceLayer.h"
#include "midi/MemoryMidiDriver.h"
#include "midi/SysEx.h"
#include "midi/Transfer.h"

using namespace kelvora;

namespace {

// Offsets passed to Notices to pick the catalogue language: 0 gives the Italian texts and 200 the
// English ones, as the expected strings in the tests below show.
constexpr int kItalian = 0;
constexpr int kEnglish = 200;

struct Rig {
    explicit Rig(int langOffset) : notices(prompts, langOffset)
    {
        // Queue mode holds every sent byte in the driver until deliver() lets it out, so a
        // transfer stays under way between test steps; output 0 is the driver's only listed port,
        // USB Synth, and is opened before any step runs.
        driver.queueing = true;
        midi.MidiOutDevice = 0;
        EnumerateMidiDevices(midi, driver);
        OpenMidiOut(midi, driver, notices);
    }
    // A dump queued and partly out.
    void sendDump()
    {
        // 156 bytes in all: a 5-byte header, 150 data bytes and the closing F7.
        midi.SysExBuffer = std::string("\xF0\x42\x30\x3C\x64", 5) + std::string(150, '\x01') + "\xF7";
        SysExSend(link);
        // Ten bytes leave and 146 stay queued, the figure the cancel text below reports.
        driver.deliver(10);
    }
    // Gives the last prompt's text, or a marker when none was shown, so a missing notice fails the
    // comparison instead of reading past the end of an empty list.
    std::string shown() const { return prompts.shown.empty() ? "(nothing)" : prompts.shown.back().text; }

    ScriptedPrompts prompts;
    Notices notices;
    MidiState midi;
    MemoryMidiDriver driver{{"USB Synth"}, {}};
    SysExLink link{midi, &driver, notices, {}, {}, {}, {}};
};

// One failure kind, the system error the driver reports with it, and the reason expected in each
// language; only the refusals carry a nonzero error, and their text repeats it.
struct Reason {
    StreamFailure failure;
    int systemError;
    const char* italian;
    const char* english;
};

// StreamFailure::None names no reason of its own, so the device layer falls back to its general
// output-access text for it.
const Reason kReasons[] = {
    {StreamFailure::None, 0, "Errore accesso dispositivo MIDI di uscita", "Error accessing MIDI output device"},
    {StreamFailure::PortGone, 0, "la porta di uscita non c'\xC3\xA8 pi\xC3\xB9", "the output port has gone"},
    {StreamFailure::ServerGone, 0, "il server JACK si \xC3\xA8 fermato", "the JACK server stopped"},
    {StreamFailure::ServerBufferFull, 0, "il buffer MIDI del server JACK era pieno",
     "the JACK server's MIDI buffer was full"},
    {StreamFailure::ServerRefused, 22, "il server JACK non ha accettato l'evento (errore 22)",
     "the JACK server did not take the event (error 22)"},
    {StreamFailure::SequencerRefused, 12, "il sequencer ALSA non ha accettato l'evento (errore 12)",
     "the ALSA sequencer did not take the event (error 12)"},
    {StreamFailure::DeviceRefused, 11, "il dispositivo di uscita non ha accettato il messaggio (errore 11)",
     "the output device did not take the message (error 11)"},
};

// No English reason inside an Italian text.
void expectNoEnglishReason(const std::string& italianText)
{
    // Each English reason is searched for in the Italian text; a hit means that reason was shown
    // without translation.
    for (const Reason& r : kReasons)
        EXPECT_EQ(italianText.find(r.english), std::string::npos) << italianText;
}

} // namespace

TEST(FailureTexts, EveryReasonOfAFailedTransferInBothLanguages)
{
    for (const Reason& r : kReasons) {
        for (const int lang : {kItalian, kEnglish}) {
            SCOPED_TRACE(std::string(r.english) + (lang == kItalian ? " / italiano" : " / English"));
            Rig run(lang);
            run.sendDump();
            // The failure hits while 146 bytes still wait; settling is what turns it into the
            // shown text with the failed-transfer prefix and the error code.
            run.driver.failTransfer(MidiError, r.failure, r.systemError);
            SettleMidiTransfers(run.midi, run.driver, run.notices);
            const std::string prefix = lang == kItalian ? "Trasferimento MIDI non riuscito: " : "MIDI transfer failed: ";
            EXPECT_EQ(run.shown(), prefix + (lang == kItalian ? r.italian : r.english) + " (Cod Err: 301)");
            if (lang == kItalian)
                expectNoEnglishReason(run.shown());
        }
    }
}

TEST(FailureTexts, LostOutputNamesItsReasonInBothLanguages)
{
    for (const Reason& r : kReasons) {
        // None is left out because this test checks only texts that end with a named reason after
        // the lost-device words.
        if (r.failure == StreamFailure::None)
            continue;
        for (const int lang : {kItalian, kEnglish}) {
            SCOPED_TRACE(std::string(r.english) + (lang == kItalian ? " / italiano" : " / English"));
            Rig run(lang);
            run.sendDump();
            run.driver.failTransfer(MidiError, r.failure, r.systemError);
            // The port disappears with the failure still pending, so polling reports the lost
            // device and ends the transfer with that failure's reason instead of the
            // failed-transfer prefix.
            run.driver.alive = false;
            PollMidiDevices(run.midi, run.driver, run.notices);
            const std::string gone = lang == kItalian
                                         ? "Il dispositivo MIDI di uscita USB Synth non \xC3\xA8 pi\xC3\xB9 disponibile: "
                                           "trasferimento interrotto: "
                                         : "The MIDI output device USB Synth is no longer available: transfer ended: ";
            EXPECT_EQ(run.shown(), gone + (lang == kItalian ? r.italian : r.english));
            if (lang == kItalian)
                expectNoEnglishReason(run.shown());
        }
    }
}

TEST(FailureTexts, InterruptionsCancelAndIdleLossInBothLanguages)
{
    struct Case {
        const char* name;
        std::function<std::string(Rig&)> show;
        const char* italian;
        const char* english;
    };
    const Case cases[] = {
        {"interrupted",
         [](Rig& r) {
             r.sendDump();
             // The interruption is flagged mid-transfer, yet the warning is expected only once the
             // rest has been delivered and settled.
             r.driver.interrupt();
             r.driver.deliver();
             SettleMidiTransfers(r.midi, r.driver, r.notices);
             return r.shown();
         },
         "Il server MIDI ha segnalato interruzioni durante il trasferimento: lo strumento pu\xC3\xB2 aver perso dei "
         "dati. Inviare di nuovo: Arrangement",
         "The MIDI server reported interruptions during the transfer: the instrument may have missed data. Send "
         "again: Arrangement"},
        {"cancelled",
         [](Rig& r) {
             r.sendDump();
             // Cancelling after 10 of 156 bytes closes the message under way with F7 and drops no
             // other message, since the dump was the only one queued; 146 B is what was left
             // unsent.
             return CancelTraceText(r.notices, CancelMidiTransfer(r.midi, r.driver));
         },
         "Trasferimento annullato: messaggio in corso chiuso con F7, messaggi in coda scartati: 0 (146 B)",
         "Transfer cancelled: message being sent ended with F7, queued messages dropped: 0 (146 B)"},
        {"lost while idle",
         [](Rig& r) {
             // No transfer was started, so the lost-device text has no transfer-ended part.
             r.driver.alive = false;
             PollMidiDevices(r.midi, r.driver, r.notices);
             return r.shown();
         },
         "Il dispositivo MIDI di uscita USB Synth non \xC3\xA8 pi\xC3\xB9 disponibile",
         "The MIDI output device USB Synth is no longer available"},
    };
    for (const Case& c : cases) {
        for (const int lang : {kItalian, kEnglish}) {
            SCOPED_TRACE(std::string(c.name) + (lang == kItalian ? " / italiano" : " / English"));
            // A fresh Rig for each language keeps the prompts of one run out of the next.
            Rig run(lang);
            EXPECT_EQ(c.show(run), lang == kItalian ? c.italian : c.english);
        }
    }
}
