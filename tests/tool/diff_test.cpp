// diff prints one line per differing parameter: 0 equal, 1 different, 2 error.
#include <gtest/gtest.h>

#include "ToolRun.h"
#include "formats/NameTables.h"
#include "formats/Factory.h"

using namespace kelvora;
using namespace kelvora::tooltest;

namespace {

Bytes bankA()
{
    return factory::MakeArrangementFile(tables(), 0);
}

} // namespace

TEST(Diff, OneLinePerDifferingParameter)
{
    Folder f;
    Bytes a = bankA();
    // Field 14 of record 9 in 131-byte records is the tempo, shown as place 22; the tool prints
    // the byte plus 30, so 90 reads 120 and 102 reads 132.
    setByte(a, 672 + 131 * 9 + 14, 90);  // place 22: tempo 120
    // b copies a after the tempo is set, so the two files differ in that one byte only.
    Bytes b = a;
    setByte(b, 672 + 131 * 9 + 14, 102); // tempo 132
    spit(f.file("A.arr"), a);
    spit(f.file("B.arr"), b);

    const ToolResult changed = runTool({"diff", f.file("A.arr"), "22", f.file("B.arr"), "22"});
    EXPECT_EQ(changed.status, 1) << changed.err;
    EXPECT_EQ(changed.out, "tempo: 120 / 132\n");

    // Place 45 was not touched in either copy, so diff finds nothing, prints nothing and exits 0.
    const ToolResult equal = runTool({"diff", f.file("A.arr"), "45", f.file("B.arr"), "45"});
    EXPECT_EQ(equal.status, 0) << equal.err;
    EXPECT_EQ(equal.out, "");

    // Another place of the same file differs in its name and most values.
    const ToolResult other = runTool({"diff", f.file("A.arr"), "22", f.file("A.arr"), "23"});
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.out.substr(0, 6), "name: ");
}

TEST(Diff, ErrorsExitWithTwo)
{
    Folder f;
    spit(f.file("A.arr"), bankA());
    spit(f.file("BAD.arr"), std::string(100, 'x'));
    // Missing file, a file too short to be an arrangement, place 19 outside the 11 to 88 grid, a
    // missing place and no arguments at all.
    const std::vector<std::string> cases[] = {
        {"diff", f.file("A.arr"), "11", f.file("NONE.arr"), "11"},
        {"diff", f.file("A.arr"), "11", f.file("BAD.arr"), "11"},
        {"diff", f.file("A.arr"), "19", f.file("A.arr"), "11"},
        {"diff", f.file("A.arr"), "11", f.file("A.arr")},
        {"diff"},
    };
    for (const auto& args : cases) {
        const ToolResult r = runTool(args);
        // Every error, whether in the arguments or in a file, exits 2 with nothing on stdout.
        EXPECT_EQ(r.status, 2) << args.size() << " " << args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.err.empty());
    }
}
