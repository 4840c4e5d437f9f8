/*
 * Connects the driver's received events to the windows that want them. InputListener calls
 * takeReceived, rebuilds messages through its Assembly and hands each to a snapshot of its sinks.
 * IdentityCheck is one such sink: it keeps the first reply and sends the request. Capture keeps
 * received SysEx as timed rows and turns the chosen complete ones into .syx bytes, a file or a
 * document.
 */
#include "midi/Listener.h"

#include <cerrno>
#include <chrono>

#include "base/FileIo.h"
#include "midi/MidiBytes.h"
#include "midi/MidiState.h"
#include "midi/SysEx.h"

namespace kelvora {

std::int64_t SteadyMicros()
{
    // Counted from the steady clock's own epoch, so only differences mean anything, as in
    // Capture's start time.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- InputListener ----

InputListener::~InputListener()
{
    // Only a listener that still has sinks is listening; removeSink already stopped it when the
    // last one went.
    if (!sinks_.empty())
        driver_.setListening(false);
}

int InputListener::addSink(Sink sink)
{
    // The first sink drains stale events and resets the assembly and loss count before listening
    // starts, so nothing from an earlier session leaks in.
    if (sinks_.empty()) {
        driver_.takeReceived();   // what was left from an earlier listening
        assembly_ = Assembly{};
        lost_ = 0;
        listenResult_ = driver_.setListening(true);
    }
    // Ids start at 1 and are never reused; a sink is added even when listening failed, which
    // callers check through listenResult.
    const int id = nextId_++;
    sinks_.emplace(id, std::move(sink));
    return id;
}

void InputListener::removeSink(int id)
{
    // An unknown id does nothing; only removing the last sink stops listening.
    if (sinks_.erase(id) == 0 || !sinks_.empty())
        return;
    driver_.setListening(false);
    listenResult_ = MidiNotOpen;
}

std::vector<ReceivedMessage> InputListener::poll()
{
    if (sinks_.empty())
        return {};
    const ReceivedEvents received = driver_.takeReceived();
    lost_ += received.lost;
    std::vector<ReceivedMessage> messages = AssembleReceived(assembly_, received.events);
    // A sink may remove itself (or another) while it is called.
    for (const ReceivedMessage& m : messages) {
        // Ids are copied per message, so a sink removed during delivery is skipped by the find
        // below.
        std::vector<int> ids;
        for (const auto& [id, sink] : sinks_)
            ids.push_back(id);
        for (int id : ids)
            if (auto it = sinks_.find(id); it != sinks_.end())
                it->second(m);
    }
    return messages;
}

// ---- IdentityCheck ----

int IdentityCheck::start(InputListener& listener, SysExLink& link)
{
    // Stopping first keeps a repeated start from leaving its old sink behind.
    stop();
    if (!link.midi.MidiInOpen || !link.midi.MidiOutOpen)
        return MidiNotOpen;
    listener_ = &listener;
    reply_.reset();
    sink_ = listener.addSink([this](const ReceivedMessage& m) {
        if (!reply_)
            reply_ = DecodeIdentityReply(m.bytes);
    });
    // If listening failed, the sink is removed again and the request is never sent.
    if (listener.listenResult() != MidiOk) {
        const int r = listener.listenResult();
        stop();
        return r;
    }
    link.midi.SysExBuffer = IdentityRequestMessage();
    return SysExSend(link);
}

void IdentityCheck::stop()
{
    if (listener_)
        listener_->removeSink(sink_);
    listener_ = nullptr;
}

// ---- Capture ----

bool Capture::add(const ReceivedMessage& m)
{
    // Only messages starting with the SysEx start byte are kept, and nothing is kept once the cap
    // is reached.
    if (byteAt(m.bytes, 0) != kSysExStart || capReached_)
        return false;
    // The cap is on total bytes: with 10 bytes of room left, a 20-byte message is refused and sets
    // capReached, which then refuses smaller ones too.
    if (total_ + m.bytes.size() > kCaptureCap) {
        capReached_ = true;
        return false;
    }
    // Microseconds since the start become milliseconds: 2,500,000 µs later gives 2500.
    entries_.push_back(Entry{m.bytes, (m.timeUs - startUs_) / 1000, ClassifyReceived(m.bytes), m.complete});
    total_ += m.bytes.size();
    return true;
}

void Capture::clear()
{
    entries_.clear();
    total_ = 0;
    capReached_ = false;
}

Bytes Capture::syxBytes(std::span<const std::size_t> rows) const
{
    // Every row starts chosen only when rows is empty; out-of-range rows are ignored and
    // duplicates change nothing.
    std::vector<bool> chosen(entries_.size(), rows.empty());
    for (std::size_t row : rows)
        if (row < chosen.size())
            chosen[row] = true;
    Bytes out;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (chosen[i] && entries_[i].complete)
            out += entries_[i].bytes;
    return out;
}

int Capture::save(const std::string& path, std::span<const std::size_t> rows) const
{
    const Bytes bytes = syxBytes(rows);
    // An empty result writes nothing and gives ENODATA; otherwise the writer's result.
    return bytes.empty() ? ENODATA : fileio::WriteFileAtomic(path, bytes);
}

std::optional<SyxDumps> Capture::document(std::span<const std::size_t> rows) const
{
    return ReadSyxDumps(syxBytes(rows));
}

bool Capture::opensAsDocument(ReceivedKind kind)
{
    return kind == ReceivedKind::ArrangementDump || kind == ReceivedKind::StyleDump || kind == ReceivedKind::ProgramDump;
}

} // namespace kelvora
