// Any bytes through the splitter of `kelvora-tool send` (SplitSyx) and each message through
// the cutting into wire events: every message is whole by the MIDI rules, nothing is
// invented, and what send accepts (a clean report) is the input again, message by message;
// the wire events of a message concatenate to it.
#include "FuzzSupport.h"

#include "midi/MidiBytes.h"
#include "midi/SyxFile.h"

using namespace kelvora;
using namespace kelvora::fuzz;

namespace {

bool realTime(uint8_t b) { return b >= 0xF8; }

void checkWire(std::string_view m)
{
    for (std::size_t chunk : {std::size_t(1), std::size_t(7), kSysExChunk}) {
        const std::vector<std::string> events = wireEvents(m, chunk);
        std::string joined;
        for (std::size_t i = 0; i < events.size(); ++i) {
            FUZZ_CHECK(!events[i].empty() && events[i].size() <= std::max(chunk, std::size_t(3)));
            if (At(m, 0) == 0xF0)
                FUZZ_CHECK(events[i].size() == std::min(chunk, m.size() - joined.size()));
            joined += events[i];
        }
        FUZZ_CHECK(joined == m);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input = AsBytes(data, size);
    const SyxContent syx = SplitSyx(input);

    std::string plain;  // the input without its real-time bytes
    std::size_t realTimeBytes = 0;
    for (char c : input) {
        if (realTime(uint8_t(c)))
            ++realTimeBytes;
        else
            plain += c;
    }

    std::size_t realTimeMessages = 0, unterminated = 0, pos = 0;
    uint8_t running = 0;  // the last channel status of the input
    bool sameAsInput = true;
    for (const std::string& m : syx.messages) {
        FUZZ_CHECK(!m.empty() && At(m, 0) >= 0x80 && At(m, 0) != 0xF7);
        if (At(m, 0) == 0xF0) {
            // F0, data bytes, and F7 unless the message was cut off.
            for (std::size_t i = 1; i + 1 < m.size(); ++i)
                FUZZ_CHECK(At(m, i) < 0x80);
            const bool closed = m.size() >= 2 && At(m, m.size() - 1) == 0xF7;
            FUZZ_CHECK(closed || m.size() == 1 || At(m, m.size() - 1) < 0x80);
            unterminated += closed ? 0 : 1;
        } else {
            FUZZ_CHECK(m.size() == MessageLength(At(m, 0)));
            for (std::size_t i = 1; i < m.size(); ++i)
                FUZZ_CHECK(At(m, i) < 0x80);
        }
        checkWire(m);
        if (m.size() == 1 && realTime(At(m, 0))) {
            ++realTimeMessages;
            continue;
        }
        // The message is the next bytes of the input, or, after a channel message, the
        // bytes of one more with its status left out (running status).
        if (plain.compare(pos, m.size(), m) == 0) {
            pos += m.size();
        } else if (At(m, 0) == running && plain.compare(pos, m.size() - 1, m, 1) == 0) {
            pos += m.size() - 1;
        } else {
            sameAsInput = false;
        }
        running = At(m, 0) < 0xF0 ? At(m, 0) : 0;
    }
    FUZZ_CHECK(realTimeMessages == realTimeBytes);
    FUZZ_CHECK(unterminated == syx.report.unterminated);
    const bool clean = !syx.report.strayBytes && !syx.report.incomplete && !syx.report.unterminated;
    if (clean)
        FUZZ_CHECK(sameAsInput && pos == plain.size());
    else
        FUZZ_CHECK(!input.empty());
    return 0;
}
