/*
 * Forwards each send to the inner driver and reports its bytes through sent, but only when that
 * driver returned MidiOk and a callback is set.
 */
#include "midi/MonitoredMidiDriver.h"

#include "midi/MidiBytes.h"

namespace kelvora {

int MonitoredMidiDriver::sendShort(uint32_t packed)
{
    const int r = inner_.sendShort(packed);
    if (r == MidiOk && sent)
        sent(shortMessageBytes(packed));
    return r;
}

int MonitoredMidiDriver::sendLong(const std::string& message)
{
    const int r = inner_.sendLong(message);
    if (r == MidiOk && sent)
        sent(message);
    return r;
}

} // namespace kelvora
