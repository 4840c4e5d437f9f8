// The arrangement library of a full database: 997 files of 64 arrangements (63,808) beside the
// factory banks, made from the stand-ins with varied names; every third file has a style file
// and every fourth a program file beside it. The first index with the files in the page cache,
// a refresh that finds nothing changed, queries over the built index, and the search window's
// work for one keystroke (query, model reset, the table's layout and paint).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "base/Bytes.h"
#include "base/FileIo.h"
#include "formats/DBArr.h"
#include "formats/Factory.h"
#include "library/LibraryIndex.h"
#include "library/ui/frmSearchArr.h"
#include "uikit/Latin1.h"

using namespace kelvora;
namespace fs = std::filesystem;

namespace {

// With IDs 3 to 999 the files fill slots 3 to 999; 997 × 64 gives the 63,808 arrangements.
constexpr int kFiles = 997;
constexpr int kPlaces = 64;
// Sixteen words; place k of file n takes word (n + k) % 16, so neighbouring files and places get
// different words.
constexpr const char* kWords[] = {"Evening", "Dance", "Latin", "Blue", "Slow", "Party", "Night", "Sunny",
                                  "Polka", "Tango", "Swing", "Rock", "Soft", "Bossa", "Waltz", "Groove"};

// Unlike files_bench's writeFile there is no removal first: opening the stream truncates an
// existing file.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Library {
    fs::path dir = fs::temp_directory_path() / ("kelvora_library_bench_" + std::to_string(::getpid()));
    NameTables tables = BuildNameTables();
    std::vector<LibrarySource> sources;

    Library()
    {
        fs::create_directories(dir);
        // Entries 0 and 1 serve as the two factory banks and as the base of every file (even n
        // from 0, odd n from 1). Entries 2 and 3 become the .sty and .pcg files.
        const std::vector<factory::FactoryFile> stand = factory::MakeFactoryFiles(tables);
        writeFile(file("i5ArrA"), stand[0].bytes);
        writeFile(file("i5ArrB"), stand[1].bytes);
        std::string db = DBArrNewImage();
        putBytes(db, dbarr::kWorkDir, padded(dir.string(), dbarr::kWorkDirSize));
        for (int n = 0; n < kFiles; ++n) {
            char name[16];
            // "S%04d" gives S0001 to S0997; entry n is in slot 3 + n with ID 3 + n, as in the
            // database of files_bench.
            std::snprintf(name, sizeof name, "S%04d", n + 1);
            putBytes(db, dbarr::slotOffset(3 + n), padded(name, dbarr::kNameSize));
            setU16le(db, dbarr::slotOffset(3 + n) + dbarr::kIdField, uint16_t(3 + n));
            setByte(db, dbarr::kAllocTable + std::size_t(n), 1);
            // The stand-in bank with every arrangement renamed: a word, the file and the place.
            std::string arr = stand[std::size_t(n % 2)].bytes;
            for (int k = 0; k < kPlaces; ++k) {
                // For file n = 2 and place k = 5 the label is kWords[7] "Sunny" plus 2 × 64 + 5 =
                // 133, so "Sunny133", padded to 10. The number n × 64 + k is distinct for every
                // arrangement of the library.
                const std::string label = padded(std::string(kWords[(n + k) % 16]) + std::to_string(n * kPlaces + k), 10);
                // The same label goes to two offsets of the place, 32 + 10k and 672 + 131k; for k
                // = 1 these are 42 and 803.
                putBytes(arr, 32 + 10 * std::size_t(k), label);
                putBytes(arr, 672 + 131 * std::size_t(k), label);
            }
            writeFile(file(std::string(name) + ".arr"), arr);
            // Among n = 0 to 996, 333 files (n % 3 == 0) get a style file and 250 (n % 4 == 0) a
            // program file; n = 0 gets both.
            if (n % 3 == 0)
                writeFile(file(std::string(name) + ".sty"), stand[2].bytes);
            if (n % 4 == 0)
                writeFile(file(std::string(name) + ".pcg"), stand[3].bytes);
        }
        // Written after the loop, once every slot and the allocation table are filled.
        writeFile(file("i5DBArr"), db);
        // The sources are taken from the database image in memory and the two bank paths.
        sources = LibrarySources(db, file("i5ArrA"), file("i5ArrB"));
        // Into the page cache.
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string bytes;
            ReadWholeFile(e.path().string(), bytes);
        }
    }
    ~Library()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }
};

Library& library()
{
    static Library lib;
    return lib;
}

// Built once on first use and shared by the query and window benchmarks, so none of them times the
// index build. The empty query builds the rows before the index is returned.
const LibraryIndex& builtIndex()
{
    static LibraryIndex index = [] {
        LibraryIndex i;
        DiskLibraryFiles files;
        i.refresh(library().sources, files, library().tables);
        i.query(ParseLibraryQuery("")); // rows built
        return i;
    }();
    return index;
}

