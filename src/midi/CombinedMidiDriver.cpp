/*
 * Merges several MIDI backends behind one driver. portNames joins every backend's listing and
 * keeps per-backend counts in the direction's Side, and locate turns a combined index back into a
 * backend and a local index through those counts. open, close and driver use the backend recorded
 * in the Side, while takeStreamError, takeTransferReport and portsGeneration fold together the
 * values of every non-null backend. findAdvisedPort maps a backend's advised port onto names from
 * the other backends.
 */
#include "midi/CombinedMidiDriver.h"

#include <algorithm>
#include <cctype>

namespace kelvora {

namespace {

// Without a ':', find returns npos and substr keeps the whole string; "synth:0" gives "synth".
std::string clientOf(const std::string& port)
{
    return port.substr(0, port.find(':'));
}

// A client name as JACK2's ALSA sequencer bridge writes it in its aliases.
std::string jackAliasForm(std::string name)
{
    // Every character other than letters, digits, '/', '_', ':', '(' and ')' becomes '-', so "My
    // Synth" becomes "My-Synth".
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != ':' && c != '(' && c != ')')
            c = '-';
    return name;
}

} // namespace

std::string findAdvisedPort(const std::vector<std::string>& names, const std::string& advice)
{
    if (advice.empty())
        return {};
    if (std::find(names.begin(), names.end(), advice) != names.end())
        return advice;
    // An exact match was tried first; after that the first port wins whose client equals the
    // advice's client, either directly or in its alias form.
    const std::string client = clientOf(advice);
    for (const auto& n : names)
        if (clientOf(n) == client || jackAliasForm(clientOf(n)) == client)
            return n;
    return {};
}

CombinedMidiDriver::CombinedMidiDriver(std::vector<std::unique_ptr<MidiDriver>> backends)
    : backends_(std::move(backends))
{
    // Zero counts for every backend make locate fail until a listing fills them.
    for (Side& s : sides_)
        s.counts.assign(backends_.size(), 0);
}

std::vector<std::string> CombinedMidiDriver::portNames(MidiDirection direction)
{
    Side& s = side(direction);
    std::vector<std::string> all;
    for (std::size_t b = 0; b < backends_.size(); ++b) {
        // A null backend counts as zero ports, which keeps the offsets of the backends after it
        // right.
        auto names = backends_[b] ? backends_[b]->portNames(direction) : std::vector<std::string>{};
        s.counts[b] = names.size();
        all.insert(all.end(), names.begin(), names.end());
    }
    s.names = all;
    s.listed = true;
    return all;
}

bool CombinedMidiDriver::locate(MidiDirection direction, int index, int& backend, int& local)
{
    if (!side(direction).listed)
        portNames(direction);
    if (index < 0)
        return false;
    const std::vector<std::size_t>& counts = side(direction).counts;
    // With counts {3, 2}, index 4 is not below 3, so rest becomes 1, which is below 2: backend 1,
    // local 1.
    std::size_t rest = static_cast<std::size_t>(index);
    for (std::size_t b = 0; b < counts.size(); ++b) {
        if (rest < counts[b]) {
            backend = static_cast<int>(b);
            local = static_cast<int>(rest);
            return backends_[b] != nullptr;
        }
        rest -= counts[b];
    }
    return false;
}

MidiDriver* CombinedMidiDriver::driver(MidiDirection direction)
{
    const int b = side(direction).backend;
    return b < 0 ? nullptr : backends_[b].get();
}

int CombinedMidiDriver::open(MidiDirection direction, int index)
{
    int b = -1, local = -1;
    if (!locate(direction, index, b, local))
        return MidiBadDevice;
    // Only one port per direction is held across all backends, so the old one closes first, even
    // when it sits on another backend.
    if (side(direction).backend >= 0)
        close(direction, -1);
    const int r = backends_[b]->open(direction, local);
    if (r == MidiOk)
        side(direction).backend = b;
    // The backend of a new input takes over the wish to listen.
    if (r == MidiOk && direction == MidiDirection::Input)
        backends_[b]->setListening(listenWanted_);
    return r;
}

int CombinedMidiDriver::setListening(bool on)
{
    listenWanted_ = on;
    return ForwardingMidiDriver::setListening(on);
}

int CombinedMidiDriver::close(MidiDirection direction, int timeoutMs)
{
    int& held = side(direction).backend;
    if (held < 0)
        return MidiNotOpen;
    const int r = backends_[held]->close(direction, timeoutMs);
    // The held backend is forgotten even when its close fails.
    held = -1;
    return r;
}

int CombinedMidiDriver::takeStreamError()
{
    // The loop goes on after the first nonzero error, so every backend's error is still taken and
    // cleared.
    int first = 0;
    for (auto& b : backends_) {
        if (!b)
            continue;
        const int e = b->takeStreamError();
        if (first == 0)
            first = e;
    }
    return first;
}

OutputLimit CombinedMidiDriver::outputLimit(int index)
{
    int backend = 0, local = 0;
    if (!locate(MidiDirection::Output, index, backend, local))
        return {};
    OutputLimit limit = backends_[backend]->outputLimit(local);
    if (limit.advice.empty())
        return limit;
    // The other backends' ports, as listed.
    const Side& out = side(MidiDirection::Output);
    std::vector<std::string> others;
    // The offset of backend b's names within out.names, advanced by the counts from the same last
    // listing.
    std::size_t first = 0;
    for (std::size_t b = 0; b < backends_.size(); ++b) {
        if (static_cast<int>(b) != backend)
            others.insert(others.end(), out.names.begin() + first, out.names.begin() + first + out.counts[b]);
        first += out.counts[b];
    }
    const std::string listed = findAdvisedPort(others, limit.advice);
    if (!listed.empty())
        limit.advice = listed;
    return limit;
}

TransferReport CombinedMidiDriver::takeTransferReport()
{
    TransferReport first;
    for (auto& b : backends_) {
        if (!b)
            continue;
        TransferReport r = b->takeTransferReport();
        // The first nonzero error is kept, while interruptions are summed over all backends.
        if (first.error == 0 && r.error != 0)
            first.error = r.error;
        // A reason outlives an error that takeStreamError already took.
        if (first.failure == StreamFailure::None && r.failure != StreamFailure::None) {
            first.failure = r.failure;
            first.systemError = r.systemError;
        }
        first.interruptions += r.interruptions;
    }
    return first;
}

std::uint64_t CombinedMidiDriver::portsGeneration()
{
    // DeviceLayer compares this sum with its stored PortsGeneration to notice that a port list
    // moved.
    std::uint64_t sum = 0;
    for (auto& b : backends_)
        if (b)
            sum += b->portsGeneration();
    return sum;
}

} // namespace kelvora
