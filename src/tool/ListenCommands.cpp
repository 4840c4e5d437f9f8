// identify and receive: listening on the program's MIDI input through the same driver,
// assembly and capture as the program.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "base/TextEscape.h"
#include "midi/DeviceLayer.h"
#include "midi/Listener.h"
#include "midi/MidiState.h"
#include "midi/SysEx.h"
#include "midi/backends/SystemMidiDriver.h"
#include "tool/Tool.h"

namespace kelvora::tool {

namespace {

// Each loop turn sleeps this long before polling the listener.
constexpr int kPollMs = 5;
// identify takes --timeout in milliseconds, up to one hour; receive takes it in seconds, up to one
// day.
constexpr long kMaxTimeoutMs = 3'600'000;
constexpr long kMaxTimeoutS = 24 * 3600;
constexpr long kMaxCount = 1'000'000;

// Set by the signal handler and read by the polling loop; only RunReceive installs the handler.
std::atomic<bool> interrupted{false};

void onInterrupt(int)
{
    interrupted = true;
}

// The words of a listening command: --port TEXT and the options of names (each with a
// whole number within its range); every other word is a bad argument.
struct ListenArgs {
    std::string port;
    std::string out;
    std::optional<long> timeout;
    std::optional<long> count;
};

// Words are read in pairs, so an option without a value, or any unknown word, fails; a repeated
// option keeps its last value.
bool parseListenArgs(const Args& args, bool receive, ListenArgs& parsed)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i + 1 >= args.size())
            return false;
        const std::string& word = args[i];
        const std::string& value = args[++i];
        if (word == "--port")
            parsed.port = value;
        else if (word == "--timeout")
            parsed.timeout = ParseNumber(value, 1, receive ? kMaxTimeoutS : kMaxTimeoutMs);
        else if (receive && word == "--out")
            parsed.out = value;
        else if (receive && word == "--count")
            parsed.count = ParseNumber(value, 1, kMaxCount);
        else
            return false;
        // A number ParseNumber rejects leaves the option empty, which fails the whole parse; for
        // example "--timeout 0" is below the minimum of 1.
        if ((word == "--timeout" && !parsed.timeout) || (word == "--count" && !parsed.count))
            return false;
    }
    // receive cannot run without --out; identify never sets it.
    return !receive || !parsed.out.empty();
}

// The program's MIDI devices of the tool: the first output and input whose names contain
// the text of --port.
struct ToolMidi {
    std::unique_ptr<CombinedMidiDriver> driver = makeSystemMidiDriver(kClientName);
    MidiState midi;
    std::string outName;
    std::string inName;

    // Opens the input (and the output when output is set); kExitOk, or the exit code of the
    // failure (reported).
    int open(Tool& tool, const std::string& text, bool output)
    {
        // Output names are listed only when an output is needed; an empty --port text matches the
        // first port, since every name contains the empty string.
        const std::vector<std::string> outputs = output ? driver->outputNames() : std::vector<std::string>{};
        const std::vector<std::string> inputs = driver->inputNames();
        const int out = FindPort(outputs, text);
        const int in = FindPort(inputs, text);
        // The output is checked first, so when both are missing only the output is reported.
        if (output && out < 0) {
            tool.fail("no MIDI output port" + describe(text));
            return kExitError;
        }
        if (in < 0) {
            tool.fail("no MIDI input port" + describe(text));
            return kExitError;
        }
        if (output) {
            outName = outputs[std::size_t(out)];
            midi.MidiOutDevice = out;
            // When the output fails to open, the input is never opened.
            if (OpenMidiOut(midi, *driver, tool.notices) != MidiOk)
                return kExitFail;
        }
        inName = inputs[std::size_t(in)];
        midi.MidiInDevice = in;
        return OpenMidiIn(midi, *driver, tool.notices) == MidiOk ? kExitOk : kExitFail;
    }

    void close(Tool& tool)
    {
        CloseMidiOut(midi, *driver, tool.notices);
        CloseMidiIn(midi, *driver, tool.notices);
    }

    static std::string describe(const std::string& text)
    {
        // With empty text the message reads "no MIDI input port found".
        return text.empty() ? std::string(" found") : " whose name contains \"" + EscapeControls(text) + "\"";
    }
};

// Polls listener until done() or the deadline (none: no limit) or Ctrl+C.
template <class Done>
void listenUntil(InputListener& listener, std::optional<std::chrono::steady_clock::time_point> deadline, Done done)
{
    // The loop ends on Ctrl+C, on done() or at the deadline; the poll after it delivers whatever
    // arrived during the last sleep before results are read.
    while (!interrupted && !done() && (!deadline || std::chrono::steady_clock::now() < *deadline)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        listener.poll();
    }
    listener.poll();
}

