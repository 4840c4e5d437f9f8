// Arrangement records through the editor's decoding: byte 0 picks the arrangement, byte 1
// the window kind, then the record's 131 bytes and the user program names follow.
#include "FuzzSupport.h"

#include "formats/ArrImage.h"
#include "formats/EditRecord.h"

using namespace kelvora;
using namespace kelvora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once; each input gets its own copy in w, so settings from one run never carry into the
    // next.
    static const std::string window = UserWindow(1, 2);
    // Both selector bytes are needed before any record bytes are read.
    if (size < 2)
        return 0;
    const std::string_view bytes = AsBytes(data, size);
    const int index = data[0] % 64;
    std::string w = window;
    // The window kind is one of 0..5, so rejected kinds reach the decoder too.
    setByte(w, arrimage::kKind, uint8_t(data[1] % 6));
    // A short input gives fewer than kRecordSize bytes, and the rest of the record keeps the
    // window's bytes.
    const std::string_view record = bytes.substr(2, arrimage::kRecordSize);
    putBytes(w, arrimage::recordOffset(index), record);
    // The names start right after the record bytes actually taken; for example, a 50-byte input
    // gives a 48-byte record and no names.
    putBytes(w, arrimage::kPcgNames, bytes.substr(2 + record.size(), 640));

    const EditRecord edit = BuildEditRecord(Tables(), w, index);
    FUZZ_CHECK(edit.bytes.size() == editrecord::kSize);
    const EditorView v = DecodeEditRecord(Tables(), edit);
    // Every decoded index must fall inside its list whatever the record holds, so the view can
    // look up its text without range errors.
    FUZZ_CHECK(std::size_t(v.keyboardAssignIndex) < kKeyboardAssignList.size());
    FUZZ_CHECK(std::size_t(v.variationIndex) < kVariationList.size());
    FUZZ_CHECK(std::size_t(v.fill1Index) < kFillList.size() && std::size_t(v.fill2Index) < kFillList.size());
    FUZZ_CHECK(std::size_t(v.transposeIndex) < kTransposeList.size());
    FUZZ_CHECK(std::size_t(v.drumKitIndex) < kDrumList.size() && std::size_t(v.drumMapIndex) < kDrumList.size());
    // Tempo and split stay in these ranges for any record bytes.
    FUZZ_CHECK(v.tempo >= 40 && v.tempo <= 240);
    FUZZ_CHECK(v.split >= 36 && v.split <= 96);
    for (const EffectView& fx : v.effects)
        FUZZ_CHECK(std::size_t(fx.typeIndex) < kEffectList.size());
    for (const TrackView& t : v.tracks) {
        FUZZ_CHECK(t.panScroll >= 1 && t.panScroll <= 33);
        FUZZ_CHECK(std::size_t(t.cSendIndex) < kSendList.size() && std::size_t(t.dSendIndex) < kSendList.size());
        FUZZ_CHECK(std::size_t(t.playIndex) < kPlayList.size());
        FUZZ_CHECK(t.octaveIndex < int(kOctaveList.size()) && t.outputIndex < int(kOutputList.size()));
        FUZZ_CHECK(t.wrapIndex < int(kWrapList.size()));
    }
    FUZZ_CHECK(!FormatEditorView(v).empty());
    return 0;
}
