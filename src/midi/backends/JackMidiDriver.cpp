#include "midi/backends/JackMidiDriver.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "midi/Listener.h"

namespace kelvora {

namespace {

void quietJack(const char*) {}

class JackPortBuffer : public MidiCycleBuffer {
public:
    JackPortBuffer(const JackLibrary& jack, void* buf) : jack_(jack), buf_(buf) {}
    std::size_t maxEventSize() override { return jack_.jack_midi_max_event_size(buf_); }
    int write(uint32_t offset, std::string_view bytes) override
    {
        const int r = jack_.jack_midi_event_write(buf_, offset, reinterpret_cast<const jack_midi_data_t*>(bytes.data()),
                                                  bytes.size());
        written += r == 0 ? 1 : 0;
        return r;
    }
    int written = 0;

private:
    const JackLibrary& jack_;
    void* buf_;
};

} // namespace

const JackLibrary* jackLibrary()
{
    return loadLibraryOnce<JackLibrary>("libjack.so.0");
}

int streamCycle(OutgoingQueue& queue, WirePacer& pacer, MidiCycleBuffer& buffer, int64_t cycleStart,
                uint32_t nframes, bool realtime)
{
    bool wroteAny = false;
    int failure = 0;
    queue.pump(
        pacer, cycleStart, cycleStart + nframes,
        [&](int64_t start, std::string_view bytes) {
            // Room comes back next cycle, unless the buffer was empty already.
            int err = bytes.size() > buffer.maxEventSize() ? ENOBUFS
                                                          : buffer.write(static_cast<uint32_t>(start - cycleStart), bytes);
            if (err == 0) {
                wroteAny = true;
                return OutgoingQueue::EmitOk;
            }
            if (wroteAny)
                return OutgoingQueue::EmitLater;
            failure = err > 0 ? err : -err;
            return int(MidiError);
        },
        realtime);
    return failure;
}

bool XrunMayLoseEvents(uint64_t now, uint64_t lastEventCycle)
{
    return lastEventCycle != 0 && now + 1 - lastEventCycle <= kXrunReach;
}

StreamFailure jackFailure(int failure)
{
    switch (failure) {
    case 0: return StreamFailure::None;
    case kJackPortGone: return StreamFailure::PortGone;
    case kJackServerGone: return StreamFailure::ServerGone;
    case ENOBUFS: return StreamFailure::ServerBufferFull;
    default: return StreamFailure::ServerRefused;
    }
}

// libjack loads and the client opens at the first listing of the ports.
JackMidiDriver::JackMidiDriver(std::string clientName, const JackLibrary* library)
    : clientName_(std::move(clientName)), library_(library)
{
}

JackMidiDriver::~JackMidiDriver()
{
    reading_ = false;
    if (outOpen_)
        closeOutput(0);
    stop();
}

bool JackMidiDriver::start()
{
    if (client_ && !shutDown_)
        return true;
    if (client_)
        stop();
    const auto now = std::chrono::steady_clock::now();
    if (startFailed_ && now - lastFailedStart_ < std::chrono::seconds(1))
        return false;
    if (!jack_) {
        jack_ = library_ ? library_ : jackLibrary();
        if (!jack_)
            return false;   // libjack not installed: no ports
        jack_->jack_set_error_function(quietJack);
        jack_->jack_set_info_function(quietJack);
    }
    jack_status_t status;
    // Never starts a server of its own.
    jack_client_t* c = jack_->jack_client_open(clientName_.c_str(), JackNoStartServer, &status);
    startFailed_ = c == nullptr;
    lastFailedStart_ = now;
    if (!c)
        return false;
    client_ = c;
    shutDown_ = false;
    ownPrefix_ = std::string(jack_->jack_get_client_name(c)) + ":";
    const char* version = jack_->jack_get_version_string();
    serverVersion_ = version ? version : "";
    pipewire_ = !pipewireVersion(serverVersion_).empty();
    pacer_.setTicksPerSecond(jack_->jack_get_sample_rate(c));
    jack_->jack_set_process_callback(c, &JackMidiDriver::processCallback, this);
    jack_->jack_on_shutdown(c, &JackMidiDriver::shutdownCallback, this);
    jack_->jack_set_xrun_callback(c, &JackMidiDriver::xrunCallback, this);
    jack_->jack_set_port_registration_callback(c, &JackMidiDriver::portRegistrationCallback, this);
    if (jack_->jack_activate(c) != 0) {
        jack_->jack_client_close(c);
        client_ = nullptr;
        return false;
    }
    // A server reached again (or for the first time after none was there): new ports.
    if (everStarted_)
        generation_.fetch_add(1);
    everStarted_ = true;
    return true;
}

void JackMidiDriver::stop()
{
    if (!client_)
        return;
    if (!shutDown_)
        jack_->jack_deactivate(client_);
    jack_->jack_client_close(client_);
    client_ = nullptr;
    port_ = nullptr;
    inPort_ = nullptr;
    reading_ = false;
    linked_ = false;
}

std::vector<std::string> JackMidiDriver::listPorts(unsigned long flags)
{
    std::vector<std::string> names;
    // Listing only reconnects when no output is open, so an open port is never lost (a
    // client whose server stopped has nothing left to lose).
    if ((!outOpen_ || shutDown_) && !start())
        return names;
    if (!client_ || shutDown_)
        return names;
    const char** ports = jack_->jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    if (!ports)
        return names;
    for (const char** p = ports; *p; ++p) {
        std::string name = *p;
        if (name.rfind(ownPrefix_, 0) != 0)
            names.push_back(std::move(name));
    }
    jack_->jack_free(ports);
    return names;
}

std::vector<std::string> JackMidiDriver::portNames(MidiDirection direction)
{
    if (direction == MidiDirection::Input) {
        ins_ = listPorts(JackPortIsOutput);
        return ins_;
    }
    outs_ = listPorts(JackPortIsInput);   // ports that take MIDI in are our outputs
    outLimits_.clear();
    for (const auto& name : outs_)
        outLimits_.push_back(judgeOutput(name));
    return outs_;
}

BridgeVerdict JackMidiDriver::judgeOutput(const std::string& name)
{
    jack_port_t* port = client_ ? jack_->jack_port_by_name(client_, name.c_str()) : nullptr;
    if (!port)
        return {};
    JackPortFacts facts;
    facts.serverVersion = serverVersion_;
    facts.name = name;
    facts.flags = static_cast<unsigned long>(jack_->jack_port_flags(port));
    const char* type = jack_->jack_port_type(port);
    facts.type = type ? type : "";
    const std::size_t size = static_cast<std::size_t>(jack_->jack_port_name_size());
    std::vector<char> first(size, '\0'), second(size, '\0');
    char* aliases[2] = {first.data(), second.data()};
    // pipewire-jack counts the aliases it has but leaves an empty first one in place when
    // only the second is set: every non-empty buffer is taken.
    if (jack_->jack_port_get_aliases(port, aliases) > 0)
        for (char* a : aliases)
            if (a[0] != '\0')
                facts.aliases.emplace_back(a);
    return judgeJackPort(facts);
}

OutputLimit JackMidiDriver::outputLimit(int index)
{
    if (index < 0 || index >= static_cast<int>(outLimits_.size()))
        return {};
    const BridgeVerdict& v = outLimits_[std::size_t(index)];
    return OutputLimit{v.maxMessage, v.alsaPort};
}

int JackMidiDriver::openOutputPort(int index)
{
    if (!client_ || shutDown_ || index < 0 || index >= static_cast<int>(outs_.size()))
        return MidiBadDevice;
    if (outOpen_)
        closeOutput();
    if (!jack_->jack_port_by_name(client_, outs_[index].c_str()))
        return MidiBadDevice;
    if (!port_)
        port_ = jack_->jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!port_)
        return MidiError;
    const int err = jack_->jack_connect(client_, jack_->jack_port_name(port_), outs_[index].c_str());
    if (err != 0 && err != EEXIST)
        return MidiError;
    outName_ = outs_[index];
    openLimit_ = index < static_cast<int>(outLimits_.size()) ? outLimits_[std::size_t(index)].maxMessage : 0;
    queue_.dropAll();
    queue_.takeError();
    failure_ = 0;
    xruns_ = 0;
    pacer_.reset();
    linked_ = false;
    outGone_ = false;
    outOpen_ = true;
    return MidiOk;
}

