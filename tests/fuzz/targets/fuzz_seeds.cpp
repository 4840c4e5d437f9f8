// Writes the seed corpus of the fuzzers into DIR/<target>/: valid files and images built
// from the stand-ins, so that most mutations keep their magic and reach the deeper checks.
//   fuzz_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/WindowKind.h"
#include "base/Bytes.h"
#include "formats/Settings.h"
#include "formats/ArrImage.h"
#include "formats/ArrWindowImage.h"
#include "formats/DBArr.h"
#include "formats/ArrFile.h"
#include "formats/Factory.h"
#include "formats/PcgImage.h"
#include "formats/StyFile.h"
#include "midi/SyxExport.h"
#include "base/Notices.h"
#include "base/Prompts.h"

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
        std::string rec = {char(index), char(KindArrUser)};
        rec += bytesAt(arrB, arrfile::kRecords + arrimage::kRecordSize * std::size_t(index), arrimage::kRecordSize);
        rec += bytesAt(factory::MakeProgramFile(tables, 2), 88, 640);
        seed("record", index ? "record-37" : "record-0", rec);
    }

    // The part of the window images the printouts read.
    const std::string w = BuildArrWindowImage(arrA, {}, {}, 0, KindArrUser, "/home/user/songs/SONG1");
    seed("print", "arrangement", w.substr(0, arrimage::kPcgFile));
    std::string pw(pcgimage::kPcgFile + pcgimage::kPcgFileSize, ' ');
    setByte(pw, pcgimage::kKind, KindPcgUser);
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
    // .syx files as the program exports them: bank A as one dump; two places and the
    // styles; the 64 programs with the selection behind them; a mode change before a dump.
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);
    std::string withStyles = BuildArrWindowImage(arrB, {}, {}, 0, KindArrUser, "/home/user/songs/SONG2");
    PutArrWindowStyles(withStyles, sty, sty.size());
    seed("syx", "bank-a", ExportArrangements(w, {}, false, 0, notices));
    seed("syx", "places-styles", ExportArrangements(withStyles, {0, 5}, true, 3, notices));
    seed("syx", "programs", ExportPrograms(pw, 0, notices));
    seed("syx", "mode-and-place", std::string("\xF0\x42\x30\x39\x4E\x0A\xF7", 7)
                                       + ExportArrangements(w, {63}, false, 0, notices));

    // Message streams: a mode change, bank select and program change, a dump with a clock
    // byte inside, running status, a note on.
    seed("split", "messages", std::string("\xF0\x42\x30\x39\x4E\x0A\xF7\xB0\x00\x00\xB0\x20\x01\xC0\x40"
                                          "\xF0\x42\x30\xF8\x3C\x64\x00\xF7\x90\x3C\x64\x3E\x64\xFE", 30));
    seed("split", "syx", ExportArrangements(withStyles, {1}, true, 0, notices));

    // Received streams (piece length - 1, cap byte, then the bytes): a dump in 256-byte
    // pieces, a clock and a note after it; in 3-byte pieces under a 12-byte cap, an identity
    // reply, a SysEx with active sensing inside ended by a status, a lone F7, running status
    // and a SysEx over the cap.
    seed("received", "dump", std::string("\xFF\xFF", 2) + ExportArrangements(withStyles, {2}, false, 0, notices)
                                 + std::string("\xF8\x90\x3C\x40", 4));
    const char mixed[] = "\x02\x0A\xF0\x7E\x00\x06\x02\x42\x19\x00\x05\x00\x01\x02\x03\x04\xF7"
                         "\xF0\x01\x02\xFE\x03\xC0\x05\xF7\x90\x3C\x40\x3E\x40"
                         "\xF0\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\xF7";
    seed("received", "mixed", std::string(mixed, sizeof mixed - 1));

    // Clipboard: header (rows selected, destination row, rows emptied, cut/copy, style
    // numbers of the source and destination records, source style file length), then the
    // source and destination style files.
    const Bytes dstSty = factory::MakeStyleFile({"Two", "Five", "Six", "Seven"}, {40, 80, 16, 32}, 2);
    auto clipboard = [&](uint8_t flags, const Bytes& dst) {
        std::string h = {char(0x0F), 0, char(0x0F), char(flags)};
        for (uint8_t style : {2, 3, 4, 5, 0, 2, 6, 0})   // 48..51, 46, 48, 52, 46
            h += char(style);
        for (uint8_t style : {3, 0, 0, 0, 0, 0, 0, 0})
            h += char(style);
        h += char(sty.size() & 0xFF);
        h += char(sty.size() >> 8);
        return h + sty + dst;
    };
    seed("clipboard", "copy", clipboard(0, dstSty));
    seed("clipboard", "cut", clipboard(1, dstSty));
    seed("clipboard", "into-none", clipboard(0, {}));

    // A database of the fuzzer's songs folder ("@") whose spare bytes 7..23 hold a sequence
    // of operations: add, update, add all, delete, find.
    std::string ops = DBArrNewImage();
    putBytes(ops, dbarr::kWorkDir, padded("@", dbarr::kWorkDirSize));
    const char* songs[] = {"Alpha", "Delta", "Gamma"};
    for (int n = 0; n < 3; ++n) {
        putBytes(ops, dbarr::slotOffset(3 + n), padded(songs[n], dbarr::kNameSize));
        setU16le(ops, dbarr::slotOffset(3 + n) + dbarr::kIdField, uint16_t(3 + n));
        setByte(ops, dbarr::kAllocTable + std::size_t(n), 1);
    }
    putBytes(ops, 7, std::string("\x05\x01\x03\x07\x04\x0F\x00\x19\x02\x03\x2D\x01\x0A\x04\x09\x03\x1E", 17));
    seed("database", "operations", ops);
    return 0;
}
