/*
 * Runs the same senders the windows use against a MemoryMidiDriver, so the bytes a transfer would
 * send can be written out as a file. SyxRecorder opens output device 0 on the caller's channel and
 * routes short messages through SendShortMsg. The export functions call the dump senders in turn,
 * return empty at the first nonzero result, and otherwise join the driver's sent messages.
 */
#include "midi/SyxExport.h"

#include "formats/ArrImage.h"
#include "midi/DeviceLayer.h"
#include "formats/PcgImage.h"

namespace kelvora {

// link binds midi and driver, which are declared before it. The sendShort lambda captures this,
// which is why the recorder cannot be copied.
SyxRecorder::SyxRecorder(Notices& notices, int channel) : link{midi, &driver, notices, {}, {}, {}, {}}
{
    midi.MidiChannel = channel;
    midi.MidiOutDevice = 0;
    OpenMidiOut(midi, driver, notices);
    link.sendShort = [this, &notices](uint32_t packed) { SendShortMsg(midi, driver, notices, packed); };
}

Bytes SyxRecorder::bytes() const
{
    Bytes out;
    for (const std::string& m : driver.sent)
        out += m;
    return out;
}

Bytes ExportArrangements(const Bytes& arrWindow, const std::vector<int>& places, bool styles, int channel,
                         Notices& notices)
{
    SyxRecorder rec(notices, channel);
    // An empty places list sends the whole block as one dump.
    if (places.empty() && ArrDump(rec.link, arrWindow, sysex::kArrDumpFirst, sysex::kArrDumpLast) != 0)
        return {};
    for (int k : places)
        if (k < 0 || k >= arrimage::kArrangements
            || ArrDump(rec.link, arrWindow, ArrRecordFirst(k), ArrRecordLast(k)) != 0)
            return {};
    if (styles && (StyDump(rec.midi, arrWindow) != 0 || SysExSend(rec.link) != 0))
        return {};
    return rec.bytes();
}

std::vector<int> ExportPlaces(const std::vector<bool>& selected, const std::vector<bool>& empty)
{
    std::vector<int> places;
    // all starts false for an empty selection and turns false at the first unselected row. For
    // example, selected {1,1,0} with empty {0,1,0} gives places {0}.
    bool all = !selected.empty();
    for (std::size_t k = 0; k < selected.size(); ++k) {
        all = all && selected[k];
        if (selected[k] && !(k < empty.size() && empty[k]))
            places.push_back(int(k));
    }
    return all ? std::vector<int>{} : places;
}

Bytes ExportPrograms(const Bytes& programWindow, int channel, Notices& notices)
{
    SyxRecorder rec(notices, channel);
    if (PcgDump(rec.link, programWindow, 0, pcgimage::kPrograms) != 0)
        return {};
    return rec.bytes();
}

} // namespace kelvora
