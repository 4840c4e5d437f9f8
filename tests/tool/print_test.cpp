// kelvora-tool print: the PDF it writes reads back as the program's printout; bad input
// ends with one line and leaves the folder as it was.
#include <gtest/gtest.h>

#include "ToolRun.h"
#include "base/Bytes.h"
#include "formats/EditRecord.h"
#include "formats/ArrFile.h"
#include "printing/ui/PdfText.h"

using namespace kelvora;
using namespace kelvora::tooltest;
using kelvora::test::at;
using kelvora::test::lineFrom;
using kelvora::test::numberedLine;
using kelvora::test::pdfLines;

namespace {

// An arrangement file whose slots are empty but 11 (style 49, a user style, tempo byte 90)
// and 12 (factory style 2, tempo byte 5).
Bytes songFile()
{
    // A zeroed image of the full file size with the KORG header; each of the 64 name-table entries
    // and record names is ten spaces.
    Bytes f(arrfile::kSize, '\0');
    putBytes(f, 0, "KORG");
    for (int k = 0; k < 64; ++k) {
        putBytes(f, arrfile::kNameTable + 10 * std::size_t(k), std::string(10, ' '));
        putBytes(f, arrfile::kRecords + 131 * std::size_t(k), std::string(10, ' '));
    }
    // set writes the name twice, once into the name table and once into the record's first ten
    // bytes, and the two must agree.
    auto set = [&f](int k, const std::string& name, int style, int tempo) {
        const std::size_t rec = arrfile::kRecords + 131 * std::size_t(k);
        putBytes(f, arrfile::kNameTable + 10 * std::size_t(k), padded(name, 10));
        putBytes(f, rec, padded(name, 10));
        setByte(f, rec + arrrecord::kStyle, uint8_t(style));
        setByte(f, rec + arrrecord::kTempo, uint8_t(tempo));
    };
    set(0, "Mine", 49, 90);
    set(1, "Factory", 2, 5);
    return f;
}

// rfind with position 0 only looks for a match at the start, so this checks the prefix.
void expectOneFailureLine(const ToolResult& r)
{
    EXPECT_EQ(r.status, 1);
    const auto lines = r.errLines();
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0].rfind("kelvora-tool: ", 0), 0u) << lines[0];
}

} // namespace

TEST(ToolPrint, ArrangementFileListAndTable)
{
    ASSERT_FALSE(toolPath().empty()) << "KELVORA_TOOL is not set";
    Folder f;
    spit(f.file("SONG1.ARR"), songFile());

    // Slot index 0 prints as 11 and index 1 as 12, so slot 13 onward print as empty rows.
    ToolResult r = runTool({"print", "list", f.file("SONG1.ARR"), "-o", f.file("list.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto list = pdfLines(f.file("list.pdf"));
    EXPECT_EQ(at(lineFrom(list, "Kelvora Console v 3.1 - 2004"), 35, 9), "SONG1.ARR");
    const std::string mine = numberedLine(list, "11");
    EXPECT_EQ(at(mine, 5, 10), "Mine      ");
    EXPECT_EQ(at(mine, 20, 10), "UserStyle2"); // no style file beside it
    EXPECT_EQ(at(mine, 36, 3), "120");
    // Tempo byte 5 plus 30 gives 35, right-aligned in its three columns.
    EXPECT_EQ(at(numberedLine(list, "12"), 36, 3), " 35");
    // An empty slot prints its number and nothing else.
    EXPECT_EQ(numberedLine(list, "13"), "13");

    // -o may come before the source file.
    r = runTool({"print", "table", "-o", f.file("table.pdf"), f.file("SONG1.ARR")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto table = pdfLines(f.file("table.pdf"));
    EXPECT_EQ(trim(lineFrom(table, "SONG1")), "SONG1.ARR");
    // Slot 11, whose style 49 is a user style, gets a + before its name; factory slot 12 gets a
    // space.
    EXPECT_EQ(at(numberedLine(table, "11"), 1, 8), "11 +Mine");
    EXPECT_EQ(at(numberedLine(table, "12"), 1, 11), "12  Factory");
}

TEST(ToolPrint, FactoryBanksPrintWithTheirTitles)
{
    Folder f;
    // mkfactory writes the banks that the next prints read.
    ASSERT_EQ(runTool({"mkfactory", f.path.string()}).status, 0);

    ToolResult r = runTool({"print", "table", f.file("i5ArrB"), "-o", f.file("b.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(trim(lineFrom(pdfLines(f.file("b.pdf")), "i5M")), "i5M Arrangement B");

    r = runTool({"print", "list", f.file("i5ArrA"), "-o", f.file("a.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(at(lineFrom(pdfLines(f.file("a.pdf")), "Kelvora Console"), 35, 17), "Arrangement A.ARR");

    // A bare B is not a path: it prints factory program bank B, which only prints as a table.
    r = runTool({"print", "table", "B", "-o", f.file("pb.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto bank = pdfLines(f.file("pb.pdf"));
    EXPECT_EQ(trim(lineFrom(bank, "i5M")), "i5M Program B");
    EXPECT_EQ(numberedLine(bank, "11"), "11  SopranoSax  31  SquareWave  51  Ice Rain    71  Metal Bell");

    // The factory program file has no extension: it prints as a program file.
    r = runTool({"print", "table", f.file("i5Pcg"), "-o", f.file("pcg.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(trim(lineFrom(pdfLines(f.file("pcg.pdf")), "i5Pcg")), "i5Pcg.PCG");
}

TEST(ToolPrint, BadInputEndsWithOneLineAndWritesNothing)
{
    Folder f;
    spit(f.file("SONG1.ARR"), songFile());
    const std::string song = f.file("SONG1.ARR");
    const std::string out = f.file("out.pdf");
    const std::vector<std::vector<std::string>> cases = {
        {"print", "list", song},                                  // no output
        {"print", "chart", song, "-o", out},                      // no such printout
        {"print", "list", "B", "-o", out},                        // programs print as a table only
        {"print", "table", f.file("NONE.ARR"), "-o", out},        // missing source
        {"print", "table", song, "-o", f.file("no/dir/out.pdf")}, // folder missing
        {"print", "table", song, "-o", f.path.string()},          // output is a folder
        {"print", "table", song, "-o", song},                     // output over the source
    };
    // One snapshot for all cases: no failing run may leave a partial PDF or change the source.
    const auto before = snapshot(f.path);
    for (const auto& args : cases) {
        // The trace shows the fifth argument, the output path in most cases, or else the last one.
        SCOPED_TRACE(args.size() > 4 ? args[4] : args.back());
        expectOneFailureLine(runTool(args));
        EXPECT_EQ(snapshot(f.path), before);
    }
}
