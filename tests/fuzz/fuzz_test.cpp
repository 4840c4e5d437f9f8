// Seeded random mutations of valid files through the program's readers, the database
// operations, the style dump and the record decoding. Bounded: a few seconds in all.
// Each reader must return one of its codes, accept only what its checks accept, never
// change the file it reads, and never throw or read outside its input.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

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
#include "midi/SysEx.h"
#include "midi/MidiState.h"
#include "support/Unpack7in8.h"

using namespace kelvora;
namespace fs = std::filesystem;

namespace {

constexpr int kIterations = 1500;

const NameTables& tables()
{
    static const NameTables t = BuildNameTables();
    return t;
}

struct Scratch {
    fs::path dir;
    Scratch()
    {
        static std::atomic<int> n{0};
        dir = fs::temp_directory_path() / ("kelvora_fuzz_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }
};

// A new file each time: truncating one in place makes some file systems flush it on close.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    fs::remove(path, ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A few byte changes, now and then a cut or an extension, so that most inputs keep
// their magic and reach the deeper checks.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    std::string mutate(std::string s)
    {
        const int edits = 1 + int(rng_() % 8);
        for (int i = 0; i < edits && !s.empty(); ++i) {
            const std::size_t pos = pick(s.size());
            switch (rng_() % 4) {
            case 0: s[pos] = char(rng_()); break;                                   // any byte
            case 1: s[pos] = char(s[pos] ^ char(1u << (rng_() % 8))); break;        // one bit
            case 2: s[pos] = char(std::array<uint8_t, 6>{0, 1, 0x7F, 0x80, 0xFF, ' '}[rng_() % 6]); break;
            default: s[pos] = s[pick(s.size())]; break;                              // a byte from elsewhere
            }
        }
        switch (rng_() % 16) {
        case 0: s.resize(pick(s.size() + 1)); break;
        case 1: s.append(pick(64), char(rng_())); break;
        default: break;
        }
        return s;
    }
    std::size_t pick(std::size_t n) { return n ? rng_() % n : 0; }
    uint32_t next() { return rng_(); }

private:
    std::mt19937 rng_;
};

// The file ID of name in a database image, read with the layout's literal offsets: 27221
// bytes, magic "i5DBArr", working directory at 26971, slot n at (n - 1) * 26 with a 24-byte
// name (0x00 first = empty, ends the list; trailing blanks and NULs are padding) and the ID
// low byte first. 0 when absent.
int expectedFileID(const std::string& db, const std::string& dir, const std::string& upperName)
{
    if (db.size() != 27221 || db.compare(0, 7, "i5DBArr") != 0)
        return 0;
    std::string workDir = db.substr(26971, 250);
    workDir.erase(workDir.find_last_not_of(std::string(" \0", 2)) + 1);
    if (workDir != dir)
        return 0;
    for (std::size_t n = 3; n <= 999; ++n) {
        const std::size_t at = (n - 1) * 26;
        if (db[at] == '\0')
            return 0;
        std::string name = db.substr(at, 24);
        name.erase(name.find_last_not_of(std::string(" \0", 2)) + 1);
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (name == upperName)
            return uint8_t(db[at + 24]) | uint8_t(db[at + 25]) << 8;
    }
    return 0;
}

} // namespace

TEST(Fuzz, ArrangementReader)
{
    Scratch scratch;
    const std::string path = scratch.file("SONG.arr");
    const Bytes good = factory::MakeArrangementFile(tables(), 0);
    Mutator m(11);
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);
    int accepted = 0;
    for (int i = 0; i < kIterations; ++i) {
        const std::string bytes = m.mutate(good);
        writeFile(path, bytes);
        FileBuffers b;
        const int r = ArrFileRead(path, b, notices);
        ASSERT_TRUE(r == kReadOk || r == kReadInvalid || (r == kReadMissing && bytes.empty())) << i << ' ' << r;
        // Accepted: 9056 bytes, "KORG", the first name equal to the name in record 0.
        const bool valid = bytes.size() == 9056 && bytes.compare(0, 4, "KORG") == 0
            && bytes.compare(32, 10, bytes, 672, 10) == 0;
        EXPECT_EQ(r == kReadOk, valid) << i;
        if (r == kReadOk) {
            EXPECT_EQ(b.ArrFileImage, bytes);
            ++accepted;
        }
        ASSERT_EQ(readFile(path), bytes) << "the reader changed the file";
    }
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, kIterations);
}