std::string seconds(std::int64_t ms)
{
    char text[32];
    // For example 12345 ms gives "12.345 s".
    std::snprintf(text, sizeof text, "%lld.%03lld s", static_cast<long long>(ms / 1000), static_cast<long long>(ms % 1000));
    return text;
}

} // namespace

int RunIdentify(Tool& tool, const Args& args)
{
    ListenArgs parsed;
    if (!parseListenArgs(args, false, parsed)) {
        tool.usage();
        return kExitError;
    }
    // Without --timeout the wait is the default of IdentityCheck.
    const long timeoutMs = parsed.timeout.value_or(IdentityCheck::kDefaultTimeoutMs);
    ToolMidi midi;
    if (const int r = midi.open(tool, parsed.port, true); r != kExitOk)
        return r;
    InputListener listener(*midi.driver);
    SysExLink link{midi.midi, midi.driver.get(), tool.notices, {}, {}, {}, {}};
    IdentityCheck check;
    // A send that succeeded but left SysExEnabled cleared is also treated as not sent.
    if (check.start(listener, link) != MidiOk || !midi.midi.SysExEnabled) {
        midi.close(tool);
        return tool.fail("the identity request could not be sent on " + midi.outName);
    }
    listenUntil(listener, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs),
                [&] { return check.reply().has_value(); });
    // The reply is taken before the check is stopped and the ports are closed.
    const std::optional<IdentityReply> reply = check.reply();
    check.stop();
    midi.close(tool);
    if (!reply)
        return tool.fail("no answer to the identity request within " + std::to_string(timeoutMs) + " ms: the request went out on "
                         + midi.outName + " and nothing came back on " + midi.inName
                         + ". Check that the output port leads to the instrument's MIDI IN and the input port comes from its "
                           "MIDI OUT, the cables, and the instrument's MIDI settings (channel, MIDI IN enabled). Some "
                           "instruments never answer this request.");
    std::cout << "reply on " << EscapeControls(midi.inName) << ": " << DescribeIdentity(*reply) << '\n';
    return kExitOk;
}

int RunReceive(Tool& tool, const Args& args)
{
    ListenArgs parsed;
    if (!parseListenArgs(args, true, parsed)) {
        tool.usage();
        return kExitError;
    }
    ToolMidi midi;
    if (const int r = midi.open(tool, parsed.port, false); r != kExitOk)
        return r;
    // Cleared before the handlers are installed, so an earlier interrupt cannot end this listen at
    // once.
    interrupted = false;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    InputListener listener(*midi.driver);
    Capture capture;
    std::size_t complete = 0;
    // Runs for each message delivered by poll; a message the capture does not keep is neither
    // counted nor printed, and only complete entries count toward --count.
    const int sink = listener.addSink([&](const ReceivedMessage& m) {
        if (!capture.add(m))
            return;
        const Capture::Entry& e = capture.entries().back();
        complete += e.complete ? 1 : 0;
        std::cout << capture.entries().size() << ": " << seconds(e.timeMs) << ", " << e.bytes.size() << " bytes, "
                  << DescribeReceived(e.bytes) << (e.complete ? "" : " (incomplete: not saved)") << std::endl;
    });
    if (listener.listenResult() != MidiOk) {
        midi.close(tool);
        return tool.fail("cannot listen on " + midi.inName);
    }
    // Without --timeout there is no deadline: listening ends only at the count, at the capture
    // limit or on Ctrl+C.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (parsed.timeout)
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(*parsed.timeout);
    listenUntil(listener, deadline, [&] {
        return capture.capReached() || (parsed.count && complete >= std::size_t(*parsed.count));
    });
    // The sink is removed before the ports close, and the default signal handlers are restored
    // afterwards.
    listener.removeSink(sink);
    midi.close(tool);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);

    if (capture.capReached())
        std::cerr << kPrefix << "the capture reached its limit of " << kCaptureCap / (1024 * 1024)
                  << " MB: later messages were not kept\n";
    if (listener.lost() != 0)
        std::cerr << kPrefix << listener.lost() << " MIDI events were lost before they could be read\n";
    // Without a complete message the output file is not written at all, even when incomplete
    // messages were captured.
    if (complete == 0)
        return tool.fail("no complete SysEx message arrived on " + midi.inName + "; " + parsed.out + " was not written");
    return WriteOutput(tool, parsed.out, capture.syxBytes()) ? kExitOk : kExitFail;
}

} // namespace kelvora::tool
