// MidiDriver on the ALSA sequencer: a client with one output port subscribed to the
// chosen port; a driver thread streams the outgoing queue at the MIDI wire rate, each
// event addressed to the chosen port (so that a port that left is an error, not silence).
// Thru is a subscription from the chosen input port to the chosen output port. A port of
// its own, subscribed to the system announce port, counts the changes of the port list.
// Listening subscribes a port of its own to the chosen input; a reader thread then reads
// the client's events (the announcements too) and queues the MIDI ones.
#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "midi/StreamedMidiDriver.h"
#include "midi/backends/SharedLibrary.h"

// The functions of libasound the driver calls (its header's macros call none of them but
// the record sizes).
#define KELVORA_ALSA_FUNCTIONS(F)                                                              \
    F(snd_lib_error_set_handler) F(snd_seq_open) F(snd_seq_close) F(snd_seq_set_client_name)   \
    F(snd_seq_client_id) F(snd_seq_client_info_sizeof) F(snd_seq_port_info_sizeof)             \
    F(snd_seq_port_subscribe_sizeof) F(snd_seq_client_info_set_client)                         \
    F(snd_seq_client_info_get_client) F(snd_seq_client_info_get_name) F(snd_seq_query_next_client) \
    F(snd_seq_port_info_set_client) F(snd_seq_port_info_set_port) F(snd_seq_query_next_port)   \
    F(snd_seq_port_info_get_capability) F(snd_seq_port_info_get_type)                          \
    F(snd_seq_port_info_get_addr) F(snd_seq_port_info_get_name) F(snd_seq_get_any_port_info)   \
    F(snd_seq_create_simple_port) F(snd_seq_delete_simple_port) F(snd_seq_connect_to)          \
    F(snd_seq_disconnect_to) F(snd_seq_port_subscribe_set_sender)                              \
    F(snd_seq_port_subscribe_set_dest) F(snd_seq_port_subscribe_set_exclusive)                 \
    F(snd_seq_port_subscribe_set_time_update) F(snd_seq_port_subscribe_set_time_real)          \
    F(snd_seq_port_subscribe_set_queue) F(snd_seq_get_port_subscription)                       \
    F(snd_seq_subscribe_port) F(snd_seq_unsubscribe_port) F(snd_seq_event_output_direct)       \
    F(snd_seq_connect_from) F(snd_seq_event_input) F(snd_seq_disconnect_from)                 \
    F(snd_seq_poll_descriptors_count) F(snd_seq_poll_descriptors)

namespace kelvora {

// How long the reader thread waits for the sequencer before it looks whether it should stop.
inline constexpr int kAlsaReaderWakeMs = 20;

struct AlsaLibrary {
    KELVORA_LIBRARY_FUNCTIONS(KELVORA_ALSA_FUNCTIONS)
};

// libasound, loaded at the first call; nullptr when it is not installed.
const AlsaLibrary* alsaLibrary();

// Why an event could not be written (err < 0 as libasound returns it; 0: no failure).
StreamFailure alsaFailure(int err);
// True for the errors of a destination port that left (or no longer takes events).
bool alsaPortGone(int err);

// ---- Event production (pure, unit-tested) ----

// Fills ev from one wire event (a short message or a SysEx piece). The SysEx data stays
// in bytes, which must outlive ev. False when the bytes are no message ALSA can carry.
bool encodeAlsaEvent(std::string_view bytes, snd_seq_event_t& ev);

// The MIDI bytes of an event read from the sequencer (a SysEx event's data as it is);
// empty for an event that carries no MIDI message.
std::string decodeAlsaEvent(const snd_seq_event_t& ev);

// Ports worth offering: MIDI ports of other clients that can be subscribed in the direction.
bool isAlsaOutputPort(unsigned int capability, unsigned int type);
bool isAlsaInputPort(unsigned int capability, unsigned int type);

struct AlsaRoute {
    snd_seq_addr_t sender;
    snd_seq_addr_t dest;
};
// The subscription of the thru routing: from the input port to the output port.
AlsaRoute thruRoute(snd_seq_addr_t input, snd_seq_addr_t output);
// Fills a subscription record of a route (not exclusive, no time stamps).
void fillSubscription(const AlsaLibrary& alsa, const AlsaRoute& route, snd_seq_port_subscribe_t* sub);

// Result code of an ALSA error: -EBUSY in use, vanished port bad device, else error.
int alsaResult(int err);

// ---- The driver ----

class AlsaMidiDriver : public StreamedMidiDriver {
public:
    // library: the functions to call (nullptr: libasound, loaded at the first listing);
    // clock: the stream thread's time (nullptr: the steady clock). Both outlive the driver.
    explicit AlsaMidiDriver(std::string clientName = "Kelvora", const AlsaLibrary* library = nullptr,
                            StreamClock* clock = nullptr);
    ~AlsaMidiDriver() override;

    bool started() const { return seq_ != nullptr; }

    std::vector<std::string> portNames(MidiDirection direction) override;
    TransferReport takeTransferReport() override;
    // Reads the announcements the system sent since the last call.
    std::uint64_t portsGeneration() override;
    bool outputAlive() override;

protected:
    int openOutputPort(int index) override;
    int openInputPort(int index) override;
    int closeOutputPort(int timeoutMs) override;
    int connectThru(bool& ours) override;
    int disconnectThru() override;
    int listenPort(bool on) override;

private:
    struct Port {
        snd_seq_addr_t addr;
        std::string name;
    };
    bool start();
    std::vector<Port> listPorts(MidiDirection direction);
    int emit(std::string_view bytes);
    // Reads every event waiting: announcements are counted, MIDI events of the listening
    // port queued. Called by the reader thread while listening, else by the user-interface
    // thread for the announcements.
    void readEvents();
    void noteAnnouncement(const snd_seq_event_t& ev);
    void readLoop();

    std::string clientName_;
    const AlsaLibrary* library_;          // as given (nullptr: libasound)
    const AlsaLibrary* alsa_ = nullptr;   // set with seq_
    snd_seq_t* seq_ = nullptr;
    int client_ = -1;
    std::vector<Port> outs_;
    std::vector<Port> ins_;
    int ourPort_ = -1;
    snd_seq_addr_t outAddr_{};
    snd_seq_addr_t inAddr_{};
    std::atomic<std::uint64_t> generation_{0};
    std::mutex inputMutex_;               // one reader of the client's events at a time
    int listenPort_ = -1;                 // our port subscribed to the input while listening
    std::atomic<bool> reading_{false};
    std::thread reader_;
};

} // namespace kelvora