TEST(Fuzz, StyleReaderAndDump)
{
    Scratch scratch;
    const std::string path = scratch.file("SONG.sty");
    const Bytes good = factory::MakeStyleFile({"One", "Two", "Three", "Four"}, {120, 40, 0, 300});
    Mutator m(22);
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);
    MidiState midi;
    int accepted = 0;
    for (int i = 0; i < kIterations; ++i) {
        const std::string bytes = m.mutate(good);
        writeFile(path, bytes);
        FileBuffers b;
        const int r = StyFileRead(path, b, notices);
        ASSERT_TRUE(r == 0 || r == 1 || (r == 2 && bytes.empty())) << i << ' ' << r;
        ASSERT_EQ(readFile(path), bytes);
        if (r != 0)
            continue;
        ++accepted;
        EXPECT_TRUE(StyFileValid(b.StyleImage));
        EXPECT_LE(styfile::kData + StyleDataLength(b.StyleImage, styfile::kTable), b.StyleImage.size());
        // What the window then sends: the 24-byte table at 72 and the data it names, nothing
        // beyond, at most 9995 packed groups (69965 bytes).
        Bytes w(arrimage::kSize, ' ');
        putBytes(w, arrimage::kStyFile, b.StyleImage);
        ASSERT_EQ(StyDump(midi, w), 0) << i;
        std::size_t total = 24;
        for (std::size_t e = 0; e < 4; ++e)
            total += u16le(b.StyleImage, 72 + 6 * e + 4);
        const Bytes& m = midi.SysExBuffer;
        ASSERT_GE(m.size(), 6u) << i;
        EXPECT_EQ(m.substr(0, 5), std::string("\xF0\x42\x30\x3C\x65", 5)) << i;
        EXPECT_EQ(byteAt(m, m.size() - 1), 0xF7) << i;
        EXPECT_EQ(test::Unpack7in8(std::string_view(m).substr(5, m.size() - 6)),
                  b.StyleImage.substr(72, std::min<std::size_t>(total, 69965))) << i;
    }
    EXPECT_GT(accepted, 0);

    // Style tables of any lengths in a window image: a dump or a refusal, never a read past the end.
    for (int i = 0; i < kIterations; ++i) {
        Bytes w(arrimage::kSize, ' ');
        for (std::size_t e = 0; e < 4; ++e)
            setU16le(w, arrimage::kStyleTable + 6 * e + 4, uint16_t(m.next()));
        const int r = StyDump(midi, w);
        const std::size_t total = sysex::kStyleTableSize + StyleDataLength(w, arrimage::kStyleTable);
        EXPECT_EQ(r == 0, arrimage::kStyleTable + total <= w.size()) << i;
    }
}

TEST(Fuzz, ProgramReaders)
{
    Scratch scratch;
    const Bytes good = factory::MakeProgramFile(tables(), 1);
    Mutator m(33);
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);
    for (int i = 0; i < kIterations; ++i) {
        std::string bytes = m.mutate(good);
        if (i % 3 == 0 && bytes.size() >= 4)
            bytes.replace(0, 4, "KPCC");
        const char* ext = i % 2 ? ".pcg" : ".pcc";
        const std::string path = scratch.file(std::string("SONG") + ext);
        writeFile(path, bytes);
        FileBuffers b;
        const int r = PcgFileRead(path, b, notices);
        ASSERT_TRUE(r == 0 || r == 2 || (r == 3 && bytes.empty())) << i << ' ' << r;
        const std::string magic = bytes.substr(0, 4);
        EXPECT_EQ(r == 0, bytes.size() == pcgfile::kSize && (magic == "KORG" || magic == "KPCC")) << i;
        std::string base = scratch.file("SONG");
        const int c = PcgCompanionRead(base, b, notices);
        ASSERT_TRUE(c == 0 || c == 1 || c == 2) << i;
        if (c == 0) {
            EXPECT_EQ(b.PcgFileImage.size(), pcgfile::kSize);
        }
        ASSERT_EQ(readFile(path), bytes);
        fs::remove(path);
    }
}

