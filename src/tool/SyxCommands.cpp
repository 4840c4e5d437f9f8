// syx: the bytes the program sends for one action, recorded by an in-memory driver and
// written to a .syx file.
#include <functional>
#include <map>

#include "base/WindowKind.h"
#include "formats/ArrWindowImage.h"
#include "formats/ArrFile.h"
#include "midi/SysEx.h"
#include "midi/SyxExport.h"
#include "tool/Tool.h"

namespace kelvora::tool {

namespace {

// --channel takes 0..kChannels-1. For pcg, FIRST is 0..63 and COUNT is 1..64.
constexpr int kChannels = 16;
constexpr int kPrograms = 64;

// The program's senders on an open output that records every message.
using Recorder = SyxRecorder;

// out and channel come from the flags. what holds the other words in order, the action name first.
struct Options {
    std::string out;
    int channel = 0;
    Args what;
};

// -o OUT and --channel N anywhere; the other words describe the action.
bool parseOptions(Tool& tool, const Args& args, Options& o)
{
    // A flag takes the next word wherever it stands, so "arr a.arr -o x.syx 12" gives what = {arr,
    // a.arr, 12}. A flag given as the last word fails, and a repeated flag keeps its last value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" || args[i] == "--channel") {
            if (i + 1 >= args.size())
                return false;
            const std::string& value = args[++i];
            if (args[i - 1] == "-o") {
                o.out = value;
            } else {
                const auto n = ParseNumber(value, 0, kChannels - 1);
                if (!n) {
                    // This prints the reason first. The usage() call that follows in RunSyx then
                    // prints nothing, because fail prints only the first line.
                    tool.fail("MIDI channel " + value + " is not 0..15");
                    return false;
                }
                o.channel = int(*n);
            }
        } else {
            o.what.push_back(args[i]);
        }
    }
    // Both an output path and an action word are required.
    return !o.out.empty() && !o.what.empty();
}

using Action = std::function<int(Tool&, Recorder&, const Args&, std::vector<std::string>& inputs)>;

int refused(Tool& tool, const std::string& what)
{
    return tool.fail(what + ": the values do not fit the message");
}

// Without a place, it dumps records kArrDumpFirst..kArrDumpLast. With one, it dumps only that
// arrangement's records, where "12" is place index 1.
int arrAction(Tool& tool, Recorder& rec, const Args& a, std::vector<std::string>& inputs)
{
    if (a.size() != 1 && a.size() != 2)
        return tool.usage();
    std::optional<int> place;
    if (a.size() == 2 && !(place = ParsePlace(a[1])))
        return tool.fail("no arrangement " + a[1] + " (places are 11..88)");
    // Recorded so that RunSyx can refuse an output path that is this input.
    inputs.push_back(a[0]);
    if (!ReadArrangementFile(tool, a[0]))
        return kExitFail;
    // The window image is built from the arrangement file alone, with empty program and style
    // parts.
    const Bytes w = BuildArrWindowImage(tool.buffers.ArrFileImage, {}, {}, 0, KindArrUser, a[0]);
    const long first = place ? ArrRecordFirst(*place) : sysex::kArrDumpFirst;
    const long last = place ? ArrRecordLast(*place) : sysex::kArrDumpLast;
    return ArrDump(rec.link, w, first, last) == 0 ? kExitOk : refused(tool, "arrangement dump");
}

int styAction(Tool& tool, Recorder& rec, const Args& a, std::vector<std::string>& inputs)
{
    if (a.size() != 1)
        return tool.usage();
    inputs.push_back(a[0]);
    if (!ReadStyleFile(tool, a[0]))
        return kExitFail;
    const Bytes w = BuildArrWindowImage({}, {}, tool.buffers.StyleImage, tool.buffers.StyFileLength, KindArrUser, a[0]);
    // The style dump goes through rec.midi and is then sent by SysExSend on rec.link. A failed
    // send ends with 1 and prints no line of its own.
    if (StyDump(rec.midi, w) != 0)
        return refused(tool, "style dump");
    return SysExSend(rec.link) == 0 ? kExitOk : kExitFail;
}

