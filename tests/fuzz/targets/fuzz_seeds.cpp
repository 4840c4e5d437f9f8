// Writes the seed corpus of the fuzzers into DIR/<target>/: valid files and images built
// from the stand-ins, so that most mutations keep their magic and reach the deeper checks.
//   fuzz_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/Bytes.h"
#include "formats/Settings.h"
#include "formats/ArrImage.h"
#include "formats/ArrWindowImage.h"
#include "formats/DBArr.h"
#include "formats/ArrFile.h"
#include "formats/Factory.h"
#include "formats/PcgImage.h"

using namespace kelvora;
namespace fs = std::filesystem;

namespace {

fs::path root;

void seed(const char* target, const char* name, std::string_view bytes)
{
    fs::create_directories(root / target);
    std::ofstream(root / target / name, std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 1;
    }
    root = argv[1];
    const NameTables tables = BuildNameTables();
    const Bytes arrA = factory::MakeArrangementFile(tables, 0);
    const Bytes arrB = factory::MakeArrangementFile(tables, 1);
    seed("arrangement", "bank-a", arrA);
    seed("arrangement", "bank-b", arrB);

    const Bytes sty = factory::MakeStyleFile({"One", "Two", "Three", "Four"}, {120, 40, 0, 300});
    seed("style", "small", sty);
    // Data up to the largest the dump can carry: 96 + 65,430 bytes.
    seed("style", "largest", factory::MakeStyleFile({"Big1", "Big2", "Big3", "Big4"}, {16000, 16000, 16000, 17430}));
    seed("style_dump", "small", sty);

    Bytes pcg = factory::MakeProgramFile(tables, 0);
    seed("program", "pcg", pcg);
    putBytes(pcg, 0, "KPCC");
    seed("program", "pcc", pcg);

    SettingsData s = DefaultSettings();
    s.LanguageCode = 2;
    seed("settings", "new", BuildSettingsImage(s, s.Record1, false));
    s.ArrFolder = "/home/user/songs";
    s.RecentFiles[0] = "/home/user/songs/SONG1.arr";
    s.ArrSlots[0] = FileSlot{"/home/user/songs/SONG1", 1, 1, 120, 16200, 0, 0};
    s.MainWindow = MainWindowRecord{16100, 16050, 600, 800, 0};
    seed("settings", "used", BuildSettingsImage(s, s.Record1, true));

    std::string db = DBArrNewImage();
    putBytes(db, dbarr::kWorkDir, padded("/home/user/songs", dbarr::kWorkDirSize));
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (int n = 0; n < 3; ++n) {
        putBytes(db, dbarr::slotOffset(3 + n), padded(names[n], dbarr::kNameSize));
        setU16le(db, dbarr::slotOffset(3 + n) + dbarr::kIdField, uint16_t(3 + n));
        setByte(db, dbarr::kAllocTable + std::size_t(n), 1);
    }
    seed("database", "three", db);
    seed("database", "empty", DBArrNewImage());

    for (int index : {0, 37}) {
        std::string rec = {char(index), char(dockind::kUserArr)};
        rec += bytesAt(arrB, arrfile::kRecords + arrimage::kRecordSize * std::size_t(index), arrimage::kRecordSize);
        rec += bytesAt(factory::MakeProgramFile(tables, 2), 88, 640);
        seed("record", index ? "record-37" : "record-0", rec);
    }

    // The part of the window images the printouts read.
    const std::string w = BuildArrWindowImage(arrA, {}, {}, 0, dockind::kUserArr, "/home/user/songs/SONG1");
    seed("print", "arrangement", w.substr(0, arrimage::kPcgFile));
    std::string pw(pcgimage::kPcgFile + pcgimage::kPcgFileSize, ' ');
    setByte(pw, pcgimage::kKind, pcgimage::kUserFile);
    putBytes(pw, pcgimage::kPcgFile, factory::MakeProgramFile(tables, 3));
    seed("print", "program", pw);

    // The library: a database of two files beside the banks, one with its style and program
    // files, one without them; chunks of a 16-bit length and the bytes (see fuzz_library).
    const auto chunk = [](std::string_view bytes) {
        std::string c(2, '\0');
        setU16le(c, 0, uint16_t(bytes.size()));
        return c + std::string(bytes);
    };
    std::string lib = DBArrNewImage();
    putBytes(lib, dbarr::kWorkDir, padded("/songs", dbarr::kWorkDirSize));
    for (int n = 0; n < 2; ++n) {
        putBytes(lib, dbarr::slotOffset(3 + n), padded(n ? "Song2" : "Song1", dbarr::kNameSize));
        setU16le(lib, dbarr::slotOffset(3 + n) + dbarr::kIdField, uint16_t(3 + n));
        setByte(lib, dbarr::kAllocTable + std::size_t(n), 1);
    }
    const std::string small = factory::MakeStyleFile({"One", "Two", "Three", "Four"}, {120, 40, 0, 300});
    seed("library", "two-files", chunk(lib) + chunk("piano tempo:60-200") + chunk(arrA) + chunk(arrB) + chunk(arrB)
                                     + chunk(small) + chunk(factory::MakeProgramFile(tables, 1)) + chunk(arrA)
                                     + chunk("") + chunk(""));
    return 0;
}