bool JackMidiDriver::waitIdle(int timeoutMs)
{
    if (!queue_.waitIdle(timeoutMs))
        return false;
    if (outGone_ || shutDown_)
        return true;
    // The last events sit in the buffer of the cycle that took them; two more cycles carry
    // them to the peers. A server that stops cycling is not waited for long.
    const uint64_t seen = cycles_.load();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (client_ && !shutDown_ && cycles_.load() < seen + 2 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

int JackMidiDriver::closeOutputPort(int timeoutMs)
{
    if (!outOpen_)
        return MidiNotOpen;
    // An output whose port or server went takes nothing more: nothing to wait for.
    if (outGone_ || shutDown_ || !waitIdle(timeoutMs))
        queue_.dropAll();   // the wait was abandoned
    if (thruOn_)
        thruDisconnect();
    outOpen_ = false;
    int r = MidiOk;
    if (client_ && !shutDown_ && port_)
        r = jack_->jack_port_disconnect(client_, port_) == 0 ? MidiOk : MidiError;
    outName_.clear();
    openLimit_ = 0;
    return r;
}

int JackMidiDriver::openInputPort(int index)
{
    if (!client_ || shutDown_ || index < 0 || index >= static_cast<int>(ins_.size()))
        return MidiBadDevice;
    if (!jack_->jack_port_by_name(client_, ins_[index].c_str()))
        return MidiBadDevice;
    if (inOpen_)
        closeInput();
    inName_ = ins_[index];
    inOpen_ = true;
    return MidiOk;
}

int JackMidiDriver::connectThru(bool& ours)
{
    if (shutDown_)
        return MidiError;
    jack_port_t* src = jack_->jack_port_by_name(client_, inName_.c_str());
    if (!src)
        return MidiBadDevice;
    if (jack_->jack_port_connected_to(src, outName_.c_str())) {
        ours = false;
        return MidiOk;
    }
    const int err = jack_->jack_connect(client_, inName_.c_str(), outName_.c_str());
    if (err != 0 && err != EEXIST)
        return MidiError;
    ours = err == 0;
    return MidiOk;
}

int JackMidiDriver::disconnectThru()
{
    if (shutDown_)
        return MidiOk;
    if (!jack_->jack_port_by_name(client_, inName_.c_str()) || !jack_->jack_port_by_name(client_, outName_.c_str()))
        return MidiOk;   // a vanished port took the connection with it
    return jack_->jack_disconnect(client_, inName_.c_str(), outName_.c_str()) == 0 ? MidiOk : MidiError;
}

int JackMidiDriver::listenPort(bool on)
{
    if (!client_ || shutDown_)
        return on ? MidiError : MidiOk;
    if (!on) {
        reading_ = false;
        jack_port_t* in = inPort_.load();
        return !in || jack_->jack_port_disconnect(client_, in) == 0 ? MidiOk : MidiError;
    }
    if (!inPort_)
        inPort_ = jack_->jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!inPort_)
        return MidiError;
    const int err = jack_->jack_connect(client_, inName_.c_str(), jack_->jack_port_name(inPort_));
    if (err != 0 && err != EEXIST)
        return MidiError;
    reading_ = true;
    // The connection carries events from the next cycle on: a request sent right after
    // this returns is answered into a port that is already read.
    const uint64_t seen = cycles_.load();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!shutDown_ && cycles_.load() < seen + 2 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return MidiOk;
}

void JackMidiDriver::readInput(jack_nframes_t nframes)
{
    jack_port_t* in = inPort_.load();
    if (!reading_ || !in)
        return;
    void* buf = jack_->jack_port_get_buffer(in, nframes);
    const uint32_t count = jack_->jack_midi_get_event_count(buf);
    const std::int64_t now = SteadyMicros();
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t ev;
        if (jack_->jack_midi_event_get(&ev, buf, i) == 0)
            incoming_.push(std::string_view(reinterpret_cast<const char*>(ev.buffer), ev.size), now);
    }
}

