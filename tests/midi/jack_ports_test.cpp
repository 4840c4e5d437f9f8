// The real JackMidiDriver listing and judging the outputs of a stand-in server: a table of
// libjack's functions that serves the ports, flags, types and aliases that JACK2 1.9.21 with
// its ALSA sequencer bridge ("-X seq") and pipewire-jack 0.3.65, 1.0.5 and 1.2.7 show for
// the same two ALSA sequencer ports: a USB interface (client 20 "UM-ONE", port 0
// "UM-ONE MIDI 1") and the kernel's Midi Through (client 14, port 0 "Midi Through Port-0").
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>

#include "midi/backends/JackMidiDriver.h"

using namespace kelvora;

namespace {

constexpr unsigned long kIn = JackPortIsInput, kOut = JackPortIsOutput;
constexpr unsigned long kHardware = JackPortIsPhysical | JackPortIsTerminal;
constexpr const char* kMidi = "8 bit raw midi";
constexpr const char* kAudio = "32 bit float mono audio";

struct StandInPort {
    std::string name;
    unsigned long flags;
    std::string type;
    std::string alias1;   // "" when the server has none in that slot
    std::string alias2;
};

struct StandInServer {
    std::string version;   // jack_get_version_string()
    std::vector<StandInPort> ports;
};

const StandInServer* server = nullptr;
jack_client_t* const kClient = reinterpret_cast<jack_client_t*>(0x1AC);
constexpr int kPortNameSize = 321;   // jack_port_name_size() of both servers

// JACK2 1.9.21 with "-X seq": each ALSA port becomes a port of "system" numbered in the
// order the bridge found them; its first alias names the ALSA client with every character
// other than letters, digits and "/_:()" turned into '-', and the direction seen from the
// ALSA port (a JACK input writes to a port that ALSA calls capture).
StandInServer jack2Seq()
{
    return {"1.9.21",
            {{"system:capture_1", kOut | kHardware, kAudio, "alsa_pcm:hw:0:out1", ""},
             {"system:playback_1", kIn | kHardware, kAudio, "alsa_pcm:hw:0:in1", ""},
             {"system:midi_capture_1", kOut | kHardware, kMidi, "alsa_pcm:Midi-Through/midi_playback_1",
              "Midi-Through:midi/playback_1"},
             {"system:midi_playback_1", kIn | kHardware, kMidi, "alsa_pcm:Midi-Through/midi_capture_1",
              "Midi-Through:midi/capture_1"},
             {"system:midi_capture_2", kOut | kHardware, kMidi, "alsa_pcm:UM-ONE/midi_playback_1",
              "UM-ONE:midi/playback_1"},
             {"system:midi_playback_2", kIn | kHardware, kMidi, "alsa_pcm:UM-ONE/midi_capture_1",
              "UM-ONE:midi/capture_1"},
             {"kelvora_peer:in", kIn, kMidi, "", ""},
             {"KelvoraTest:out", kOut, kMidi, "", ""}}};
}

// pipewire-jack: the ALSA sequencer bridge is the node "Midi-Bridge"; a port's first alias
// is its object.path, the second its port.alias. A client that set only a port.alias has
// an empty first slot.
StandInServer pipewire(const std::string& version)
{
    return {"3.0.0.0 (using PipeWire " + version + ")",
            {{"kelvora-null:playback_FL", kIn, kAudio, "", ""},
             {"Midi-Bridge:Midi Through:(capture_0) Midi Through Port-0", kOut | kHardware, kMidi,
              "alsa:seq:default:client_14:capture_0", "Midi Through:Midi Through Port-0"},
             {"Midi-Bridge:Midi Through:(playback_0) Midi Through Port-0", kIn | kHardware, kMidi,
              "alsa:seq:default:client_14:playback_0", "Midi Through:Midi Through Port-0"},
             {"Midi-Bridge:UM-ONE:(capture_0) UM-ONE MIDI 1", kOut | kHardware, kMidi,
              "alsa:seq:default:client_20:capture_0", "UM-ONE:UM-ONE MIDI 1"},
             {"Midi-Bridge:UM-ONE:(playback_0) UM-ONE MIDI 1", kIn | kHardware, kMidi,
              "alsa:seq:default:client_20:playback_0", "UM-ONE:UM-ONE MIDI 1"},
             {"kelvora_pw:bridge", kIn, kMidi, "", "alsa:seq:default:client_24:playback_0"},
             {"kelvora_peer:in", kIn, kMidi, "", ""},
             {"KelvoraTest:out", kOut, kMidi, "", ""}}};
}

const StandInPort* portOf(const jack_port_t* p) { return reinterpret_cast<const StandInPort*>(p); }

void quiet(void (*)(const char*)) {}
jack_client_t* openClient(const char*, jack_options_t, jack_status_t* status, ...)
{
    if (status)
        *status = jack_status_t(0);
    return kClient;
}
int closeClient(jack_client_t*) { return 0; }
char* clientName(jack_client_t*) { return const_cast<char*>("KelvoraTest"); }
const char* versionString() { return server->version.c_str(); }
jack_nframes_t sampleRate(jack_client_t*) { return 48000; }
int setProcess(jack_client_t*, JackProcessCallback, void*) { return 0; }
void onShutdown(jack_client_t*, JackShutdownCallback, void*) {}
int setXrun(jack_client_t*, JackXRunCallback, void*) { return 0; }
int setRegistration(jack_client_t*, JackPortRegistrationCallback, void*) { return 0; }
int activate(jack_client_t*) { return 0; }

// As JACK: the ports whose type matches the pattern and that have every flag asked for, in
// the order they were registered; the array is freed with jack_free.
const char** getPorts(jack_client_t*, const char* namePattern, const char* typePattern, unsigned long flags)
{
    std::vector<const char*> found;
    for (const StandInPort& p : server->ports)
        if ((p.flags & flags) == flags && (!namePattern || std::regex_search(p.name, std::regex(namePattern)))
            && (!typePattern || std::regex_search(p.type, std::regex(typePattern))))
            found.push_back(p.name.c_str());
    if (found.empty())
        return nullptr;
    auto* out = static_cast<const char**>(std::calloc(found.size() + 1, sizeof(const char*)));
    std::memcpy(out, found.data(), found.size() * sizeof(const char*));
    return out;
}
void freeMemory(void* p) { std::free(p); }
jack_port_t* portByName(jack_client_t*, const char* name)
{
    for (const StandInPort& p : server->ports)
        if (p.name == name)
            return reinterpret_cast<jack_port_t*>(const_cast<StandInPort*>(&p));
    return nullptr;
}
int portFlags(const jack_port_t* p) { return int(portOf(p)->flags); }
const char* portType(const jack_port_t* p) { return portOf(p)->type.c_str(); }
int portNameSize() { return kPortNameSize; }
// Both servers fill a slot only when they have that alias, and count the slots filled.
int portAliases(const jack_port_t* p, char* const aliases[2])
{
    int count = 0;
    const std::string* slots[2] = {&portOf(p)->alias1, &portOf(p)->alias2};
    for (int i = 0; i < 2; ++i)
        if (!slots[i]->empty()) {
            std::snprintf(aliases[i], kPortNameSize, "%s", slots[i]->c_str());
            ++count;
        }
    return count;
}

JackLibrary standInLibrary()
{
    JackLibrary j;
    j.jack_set_error_function = quiet;
    j.jack_set_info_function = quiet;
    j.jack_client_open = openClient;
    j.jack_client_close = closeClient;
    j.jack_get_client_name = clientName;
    j.jack_get_version_string = versionString;
    j.jack_get_sample_rate = sampleRate;
    j.jack_set_process_callback = setProcess;
    j.jack_on_shutdown = onShutdown;
    j.jack_set_xrun_callback = setXrun;
    j.jack_set_port_registration_callback = setRegistration;
    j.jack_activate = activate;
    j.jack_deactivate = activate;
    j.jack_get_ports = getPorts;
    j.jack_free = freeMemory;
    j.jack_port_by_name = portByName;
    j.jack_port_flags = portFlags;
    j.jack_port_type = portType;
    j.jack_port_name_size = portNameSize;
    j.jack_port_get_aliases = portAliases;
    return j;
}

struct Listed {
    std::string name;
    std::size_t maxMessage;
    std::string advice;
    bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Listed& l)
{
    return os << l.name << " [" << l.maxMessage << ", " << l.advice << "]";
}

// What the driver lists as outputs and what it says each carries whole.
std::vector<Listed> listedOutputs(const StandInServer& s)
{
    server = &s;
    const JackLibrary library = standInLibrary();
    JackMidiDriver driver("KelvoraTest", &library);
    std::vector<Listed> out;
    const std::vector<std::string> names = driver.outputNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const OutputLimit limit = driver.outputLimit(int(i));
        out.push_back({names[i], limit.maxMessage, limit.advice});
    }
    server = nullptr;
    return out;
}

} // namespace

