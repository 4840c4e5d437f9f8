// Arrangement file bytes through the reader, the window image, the dump of all records
// and both printouts. The reader accepts exactly the files of the format: 9056 bytes,
// "KORG", the first name-table entry (bytes 32..41) equal to record 0's name (672..681);
// the window holds the file at 270 and the dump carries the 64 records (672..9055).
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
    FUZZ_CHECK((r == kReadOk)
               == (size == 9056 && bytes.substr(0, 4) == "KORG" && bytes.substr(32, 10) == bytes.substr(672, 10)));
    if (r != kReadOk)
        return 0;
    FUZZ_CHECK(b.ArrFileImage == bytes);
    const std::string w = BuildArrWindowImage(b.ArrFileImage, {}, {}, 0, KindArrUser, "/songs/SONG");
    FUZZ_CHECK(w.size() == arrimage::kSize && w.compare(270, 9056, bytes) == 0);
    MidiState midi;
    FUZZ_CHECK(BuildDump(midi, w, sysex::kArrDumpFirst, sysex::kArrDumpLast, sysex::kFuncArrDump) == 0);
    FUZZ_CHECK(DumpData(midi.SysExBuffer, 0x64) == std::string(bytes.substr(672)));
    FUZZ_CHECK(PrintList(w, Tables(), "01/02/2003").lines.size() == 2 + 64);
    PrintTable(w);
    return 0;
}