int JackMidiDriver::processCallback(jack_nframes_t nframes, void* arg)
{
    return static_cast<JackMidiDriver*>(arg)->process(nframes);
}

void JackMidiDriver::noteFailure(int failure)
{
    int none = 0;
    failure_.compare_exchange_strong(none, failure);
}

void JackMidiDriver::shutdownCallback(void* arg)
{
    auto* self = static_cast<JackMidiDriver*>(arg);
    self->shutDown_ = true;
    self->generation_.fetch_add(1);
    if (self->queue_.busy())
        self->noteFailure(kJackServerGone);
    if (self->queue_.busy())
        self->queue_.fail(MidiError, false);
}

int JackMidiDriver::xrunCallback(void* arg)
{
    auto* self = static_cast<JackMidiDriver*>(arg);
    if (XrunMayLoseEvents(self->cycles_.load(), self->lastEventCycle_.load()))
        self->xruns_.fetch_add(1);
    return 0;
}

void JackMidiDriver::portRegistrationCallback(jack_port_id_t, int, void* arg)
{
    static_cast<JackMidiDriver*>(arg)->generation_.fetch_add(1);
}

TransferReport JackMidiDriver::takeTransferReport()
{
    TransferReport report;
    report.error = queue_.takeError();
    // The reason stays until reported, also when the error was taken by takeStreamError.
    const int failure = failure_.exchange(0);
    report.failure = jackFailure(failure);
    if (report.failure == StreamFailure::ServerRefused)
        report.systemError = failure;
    report.interruptions = xruns_.exchange(0);
    return report;
}