TEST(JackBridgedOutputs, EachServerMarksItsBridgePortsAndNamesTheAlsaPort)
{
    const std::vector<Listed> bridgedPipeWire = {
        {"Midi-Bridge:Midi Through:(playback_0) Midi Through Port-0", 1024, "Midi Through:Midi Through Port-0"},
        {"Midi-Bridge:UM-ONE:(playback_0) UM-ONE MIDI 1", 1024, "UM-ONE:UM-ONE MIDI 1"},
        {"kelvora_pw:bridge", 1024, ""},
        {"kelvora_peer:in", 0, ""},
    };
    const struct {
        const char* what;
        StandInServer server;
        std::vector<Listed> outputs;
    } cases[] = {
        {"JACK2 1.9.21 -X seq", jack2Seq(),
         {{"system:midi_playback_1", 1024, "Midi-Through"},
          {"system:midi_playback_2", 1024, "UM-ONE"},
          {"kelvora_peer:in", 0, ""}}},
        {"PipeWire 0.3.65", pipewire("0.3.65"), bridgedPipeWire},
        {"PipeWire 1.0.5", pipewire("1.0.5"), bridgedPipeWire},
        {"PipeWire 1.2.7",
         pipewire("1.2.7"),
         {{"Midi-Bridge:Midi Through:(playback_0) Midi Through Port-0", 0, ""},
          {"Midi-Bridge:UM-ONE:(playback_0) UM-ONE MIDI 1", 0, ""},
          {"kelvora_pw:bridge", 0, ""},
          {"kelvora_peer:in", 0, ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listedOutputs(c.server), c.outputs) << c.what;
}
