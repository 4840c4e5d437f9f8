// .syx bytes through the import: what ReadSyxDumps accepts is what the dumps in the input
// carry (decoded here by their frame), and the files built from it are accepted by the
// program's readers, hold the dumped bytes at the format's offsets and export back to the
// same dumps.
#include "FuzzSupport.h"

#include "formats/ArrImage.h"
#include "formats/ArrWindowImage.h"
#include "formats/PcgFile.h"
#include "formats/PcgImage.h"
#include "formats/StyFile.h"
#include "midi/MidiState.h"
#include "midi/SyxDumps.h"
#include "midi/SyxExport.h"
#include "newfile/NewArr.h"

using namespace kelvora;
using namespace kelvora::fuzz;

namespace {

constexpr std::size_t kArrRecord = 131, kPcgRecord = 164;

struct Decoded {
    std::string arrangements, styles, programs; // the dumped data, back to back
    int styleDumps = 0;
};

// The data of the input's dumps, decoded by the frame F0 42 3n 3C ff ... F7 alone.
Decoded decode(std::string_view input)
{
    Decoded d;
    for (std::string_view m : SysExMessages(input)) {
        if (auto a = DumpData(m, 0x64))
            d.arrangements += *a;
        if (auto p = DumpData(m, 0x4C))
            d.programs += *p;
        if (auto s = DumpData(m, 0x65)) {
            d.styles += *s;
            ++d.styleDumps;
        }
    }
    return d;
}

std::string joined(const std::vector<Bytes>& records)
{
    std::string out;
    for (const Bytes& r : records)
        out += r;
    return out;
}

// The data of every dump with function f in exported bytes, back to back.
std::string exported(std::string_view bytes, uint8_t f)
{
    std::string out;
    for (std::string_view m : SysExMessages(bytes)) {
        const auto d = DumpData(m, f);
        FUZZ_CHECK(d.has_value() || At(m, 4) != f);
        if (d)
            out += *d;
    }
    return out;
}

void checkArrangements(const std::vector<Bytes>& records)
{
    static const std::string blank = BlankArrTemplate(factory::MakeArrangementFile(Tables(), 0));
    const std::string arr = ArrFileFromDumps(blank, records);
    // 9056 bytes, "KORG"; record k at 672 + 131k with its name at 32 + 10k; the rest blank.
    FUZZ_CHECK(arr.size() == 9056 && arr.compare(0, 32, blank, 0, 32) == 0);
    for (std::size_t k = 0; k < 64; ++k) {
        const std::string_view want = k < records.size() ? std::string_view(records[k]) : std::string_view(blank).substr(672 + kArrRecord * k, kArrRecord);
        FUZZ_CHECK(arr.compare(672 + kArrRecord * k, kArrRecord, want) == 0);
        FUZZ_CHECK(arr.compare(32 + 10 * k, 10, want.substr(0, 10)) == 0);
    }
    FileBuffers b;
    FUZZ_CHECK(ArrFileReadBytes(arr, "/songs/IMP.arr", b, QuietNotices()) == kReadOk);

    std::vector<int> places;
    for (int k = 0; k < int(records.size()); ++k)
        places.push_back(k);
    const std::string w = BuildArrWindowImage(arr, {}, {}, 0, KindArrNew, "/songs/IMP");
    FUZZ_CHECK(exported(ExportArrangements(w, places, false, 0, QuietNotices()), 0x64) == joined(records));
}

void checkStyles(const std::string& styles)
{
    static const std::string factorySty = factory::MakeFactoryFiles(Tables())[2].bytes;
    static const std::string tmpl = BlankStyTemplate(factorySty);
    const std::string sty = StyFileFromDump(tmpl, styles);
    // The template's first 32 bytes, four names (the first one the first 10 bytes of the
    // data, bytes 96..105), the dumped table and data from 72, zeros to a whole 16-byte
    // record after the 96-byte header, one record at least.
    const std::size_t data = styles.size() - 24;
    FUZZ_CHECK(sty.size() == 96 + std::max<std::size_t>(16, (data + 15) / 16 * 16));
    FUZZ_CHECK(sty.compare(0, 32, tmpl, 0, 32) == 0 && sty.compare(72, styles.size(), styles) == 0);
    FUZZ_CHECK(sty.compare(32, 10, sty, 96, 10) == 0);
    FUZZ_CHECK(sty.find_first_not_of('\0', 72 + styles.size()) == std::string::npos);
    FileBuffers b;
    FUZZ_CHECK(StyFileReadBytes(sty, "/songs/IMP.sty", b, QuietNotices()) == 0);

    std::string w = BuildArrWindowImage(BlankArrTemplate(factory::MakeArrangementFile(Tables(), 0)), {}, {}, 0,
                                        KindArrNew, "/songs/IMP");
    PutArrWindowStyles(w, b.StyleImage, b.StyFileLength);
    MidiState midi;
    FUZZ_CHECK(StyDump(midi, w) == 0);
    FUZZ_CHECK(exported(midi.SysExBuffer, 0x65) == styles);
}

void checkPrograms(const std::vector<Bytes>& records)
{
    static const std::string blank = [] {
        std::string f = factory::MakeProgramFile(Tables(), 0);
        for (std::size_t k = 0; k < 64; ++k) {
            f.replace(88 + 10 * k, 10, 10, ' ');
            f.replace(3431 + kPcgRecord * k, kPcgRecord, kPcgRecord, '\0');
        }
        return f;
    }();
    const std::string pcg = PcgFileFromDumps(blank, records);
    // 14255 bytes; "KPCC" when a record starts with 1 (a reference), else "KORG"; record k at
    // 3431 + 164k, its name at 88 + 10k unless it is a reference.
    bool reference = false;
    FUZZ_CHECK(pcg.size() == 14255 && pcg.compare(4, 84, blank, 4, 84) == 0);
    for (std::size_t k = 0; k < records.size(); ++k) {
        const bool ref = At(records[k], 0) == 1;
        reference = reference || ref;
        FUZZ_CHECK(pcg.compare(3431 + kPcgRecord * k, kPcgRecord, records[k]) == 0);
        FUZZ_CHECK(pcg.compare(88 + 10 * k, 10, ref ? std::string(10, ' ') : records[k].substr(0, 10)) == 0);
    }
    FUZZ_CHECK(pcg.compare(0, 4, reference ? "KPCC" : "KORG") == 0);
    FileBuffers b;
    FUZZ_CHECK(PcgFileReadBytes(pcg, "/songs/IMP.pcg", b, QuietNotices()) == 0);

    std::string w(pcgimage::kUserImageSize, ' ');
    w[pcgimage::kKind] = char(KindPcgNew);
    w[pcgimage::kChannel] = 0;
    w.replace(pcgimage::kPcgFile, pcg.size(), pcg);
    const std::string all = exported(ExportPrograms(w, 0, QuietNotices()), 0x4C);
    FUZZ_CHECK(all.size() == 64 * kPcgRecord && all.compare(0, std::string::npos, pcg, 3431, all.size()) == 0);
    FUZZ_CHECK(all.compare(0, records.size() * kPcgRecord, joined(records)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    const std::optional<SyxDumps> dumps = ReadSyxDumps(bytes);
    if (!dumps)
        return 0;
    // Accepted: what the dumps carry, whole records, at most 64 of each, one style dump
    // whose table's four lengths (bytes 4, 5 of each 6-byte entry) add up to its data.
    const Decoded d = decode(bytes);
    FUZZ_CHECK(joined(dumps->arrangements) == d.arrangements && joined(dumps->programs) == d.programs);
    FUZZ_CHECK(dumps->styles == d.styles && d.styleDumps <= 1);
    FUZZ_CHECK(d.arrangements.size() % kArrRecord == 0 && d.arrangements.size() <= 64 * kArrRecord);
    FUZZ_CHECK(d.programs.size() % kPcgRecord == 0 && d.programs.size() <= 64 * kPcgRecord);
    FUZZ_CHECK(!(d.arrangements.empty() && d.styles.empty() && d.programs.empty()));
    for (const Bytes& r : dumps->arrangements)
        FUZZ_CHECK(r.size() == kArrRecord);
    for (const Bytes& r : dumps->programs)
        FUZZ_CHECK(r.size() == kPcgRecord);
    if (!d.styles.empty()) {
        std::size_t total = 24;
        for (std::size_t e = 0; e < 4 && d.styles.size() >= 24; ++e)
            total += At(d.styles, 6 * e + 4) | At(d.styles, 6 * e + 5) << 8;
        FUZZ_CHECK(d.styles.size() >= 24 && total == d.styles.size());
    }

    if (!dumps->arrangements.empty())
        checkArrangements(dumps->arrangements);
    if (!dumps->styles.empty())
        checkStyles(dumps->styles);
    if (!dumps->programs.empty())
        checkPrograms(dumps->programs);
    return 0;
}