TEST(Fuzz, DatabaseOperations)
{
    Scratch scratch;
    const std::string songs = scratch.file("songs");
    fs::create_directories(songs);
    writeFile(songs + "/Alpha.arr", factory::MakeArrangementFile(tables(), 0));
    // A database of a few entries in that folder.
    std::string good = DBArrNewImage();
    putBytes(good, dbarr::kWorkDir, padded(songs, dbarr::kWorkDirSize));
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (int n = 0; n < 3; ++n) {
        putBytes(good, dbarr::slotOffset(3 + n), padded(names[n], dbarr::kNameSize));
        setU16le(good, dbarr::slotOffset(3 + n) + dbarr::kIdField, uint16_t(3 + n));
        setByte(good, dbarr::kAllocTable + std::size_t(n), 1);
    }
    Mutator m(44);
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);
    const std::string path = scratch.file("i5DBArr");
    // Fewer rounds: every database write is synced to the disk.
    for (int i = 0; i < kIterations / 10; ++i) {
        std::string bytes = m.mutate(good);
        // Mutations aimed at the slots, the allocation table and the directory.
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = m.next() % 2 ? dbarr::slotOffset(3) + m.pick(200) : dbarr::kAllocTable + m.pick(300);
            if (at < bytes.size())
                bytes[at] = char(m.next());
        }
        writeFile(path, bytes);
        DBArrState st;
        st.DBArrPath = path;
        std::string image;
        const int rr = DBArrReadImage(path, image);
        ASSERT_TRUE(rr == DBArrOk || rr == DBArrMissing || rr == DBArrInvalid) << i;
        EXPECT_LE(DBArrListRows(bytes).size(), std::size_t(2 + 997));
        EXPECT_EQ(DBArrFindFileID(st, songs + "/Alpha"), expectedFileID(bytes, songs, "ALPHA")) << i;
        ASSERT_EQ(readFile(path), bytes) << "a lookup changed the file";

        const int add = DBArrAddFile(st, notices, songs, "Delta");
        ASSERT_TRUE(add >= DBArrOk && add <= DBArrCreated) << i << ' ' << add;
        // What a write leaves is a database the program accepts again.
        const std::string after = readFile(path);
        if (after != bytes) {
            ASSERT_EQ(DBArrReadImage(path, image), DBArrOk) << i;
        }
        const int upd = DBArrUpdate(st, notices);
        ASSERT_TRUE(upd >= DBArrOk && upd <= DBArrIoError) << i;
        if (upd == DBArrOk) {
            ASSERT_EQ(DBArrReadImage(path, image), DBArrOk) << i;
            st.DBArrImage = image;
            const int rows = int(DBArrListRows(image).size());
            const int next = DBArrDeleteRow(st, 2 + int(m.pick(4)), notices);
            EXPECT_LT(next, rows);
        }
    }
}

TEST(Fuzz, RecordDecoding)
{
    Mutator m(55);
    const Bytes file = factory::MakeArrangementFile(tables(), 1);
    Bytes window(arrimage::kSize, ' ');
    putBytes(window, arrimage::kArrFile, file);
    for (int i = 0; i < kIterations * 2; ++i) {
        // A window image with random flags, user names and records.
        Bytes w = window;
        setByte(w, arrimage::kKind, uint8_t(m.next() % 5));
        setByte(w, arrimage::kPcgLoaded, uint8_t(m.next() % 3));
        setByte(w, arrimage::kStyleState, uint8_t(m.next() % 3));
        setByte(w, arrimage::kSlot, uint8_t(m.next()));
        for (int k = 0; k < 64; ++k)
            setByte(w, arrimage::kPath + m.pick(arrimage::kPathSize), uint8_t(m.next()));
        const int index = int(m.pick(64));
        const std::string rec = m.mutate(w.substr(arrimage::recordOffset(index), arrimage::kRecordSize));
        putBytes(w, arrimage::recordOffset(index), rec.substr(0, std::min(rec.size(), arrimage::kRecordSize)));
        for (int k = 0; k < 16; ++k)
            setByte(w, arrimage::kPcgNames + m.pick(640), uint8_t(m.next()));

        EditRecord edit = BuildEditRecord(tables(), w, index);
        ASSERT_EQ(edit.bytes.size(), editrecord::kSize);
        // And a record of random bytes in every field.
        if (i % 2)
            for (std::size_t p = 0; p < arrrecord::kSize; ++p)
                edit.set(p, uint8_t(m.next()));
        const EditorView v = DecodeEditRecord(tables(), edit);
        EXPECT_LT(std::size_t(v.keyboardAssignIndex), kKeyboardAssignList.size());
        EXPECT_LT(std::size_t(v.variationIndex), kVariationList.size());
        EXPECT_LT(std::size_t(v.fill1Index), kFillList.size());
        EXPECT_LT(std::size_t(v.fill2Index), kFillList.size());
        EXPECT_LT(std::size_t(v.transposeIndex), kTransposeList.size());
        EXPECT_LT(std::size_t(v.drumKitIndex), kDrumList.size());
        EXPECT_LT(std::size_t(v.drumMapIndex), kDrumList.size());
        EXPECT_TRUE(v.tempo >= 40 && v.tempo <= 240);
        EXPECT_TRUE(v.split >= 36 && v.split <= 96);
        for (const EffectView& fx : v.effects)
            EXPECT_LT(std::size_t(fx.typeIndex), kEffectList.size());
        for (const TrackView& t : v.tracks) {
            EXPECT_TRUE(t.panScroll >= 1 && t.panScroll <= 33);
            EXPECT_LT(std::size_t(t.cSendIndex), kSendList.size());
            EXPECT_LT(std::size_t(t.dSendIndex), kSendList.size());
            EXPECT_LT(std::size_t(t.playIndex), kPlayList.size());
            EXPECT_LT(t.octaveIndex, int(kOctaveList.size()));
            EXPECT_LT(t.outputIndex, int(kOutputList.size()));
            EXPECT_LT(t.wrapIndex, int(kWrapList.size()));
        }
        EXPECT_FALSE(FormatEditorView(v).empty());
    }
}
