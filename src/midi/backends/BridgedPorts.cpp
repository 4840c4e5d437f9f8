/*
 * Decides whether a JACK MIDI input port reaches an ALSA sequencer port through a bridge that
 * encodes each event on its own, and which ALSA port that is. judgeJackPort first keeps only
 * MIDI-type input ports. It then uses pipewireVersion on the server string to choose between the
 * PipeWire rules (older versions only) and the JACK2 rules. A bridge verdict gets the size limit
 * and, when the name or alias tells it, the ALSA port.
 */
#include "midi/backends/BridgedPorts.h"

#include <cctype>

namespace kelvora {

namespace {

constexpr unsigned long kPortIsInput = 0x1;   // JackPortIsInput
constexpr std::string_view kMidiType = "8 bit raw midi";
constexpr std::string_view kPipeWireMark = "PipeWire ";
constexpr std::string_view kPipeWireBridge = "Midi-Bridge:";
constexpr std::string_view kPipeWireSeqAlias = "alsa:seq:";
constexpr std::string_view kJack2SeqName = "system:midi_playback_";
constexpr std::string_view kJack2SeqAlias = "alsa_pcm:";
// JACK2 names the ALSA port's side in the alias: a JACK input writes to an ALSA port that
// it calls "capture" (the JACK name says "playback").
constexpr std::string_view kJack2SeqAliasPort = "/midi_capture_";
const std::vector<int> kPipeWireFixed = {1, 2, 0};   // the bridge carries split SysEx since

bool startsWith(std::string_view s, std::string_view prefix)
{
    // substr clamps to the string's length, so a string shorter than the prefix compares unequal
    // instead of throwing.
    return s.substr(0, prefix.size()) == prefix;
}

// "Midi-Bridge:UM-ONE:(playback_0) UM-ONE MIDI 1" -> "UM-ONE:UM-ONE MIDI 1".
std::string pipewireAlsaPort(std::string_view name)
{
    name.remove_prefix(kPipeWireBridge.size());
    const std::size_t open = name.find(":(");
    // The search for ") " starts at ":(", so an earlier ") " is skipped: "UM-ONE:(playback_0)
    // UM-ONE MIDI 1" gives open 6 and close 18, and the text from 20 on is "UM-ONE MIDI 1".
    const std::size_t close = name.find(") ", open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return {};
    return std::string(name.substr(0, open)) + ":" + std::string(name.substr(close + 2));
}

// "alsa_pcm:UM-ONE/midi_capture_1" -> "UM-ONE" (JACK2 writes the client name with every
// character other than letters, digits, '/', '_', ':', '(' and ')' turned into '-').
std::string jack2AlsaClient(std::string_view alias)
{
    alias.remove_prefix(kJack2SeqAlias.size());
    // The last marker is taken, so a client name that contains it stays whole; judgeJackPort calls
    // this only for aliases that contain it.
    const std::size_t slash = alias.rfind(kJack2SeqAliasPort);
    return std::string(alias.substr(0, slash));
}

} // namespace

std::vector<int> pipewireVersion(std::string_view serverVersion)
{
    const std::size_t at = serverVersion.find(kPipeWireMark);
    if (at == std::string_view::npos)
        return {};
    std::vector<int> parts;
    std::size_t i = at + kPipeWireMark.size();
    while (i < serverVersion.size() && std::isdigit(static_cast<unsigned char>(serverVersion[i]))) {
        int n = 0;
        // The cap keeps n from overflowing; a longer number stops at a digit rather than a '.',
        // which ends the parse.
        while (i < serverVersion.size() && std::isdigit(static_cast<unsigned char>(serverVersion[i])) && n < 100000)
            n = n * 10 + (serverVersion[i++] - '0');
        parts.push_back(n);
        if (i >= serverVersion.size() || serverVersion[i] != '.')
            break;
        ++i;
    }
    return parts;
}

BridgeVerdict judgeJackPort(const JackPortFacts& port)
{
    BridgeVerdict verdict;
    if (!(port.flags & kPortIsInput) || port.type != kMidiType)
        return verdict;
    const std::vector<int> pw = pipewireVersion(port.serverVersion);
    if (!pw.empty()) {
        // Vectors compare element by element, so {0, 3, 65} is below {1, 2, 0} and a bare {1, 2}
        // is below it too.
        if (pw >= kPipeWireFixed)
            return verdict;
        const bool named = startsWith(port.name, kPipeWireBridge);
        bool aliased = false;
        for (const auto& a : port.aliases)
            aliased = aliased || startsWith(a, kPipeWireSeqAlias);
        if (!named && !aliased)
            return verdict;
        verdict.bridge = true;
        // Only the port name gives the ALSA port; a port matched by its alias alone leaves
        // alsaPort empty.
        if (named)
            verdict.alsaPort = pipewireAlsaPort(port.name);
    } else {
        if (!startsWith(port.name, kJack2SeqName))
            return verdict;
        for (const auto& a : port.aliases) {
            if (startsWith(a, kJack2SeqAlias) && a.find(kJack2SeqAliasPort) != std::string::npos) {
                verdict.bridge = true;
                verdict.alsaPort = jack2AlsaClient(a);
                break;
            }
        }
        if (!verdict.bridge)
            return verdict;
    }
    // Reached only when a bridge was found, so every other port keeps maxMessage 0.
    verdict.maxMessage = kBridgeMaxMessage;
    return verdict;
}

} // namespace kelvora
