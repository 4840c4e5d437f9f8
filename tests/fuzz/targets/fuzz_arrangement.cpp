// Arrangement file bytes through the reader, the window image, the dump of all records
// and both printouts.
#include "FuzzSupport.h"

#include "formats/ArrImage.h"
#include "formats/ArrWindowImage.h"
#include "formats/ArrFile.h"
#include "midi/SysEx.h"
#include "midi/MidiState.h"
#include "printing/PrintLayout.h"

using namespace kelvora;
using namespace kelvora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    FileBuffers b;
    const int r = ArrFileReadBytes(bytes, "/songs/SONG.arr", b, QuietNotices());
    FUZZ_CHECK(r == kReadOk || r == kReadInvalid || (r == kReadMissing && size == 0));
    FUZZ_CHECK((r == kReadOk) == (size == arrfile::kSize && ArrFileValid(bytes)));
    if (r != kReadOk)
        return 0;
    FUZZ_CHECK(b.ArrFileImage == bytes);
    const std::string w = BuildArrWindowImage(b.ArrFileImage, {}, {}, 0, dockind::kUserArr, "/songs/SONG");
    FUZZ_CHECK(w.size() == arrimage::kSize);
    MidiState midi;
    FUZZ_CHECK(BuildDump(midi, w, sysex::kArrDumpFirst, sysex::kArrDumpLast, sysex::kFuncArrDump) == 0);
    FUZZ_CHECK(midi.SysExBuffer.front() == char(sysex::kStart) && midi.SysExBuffer.back() == char(sysex::kEnd));
    FUZZ_CHECK(PrintList(w, Tables(), "01/02/2003").lines.size() == 2 + 64);
    PrintTable(w);
    return 0;
}