// A new index and a new DiskLibraryFiles each iteration make every refresh a first one. The query
// keeps the work from being dropped, and arrangementCount is reported as the "arrangements"
// counter.
void BM_FirstIndex(benchmark::State& state)
{
    Library& lib = library();
    std::size_t arrangements = 0;
    for (auto _ : state) {
        LibraryIndex index;
        DiskLibraryFiles files;
        index.refresh(lib.sources, files, lib.tables);
        benchmark::DoNotOptimize(index.query(ParseLibraryQuery("x")).size());
        arrangements = index.arrangementCount();
    }
    state.counters["arrangements"] = double(arrangements);
}
// The work reads files, so wall time is measured and reported rather than CPU time.
BENCHMARK(BM_FirstIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

// The refresh before the loop fills the index, so each timed refresh meets the same files, all
// unchanged.
void BM_RefreshUnchanged(benchmark::State& state)
{
    Library& lib = library();
    LibraryIndex index;
    {
        DiskLibraryFiles files;
        index.refresh(lib.sources, files, lib.tables);
    }
    for (auto _ : state) {
        DiskLibraryFiles files;
        index.refresh(lib.sources, files, lib.tables);
    }
}
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

// DenseRange(0, 5) runs each of these six queries as its own case, selected by state.range(0).
const char* const kQueries[] = {"", "piano", "dance12", "zzz", "style:bossa tempo:90-120", "prog:a11 file:s09"};

void BM_Query(benchmark::State& state)
{
    const LibraryIndex& index = builtIndex();
    // Parsed once, outside the loop, so only the lookup is timed.
    const LibraryQuery q = ParseLibraryQuery(kQueries[state.range(0)]);
    std::size_t hits = 0;
    for (auto _ : state)
        hits = index.query(q).size();
    state.SetLabel(std::string("\"") + kQueries[state.range(0)] + "\"");
    // The hit count of the last iteration; the index does not change, so every iteration gives the
    // same count.
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_Query)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_QuerySortedByName(benchmark::State& state)
{
    const LibraryIndex& index = builtIndex();
    const LibraryQuery q = ParseLibraryQuery("a");
    index.query(q, LibrarySort::Name); // the order is made once per index
    for (auto _ : state)
        benchmark::DoNotOptimize(index.query(q, LibrarySort::Name, true).size());
}
BENCHMARK(BM_QuerySortedByName)->Unit(benchmark::kMicrosecond);

// CPU time of the calling thread: on a shared machine the wall time of one keystroke also
// holds the time the thread waited for a core.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The search window's widgets on the results model, as frmSearchArr builds them; each
// keystroke of "dance1" and back is timed from the key event to the end of its repaint.
void BM_WindowKeystroke(benchmark::State& state)
{
    // QApplication keeps references to argc and argv, so they are static and outlive it. The
    // application itself is static because a process holds one QApplication, which is then reused
    // by any later run of this benchmark.
    static int argc = 1;
    static char arg0[] = "library_bench";
    static char* argv[] = {arg0, nullptr};
    // Set before the QApplication is constructed, since the platform plugin is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    const LibraryIndex& index = builtIndex();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    auto* table = new QTableView(&window);
    // The layout, box, table and model all have the window as parent, so they are deleted with it
    // at the end of each run.
    auto* model = new LibraryResultsModel(index, &window);
    model->setHeaders({"Name", "Style", "Tempo", "File", "ID", "Place"});
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setSortingEnabled(true);
    layout->addWidget(box);
    layout->addWidget(table);
    // Each change of the box's text parses the Latin-1 bytes of the text into a query and hands it
    // to the model.
    QObject::connect(box, &QLineEdit::textChanged, model,
                     [model](const QString& t) { model->setQuery(ParseLibraryQuery(Latin1Bytes(t))); });
    window.resize(640, 420);
    window.show();
    // The first show and paint are handled here, before any keystroke is timed.
    QApplication::processEvents();

    // Six keys type "dance1" and six Backspaces clear it again, so each iteration starts from an
    // empty box.
    const std::vector<int> keys = {Qt::Key_D, Qt::Key_A, Qt::Key_N, Qt::Key_C, Qt::Key_E, Qt::Key_1,
                                   Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace,
                                   Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};
    const QString texts = "dance1";
    double worst = 0, worstCpu = 0;
    double sum = 0, sumCpu = 0;
    std::size_t count = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The first six keys carry one character each of "dance1"; the Backspaces carry empty
            // text.
            const QString text = i < std::size_t(texts.size()) ? QString(texts[qsizetype(i)]) : QString();
            QKeyEvent press(QEvent::KeyPress, keys[i], Qt::NoModifier, text);
            QKeyEvent release(QEvent::KeyRelease, keys[i], Qt::NoModifier, text);
            QElapsedTimer t;
            const double cpu0 = threadCpuMs();
            t.start();
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
            // repaint() paints at once, so the paint is inside the timed span; processEvents then
            // handles what the key events posted.
            window.repaint();
            QApplication::processEvents();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            const double cpu = threadCpuMs() - cpu0;
            // Worst and mean cover every keystroke of every iteration: with Iterations(20), count
            // is 12 × 20 = 240.
            worst = std::max(worst, ms);
            worstCpu = std::max(worstCpu, cpu);
            sum += ms;
            sumCpu += cpu;
            ++count;
        }
    }
    state.counters["worst_ms"] = worst;
    // The count check keeps the mean at 0 rather than dividing by zero when no iteration ran.
    state.counters["mean_ms"] = count ? sum / double(count) : 0;
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["mean_cpu_ms"] = count ? sumCpu / double(count) : 0;
}
BENCHMARK(BM_WindowKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
