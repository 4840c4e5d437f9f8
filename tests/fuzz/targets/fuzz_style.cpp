// Style file bytes through the reader and, when accepted, into an arrangement window and
// out as the style dump. The reader reads at most 67,000 bytes and accepts exactly the
// files of the format: "KORG", file type 4 at byte 6, the first name (32..41) equal to the
// start of the data (96..105), and the data the table names (the lengths at bytes 4, 5 of
// the four 6-byte entries from 72) within what was read. The dump carries the table and
// that data.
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
    static const std::string window = UserWindow(0);
    const std::string_view bytes = AsBytes(data, size);
    FileBuffers b;
    const int r = StyFileReadBytes(bytes, "/songs/SONG.sty", b, QuietNotices());
    FUZZ_CHECK(r == 0 || r == 1 || (r == 2 && size == 0));
    const std::string_view read = bytes.substr(0, 67000);
    std::size_t data_length = 0;
    for (std::size_t e = 0; e < 4 && read.size() >= 96; ++e)
        data_length += At(read, 72 + 6 * e + 4) | At(read, 72 + 6 * e + 5) << 8;
    const bool valid = read.size() >= 106 && read.substr(0, 4) == "KORG" && At(read, 6) == 4
        && read.substr(32, 10) == read.substr(96, 10) && 96 + data_length <= read.size();
    FUZZ_CHECK((r == 0) == valid);
    if (r != 0)
        return 0;
    FUZZ_CHECK(b.StyleImage == read && b.StyFileLength == size);

    std::string w = window;
    PutArrWindowStyles(w, b.StyleImage, b.StyFileLength);
    FUZZ_CHECK(w.size() == arrimage::kSize);
    MidiState midi;
    FUZZ_CHECK(StyDump(midi, w) == 0);
    const std::size_t total = sysex::kStyleTableSize + data_length;
    FUZZ_CHECK(midi.SysExBuffer.size() == 6 + std::min(PackedLength(total), sysex::kStyleDumpMaxPacked));
    if (PackedLength(total) <= sysex::kStyleDumpMaxPacked)
        FUZZ_CHECK(DumpData(midi.SysExBuffer, 0x65) == std::string(read.substr(72, total)));
    return 0;
}
