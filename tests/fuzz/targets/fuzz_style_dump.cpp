// Any bytes as the style area of an arrangement window image (table, names, data; the
// image ends where the input ends): a whole dump or a refusal, never a read past the end.
#include "FuzzSupport.h"

#include <algorithm>

#include "formats/ArrImage.h"
#include "formats/StyFile.h"
#include "midi/SysEx.h"
#include "midi/MidiState.h"

using namespace kelvora;
using namespace kelvora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string w(arrimage::kStyFile, ' ');
    w.append(AsBytes(data, size));
    MidiState midi;
    const int r = StyDump(midi, w);
    const std::size_t total = sysex::kStyleTableSize + StyleDataLength(w, arrimage::kStyleTable);
    FUZZ_CHECK((r == 0) == (arrimage::kStyleTable + total <= w.size()));
    if (r == 0) {
        FUZZ_CHECK(midi.SysExBuffer.size() == 6 + std::min(PackedLength(total), sysex::kStyleDumpMaxPacked));
        FUZZ_CHECK(midi.SysExBuffer.front() == char(sysex::kStart) && midi.SysExBuffer.back() == char(sysex::kEnd));
        for (std::size_t i = 1; i + 1 < midi.SysExBuffer.size(); ++i)
            FUZZ_CHECK(uint8_t(midi.SysExBuffer[i]) < 0x80);
    } else {
        FUZZ_CHECK(midi.SysExBuffer.empty());
    }
    return 0;
}
