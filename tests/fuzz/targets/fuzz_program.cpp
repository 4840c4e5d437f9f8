// Program file bytes through the reader and, when accepted, into an arrangement window
// (user program names of the editor) and a program window's printed table.
#include "FuzzSupport.h"

#include "formats/ArrImage.h"
#include "formats/ArrWindowImage.h"
#include "formats/EditRecord.h"
#include "formats/PcgFile.h"
#include "printing/PrintLayout.h"
#include "formats/PcgImage.h"

using namespace kelvora;
using namespace kelvora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once per process; each input works on a copy, so no run sees changes left by an
    // earlier one.
    static const std::string window = UserWindow(0);
    const std::string_view bytes = AsBytes(data, size);
    FileBuffers b;
    const int r = PcgFileReadBytes(bytes, "/songs/SONG.pcg", b, QuietNotices());
    // Accepted input gives 0, rejected input gives 2, and 3 is allowed only for empty input.
    FUZZ_CHECK(r == 0 || r == 2 || (r == 3 && size == 0));
    const std::string_view magic = bytes.substr(0, pcgfile::kMagicSize);
    FUZZ_CHECK((r == 0) == (size == pcgfile::kSize && (magic == "KORG" || magic == "KPCC")));
    // The name is the base of the given path without directory or extension, so "/songs/SONG.pcg"
    // gives "SONG"; a rejected file leaves it empty.
    FUZZ_CHECK(b.PcgFileName == (r == 0 ? "SONG" : ""));
    if (r != 0)
        return 0;
    FUZZ_CHECK(b.PcgFileImage == bytes);

    std::string w = window;
    PutArrWindowPrograms(w, b.PcgFileImage);
    FUZZ_CHECK(w.size() == arrimage::kSize);
    // The first and last of the arrangement indices the editor record is built for.
    for (int index : {0, 63}) {
        const EditRecord edit = BuildEditRecord(Tables(), w, index);
        FUZZ_CHECK(edit.bytes.size() == editrecord::kSize);
        FormatEditorView(DecodeEditRecord(Tables(), edit));
    }

    // A space-filled program window with the user kind and the file image placed in it; its table
    // must have a title and 16 rows.
    std::string pw(pcgimage::kUserImageSize, ' ');
    setByte(pw, pcgimage::kKind, KindPcgUser);
    putBytes(pw, pcgimage::kPcgFile, b.PcgFileImage);
    FUZZ_CHECK(PrintTable(pw).lines.size() == 1 + 16);
    return 0;
}
