#include "midi/backends/JackMidiDriver.h"

#include <cerrno>
#include <chrono>
#include <thread>


namespace kelvora {

namespace {

void quietJack(const char*) {}

class JackPortBuffer : public MidiCycleBuffer {
public:
    JackPortBuffer(const JackLibrary& jack, void* buf) : jack_(jack), buf_(buf) {}
    std::size_t maxEventSize() override { return jack_.jack_midi_max_event_size(buf_); }
    int write(uint32_t offset, std::string_view bytes) override
    {
        return jack_.jack_midi_event_write(buf_, offset, reinterpret_cast<const jack_midi_data_t*>(bytes.data()),
                                           bytes.size());
    }

private:
    const JackLibrary& jack_;
    void* buf_;
};

} // namespace

const JackLibrary* jackLibrary()
{
    return loadLibraryOnce<JackLibrary>("libjack.so.0");
}

void streamCycle(OutgoingQueue& queue, WirePacer& pacer, MidiCycleBuffer& buffer, int64_t cycleStart,
                 uint32_t nframes, bool realtime)
{
    bool wroteAny = false;
    queue.pump(
        pacer, cycleStart, cycleStart + nframes,
        [&](int64_t start, std::string_view bytes) {
            if (bytes.size() > buffer.maxEventSize()) {
                // Room comes back next cycle, unless the buffer was empty already.
                return wroteAny ? OutgoingQueue::EmitLater : int(MidiError);
            }
            if (buffer.write(static_cast<uint32_t>(start - cycleStart), bytes) != 0)
                return wroteAny ? OutgoingQueue::EmitLater : int(MidiError);
            wroteAny = true;
            return OutgoingQueue::EmitOk;
        },
        realtime);
}

// libjack loads and the client opens at the first listing of the ports.
JackMidiDriver::JackMidiDriver(std::string clientName) : clientName_(std::move(clientName)) {}

JackMidiDriver::~JackMidiDriver()
{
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
        jack_ = jackLibrary();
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
    pacer_.setTicksPerSecond(jack_->jack_get_sample_rate(c));
    jack_->jack_set_process_callback(c, &JackMidiDriver::processCallback, this);
    jack_->jack_on_shutdown(c, &JackMidiDriver::shutdownCallback, this);
    if (jack_->jack_activate(c) != 0) {
        jack_->jack_client_close(c);
        client_ = nullptr;
        return false;
    }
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
}

std::string JackMidiDriver::ownPortName() const
{
    return port_ ? jack_->jack_port_name(port_) : std::string();
}

std::vector<std::string> JackMidiDriver::listPorts(unsigned long flags)
{
    std::vector<std::string> names;
    // Listing only reconnects when no output is open, so an open port is never lost.
    if (!outOpen_ && !start())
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

std::vector<std::string> JackMidiDriver::outputNames()
{
    outs_ = listPorts(JackPortIsInput);   // ports that take MIDI in are our outputs
    return outs_;
}

std::vector<std::string> JackMidiDriver::inputNames()
{
    ins_ = listPorts(JackPortIsOutput);
    return ins_;
}

int JackMidiDriver::openOutput(int index)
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
    queue_.dropAll();
    pacer_.reset();
    outOpen_ = true;
    return MidiOk;
}

bool JackMidiDriver::waitIdle(int timeoutMs)
{
    if (!queue_.waitIdle(timeoutMs))
        return false;
    // The last events sit in the buffer of the cycle that took them; two more cycles carry
    // them to the peers. A server that stops cycling is not waited for long.
    const uint64_t seen = cycles_.load();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (client_ && !shutDown_ && cycles_.load() < seen + 2 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

int JackMidiDriver::closeOutput(int timeoutMs)
{
    if (!outOpen_)
        return MidiNotOpen;
    if (!waitIdle(timeoutMs))
        queue_.dropAll();   // the wait was abandoned
    if (thruOn_)
        thruDisconnect();
    outOpen_ = false;
    int r = MidiOk;
    if (client_ && !shutDown_)
        r = jack_->jack_port_disconnect(client_, port_) == 0 ? MidiOk : MidiError;
    outName_.clear();
    return r;
}

int JackMidiDriver::openInput(int index)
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

int JackMidiDriver::processCallback(jack_nframes_t nframes, void* arg)
{
    return static_cast<JackMidiDriver*>(arg)->process(nframes);
}

void JackMidiDriver::shutdownCallback(void* arg)
{
    auto* self = static_cast<JackMidiDriver*>(arg);
    self->shutDown_ = true;
    self->queue_.dropAll(MidiError);
}

int JackMidiDriver::process(jack_nframes_t nframes)
{
    jack_port_t* port = port_.load();
    if (port) {
        void* buf = jack_->jack_port_get_buffer(port, nframes);
        jack_->jack_midi_clear_buffer(buf);
        // Events written before the server's graph carries the new connection are lost, so
        // the queue waits until the port is connected (in the process thread this reads the
        // current graph without waiting).
        if (outOpen_ && jack_->jack_port_connected(port) > 0) {
            JackPortBuffer buffer(*jack_, buf);
            streamCycle(queue_, pacer_, buffer, jack_->jack_last_frame_time(client_), nframes, true);
        }
    }
    cycles_.fetch_add(1);
    return 0;
}

} // namespace kelvora