int pcgAction(Tool& tool, Recorder& rec, const Args& a, std::vector<std::string>& inputs)
{
    if (a.size() != 3)
        return tool.usage();
    const auto first = ParseNumber(a[1], 0, kPrograms - 1);
    const auto count = ParseNumber(a[2], 1, kPrograms);
    // For example, first 60 with count 4 reaches 64 and is accepted, but 60 with 5 is refused.
    if (!first || !count || *first + *count > kPrograms)
        return tool.fail("programs " + a[1] + " + " + a[2] + " are not within 0..63");
    inputs.push_back(a[0]);
    if (!ReadProgramFile(tool, a[0]))
        return kExitFail;
    // The recorder's MIDI channel goes into the program window.
    const Bytes w = ProgramWindow(tool.buffers.PcgFileImage, a[0], rec.midi.MidiChannel);
    return PcgDump(rec.link, w, int(*first), int(*count)) == 0 ? kExitOk : refused(tool, "program dump");
}

int paramAction(Tool& tool, Recorder& rec, const Args& a, std::vector<std::string>&)
{
    if (a.size() != 3)
        return tool.usage();
    // Each of P, V and M must be a whole number within the signed 16-bit range, or the usage line
    // is printed.
    const auto p = ParseNumber(a[0], -32768, 32767);
    const auto v = ParseNumber(a[1], -32768, 32767);
    const auto m = ParseNumber(a[2], -32768, 32767);
    if (!p || !v || !m)
        return tool.usage();
    return SysExParamChange(rec.link, int(*p), int(*v), int(*m)) == 0 ? kExitOk : refused(tool, "parameter change");
}

int modeAction(Tool& tool, Recorder& rec, const Args& a, std::vector<std::string>&)
{
    if (a.size() != 1)
        return tool.usage();
    int r = 0;
    if (a[0] == "arr")
        r = ModeArrPlay(rec.link);
    else if (a[0] == "song")
        r = ModeSongPlay(rec.link);
    else if (a[0] == "global")
        r = ModeGlobal(rec.link);
    else
        return tool.usage();
    return r == 0 ? kExitOk : kExitFail;
}

int globalAction(Tool& tool, Recorder& rec, const Args& a, std::vector<std::string>&)
{
    // Exactly kGlobalBlockSize words are needed, each 0..255, and each becomes one byte of the
    // block.
    if (a.size() != sysex::kGlobalBlockSize)
        return tool.usage();
    Bytes block;
    for (const std::string& word : a) {
        const auto b = ParseNumber(word, 0, 255);
        if (!b)
            return tool.fail("global byte " + word + " is not 0..255");
        block.push_back(char(uint8_t(*b)));
    }
    return SysExGlobalDump(rec.link, block) == 0 ? kExitOk : refused(tool, "global dump");
}

} // namespace

int RunSyx(Tool& tool, const Args& args)
{
    Options o;
    if (!parseOptions(tool, args, o))
        return tool.usage();
    // The table is built once, on the first call.
    static const std::map<std::string, Action> actions = {
        {"arr", arrAction}, {"sty", styAction},   {"pcg", pcgAction},
        {"param", paramAction}, {"mode", modeAction}, {"global", globalAction},
    };
    const auto it = actions.find(o.what[0]);
    if (it == actions.end())
        return tool.usage();

    // The recorder is made after parsing, so it gets the chosen channel.
    Recorder rec(tool.notices, o.channel);
    std::vector<std::string> inputs;
    // The action receives the words after its name.
    const int r = it->second(tool, rec, Args(o.what.begin() + 1, o.what.end()), inputs);
    if (r != kExitOk)
        return r;
    // The inputs are compared only after the action succeeds.
    for (const std::string& in : inputs)
        if (SameFile(in, o.out))
            return tool.fail(FileNameOf(o.out) + " is the file being read");
    // Recorded bytes that are empty are refused by WriteOutput.
    return WriteOutput(tool, o.out, rec.bytes()) ? kExitOk : kExitFail;
}

} // namespace kelvora::tool
