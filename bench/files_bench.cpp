// Reading and checking each file kind, decoding one arrangement for the editor, and
// entering a file into a database of 996 entries.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "base/Notices.h"
#include "base/Prompts.h"
#include "formats/ArrImage.h"
#include "formats/EditRecord.h"
#include "formats/DBArr.h"
#include "formats/ArrFile.h"
#include "formats/Factory.h"
#include "formats/PcgFile.h"
#include "formats/StyFile.h"

using namespace kelvora;
namespace fs = std::filesystem;

namespace {

// Any old file is removed first, and the error code lets this go quietly when there is none, so
// each call makes the file afresh. The temporary stream writes the bytes in binary and closes at
// the end of the statement.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    fs::remove(path, ec);
    std::ofstream(path, std::ios::binary) << bytes;
}

// The files of the benchmarks, made once in a folder removed at exit.
struct Fixture {
    // The process id in the folder name gives each running benchmark process its own folder.
    fs::path dir = fs::temp_directory_path() / ("kelvora_bench_" + std::to_string(::getpid()));
    NameTables tables = BuildNameTables();
    std::string arr, sty, bigSty, pcg, db, dbFull;
    std::string dbFullImage;

    // The dbFull path is only named here. BM_DBArrAddFile996 writes it from dbFullImage before
    // each insertion, while db gets the same image once, below.
    Fixture()
    {
        fs::create_directories(dir);
        arr = file("SONG.arr");
        sty = file("SONG.sty");
        bigSty = file("BIG.sty");
        pcg = file("SONG.pcg");
        db = file("i5DBArr");
        dbFull = file("i5DBArr996");
        writeFile(arr, factory::MakeArrangementFile(tables, 0));
        writeFile(sty, factory::MakeFactoryFiles(tables)[2].bytes);
        // The label of BM_ReadSty's second case gives this file as 64,096 bytes, that is the four
        // parts of 16,000 (64,000) and 96 more.
        writeFile(bigSty, factory::MakeStyleFile({"A", "B", "C", "D"}, {16000, 16000, 16000, 16000}));
        writeFile(pcg, factory::MakeProgramFile(tables));

        // 996 entries "Song0001".."Song0996" with IDs 3..998 in the working directory.
        dbFullImage = DBArrNewImage();
        // Entry n goes to slot 3 + n with ID 3 + n, and byte n of the allocation table is set to
        // 1. So n = 0 gives "Song0001" in slot 3 with ID 3, and n = 995 gives "Song0996" in slot
        // 998 with ID 998.
        for (int n = 0; n < 996; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "Song%04d", n + 1);
            putBytes(dbFullImage, dbarr::slotOffset(3 + n), padded(name, dbarr::kNameSize));
            setU16le(dbFullImage, dbarr::slotOffset(3 + n) + dbarr::kIdField, uint16_t(3 + n));
            setByte(dbFullImage, dbarr::kAllocTable + std::size_t(n), 1);
        }
        // The working-directory field points at the fixture folder, so entries added to this
        // database refer to files there.
        putBytes(dbFullImage, dbarr::kWorkDir, padded(dir.string(), dbarr::kWorkDirSize));
        writeFile(db, dbFullImage);
    }
    // Runs at static destruction, since fixture() keeps the object in a function-local static; the
    // error code keeps a failed removal from throwing.
    ~Fixture()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }
};

// The fixture is built on the first call, inside whichever benchmark runs first, and the files are
// then shared by all benchmarks of the run.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

struct Quiet {
    // Declared before notices, so it is constructed first and is alive when notices is built on
    // it.
    ScriptedPrompts prompts;
    Notices notices{prompts, 200};
};

void BM_ReadArr(benchmark::State& state)
{
    Quiet q;
    FileBuffers b;
    // A failed read marks the run as skipped with an error, so a broken file gives no timing.
    for (auto _ : state)
        if (ArrFileRead(fixture().arr, b, q.notices) != kReadOk)
            state.SkipWithError("not read");
}
BENCHMARK(BM_ReadArr);

void BM_ReadSty(benchmark::State& state)
{
    Quiet q;
    FileBuffers b;
    // Arg(0) reads the factory style file and Arg(1) the large one.
    const std::string& path = state.range(0) ? fixture().bigSty : fixture().sty;
    for (auto _ : state)
        if (StyFileRead(path, b, q.notices) != 0)
            state.SkipWithError("not read");
    state.SetLabel(state.range(0) ? "64,096 bytes" : "factory, 1,472 bytes");
}
BENCHMARK(BM_ReadSty)->Arg(0)->Arg(1);

void BM_ReadPcg(benchmark::State& state)
{
    Quiet q;
    FileBuffers b;
    for (auto _ : state)
        if (PcgFileRead(fixture().pcg, b, q.notices) != 0)
            state.SkipWithError("not read");
}
BENCHMARK(BM_ReadPcg);

void BM_ReadDb(benchmark::State& state)
{
    Quiet q;
    DBArrState st;
    st.DBArrPath = fixture().db;
    for (auto _ : state)
        if (DBArrCheckFile(st, q.notices, false) != DBArrOk)
            state.SkipWithError("not read");
}
BENCHMARK(BM_ReadDb);

void BM_DecodeArrangement(benchmark::State& state)
{
    // An image of arrimage::kSize spaces, with the arrangement file at kArrFile and the kind byte
    // set, is what BuildEditRecord reads from.
    Bytes window(arrimage::kSize, ' ');
    putBytes(window, arrimage::kArrFile, factory::MakeArrangementFile(fixture().tables, 1));
    setByte(window, arrimage::kKind, 3);
    // k walks the places 0, 1, …, 63 and then back to 0, so successive iterations decode different
    // places.
    int k = 0;
    for (auto _ : state) {
        const EditRecord edit = BuildEditRecord(fixture().tables, window, k);
        std::string text = FormatEditorView(DecodeEditRecord(fixture().tables, edit));
        benchmark::DoNotOptimize(text.data());
        k = (k + 1) % 64;
    }
}
BENCHMARK(BM_DecodeArrangement);

// The worst insertion: a name before every entry moves all 996 slots; the image is written
// back (synced to the disk) as the program does.
void BM_DBArrAddFile996(benchmark::State& state)
{
    Quiet q;
    DBArrState st;
    st.DBArrPath = fixture().dbFull;
    const std::string dir = fixture().dir.string();
    for (auto _ : state) {
        // The full image is restored outside the timing, so each insertion starts from the same
        // 996 entries.
        state.PauseTiming();
        writeFile(fixture().dbFull, fixture().dbFullImage);
        state.ResumeTiming();
        // IDs 3 to 998 are in use, so the new entry must get ID 999; any other result skips the
        // run.
        if (DBArrAddFile(st, q.notices, dir, "Aardvark") != DBArrOk || st.DBArrCurrentID != 999)
            state.SkipWithError("not entered");
    }
}
BENCHMARK(BM_DBArrAddFile996)->Unit(benchmark::kMicrosecond);

} // namespace
