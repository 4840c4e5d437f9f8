// ports and send: the program's MIDI outputs, and sending a .syx file through the same
// driver, queue and senders as the program.
#include <iostream>

#include "base/TextEscape.h"
#include "base/Catalogue.h"
#include "base/CatalogueIds.h"
#include "base/FileErrors.h"
#include "base/FileIo.h"
#include "midi/SysEx.h"
#include "midi/DeviceLayer.h"
#include "midi/MidiBytes.h"
#include "midi/MidiState.h"
#include "midi/SyxFile.h"
#include "midi/backends/SystemMidiDriver.h"
#include "tool/Tool.h"

namespace kelvora::tool {

namespace {

constexpr std::size_t kSyxLimit = 64u << 20;       // larger files are not message files
constexpr int kIdleMarginMs = 10000;               // beyond the time the wire needs

// The refusal of a message that a bridged port cannot carry whole.
std::string bridgeRefusal(const std::string& port, const OutputLimit& limit, std::size_t size)
{
    return port + " is a bridge that carries messages of up to " + std::to_string(limit.maxMessage)
           + " bytes whole; the file holds one of " + std::to_string(size) + " bytes: use the ALSA port "
           + (limit.advice.empty() ? std::string("of the interface") : limit.advice) + " instead";
}

uint32_t packShort(const std::string& m)
{
    uint32_t packed = 0;
    for (std::size_t i = 0; i < m.size() && i < 3; ++i)
        packed |= uint32_t(byteAt(m, i)) << (8 * i);
    return packed;
}

} // namespace

int FindPort(const std::vector<std::string>& names, const std::string& text)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].find(text) != std::string::npos)
            return int(i);
    return -1;
}

int RunPorts(Tool& tool, const Args& args)
{
    if (!args.empty())
        return tool.usage();
    auto driver = makeSystemMidiDriver(kClientName);
    const std::vector<std::string> names = driver->outputNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        std::cout << i << ' ' << EscapeControls(names[i]) << '\n';
    // A library that is not installed, in one line each: its ports are missing above.
    const MissingMidiLibraries missing = missingMidiLibraries();
    for (const auto& [absent, id] : {std::pair{missing.alsa, TextId::NoAlsaLibrary}, {missing.jack, TextId::NoJackLibrary}})
        if (absent)
            std::cerr << "kelvora-tool: " << tool.notices.text(id) << '\n';
    return kExitOk;
}

int RunSend(Tool& tool, const Args& args)
{
    std::string port;
    std::string file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--port" && i + 1 < args.size())
            port = args[++i];
        else if (file.empty() && args[i] != "--port")
            file = args[i];
        else
            return tool.usage();
    }
    if (file.empty())
        return tool.usage();

    // The whole file first: nothing goes out unless every byte belongs to a message.
    bool failed = false;
    const fileio::ReadOutcome in =
        ReadReported(file, kSyxLimit + 1, tool.notices, tool.notices.text(TextId::Opening) + FileNameOf(file), failed);
    if (failed || in.missing || in.size == 0 || in.size > kSyxLimit)
        return ReadFailure(tool, file, !failed && in.missing);
    const SyxContent syx = SplitSyx(in.data);
    if (syx.messages.empty() || syx.report.strayBytes || syx.report.incomplete || syx.report.unterminated)
        return ReadFailure(tool, file, false);

    auto driver = makeSystemMidiDriver(kClientName);
    MidiState midi;
    const std::vector<std::string> outputs = driver->outputNames();
    const int index = FindPort(outputs, port);
    if (index < 0)
        return tool.fail(tool.noticeText(Notice::NoOutput));
    const std::string portName = outputs[std::size_t(index)];
    // A port behind a bridge that carries only whole short messages: refused before a
    // byte leaves.
    const OutputLimit limit = driver->outputLimit(index);
    for (const std::string& m : syx.messages)
        if (limit.maxMessage != 0 && m.size() > limit.maxMessage)
            return tool.fail(bridgeRefusal(portName, limit, m.size()));
    midi.MidiOutDevice = index;
    if (OpenMidiOut(midi, *driver, tool.notices) != MidiOk)
        return kExitFail;

    SysExLink link{midi, driver.get(), tool.notices, {}, {}, {}, {}};
    bool ok = true;
    std::size_t total = 0;
    for (const std::string& m : syx.messages) {
        total += m.size();
        if (byteAt(m, 0) == kSysExStart) {
            midi.SysExBuffer = m;
            ok = SysExSend(link) == 0 && midi.SysExEnabled;
        } else {
            SendShortMsg(midi, *driver, tool.notices, packShort(m));
            ok = midi.ShortMsgEnabled;
        }
        if (!ok)
            break;
    }
    // The queue streams at the wire rate: wait for the last byte, with room to spare.
    const long long wireMs = static_cast<long long>(total) * 1000 / kWireBytesPerSecond;
    if (ok && !driver->waitIdle(int(std::min<long long>(wireMs + kIdleMarginMs, 0x7FFFFFFF)))) {
        ok = false;
        tool.fail("the messages did not leave " + portName + " in time");
    }
    // What the driver could not send, and what the server reported while it streamed.
    const TransferReport report = driver->takeTransferReport();
    if (report.error != 0 || report.failure != StreamFailure::None) {
        ok = false;
        tool.fail(TransferFailedText(tool.notices, report));
    }
    if (report.interruptions != 0)
        std::cerr << "kelvora-tool: " << fillPlaceholder(tool.notices.text(TextId::TransferInterrupted), FileNameOf(file)) << "\n";
    if (CloseMidiOut(midi, *driver, tool.notices, ok ? -1 : 0) != MidiOk)
        ok = false;
    return ok ? kExitOk : tool.fail("sending failed");
}

} // namespace kelvora::tool
