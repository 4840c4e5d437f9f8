/*
 * Checks the readers that load arrangement, style and program files into FileBuffers, the
 * companion lookup that finds a program file beside an arrangement, and FileErrorNotice, which
 * turns an errno value into a notice. Each test writes content into a ReaderRig's temporary folder
 * with writeAll, calls a reader, and checks its return code, the buffers it filled and the prompts
 * its notices showed. ArrFileRead answers with kRead constants and the other readers with plain
 * numbers. A read never creates a missing file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "Fixtures.h"
#include "TestSupport.h"
#include "base/FileErrors.h"

using namespace kelvora;
using namespace kelvora::test;
namespace fs = std::filesystem;

namespace {

// Adds the FileBuffers the readers fill to what FileRig gives: the folder, notices and scripted
// prompts used below.
struct ReaderRig : FileRig {
    FileBuffers buffers;
};

} // namespace

TEST(ArrFileRead, AcceptAndRejectRules)
{
    // 9056 bytes is the one accepted arrangement size, since 9055 and 9057 are both rejected. So
    // this buffer fails on its content, not its length.
    Bytes random(9056, '\0');
    // A fixed multiply-and-shift pattern, the same on every run, so a failure repeats.
    for (std::size_t i = 0; i < random.size(); ++i)
        setByte(random, i, uint8_t((i * 2654435761u) >> 13));
    Bytes badMagic = arrFile();
    putBytes(badMagic, 0, "KORX");
    // Every rejected file shows one notice with text 4 and a title of notice text 111 plus the
    // file name. An empty file counts as missing and shows none.
    const struct { const char* what; Bytes content; int result; bool notice; } cases[] = {
        {"valid", arrFile(), kReadOk, false},
        {"empty", Bytes(), kReadMissing, false},
        {"truncated", arrFile().substr(0, 9055), kReadInvalid, true},
        {"oversized", arrFile() + "x", kReadInvalid, true},
        {"wrong magic", badMagic, kReadInvalid, true},
        {"name mismatch", [] { Bytes f = arrFile(); setByte(f, arrfile::kRecords + 3, 'X'); return f; }(), kReadInvalid, true},
        {"random bytes", random, kReadInvalid, true},
        {"header only", Bytes("KORG"), kReadInvalid, true},
    };
    for (const auto& c : cases) {
        ReaderRig rig;
        // A marker that a rejected file must leave in place, because only kReadOk replaces the
        // image.
        rig.buffers.ArrFileImage = "previous";
        const std::string path = rig.dir.file("SONG1.arr");
        writeAll(path, c.content);
        EXPECT_EQ(ArrFileRead(path, rig.buffers, rig.notices), c.result) << c.what;
        EXPECT_EQ(rig.buffers.ArrFileImage, c.result == kReadOk ? c.content : Bytes("previous")) << c.what;
        ASSERT_EQ(rig.prompts.shown.size(), c.notice ? 1u : 0u) << c.what;
        if (c.notice) {
            EXPECT_EQ(rig.prompts.shown[0].text, noticeText(4, ""));
            EXPECT_EQ(rig.prompts.shown[0].title, rig.notices.text(111) + "SONG1.arr");
        }
    }
}

TEST(ArrFileRead, MissingFileIsNotCreated)
{
    ReaderRig rig;
    EXPECT_EQ(ArrFileRead(rig.dir.file("nothing.arr"), rig.buffers, rig.notices), kReadMissing);
    EXPECT_TRUE(listNames(rig.dir.path).empty());
    EXPECT_TRUE(rig.prompts.shown.empty());
}

TEST(ArrFileRead, FoldersAndMissingFoldersAreFileErrors)
{
    ReaderRig rig;
    // A folder named like the file is a read error, not a missing file.
    fs::create_directory(rig.dir.path / "folder.arr");
    const struct { std::string path; Notice notice; } cases[] = {
        {rig.dir.file("folder.arr"), Notice::DiskRead},
        {rig.dir.file("no-such-folder/SONG1.arr"), Notice::PathNotFound},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that index 0 is this case's notice.
        rig.prompts.shown.clear();
        EXPECT_EQ(ArrFileRead(c.path, rig.buffers, rig.notices), kReadFileError);
        ASSERT_EQ(rig.prompts.shown.size(), 1u);
        EXPECT_EQ(rig.prompts.shown[0].text, noticeText(c.notice));
    }
    // Reading through a missing folder does not create it.
    EXPECT_FALSE(fs::exists(rig.dir.path / "no-such-folder"));
}

TEST(ArrFileRead, UnreadableFileIsAReadError)
{
    ReaderRig rig;
    const std::string locked = rig.dir.file("locked.arr");
    writeAll(locked, arrFile());
    fs::permissions(locked, fs::perms::none);
    rig.prompts.shown.clear();
    {
        // With every permission bit cleared, an unprivileged process cannot open the file, but a
        // privileged one could still read it. The read therefore runs while an Unprivileged object
        // is alive.
        Unprivileged user;
        EXPECT_EQ(ArrFileRead(locked, rig.buffers, rig.notices), kReadFileError);
    }
    EXPECT_EQ(rig.prompts.shown.at(0).text, noticeText(Notice::DiskRead));
}

TEST(StyFileRead, AcceptAndRejectRules)
{
    Bytes wrongType = styFile({20});
    setByte(wrongType, styfile::kFileType, 3);
    Bytes wrongMagic = styFile({20});
    putBytes(wrongMagic, 0, "GROK");
    Bytes mismatch = styFile({20});
    setByte(mismatch, styfile::kData + 2, 'x');
    // StyFileRead returns 0 for a good file, 1 for a damaged or cut one and 2 for an empty one,
    // and shows no notice for any of them.
    const struct { const char* what; Bytes content; int result; } cases[] = {
        {"valid", styFile({100, 0, 0, 0}), 0},
        {"valid, all four", styFile({30, 20, 16, 1}), 0},
        {"empty", Bytes(), 2},
        {"wrong type", wrongType, 1},
        {"wrong magic", wrongMagic, 1},
        {"name mismatch", mismatch, 1},
        {"header cut", styFile({20}).substr(0, 100), 1},
        {"data cut", styFile({100}).substr(0, 150), 1},
    };
    for (const auto& c : cases) {
        ReaderRig rig;
        const std::string path = rig.dir.file("SONG1.sty");
        writeAll(path, c.content);
        EXPECT_EQ(StyFileRead(path, rig.buffers, rig.notices), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(rig.buffers.StyleImage, c.content);
            EXPECT_EQ(rig.buffers.StyFileLength, c.content.size());
        }
        EXPECT_TRUE(rig.prompts.shown.empty()) << c.what;
    }
}

TEST(StyFileRead, MissingIsTwoAndNotCreated)
{
    ReaderRig rig;
    EXPECT_EQ(StyFileRead(rig.dir.file("SONG1.sty"), rig.buffers, rig.notices), 2);
    EXPECT_TRUE(listNames(rig.dir.path).empty());
}

TEST(StyFileRead, LongFileIsCutToTheImage)
{
    ReaderRig rig;
    Bytes f = styFile({1000});
    // The file is padded to 70000 bytes. The image keeps only the first 67000, while StyFileLength
    // records the full 70000.
    f.resize(70000, '\x11');
    writeAll(rig.dir.file("BIG.sty"), f);
    EXPECT_EQ(StyFileRead(rig.dir.file("BIG.sty"), rig.buffers, rig.notices), 0);
    EXPECT_EQ(rig.buffers.StyleImage, f.substr(0, 67000));
    EXPECT_EQ(rig.buffers.StyFileLength, 70000u);
}

TEST(PcgFileRead, AcceptAndRejectRules)
{
    // PcgFileRead accepts either magic. It returns 2 with notice 32 for a bad file, where 14255
    // bytes is the one accepted size, and 3 without a notice for an empty one.
    const struct { const char* what; Bytes content; int result; bool notice; } cases[] = {
        {"pcg", pcgFile("KORG"), 0, false},
        {"pcc", pcgFile("KPCC"), 0, false},
        {"other magic", pcgFile("KPCG"), 2, true},
        {"truncated", pcgFile().substr(0, 14254), 2, true},
        {"oversized", pcgFile() + "x", 2, true},
        {"empty", Bytes(), 3, false},
    };
    for (const auto& c : cases) {
        ReaderRig rig;
        const std::string path = rig.dir.file("BANK1.pcg");
        writeAll(path, c.content);
        EXPECT_EQ(PcgFileRead(path, rig.buffers, rig.notices), c.result) << c.what;
        // The base name is set only on success, but the folder is recorded whatever the result.
        EXPECT_EQ(rig.buffers.PcgFileName, c.result == 0 ? "BANK1" : "") << c.what;
        EXPECT_EQ(rig.buffers.PcgFileDir, rig.dir.path.string());
        if (c.result == 0) {
            EXPECT_EQ(rig.buffers.PcgFileImage, c.content);
        }
        ASSERT_EQ(rig.prompts.shown.size(), c.notice ? 1u : 0u) << c.what;
        if (c.notice) {
            EXPECT_EQ(rig.prompts.shown[0].text, noticeText(32));
            EXPECT_EQ(rig.prompts.shown[0].title, rig.notices.text(111) + "BANK1.pcg");
        }
    }
}

TEST(PcgFileRead, MissingIsThreeAndNotCreated)
{
    ReaderRig rig;
    EXPECT_EQ(PcgFileRead(rig.dir.file("BANK1.pcg"), rig.buffers, rig.notices), 3);
    EXPECT_TRUE(listNames(rig.dir.path).empty());
}

TEST(PcgCompanionRead, ChoosesAndChecksTheVariant)
{
    Bytes mismatch = pcgFile("KORG");
    setByte(mismatch, pcgfile::kRecords, 'Z');
    // PcgCompanionRead takes the path without extension, looks for a .pcg or .pcc in either case,
    // and on success rewrites the path to the file read. The magic must match the extension (KORG
    // for .pcg, KPCC for .pcc), and a 100-byte or empty .pcg is passed over. Result 1 means
    // nothing was found; result 2 means a file was found but rejected.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, Bytes>> files;
        int result;
        std::string chosen;  // file name read
    } cases[] = {
        {"pcg", {{"SONG1.pcg", pcgFile("KORG")}}, 0, "SONG1.pcg"},
        {"pcc", {{"SONG1.pcc", pcgFile("KPCC")}}, 0, "SONG1.pcc"},
        {"pcc with KORG magic", {{"SONG1.pcc", pcgFile("KORG")}}, 2, ""},
        {"pcg with KPCC magic", {{"SONG1.pcg", pcgFile("KPCC")}}, 2, ""},
        {"pcg name mismatch", {{"SONG1.pcg", mismatch}}, 2, ""},
        {"short pcg passed over", {{"SONG1.pcg", Bytes(100, 'x')}, {"SONG1.pcc", pcgFile("KPCC")}}, 0, "SONG1.pcc"},
        {"upper-case names", {{"SONG1.PCG", pcgFile("KORG")}}, 0, "SONG1.PCG"},
        {"empty pcg, no pcc", {{"SONG1.pcg", Bytes()}}, 1, ""},
    };
    for (const auto& c : cases) {
        ReaderRig rig;
        for (const auto& [name, content] : c.files)
            writeAll(rig.dir.file(name), content);
        // Passed by reference, and only a successful read changes it.
        std::string p = rig.dir.file("SONG1");
        EXPECT_EQ(PcgCompanionRead(p, rig.buffers, rig.notices), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(p, rig.dir.file(c.chosen)) << c.what;
            EXPECT_EQ(rig.buffers.PcgFileImage, readAll(p));
            EXPECT_TRUE(rig.prompts.shown.empty());
        } else {
            ASSERT_EQ(rig.prompts.shown.size(), 1u) << c.what;
            EXPECT_EQ(rig.prompts.shown[0].text, noticeText(c.result == 1 ? 27 : 4, "")) << c.what;
        }
        // Nothing is created or removed by reading.
        EXPECT_EQ(listNames(rig.dir.path).size(), c.files.size()) << c.what;
    }
}

TEST(PcgCompanionRead, NotFoundTitleNamesBothVariants)
{
    ReaderRig rig;
    std::string p = rig.dir.file("SONG1");
    EXPECT_EQ(PcgCompanionRead(p, rig.buffers, rig.notices), 1);
    ASSERT_EQ(rig.prompts.shown.size(), 1u);
    // With nothing found, the title names the base with ".Pcg/c" so both extensions are covered.
    EXPECT_EQ(rig.prompts.shown[0].title, rig.notices.text(111) + "SONG1.Pcg/c");
    EXPECT_EQ(p, rig.dir.file("SONG1"));
    EXPECT_TRUE(listNames(rig.dir.path).empty());
}

TEST(PcgCompanionOpen, OpensTheWindowOnTheFileFound)
{
    ReaderRig rig;
    // The 10-byte .pcg is too short, so the .pcc is the file found.
    writeAll(rig.dir.file("SONG1.pcg"), Bytes(10, 'x'));
    writeAll(rig.dir.file("SONG1.pcc"), pcgFile("KPCC"));
    std::vector<std::string> opened;
    std::vector<Bytes> images;
    bool free = false;
    // While the first lambda returns false, PcgCompanionOpen returns 1 without calling the second,
    // which receives the path and bytes of the file found. free is captured by reference, so
    // flipping it changes the next call.
    ProgramWindowOpener opener{[&] { return free; }, [&](const std::string& path, const Bytes& file) {
                                   opened.push_back(path);
                                   images.push_back(file);
                               }};
    std::string p = rig.dir.file("SONG1");
    EXPECT_EQ(PcgCompanionOpen(p, rig.buffers, rig.notices, opener), 1);
    EXPECT_TRUE(opened.empty());
    free = true;
    EXPECT_EQ(PcgCompanionOpen(p, rig.buffers, rig.notices, opener), 0);
    EXPECT_EQ(opened, (std::vector<std::string>{rig.dir.file("SONG1.pcc")}));
    // The window is handed the bytes of the file found.
    EXPECT_EQ(images, (std::vector<Bytes>{pcgFile("KPCC")}));
    EXPECT_EQ(rig.buffers.PcgFileName, "SONG1");
    std::string missing = rig.dir.file("OTHER");
    EXPECT_EQ(PcgCompanionOpen(missing, rig.buffers, rig.notices, opener), 1);
    EXPECT_EQ(opened.size(), 1u);
}

TEST(FileErrorNotice, ErrnoToNotice)
{
    // One errno can give different notices by operation: EACCES is DiskWrite when writing and
    // DiskRead when reading. Every case shows one OK notice under the given title and returns
    // false.
    const struct { int err; FileOp op; Notice notice; } cases[] = {
        {ENOENT, FileOp::Read, Notice::PathNotFound}, {ENOTDIR, FileOp::Write, Notice::PathNotFound},
        {EIO, FileOp::Read, Notice::DeviceIo},        {ENOSPC, FileOp::Write, Notice::DiskFull},
#ifdef EDQUOT   // as FileErrors.cpp: a code of the systems that have it
        {EDQUOT, FileOp::Write, Notice::DiskFull},
#endif
        {EROFS, FileOp::Write, Notice::DiskWrite},
        {EACCES, FileOp::Write, Notice::DiskWrite},   {EACCES, FileOp::Read, Notice::DiskRead},
        {EISDIR, FileOp::Read, Notice::DiskRead},
    };
    for (auto c : cases) {
        ScriptedPrompts prompts;
        // 200 is the offset LangOffsetOf gives language code 2 in the settings tests.
        Notices notices(prompts, 200);
        EXPECT_FALSE(FileErrorNotice(notices, c.err, c.op, "T"));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, noticeText(c.notice)) << c.err;
        EXPECT_EQ(prompts.shown[0].title, "T");
        EXPECT_EQ(prompts.shown[0].buttons, Buttons::Ok);
    }
}

#ifdef ENOMEDIUM
TEST(FileErrorNotice, DiskNotReadyOffersRetry)
{
    ScriptedPrompts prompts;
    Notices notices(prompts, 200);
    // The answers are used in order: Retry makes the first call return true, and Cancel makes the
    // second return false.
    prompts.answers = {AnswerRetry, AnswerCancel};
    EXPECT_TRUE(FileErrorNotice(notices, ENOMEDIUM, FileOp::Read, "T"));
    EXPECT_FALSE(FileErrorNotice(notices, ENOMEDIUM, FileOp::Write, "T"));
    ASSERT_EQ(prompts.shown.size(), 2u);
    // The disk-not-ready notice offers Retry and Cancel, and its text is notice 26.
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::RetryCancel);
    EXPECT_EQ(prompts.shown[0].text, notices.text(26));
}
#endif
