// Style file bytes through the reader and, when accepted, into an arrangement window and
// out as the style dump.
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
    if (r != 0)
        return 0;
    FUZZ_CHECK(StyFileValid(b.StyleImage));
    FUZZ_CHECK(b.StyleImage.size() <= styfile::kImageMax && b.StyFileLength == size);
    FUZZ_CHECK(bytes.substr(0, b.StyleImage.size()) == b.StyleImage);
    const std::size_t data_length = StyleDataLength(b.StyleImage, styfile::kTable);
    FUZZ_CHECK(styfile::kData + data_length <= b.StyleImage.size());

    std::string w = window;
    PutArrWindowStyles(w, b.StyleImage, b.StyFileLength);
    FUZZ_CHECK(w.size() == arrimage::kSize);
    MidiState midi;
    FUZZ_CHECK(StyDump(midi, w) == 0);
    const std::size_t total = sysex::kStyleTableSize + data_length;
    FUZZ_CHECK(midi.SysExBuffer.size() == 6 + std::min(PackedLength(total), sysex::kStyleDumpMaxPacked));
    return 0;
}
