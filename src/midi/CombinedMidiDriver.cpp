#include "midi/CombinedMidiDriver.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace kelvora {

namespace {

std::string clientOf(const std::string& port)
{
    return port.substr(0, port.find(':'));
}

// A client name as JACK2's ALSA sequencer bridge writes it in its aliases.
std::string jackAliasForm(std::string name)
{
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != ':' && c != '(' && c != ')')
            c = '-';
    return name;
}

// The backend held open after an open call that answered r.
int adopt(int& held, int backend, int r)
{
    if (r == MidiOk)
        held = backend;
    return r;
}

} // namespace

std::string findAdvisedPort(const std::vector<std::string>& names, const std::string& advice)
{
    if (advice.empty())
        return {};
    if (std::find(names.begin(), names.end(), advice) != names.end())
        return advice;
    const std::string client = clientOf(advice);
    for (const auto& n : names)
        if (clientOf(n) == client || jackAliasForm(clientOf(n)) == client)
            return n;
    return {};
}

CombinedMidiDriver::CombinedMidiDriver(std::vector<std::unique_ptr<MidiDriver>> backends)
    : backends_(std::move(backends)), outCounts_(backends_.size(), 0), inCounts_(backends_.size(), 0)
{
}

std::vector<std::string> CombinedMidiDriver::outputNames()
{
    std::vector<std::string> all;
    for (std::size_t b = 0; b < backends_.size(); ++b) {
        auto names = backends_[b] ? backends_[b]->outputNames() : std::vector<std::string>{};
        outCounts_[b] = names.size();
        all.insert(all.end(), names.begin(), names.end());
    }
    outNames_ = all;
    outListed_ = true;
    return all;
}

std::vector<std::string> CombinedMidiDriver::inputNames()
{
    std::vector<std::string> all;
    for (std::size_t b = 0; b < backends_.size(); ++b) {
        auto names = backends_[b] ? backends_[b]->inputNames() : std::vector<std::string>{};
        inCounts_[b] = names.size();
        all.insert(all.end(), names.begin(), names.end());
    }
    inListed_ = true;
    return all;
}

bool CombinedMidiDriver::locate(const std::vector<std::size_t>& counts, int index, int& backend, int& local) const
{
    if (index < 0)
        return false;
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

bool CombinedMidiDriver::locateOutput(int index, int& backend, int& local)
{
    if (!outListed_)
        outputNames();
    return locate(outCounts_, index, backend, local);
}

bool CombinedMidiDriver::locateInput(int index, int& backend, int& local)
{
    if (!inListed_)
        inputNames();
    return locate(inCounts_, index, backend, local);
}

MidiDriver* CombinedMidiDriver::outputDriver()
{
    return outBackend_ < 0 ? nullptr : backends_[outBackend_].get();
}

MidiDriver* CombinedMidiDriver::inputDriver()
{
    return inBackend_ < 0 ? nullptr : backends_[inBackend_].get();
}

int CombinedMidiDriver::openOutput(int index)
{
    int b = -1, local = -1;
    if (!locateOutput(index, b, local))
        return MidiBadDevice;
    if (outBackend_ >= 0)
        closeOutput();
    return adopt(outBackend_, b, backends_[b]->openOutput(local));
}

int CombinedMidiDriver::closeOutput(int timeoutMs)
{
    return release(outBackend_, [&](MidiDriver& d) { return d.closeOutput(timeoutMs); });
}

int CombinedMidiDriver::openInput(int index)
{
    int b = -1, local = -1;
    if (!locateInput(index, b, local))
        return MidiBadDevice;
    if (inBackend_ >= 0)
        closeInput();
    return adopt(inBackend_, b, backends_[b]->openInput(local));
}

int CombinedMidiDriver::closeInput()
{
    return release(inBackend_, [](MidiDriver& d) { return d.closeInput(); });
}

int CombinedMidiDriver::release(int& held, const std::function<int(MidiDriver&)>& close)
{
    if (held < 0)
        return MidiNotOpen;
    const int r = close(*backends_[held]);
    held = -1;
    return r;
}

int CombinedMidiDriver::takeStreamError()
{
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
    if (!locateOutput(index, backend, local))
        return {};
    OutputLimit limit = backends_[backend]->outputLimit(local);
    if (limit.advice.empty())
        return limit;
    // The other backends' ports, as listed.
    std::vector<std::string> others;
    std::size_t first = 0;
    for (std::size_t b = 0; b < backends_.size(); ++b) {
        if (static_cast<int>(b) != backend)
            others.insert(others.end(), outNames_.begin() + first, outNames_.begin() + first + outCounts_[b]);
        first += outCounts_[b];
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
        if (first.error == 0 && r.error != 0)
            first.error = r.error;
        // A reason outlives an error that takeStreamError already took.
        if (first.reason.empty() && !r.reason.empty())
            first.reason = std::move(r.reason);
        first.interruptions += r.interruptions;
    }
    return first;
}

std::uint64_t CombinedMidiDriver::portsGeneration()
{
    std::uint64_t sum = 0;
    for (auto& b : backends_)
        if (b)
            sum += b->portsGeneration();
    return sum;
}

} // namespace kelvora
