// JACK MIDI ports that reach an ALSA sequencer port through a bridge which encodes each
// JACK event on its own (pipewire-jack before 1.2.0, JACK2's "-X seq"): a SysEx piece
// without its F7 never becomes an ALSA event there, so such a port carries only messages
// that fit one JACK event of the bridge's encoder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// The longest message such a bridge carries whole (its encoder's buffer).
inline constexpr std::size_t kBridgeMaxMessage = 1024;

// What the JACK server says about one port.
struct JackPortFacts {
    std::string serverVersion;          // jack_get_version_string()
    std::string name;                   // full name, "client:port"
    std::vector<std::string> aliases;
    unsigned long flags = 0;            // JackPortFlags
    std::string type;                   // jack_port_type()
};

struct BridgeVerdict {
    bool bridge = false;
    std::size_t maxMessage = 0;   // kBridgeMaxMessage for a bridge, else 0 (any length)
    // The ALSA sequencer port behind the bridge as "client:port", or "client" when only the
    // client is known; "" when the port does not tell.
    std::string alsaPort;
};

// The PipeWire version in a pipewire-jack version string ("3.0.0.0 (using PipeWire 0.3.65)"
// gives {0, 3, 65}); empty for any other server (JACK2 says "1.9.21").
std::vector<int> pipewireVersion(std::string_view serverVersion);

// Whether a port we would write to (a JACK input port of MIDI type) is such a bridge.
BridgeVerdict judgeJackPort(const JackPortFacts& port);

} // namespace kelvora
