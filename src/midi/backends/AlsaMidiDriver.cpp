/*
 * Drives the ALSA sequencer through a table of libasound functions loaded at run time, opening one
 * duplex non-blocking client on first use. It converts between wire bytes and sequencer events
 * (encodeAlsaEvent for the stream thread's emit, decodeAlsaEvent for incoming events). It filters
 * and lists other clients' ports, opens outputs and inputs by their index in the last listing, and
 * manages thru and listening subscriptions. Events are read either by the reader thread while
 * listening or by the user-interface thread; both paths go through readEvents under inputMutex_.
 * Port announcements bump generation_ and mark the open output gone.
 */
#include "midi/backends/AlsaMidiDriver.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "base/Bytes.h"
#include "midi/Listener.h"
#include "midi/MidiBytes.h"

namespace kelvora {

namespace {

// Discards every message libasound would print; installed only around snd_seq_open.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// A zeroed record of one of ALSA's opaque types, of the size the loaded library reports.
template <class T>
class AlsaRecord {
public:
    // The trailing () value-initialises the bytes, so each record starts zeroed. The size comes
    // from the loaded library because these ALSA types are opaque.
    explicit AlsaRecord(std::size_t size) : bytes_(new unsigned char[size]()) {}
    // The pointer is valid only while this record lives, so records are kept as locals for the
    // duration of the calls that use them.
    T* get() const { return reinterpret_cast<T*>(bytes_.get()); }

private:
    std::unique_ptr<unsigned char[]> bytes_;
};

} // namespace

const AlsaLibrary* alsaLibrary()
{
    // The header states the contract: nullptr when the library cannot be loaded, and start then
    // reports no sequencer.
    return loadLibraryOnce<AlsaLibrary>("libasound.so.2");
}

bool encodeAlsaEvent(std::string_view bytes, snd_seq_event_t& ev)
{
    // Cleared first, so a false return leaves ev as a blank event.
    snd_seq_ev_clear(&ev);
    if (bytes.empty())
        return false;
    const uint8_t status = byteAt(bytes, 0);
    // The SysEx event points into bytes without copying, so bytes must outlive the output call.
    if (status == kSysExStart || status == kSysExEnd || status < 0x80) {
        // A SysEx message or a continuation piece of one (a cancelled one ends with F7 alone).
        snd_seq_ev_set_sysex(&ev, static_cast<unsigned int>(bytes.size()), const_cast<char*>(bytes.data()));
        return true;
    }
    // The length must match exactly. For example, 0x90 needs three bytes, so a two-byte note-on is
    // rejected.
    const int len = shortMessageLength(status);
    if (len == 0 || static_cast<int>(bytes.size()) != len)
        return false;
    // The low nibble of a channel status byte is the channel, 0 to 15.
    const uint8_t ch = status & 0x0F;
    const uint8_t d1 = byteAt(bytes, 1);
    const uint8_t d2 = byteAt(bytes, 2);
    switch (status & 0xF0) {
    case 0x80: snd_seq_ev_set_noteoff(&ev, ch, d1, d2); return true;
    case 0x90: snd_seq_ev_set_noteon(&ev, ch, d1, d2); return true;
    case 0xA0: snd_seq_ev_set_keypress(&ev, ch, d1, d2); return true;
    case 0xB0: snd_seq_ev_set_controller(&ev, ch, d1, d2); return true;
    case 0xC0: snd_seq_ev_set_pgmchange(&ev, ch, d1); return true;
    case 0xD0: snd_seq_ev_set_chanpress(&ev, ch, d1); return true;
    // The two 7-bit data bytes form a 14-bit value, LSB first, which ALSA stores signed around 0.
    // For example, d1 0 and d2 0x40 give 8192 - 8192 = 0, the centre.
    case 0xE0: snd_seq_ev_set_pitchbend(&ev, ch, (d1 | (d2 << 7)) - 8192); return true;
    default: break;
    }
    // Reached only for 0xF? statuses, since each channel nibble returned above and F0 and F7 were
    // taken as SysEx. Other statuses such as F4 or FD are refused.
    switch (status) {
    case 0xF1: ev.type = SND_SEQ_EVENT_QFRAME; ev.data.control.value = d1; return true;
    // Song position is 14 bits, LSB first, like pitch bend but unsigned.
    case 0xF2: ev.type = SND_SEQ_EVENT_SONGPOS; ev.data.control.value = d1 | (d2 << 7); return true;
    case 0xF3: ev.type = SND_SEQ_EVENT_SONGSEL; ev.data.control.value = d1; return true;
    case 0xF6: ev.type = SND_SEQ_EVENT_TUNE_REQUEST; return true;
    case 0xF8: ev.type = SND_SEQ_EVENT_CLOCK; return true;
    case 0xFA: ev.type = SND_SEQ_EVENT_START; return true;
    case 0xFB: ev.type = SND_SEQ_EVENT_CONTINUE; return true;
    case 0xFC: ev.type = SND_SEQ_EVENT_STOP; return true;
    case 0xFE: ev.type = SND_SEQ_EVENT_SENSING; return true;
    case 0xFF: ev.type = SND_SEQ_EVENT_RESET; return true;
    default: return false;
    }
}

std::string decodeAlsaEvent(const snd_seq_event_t& ev)
{
    // Masks each value to one byte, so an out-of-range field cannot spill into another byte.
    auto bytes = [](std::initializer_list<int> list) {
        std::string out;
        for (int b : list)
            out.push_back(static_cast<char>(b & 0xFF));
        return out;
    };
    const snd_seq_ev_note_t& n = ev.data.note;
    const snd_seq_ev_ctrl_t& c = ev.data.control;
    // Note, note-off and key-pressure events keep their channel in the note struct; every other
    // channel event keeps it in the control struct.
    const int channel = (ev.type == SND_SEQ_EVENT_NOTEON || ev.type == SND_SEQ_EVENT_NOTEOFF || ev.type == SND_SEQ_EVENT_KEYPRESS)
                            ? n.channel & 0x0F
                            : c.channel & 0x0F;
    switch (ev.type) {
    // The SysEx data is copied into the returned string, so it stays valid after the event buffer
    // is reused.
    case SND_SEQ_EVENT_SYSEX: return std::string(static_cast<const char*>(ev.data.ext.ptr), ev.data.ext.len);
    case SND_SEQ_EVENT_NOTEOFF: return bytes({0x80 | channel, n.note, n.velocity});
    case SND_SEQ_EVENT_NOTEON: return bytes({0x90 | channel, n.note, n.velocity});
    case SND_SEQ_EVENT_KEYPRESS: return bytes({0xA0 | channel, n.note, n.velocity});
    case SND_SEQ_EVENT_CONTROLLER: return bytes({0xB0 | channel, int(c.param), c.value});
    case SND_SEQ_EVENT_PGMCHANGE: return bytes({0xC0 | channel, c.value});
    case SND_SEQ_EVENT_CHANPRESS: return bytes({0xD0 | channel, c.value});
    // The inverse of the encoding: adding 8192 maps -8192..8191 to 0..16383, then the value is
    // split into LSB and MSB. For example, 0 becomes 8192, giving bytes 0x00 and 0x40.
    case SND_SEQ_EVENT_PITCHBEND: return bytes({0xE0 | channel, (c.value + 8192) & 0x7F, ((c.value + 8192) >> 7) & 0x7F});
    case SND_SEQ_EVENT_QFRAME: return bytes({0xF1, c.value});
    case SND_SEQ_EVENT_SONGPOS: return bytes({0xF2, c.value & 0x7F, (c.value >> 7) & 0x7F});
    case SND_SEQ_EVENT_SONGSEL: return bytes({0xF3, c.value});
    case SND_SEQ_EVENT_TUNE_REQUEST: return bytes({0xF6});
    case SND_SEQ_EVENT_CLOCK: return bytes({0xF8});
    case SND_SEQ_EVENT_START: return bytes({0xFA});
    case SND_SEQ_EVENT_CONTINUE: return bytes({0xFB});
    case SND_SEQ_EVENT_STOP: return bytes({0xFC});
    case SND_SEQ_EVENT_SENSING: return bytes({0xFE});
    case SND_SEQ_EVENT_RESET: return bytes({0xFF});
    // Announcements and any other non-MIDI events decode to an empty string.
    default: return {};
    }
}

bool isAlsaOutputPort(unsigned int capability, unsigned int type)
{
    // A port must be both writable and subscribable for writing, must not be hidden by NO_EXPORT,
    // and must be generic MIDI or an application port. The driver's own hidden ports fail the
    // NO_EXPORT test.
    const unsigned int need = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    return (capability & need) == need && !(capability & SND_SEQ_PORT_CAP_NO_EXPORT)
        && (type & (SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION));
}

bool isAlsaInputPort(unsigned int capability, unsigned int type)
{
    const unsigned int need = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    return (capability & need) == need && !(capability & SND_SEQ_PORT_CAP_NO_EXPORT)
        && (type & (SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION));
}

AlsaRoute thruRoute(snd_seq_addr_t input, snd_seq_addr_t output)
{
    return AlsaRoute{input, output};
}

// Queue 0, no exclusivity and no time stamping, so connectThru and disconnectThru build identical
// records for the same route.
void fillSubscription(const AlsaLibrary& alsa, const AlsaRoute& route, snd_seq_port_subscribe_t* sub)
{
    alsa.snd_seq_port_subscribe_set_sender(sub, &route.sender);
    alsa.snd_seq_port_subscribe_set_dest(sub, &route.dest);
    alsa.snd_seq_port_subscribe_set_exclusive(sub, 0);
    alsa.snd_seq_port_subscribe_set_time_update(sub, 0);
    alsa.snd_seq_port_subscribe_set_time_real(sub, 0);
    alsa.snd_seq_port_subscribe_set_queue(sub, 0);
}

StreamFailure alsaFailure(int err)
{
    // 0 means no failure. Other codes split into a vanished port or a refusal, according to
    // alsaPortGone.
    if (err == 0)
        return StreamFailure::None;
    return alsaPortGone(err) ? StreamFailure::PortGone : StreamFailure::SequencerRefused;
}

bool alsaPortGone(int err)
{
    // These codes are read as a destination port that left or no longer takes events.
    return err == -ENOENT || err == -EPERM || err == -ENXIO || err == -ENODEV;
}

int alsaResult(int err)
{
    // Any non-negative return is success. For negative codes, -EBUSY maps to allocated, the
    // vanished-port codes and -EINVAL map to bad device, and anything else maps to a generic
    // error.
    if (err >= 0)
        return MidiOk;
    switch (-err) {
    case EBUSY: return MidiAllocated;
    case ENOENT: case ENXIO: case ENODEV: case EINVAL: return MidiBadDevice;
    default: return MidiError;
    }
}

// The sequencer client opens at the first listing of the ports.
AlsaMidiDriver::AlsaMidiDriver(std::string clientName, const AlsaLibrary* library, StreamClock* clock)
    : StreamedMidiDriver([this](std::string_view bytes) { return emit(bytes); }, clock),
      clientName_(std::move(clientName)), library_(library)
{
}

// The reader thread is stopped first because it uses seq_. The output is closed next. The client
// is closed last, after both are done with it.
AlsaMidiDriver::~AlsaMidiDriver()
{
    if (listenOn_)
        listenPort(false);   // stops the reader thread
    if (outOpen_)
        closeOutput(0);
    if (seq_)
        alsa_->snd_seq_close(seq_);
}

// Idempotent: once seq_ is set, later calls return at once, so listPorts can call it on every
// listing.
bool AlsaMidiDriver::start()
{
    if (seq_)
        return true;
    // An injected library takes precedence over the loaded libasound.
    const AlsaLibrary* alsa = library_ ? library_ : alsaLibrary();
    if (!alsa)
        return false;   // libasound not installed: no ports
    alsa_ = alsa;
    // No sequencer (no snd-seq module, a container): no ports, and no messages on stderr.
    alsa_->snd_lib_error_set_handler(quietAlsa);
    snd_seq_t* seq = nullptr;
    // Non-blocking: a full output pool is a retry of the stream thread, never a thread stuck
    // in the kernel; reading the announcements never waits.
    const int err = alsa_->snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    // Restores the default handler, so only errors from opening the sequencer are silenced.
    alsa_->snd_lib_error_set_handler(nullptr);
    if (err < 0)
        return false;
    seq_ = seq;
    alsa_->snd_seq_set_client_name(seq_, clientName_.c_str());
    client_ = alsa_->snd_seq_client_id(seq_);
    // A port nobody else sees that receives the system's announcements of ports and clients.
    const int watch = alsa_->snd_seq_create_simple_port(seq_, "Kelvora watch", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                        SND_SEQ_PORT_TYPE_APPLICATION);
    // Failure to create the watch port is tolerated; then no announcements arrive and
    // portsGeneration stays unchanged.
    if (watch >= 0)
        alsa_->snd_seq_connect_from(seq_, watch, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    return true;
}

std::vector<AlsaMidiDriver::Port> AlsaMidiDriver::listPorts(MidiDirection direction)
{
    std::vector<Port> ports;
    if (!start())
        return ports;
    const AlsaRecord<snd_seq_client_info_t> clientRecord(alsa_->snd_seq_client_info_sizeof());
    const AlsaRecord<snd_seq_port_info_t> portRecord(alsa_->snd_seq_port_info_sizeof());
    snd_seq_client_info_t* cinfo = clientRecord.get();
    snd_seq_port_info_t* pinfo = portRecord.get();
    // Starting from -1 makes snd_seq_query_next_client return the first client.
    alsa_->snd_seq_client_info_set_client(cinfo, -1);
    while (alsa_->snd_seq_query_next_client(seq_, cinfo) >= 0) {
        const int c = alsa_->snd_seq_client_info_get_client(cinfo);
        // Skips the driver's own client and the system client, so neither is ever offered.
        if (c == client_ || c == SND_SEQ_CLIENT_SYSTEM)
            continue;
        alsa_->snd_seq_port_info_set_client(pinfo, c);
        alsa_->snd_seq_port_info_set_port(pinfo, -1);
        while (alsa_->snd_seq_query_next_port(seq_, pinfo) >= 0) {
            const unsigned int cap = alsa_->snd_seq_port_info_get_capability(pinfo);
            const unsigned int type = alsa_->snd_seq_port_info_get_type(pinfo);
            if (direction == MidiDirection::Output ? !isAlsaOutputPort(cap, type) : !isAlsaInputPort(cap, type))
                continue;
            Port p;
            p.addr = *alsa_->snd_seq_port_info_get_addr(pinfo);
            // Names have the form "client:port".
            p.name = std::string(alsa_->snd_seq_client_info_get_name(cinfo)) + ":" + alsa_->snd_seq_port_info_get_name(pinfo);
            ports.push_back(std::move(p));
        }
    }
    return ports;
}

std::vector<std::string> AlsaMidiDriver::portNames(MidiDirection direction)
{
    // Refreshes the cached list, so openOutputPort and openInputPort indexes refer to the order of
    // the latest listing.
    std::vector<Port>& ports = direction == MidiDirection::Output ? outs_ : ins_;
    ports = listPorts(direction);
    std::vector<std::string> names;
    for (auto& p : ports)
        names.push_back(p.name);
    return names;
}

int AlsaMidiDriver::openOutputPort(int index)
{
    if (!seq_ || index < 0 || index >= static_cast<int>(outs_.size()))
        return MidiBadDevice;
    if (outOpen_)
        closeOutput();
    // A fresh source port is created for each opened output. It is readable and subscribable so
    // that snd_seq_connect_to can subscribe it to the destination.
    const int port = alsa_->snd_seq_create_simple_port(seq_, "Kelvora out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0)
        return MidiError;
    const snd_seq_addr_t dest = outs_[index].addr;
    const int err = alsa_->snd_seq_connect_to(seq_, port, dest.client, dest.port);
    if (err < 0) {
        // The unused port is deleted on failure, so a failed open leaves no port behind.
        alsa_->snd_seq_delete_simple_port(seq_, port);
        return alsaResult(err);
    }
    ourPort_ = port;
    outAddr_ = dest;
    // Streaming starts only after ourPort_ and outAddr_ are set, because emit reads both.
    startStreaming();
    return MidiOk;
}

int AlsaMidiDriver::closeOutputPort(int timeoutMs)
{
    if (!outOpen_)
        return MidiNotOpen;
    // Streaming stops before the port is removed, so emit no longer uses ourPort_ once it is
    // deleted.
    stopStreaming(timeoutMs);
    int err = alsa_->snd_seq_disconnect_to(seq_, ourPort_, outAddr_.client, outAddr_.port);
    const int derr = alsa_->snd_seq_delete_simple_port(seq_, ourPort_);
    // The disconnect error is kept when there is one; otherwise the result of deleting the port is
    // used.
    if (err >= 0)
        err = derr;
    ourPort_ = -1;
    outOpen_ = false;
    // A destination that vanished meanwhile took the subscription with it.
    return err == -ENOENT || err == -ENXIO ? MidiOk : alsaResult(err);
}

int AlsaMidiDriver::openInputPort(int index)
{
    if (!seq_ || index < 0 || index >= static_cast<int>(ins_.size()))
        return MidiBadDevice;
    const AlsaRecord<snd_seq_port_info_t> portRecord(alsa_->snd_seq_port_info_sizeof());
    snd_seq_port_info_t* pinfo = portRecord.get();
    const snd_seq_addr_t a = ins_[index].addr;
    // The port is checked to exist before the open input is replaced, so a failed open keeps the
    // current input.
    if (alsa_->snd_seq_get_any_port_info(seq_, a.client, a.port, pinfo) < 0)
        return MidiBadDevice;
    if (inOpen_)
        closeInput();
    // Only the address is recorded here; listenPort later subscribes to it.
    inAddr_ = a;
    inOpen_ = true;
    return MidiOk;
}

int AlsaMidiDriver::connectThru(bool& ours)
{
    const AlsaRecord<snd_seq_port_subscribe_t> record(alsa_->snd_seq_port_subscribe_sizeof());
    snd_seq_port_subscribe_t* sub = record.get();
    fillSubscription(*alsa_, thruRoute(inAddr_, outAddr_), sub);
    // An existing subscription from input to output is left in place and reported as not ours.
    if (alsa_->snd_seq_get_port_subscription(seq_, sub) == 0) {
        ours = false;
        return MidiOk;
    }
    return alsaResult(alsa_->snd_seq_subscribe_port(seq_, sub));
}

int AlsaMidiDriver::disconnectThru()
{
    const AlsaRecord<snd_seq_port_subscribe_t> record(alsa_->snd_seq_port_subscribe_sizeof());
    snd_seq_port_subscribe_t* sub = record.get();
    fillSubscription(*alsa_, thruRoute(inAddr_, outAddr_), sub);
    const int err = alsa_->snd_seq_unsubscribe_port(seq_, sub);
    // A subscription that is already gone counts as removed.
    return err == -ENOENT || err == -ENXIO ? MidiOk : alsaResult(err);
}

int AlsaMidiDriver::emit(std::string_view bytes)
{
    snd_seq_event_t ev;
    // Returning EmitOk drops the bytes instead of retrying them forever.
    if (!encodeAlsaEvent(bytes, ev))
        return OutgoingQueue::EmitOk;   // nothing ALSA can carry; splitMessages never makes one
    snd_seq_ev_set_source(&ev, ourPort_);
    snd_seq_ev_set_dest(&ev, outAddr_.client, outAddr_.port);
    // Direct delivery bypasses any sequencer queue, so the event leaves as soon as the pool
    // accepts it.
    snd_seq_ev_set_direct(&ev);
    const int err = alsa_->snd_seq_event_output_direct(seq_, &ev);
    if (err >= 0)
        return OutgoingQueue::EmitOk;
    if (err == -EAGAIN)
        return OutgoingQueue::EmitLater;   // the pool is full: the same event again soon
    // Records the error and whether the port left, so takeTransferReport can report the cause
    // later.
    noteFailure(err, alsaPortGone(err));
    return alsaResult(err);
}

TransferReport AlsaMidiDriver::takeTransferReport()
{
    TransferReport report;
    report.error = queue_.takeError();
    // The reason stays until reported, also when the error was taken by takeStreamError.
    const int err = static_cast<int>(takeFailure());
    report.failure = alsaFailure(err);
    // systemError is set only for a refusal, as the positive errno.
    if (report.failure == StreamFailure::SequencerRefused)
        report.systemError = -err;
    return report;
}

void AlsaMidiDriver::noteAnnouncement(const snd_seq_event_t& ev)
{
    const snd_seq_addr_t a = ev.data.addr;
    switch (ev.type) {
    case SND_SEQ_EVENT_CLIENT_START:
    case SND_SEQ_EVENT_CLIENT_EXIT:
    case SND_SEQ_EVENT_PORT_START:
    case SND_SEQ_EVENT_PORT_EXIT:
    case SND_SEQ_EVENT_PORT_CHANGE:
        // Changes to the driver's own ports do not count as changes to the list.
        if (a.client == client_)
            break;   // our own ports
        generation_.fetch_add(1);
        // The output counts as gone when its whole client exits or when its exact port exits;
        // other changes only bump generation_.
        if (outOpen_ && a.client == outAddr_.client
            && (ev.type == SND_SEQ_EVENT_CLIENT_EXIT || (ev.type == SND_SEQ_EVENT_PORT_EXIT && a.port == outAddr_.port)))
            outGone_ = true;
        break;
    default:
        break;
    }
}

void AlsaMidiDriver::readEvents()
{
    // The reader thread and the user-interface thread may both call readEvents; the lock lets only
    // one drain the client at a time.
    std::lock_guard lock(inputMutex_);
    snd_seq_event_t* ev = nullptr;
    for (;;) {
        const int r = alsa_->snd_seq_event_input(seq_, &ev);
        // Reading continues after the loss is noted, so events still buffered are not abandoned.
        if (r == -ENOSPC) {   // the client's input overflowed: the kernel dropped events
            incoming_.noteLost();
            continue;
        }
        // The client is non-blocking, so an empty input ends the loop with a negative result
        // instead of waiting.
        if (r < 0 || !ev)
            break;
        // MIDI events are queued only while listening and only when addressed to the listening
        // port; other events are consumed and discarded.
        if (ev->source.client == SND_SEQ_CLIENT_SYSTEM)
            noteAnnouncement(*ev);
        else if (reading_ && ev->dest.port == listenPort_)
            incoming_.push(decodeAlsaEvent(*ev), SteadyMicros());
        // Cleared so a failed read cannot reuse the previous event's pointer.
        ev = nullptr;
    }
}

void AlsaMidiDriver::readLoop()
{
    // The thread sleeps in poll() on the client's descriptors until events arrive, or for
    // kAlsaReaderWakeMs to see whether it should stop.
    const int count = alsa_->snd_seq_poll_descriptors_count(seq_, POLLIN);
    // A negative count is treated as zero descriptors, and poll then just sleeps for the timeout.
    std::vector<pollfd> fds(std::size_t(std::max(count, 0)));
    const int n = fds.empty() ? 0 : alsa_->snd_seq_poll_descriptors(seq_, fds.data(), unsigned(fds.size()), POLLIN);
    while (reading_) {
        // Each pass reads before it polls, so events already waiting when the thread starts are
        // taken at once.
        readEvents();
        ::poll(fds.data(), nfds_t(std::max(n, 0)), kAlsaReaderWakeMs);
    }
}

int AlsaMidiDriver::listenPort(bool on)
{
    if (!on) {
        // reading_ is cleared and the thread joined before the port is removed, so the thread
        // never reads for a deleted port.
        reading_ = false;
        if (reader_.joinable())
            reader_.join();
        if (listenPort_ >= 0) {
            alsa_->snd_seq_disconnect_from(seq_, listenPort_, inAddr_.client, inAddr_.port);
            alsa_->snd_seq_delete_simple_port(seq_, listenPort_);
        }
        listenPort_ = -1;
        return MidiOk;
    }
    // A port nobody else sees, written to only by the subscription from the input.
    const int port = alsa_->snd_seq_create_simple_port(seq_, "Kelvora in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0)
        return MidiError;
    const int err = alsa_->snd_seq_connect_from(seq_, port, inAddr_.client, inAddr_.port);
    if (err < 0) {
        alsa_->snd_seq_delete_simple_port(seq_, port);
        return alsaResult(err);
    }
    listenPort_ = port;
    // reading_ is set before the thread starts so its loop runs. From then on, portsGeneration and
    // outputAlive leave the reading to the thread.
    reading_ = true;
    reader_ = std::thread([this] { readLoop(); });
    return MidiOk;
}

std::uint64_t AlsaMidiDriver::portsGeneration()
{
    // When not listening, no thread drains the client, so the caller reads pending announcements
    // itself.
    if (seq_ && !reading_)
        readEvents();
    return generation_.load();
}

bool AlsaMidiDriver::outputAlive()
{
    if (seq_ && !reading_)
        readEvents();
    // True when no output is open; false only after an announcement that the open output left.
    return !outOpen_ || !outGone_;
}

} // namespace kelvora
