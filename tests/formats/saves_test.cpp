/*
 * Checks the savers that write a window's document image back to disk (ArrSaveOnClose, DocSave,
 * DocSaveAs, StyFileWrite and StyFileDelete) and how a failed write leaves earlier files alone. A
 * window is a Bytes image made by arrWindow or pcgWindow from a kind number, a base path without
 * extension and file contents. The savers read flags such as kStyleState, kStylesChanged and
 * kModified from it and clear them once the files are written. DocContext gives the savers the
 * notices, factory bank paths, default folders and two callbacks, which SaveRig records so tests
 * can check when a save stores or renames a window.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "Fixtures.h"
#include "TestSupport.h"
#include "support/FileSizeLimit.h"
#include "base/FileErrors.h"

using namespace kelvora;
using namespace kelvora::test;
namespace fs = std::filesystem;

namespace {

struct SaveRig : FileRig {
    std::vector<Bytes> stored;
    std::vector<Bytes> renamedTo;
    // The factory paths and folders start empty, and the constructor points them into the rig's
    // temporary folder, so no save reaches outside it.
    DocContext ctx{notices, "", "", "", "", [this](const Bytes& w) { stored.push_back(w); },
                   [this](const Bytes& w) { renamedTo.push_back(w); }};
    SaveRig()
    {
        ctx.factoryArrA = dir.file("i5ArrA");
        ctx.factoryArrB = dir.file("i5ArrB");
        ctx.arrDir = dir.path.string();
        ctx.pcgDir = dir.path.string();
    }
    std::string base(const std::string& name) const { return dir.file(name); }
};

// The window's path field holds the base path without extension, and rtrim drops the trailing
// padding.
std::string pathField(const Bytes& w)
{
    return rtrim(bytesAt(w, arrimage::kPath, arrimage::kPathSize));
}

} // namespace

TEST(ArrSaveOnClose, WritesTheFileAndFollowsTheStyleState)
{
    const Bytes oldSty = styFile({10});
    const Bytes newSty = styFile({100, 0, 0, 0}, "New Style ");
    // State 0 leaves the .sty alone, state 2 rewrites it only when kStylesChanged is set, and
    // state 1 deletes it. The rewrite is 96 + 112 bytes, because the 100 data bytes are rounded up
    // to a multiple of 16.
    const struct { const char* what; uint8_t state, changed; bool styExists; Bytes sty; } cases[] = {
        {"no styles: style file untouched", 0, 0, true, oldSty},
        {"styles unchanged: untouched", 2, 0, true, oldSty},
        {"styles changed: rewritten", 2, 1, true, newSty.substr(0, 96 + 112)},
        {"styles removed: deleted", 1, 1, false, {}},
    };
    for (const auto& c : cases) {
        SaveRig rig;
        // Filled with 'o' so the check proves the file was overwritten.
        writeAll(rig.base("SONG1.arr"), Bytes(9056, 'o'));
        writeAll(rig.base("SONG1.sty"), oldSty);
        Bytes w = arrWindow(3, rig.base("SONG1"), arrFile(), newSty);
        setByte(w, arrimage::kStyleState, c.state);
        setByte(w, arrimage::kStylesChanged, c.changed);
        EXPECT_EQ(ArrSaveOnClose(w, rig.ctx), 0) << c.what;
        EXPECT_EQ(readAll(rig.base("SONG1.arr")), arrFile()) << c.what;
        EXPECT_EQ(byteAt(w, arrimage::kModified), 0);
        EXPECT_EQ(byteAt(w, arrimage::kStylesChanged), 0) << c.what;
        EXPECT_EQ(fs::exists(rig.base("SONG1.sty")), c.styExists) << c.what;
        if (c.styExists) {
            EXPECT_EQ(readAll(rig.base("SONG1.sty")), c.sty) << c.what;
        }
        ASSERT_EQ(rig.stored.size(), 1u);
        // The callback runs once, with the window after its flags were cleared.
        EXPECT_EQ(rig.stored[0], w);
        EXPECT_TRUE(rig.prompts.shown.empty()) << c.what;
    }
}

TEST(DocSave, ArrangementKindsAndTheirStyleFiles)
{
    const Bytes oldSty = styFile({10});
    const Bytes winSty = styFile({100}, "Win Style ");
    // A user file (kind 3) keeps its .sty when there are no styles, while a new file (kind 4)
    // drops it. With styles, the window's style file is written; with state 1 it is deleted.
    const struct { const char* what; int kind; uint8_t state; bool styExists; bool styFromWindow; } cases[] = {
        {"user file, no styles: .sty kept", 3, 0, true, false},
        {"user file with styles: .sty written", 3, 2, true, true},
        {"user file, styles removed: .sty deleted", 3, 1, false, false},
        {"new file, no styles: .sty deleted", 4, 0, false, false},
        {"new file with styles: .sty written", 4, 2, true, true},
    };
    for (const auto& c : cases) {
        SaveRig rig;
        writeAll(rig.base("SONG1.sty"), oldSty);
        Bytes w = arrWindow(c.kind, rig.base("SONG1"), arrFile(), winSty);
        setByte(w, arrimage::kStyleState, c.state);
        setByte(w, arrimage::kStylesChanged, 1);
        EXPECT_EQ(DocSave(w, rig.ctx), 0) << c.what;
        EXPECT_EQ(readAll(rig.base("SONG1.arr")), arrFile()) << c.what;
        EXPECT_EQ(byteAt(w, arrimage::kModified), 0);
        EXPECT_EQ(fs::exists(rig.base("SONG1.sty")), c.styExists) << c.what;
        if (c.styExists) {
            EXPECT_EQ(readAll(rig.base("SONG1.sty")), c.styFromWindow ? winSty : oldSty) << c.what;
        }
        EXPECT_EQ(rig.stored.size(), 1u);
    }
}

TEST(DocSave, FactoryBanksWriteTheirFiles)
{
    SaveRig rig;
    // Factory banks have no base path. They are written to ctx.factoryArrA and factoryArrB, with
    // no extension and no .sty.
    Bytes a = arrWindow(1, "", arrFile("BankA     "));
    Bytes b = arrWindow(2, "", arrFile("BankB     "));
    EXPECT_EQ(DocSave(a, rig.ctx), 0);
    EXPECT_EQ(DocSave(b, rig.ctx), 0);
    EXPECT_EQ(readAll(rig.ctx.factoryArrA), arrFile("BankA     "));
    EXPECT_EQ(readAll(rig.ctx.factoryArrB), arrFile("BankB     "));
    EXPECT_EQ(byteAt(a, arrimage::kModified), 0);
    EXPECT_EQ(listNames(rig.dir.path), (std::vector<std::string>{"i5ArrA", "i5ArrB"}));
}

TEST(DocSave, ProgramFileExtensionFollowsTheMagic)
{
    // Kind 12 writes the extension its magic calls for and removes the other one.
    const struct { const char* magic; const char* written; const char* removed; } cases[] = {
        {"KORG", "BANK.pcg", "BANK.pcc"}, {"KPCC", "BANK.pcc", "BANK.pcg"}};
    for (auto c : cases) {
        SaveRig rig;
        writeAll(rig.base("BANK.pcg"), "old");
        writeAll(rig.base("BANK.pcc"), "old");
        Bytes w = pcgWindow(12, rig.base("BANK"), pcgFile(c.magic));
        EXPECT_EQ(DocSave(w, rig.ctx), 0);
        EXPECT_EQ(readAll(rig.base(c.written)), pcgFile(c.magic));
        EXPECT_FALSE(fs::exists(rig.base(c.removed)));
        EXPECT_EQ(byteAt(w, pcgimage::kModified), 0);
    }
}

// A write that fails is reported under "Saving " and the name of the file it writes.
TEST(DocSave, AFailedWriteNamesTheFileInItsTitle)
{
    const struct { int kind; const char* base; const char* title; } cases[] = {
        {2, "", "i5ArrB"}, {3, "gone/SONG1", "SONG1.arr"}, {12, "gone/BANK", "BANK.pcg"}};
    for (auto c : cases) {
        SaveRig rig;
        // Points bank B into a missing folder so that this case fails too.
        rig.ctx.factoryArrB = rig.dir.file("gone/i5ArrB");
        Bytes w = c.kind == 12 ? pcgWindow(c.kind, rig.base(c.base), pcgFile("KORG"))
                               : arrWindow(c.kind, *c.base ? rig.base(c.base) : "", arrFile("BankB     "));
        EXPECT_NE(DocSave(w, rig.ctx), 0) << c.title;
        ASSERT_FALSE(rig.prompts.shown.empty()) << c.title;
        EXPECT_EQ(rig.prompts.shown[0].title, rig.notices.text(115) + c.title);
    }
    // The style file saved with an arrangement file.
    SaveRig rig;
    Bytes w = arrWindow(3, rig.base("gone/SONG1"), arrFile(), styFile({20}));
    EXPECT_NE(StyFileWrite(w, rig.notices), 0);
    ASSERT_FALSE(rig.prompts.shown.empty());
    EXPECT_EQ(rig.prompts.shown[0].title, rig.notices.text(115) + "SONG1.sty");
}

TEST(DocSave, KindsWithoutAFileWriteNothing)
{
    // DocSave writes nothing for these kinds yet returns 0; kind 13 is still saved by DocSaveAs
    // below.
    for (int kind : {5, 9, 10, 11, 13}) {
        SaveRig rig;
        Bytes w = pcgWindow(kind, rig.base("X"), pcgFile());
        EXPECT_EQ(DocSave(w, rig.ctx), 0);
        EXPECT_TRUE(listNames(rig.dir.path).empty()) << kind;
    }
}

TEST(DocSave, WritesBackToTheUpperCaseFilesThatWereOpened)
{
    SaveRig rig;
    // Existing upper-case names keep their case when rewritten.
    writeAll(rig.base("SONG1.ARR"), Bytes(9056, 'o'));
    writeAll(rig.base("SONG1.STY"), "old");
    Bytes w = arrWindow(3, rig.base("SONG1"), arrFile(), styFile({20}));
    EXPECT_EQ(DocSave(w, rig.ctx), 0);
    EXPECT_EQ(listNames(rig.dir.path), (std::vector<std::string>{"SONG1.ARR", "SONG1.STY"}));
    EXPECT_EQ(readAll(rig.base("SONG1.ARR")), arrFile());
    EXPECT_EQ(readAll(rig.base("SONG1.STY")), styFile({20}));

    writeAll(rig.base("BANK.PCC"), "old");
    writeAll(rig.base("BANK.PCG"), "old");
    // Both upper-case variants exist, and the KPCC magic keeps BANK.PCC and removes BANK.PCG.
    Bytes p = pcgWindow(12, rig.base("BANK"), pcgFile("KPCC"));
    EXPECT_EQ(DocSave(p, rig.ctx), 0);
    EXPECT_EQ(readAll(rig.base("BANK.PCC")), pcgFile("KPCC"));
    // No BANK.PCG, and no BANK.pcc beside BANK.PCC (listed: any case exists on Windows).
    EXPECT_EQ(listNames(rig.dir.path), (std::vector<std::string>{"BANK.PCC", "SONG1.ARR", "SONG1.STY"}));
}

TEST(StyFileWrite, LengthIsPaddedToSixteenBytes)
{
    SaveRig rig;
    Bytes w = arrWindow(3, rig.base("S"), arrFile(), styFile({100, 0, 0, 0}));
    // Offsets 196 to 215 follow the 96 + 100 bytes in use. The 12 bytes at 196..207 fall inside
    // the padded length and are written as they stand, not zeroed.
    putBytes(w, arrimage::kStyFile + 196, Bytes(20, 'T'));   // what follows the data in the window
    EXPECT_EQ(StyFileWrite(w, rig.notices), 0);
    EXPECT_EQ(readAll(rig.base("S.sty")), bytesAt(w, arrimage::kStyFile, 96 + 112));
}

TEST(StyFileWrite, TableBeyondTheWindowIsNotWritten)
{
    SaveRig rig;
    writeAll(rig.base("S.sty"), "old");
    Bytes w = arrWindow(3, rig.base("S"), arrFile(), styFile({10}));
    // Each of the four 6-byte table entries gets 0xFFFF as a little-endian value at its offset 4,
    // reaching past the window image. The write is therefore refused with one notice, and the old
    // file stays.
    for (int e = 0; e < 4; ++e)
        setU16le(w, arrimage::kStyleTable + 6 * e + 4, 0xFFFF);
    EXPECT_EQ(StyFileWrite(w, rig.notices), 1);
    EXPECT_EQ(readAll(rig.base("S.sty")), "old");
    EXPECT_EQ(rig.prompts.shown.size(), 1u);
}

TEST(StyFileDelete, MissingFileLeavesNothingBehind)
{
    SaveRig rig;
    Bytes w = arrWindow(3, rig.base("S"), arrFile());
    EXPECT_EQ(StyFileDelete(w, rig.notices), 0);
    EXPECT_TRUE(listNames(rig.dir.path).empty());
    EXPECT_TRUE(rig.prompts.shown.empty());
}

TEST(DocSaveAs, ReadOnlyWindowIsRefused)
{
    SaveRig rig;
    Bytes w = arrWindow(3, rig.base("S"), arrFile());
    setByte(w, arrimage::kReadOnly, 1);
    // Refused before any dialog opens, with notice 17 under kNoticeTitle.
    EXPECT_EQ(DocSaveAs(w, rig.ctx), 1);
    EXPECT_TRUE(rig.prompts.dialogs.empty());
    ASSERT_EQ(rig.prompts.shown.size(), 1u);
    EXPECT_EQ(rig.prompts.shown[0].text, noticeText(17));
    EXPECT_EQ(rig.prompts.shown[0].title, kNoticeTitle);
}

TEST(DocSaveAs, ExportOfAFactoryBankLeavesTheWindowAsItIs)
{
    SaveRig rig;
    Bytes w = arrWindow(1, "", arrFile());
    const Bytes before = w;
    rig.prompts.saveNames = {rig.base("copy.arr")};
    EXPECT_EQ(DocSaveAs(w, rig.ctx), 0);
    // An export suggests the factory name plus .arr. The window, its path and the factory file are
    // untouched, and no rename is reported.
    EXPECT_EQ(rig.prompts.dialogs.at(0).initialName, "i5ArrA.arr");
    EXPECT_EQ(readAll(rig.base("copy.arr")), arrFile());
    EXPECT_EQ(w, before);
    EXPECT_TRUE(rig.renamedTo.empty());
    EXPECT_FALSE(fs::exists(rig.ctx.factoryArrA));
}

TEST(DocSaveAs, NewArrangementFileTakesTheChosenName)
{
    SaveRig rig;
    Bytes w = arrWindow(4, rig.base("Untitled"), arrFile(), styFile({16}));
    setByte(w, arrimage::kUntitled, 1);
    setByte(w, arrimage::kStylesChanged, 1);
    rig.prompts.saveNames = {rig.base("Gig")};   // typed without extension
    // The chosen name gets .arr and .sty and becomes the window's path without extension. The
    // untitled, modified and style flags are cleared, and the rename callback runs once.
    EXPECT_EQ(DocSaveAs(w, rig.ctx), 0);
    // The dialog starts on notice 81 plus .arr, in ctx.arrDir.
    EXPECT_EQ(rig.prompts.dialogs.at(0).initialName, rig.notices.text(81) + ".arr");
    EXPECT_EQ(rig.prompts.dialogs.at(0).initialDir, rig.ctx.arrDir);
    EXPECT_EQ(readAll(rig.base("Gig.arr")), arrFile());
    EXPECT_EQ(readAll(rig.base("Gig.sty")), styFile({16}));
    EXPECT_EQ(pathField(w), rig.base("Gig"));
    EXPECT_EQ(byteAt(w, arrimage::kUntitled), 0);
    EXPECT_EQ(byteAt(w, arrimage::kModified), 0);
    EXPECT_EQ(byteAt(w, arrimage::kStylesChanged), 0);
    EXPECT_EQ(rig.renamedTo.size(), 1u);
}

TEST(DocSaveAs, ProgramFileTakesTheExtensionOfItsMagic)
{
    SaveRig rig;
    fs::create_directory(rig.dir.path / "progs");
    writeAll(rig.base("progs/P1.pcg"), "old");
    Bytes w = pcgWindow(13, rig.base("Untitled"), pcgFile("KPCC"));
    setByte(w, pcgimage::kUntitled, 1);
    // The user picks .pcg, but the KPCC magic makes it P1.pcc, and the old P1.pcg is removed.
    // ctx.pcgDir follows the chosen folder.
    rig.prompts.saveNames = {rig.base("progs/P1.pcg")};
    EXPECT_EQ(DocSaveAs(w, rig.ctx), 0);
    EXPECT_EQ(readAll(rig.base("progs/P1.pcc")), pcgFile("KPCC"));
    EXPECT_FALSE(fs::exists(rig.base("progs/P1.pcg")));
    EXPECT_EQ(pathField(w), (rig.dir.path / "progs" / "P1").string());   // joined by the system's separator
    EXPECT_EQ(rig.ctx.pcgDir, rig.base("progs"));
    EXPECT_EQ(byteAt(w, pcgimage::kUntitled), 0);
    EXPECT_EQ(byteAt(w, pcgimage::kModified), 0);
}

TEST(DocSaveAs, CancelOrEmptyNameWritesNothing)
{
    // A cancelled dialog (no value) and an empty name both return 1 and write and store nothing.
    for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
        SaveRig rig;
        Bytes w = arrWindow(3, rig.base("S"), arrFile());
        rig.prompts.saveNames = {answer};
        EXPECT_EQ(DocSaveAs(w, rig.ctx), 1);
        EXPECT_TRUE(listNames(rig.dir.path).empty());
        EXPECT_TRUE(rig.stored.empty());
    }
}

TEST(AtomicSave, FailedWriteKeepsTheOldFile)
{
    SaveRig rig;
    const Bytes old(9056, 'o');
    writeAll(rig.base("SONG1.arr"), old);
    Bytes w = arrWindow(3, rig.base("SONG1"), arrFile());
    {
        // While limit lives, files over 4096 bytes cannot be written, so the 9056-byte arrangement
        // fails with DiskFull.
        FileSizeLimit limit(4096);
        EXPECT_EQ(DocSave(w, rig.ctx), 1);
    }
    EXPECT_EQ(readAll(rig.base("SONG1.arr")), old);
    // Only the old file remains, with no partial or temporary file beside it.
    EXPECT_EQ(listNames(rig.dir.path), (std::vector<std::string>{"SONG1.arr"}));
    // Still marked modified and not stored, since nothing was saved.
    EXPECT_EQ(byteAt(w, arrimage::kModified), 1);
    ASSERT_EQ(rig.prompts.shown.size(), 1u);
    EXPECT_EQ(rig.prompts.shown[0].text, noticeText(Notice::DiskFull));
    EXPECT_TRUE(rig.stored.empty());
}

TEST(AtomicSave, ReadOnlyFolderKeepsTheOldFile)
{
    SaveRig rig;
    writeAll(rig.base("SONG1.arr"), "old");
    const fs::perms open = fs::status(rig.dir.path).permissions();
    // Read and execute only, so no entry can be created or renamed in the folder, though the
    // file's own permissions are unchanged.
    fs::permissions(rig.dir.path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read
                                      | fs::perms::others_exec);
    Bytes w = arrWindow(3, rig.base("SONG1"), arrFile());
    {
        Unprivileged user;
        EXPECT_EQ(ArrSaveOnClose(w, rig.ctx), 1);
    }
    // Restored so the temporary folder can be cleaned up.
    fs::permissions(rig.dir.path, open);
    EXPECT_EQ(readAll(rig.base("SONG1.arr")), "old");
    EXPECT_EQ(rig.prompts.shown.at(0).text, noticeText(Notice::DiskWrite));
}

TEST(AtomicSave, MissingFolderIsPathNotFound)
{
    SaveRig rig;
    Bytes w = arrWindow(3, rig.base("gone/SONG1"), arrFile());
    EXPECT_EQ(DocSave(w, rig.ctx), 1);
    // The save does not create the missing folder.
    EXPECT_FALSE(fs::exists(rig.base("gone")));
    EXPECT_EQ(rig.prompts.shown.at(0).text, noticeText(Notice::PathNotFound));
}