std::uint64_t JackMidiDriver::portsGeneration()
{
    // A server that went away is looked for again; listing then opens the client.
    if (everStarted_ && (!client_ || shutDown_))
        start();
    return generation_.load();
}

int JackMidiDriver::process(jack_nframes_t nframes)
{
    jack_port_t* port = port_.load();
    if (port) {
        void* buf = jack_->jack_port_get_buffer(port, nframes);
        jack_->jack_midi_clear_buffer(buf);
        // Events written before the server's graph carries the new connection are lost, so
        // the queue waits until the port is connected (in the process thread this reads the
        // current graph without waiting). A connection seen and then gone is a port that
        // left (or was taken away): the transfer fails instead of waiting for ever.
        const bool connected = outOpen_ && jack_->jack_port_connected(port) > 0;
        if (connected && !outGone_) {
            linked_ = true;
            JackPortBuffer buffer(*jack_, buf);
            const int failure = streamCycle(queue_, pacer_, buffer, jack_->jack_last_frame_time(client_), nframes, true);
            if (failure != 0)
                noteFailure(failure);
            if (buffer.written > 0)
                lastEventCycle_ = cycles_.load() + 1;
            // PipeWire leaves out the output of a client that finishes its cycle late ("client
            // too slow") and tells nobody: events written in such a cycle may be lost.
            if (pipewire_ && buffer.written > 0 && jack_->jack_frames_since_cycle_start(client_) >= nframes)
                xruns_.fetch_add(1);
        } else if (outOpen_ && linked_) {
            outGone_ = true;
            if (queue_.busy()) {
                noteFailure(kJackPortGone);
                queue_.fail(MidiError, false, true);   // tried again next cycle when busy
            }
        }
    }
    readInput(nframes);
    cycles_.fetch_add(1);
    return 0;
}

} // namespace kelvora
