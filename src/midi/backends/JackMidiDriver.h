// MidiDriver on JACK: a client with one MIDI out port connected to the chosen JACK MIDI
// input port; the process callback streams the outgoing queue at the MIDI wire rate.
// Thru is a JACK connection from the chosen output port to the chosen input port.
// Listening connects the chosen input port to a port "in" of its own, which the process
// callback reads.
// A port behind a bridge that carries only whole short messages (BridgedPorts.h) takes
// each message as one event and refuses longer ones. The port registration callback and
// the server's shutdown count the changes of the port list; a client that lost its server
// is replaced by a new one when the server is back.
#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "midi/OutgoingQueue.h"
#include "midi/QueuedMidiDriver.h"
#include "midi/backends/BridgedPorts.h"
#include "midi/backends/SharedLibrary.h"

// The functions of libjack the driver calls.
#define KELVORA_JACK_FUNCTIONS(F)                                                              \
    F(jack_set_error_function) F(jack_set_info_function) F(jack_client_open)                   \
    F(jack_client_close) F(jack_get_client_name) F(jack_get_sample_rate)                       \
    F(jack_set_process_callback) F(jack_on_shutdown) F(jack_activate) F(jack_deactivate)       \
    F(jack_get_ports) F(jack_free) F(jack_port_by_name) F(jack_port_register) F(jack_port_name) \
    F(jack_connect) F(jack_disconnect) F(jack_port_disconnect) F(jack_port_connected)           \
    F(jack_port_connected_to) F(jack_port_get_buffer) F(jack_last_frame_time)                  \
    F(jack_midi_clear_buffer) F(jack_midi_max_event_size) F(jack_midi_event_write)             \
    F(jack_get_version_string) F(jack_port_flags) F(jack_port_type) F(jack_port_get_aliases)   \
    F(jack_port_name_size) F(jack_set_xrun_callback) F(jack_set_port_registration_callback)  \
    F(jack_frames_since_cycle_start) F(jack_midi_get_event_count) F(jack_midi_event_get)

namespace kelvora {

struct JackLibrary {
    KELVORA_LIBRARY_FUNCTIONS(KELVORA_JACK_FUNCTIONS)
};

// libjack, loaded at the first call; nullptr when it is not installed.
const JackLibrary* jackLibrary();

// Writes into one process cycle of a MIDI port buffer (an interface so that the cycle
// logic is tested without a server).
class MidiCycleBuffer {
public:
    virtual ~MidiCycleBuffer() = default;
    // Largest event that still fits.
    virtual std::size_t maxEventSize() = 0;
    // 0 on success, else the error number (ENOBUFS: no room).
    virtual int write(uint32_t offset, std::string_view bytes) = 0;
};

// Streams the queue into one cycle of nframes starting at frame cycleStart. Events are
// paced by pacer (in frames); an event that does not fit after others of the same cycle
// waits for the next cycle, and one that an empty buffer does not take fails the transfer
// (its error number, ENOBUFS when it is too big, is returned; 0 otherwise).
int streamCycle(OutgoingQueue& queue, WirePacer& pacer, MidiCycleBuffer& buffer, int64_t cycleStart,
                uint32_t nframes, bool realtime);

// An xrun reported when `now` cycles have run may have lost events when the last cycle that
// wrote some (lastEventCycle: its number + 1, 0 none yet) ended at most kXrunReach cycles
// before: the report comes a little after the cycle that overran. Cycles that only waited
// for the wire rate (most of a transfer's) lose nothing.
inline constexpr uint64_t kXrunReach = 4;
bool XrunMayLoseEvents(uint64_t now, uint64_t lastEventCycle);

// Why a JACK transfer failed: an error number of streamCycle, or one of these.
inline constexpr int kJackPortGone = -1;
inline constexpr int kJackServerGone = -2;
StreamFailure jackFailure(int failure);

class JackMidiDriver : public QueuedMidiDriver {
public:
    // library: the functions to call (nullptr: libjack, loaded at the first listing); it
    // outlives the driver.
    explicit JackMidiDriver(std::string clientName = "Kelvora", const JackLibrary* library = nullptr);
    ~JackMidiDriver() override;

    bool started() const { return client_ != nullptr; }

    // Listing the outputs also judges what each carries whole (outputLimit).
    std::vector<std::string> portNames(MidiDirection direction) override;
    bool waitIdle(int timeoutMs) override;
    OutputLimit outputLimit(int index) override;
    TransferReport takeTransferReport() override;
    // Also tries a new client, at most once a second, when the server went away.
    std::uint64_t portsGeneration() override;
    bool outputAlive() override { return !outOpen_ || (!shutDown_ && !outGone_); }

protected:
    int openOutputPort(int index) override;
    int openInputPort(int index) override;
    int closeOutputPort(int timeoutMs) override;
    bool outputBroken() const override { return shutDown_ || outGone_; }
    std::size_t outputMaxMessage() const override { return openLimit_; }
    int connectThru(bool& ours) override;
    int disconnectThru() override;
    int listenPort(bool on) override;

private:
    bool start();
    void stop();
    std::vector<std::string> listPorts(unsigned long flags);
    BridgeVerdict judgeOutput(const std::string& name);
    void noteFailure(int failure);
    static int processCallback(jack_nframes_t nframes, void* arg);
    static void shutdownCallback(void* arg);
    static int xrunCallback(void* arg);
    static void portRegistrationCallback(jack_port_id_t port, int registered, void* arg);
    int process(jack_nframes_t nframes);
    // Queues the events of the input port's buffer (process thread).
    void readInput(jack_nframes_t nframes);

    std::string clientName_;
    const JackLibrary* library_;           // as given (nullptr: libjack)
    const JackLibrary* jack_ = nullptr;    // set before the first client
    jack_client_t* client_ = nullptr;
    std::string ownPrefix_;                // "Kelvora:" as the server named the client
    std::atomic<jack_port_t*> port_{nullptr};  // registered at the first open, kept with the client
    std::atomic<bool> shutDown_{false};
    // When the last attempt to reach a server failed; listing inputs and outputs right
    // after it does not pay for another attempt.
    std::chrono::steady_clock::time_point lastFailedStart_{};
    bool startFailed_ = false;
    std::atomic<uint64_t> cycles_{0};      // process cycles run
    std::vector<std::string> outs_;
    std::vector<BridgeVerdict> outLimits_;  // per entry of outs_
    std::vector<std::string> ins_;
    std::string serverVersion_;            // of the server the client is on
    bool pipewire_ = false;                // the server is PipeWire (pipewire-jack)
    std::size_t openLimit_ = 0;            // longest message the open output carries (0: any)
    std::atomic<bool> linked_{false};      // the process thread saw the output connected
    std::atomic<bool> outGone_{false};     // ... and then no longer
    std::atomic<int> failure_{0};          // why the transfer failed (see jackFailure)
    std::atomic<std::size_t> xruns_{0};    // that may have lost events, since the last report
    std::atomic<uint64_t> lastEventCycle_{0};  // 1 + the number of the last cycle that wrote events
    std::atomic<uint64_t> generation_{0};
    bool everStarted_ = false;
    std::string outName_;
    std::string inName_;
    WirePacer pacer_{48000};
    std::atomic<jack_port_t*> inPort_{nullptr};  // registered at the first listening
    std::atomic<bool> reading_{false};           // the process callback reads inPort_
};

} // namespace kelvora
