// Bad input to every command: exit 1 (diff: 2) with "kelvora-tool:" lines, the last naming
// the file that failed, no crash, and nothing written, changed or left empty in the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <sstream>

#include "ToolRun.h"
#include "formats/NameTables.h"
#include "formats/DBArr.h"
#include "formats/Factory.h"

using namespace kelvora;
using namespace kelvora::tooltest;
namespace fs = std::filesystem;

namespace {

// Starts from DBArrNewImage and fills slot 3 with the name SONG (padded to kNameSize) and the id
// 3, sets the kAllocTable byte to 1, and stores dir as the work folder. The image thus depends on
// the test's folder, which is why Input::good takes the Folder.
std::string goodDatabase(const std::string& dir)
{
    std::string image = DBArrNewImage();
    putBytes(image, dbarr::slotOffset(3), padded("SONG", dbarr::kNameSize));
    setU16le(image, dbarr::slotOffset(3) + dbarr::kIdField, 3);
    setByte(image, dbarr::kAllocTable, 1);
    putBytes(image, dbarr::kWorkDir, padded(dir, dbarr::kWorkDirSize));
    return image;
}

// The length 10 is given explicitly because the last bytes are zero. Built from the bare literal,
// the string would stop at the first zero byte.
const std::string kGoodSyx = std::string("\xF0\x42\x30\x39\x4E\x0A\xF7\xB0\x00\x00", 10);

// One readable file per kind of input. Its bytes are the base that each Variant breaks.
struct Input {
    const char* kind;  // what the command reads
    const char* name;  // file name of the bad input
    std::function<std::string(const Folder&)> good;
};

// Each kind appears once here. The test looks up the entry whose kind equals Command::kind, so a
// command of a kind not listed fails its ASSERT_NE.
const Input kInputs[] = {
    {"arr", "BAD.arr", [](const Folder&) { return factory::MakeArrangementFile(tables(), 0); }},
    {"sty", "BAD.sty", [](const Folder&) { return factory::MakeStyleFile({"A", "B", "C", "D"}, {40, 20, 0, 0}); }},
    {"pcg", "BAD.pcg", [](const Folder&) { return factory::MakeProgramFile(tables()); }},
    {"db", "i5DBArr", [](const Folder& f) { return goodDatabase(f.path.string()); }},
    {"syx", "BAD.syx", [](const Folder&) { return kGoodSyx; }},
};

// One way to break a file. It writes at path itself and returns false when it wrote nothing
// because the way does not apply to the kind.
struct Variant {
    const char* what;
    // Makes the bad input at path from the good bytes; false when it does not apply to kind.
    std::function<bool(const std::string& path, const std::string& good, const std::string& kind)> make;
};

// The order here is the column order of Errors. "missing" writes nothing and returns true.
// "directory" returns what create_directory returns, so it is true only when a folder was made at
// the path.
const Variant kVariants[] = {
    {"missing", [](const std::string&, const std::string&, const std::string&) { return true; }},
    {"empty", [](const std::string& p, const std::string&, const std::string&) { spit(p, ""); return true; }},
    {"directory", [](const std::string& p, const std::string&, const std::string&) { return fs::create_directory(p); }},
    {"truncated",
     [](const std::string& p, const std::string& g, const std::string&) { spit(p, g.substr(0, g.size() / 2)); return true; }},
    {"oversized",
     [](const std::string& p, const std::string& g, const std::string& kind) {
         // A longer style file is still a style file; a .syx file has no fixed size.
         if (kind == "sty" || kind == "syx")
             return false;
         // One byte more than the good file, so a reader that expects the exact size of its format
         // meets a longer file.
         spit(p, g + 'x');
         return true;
     }},
    {"wrong magic",
     [](const std::string& p, const std::string& g, const std::string&) {
         std::string b = g;
         // Only the first byte changes. The rest stays readable, so the check of the leading bytes
         // must be what refuses it.
         b[0] = 'X';
         spit(p, b);
         return true;
     }},
    {"random bytes",
     [](const std::string& p, const std::string& g, const std::string&) {
         // The fixed seed makes every run write the same bytes. The length equals the good file's,
         // so the size alone does not give the file away.
         std::mt19937 rng(1234);
         std::string b(g.size(), '\0');
         for (char& c : b)
             c = char(rng());
         b[0] = 0x12; // never a magic, never a status byte
         spit(p, b);
         return true;
     }},
};

// The error line of each variant, in the order of kVariants (missing, empty, directory,
// truncated, oversized, wrong magic, random bytes); null where the variant does not apply.
using Errors = std::array<const char*, 7>;

// One command line to run against each variant of one kind of input, with its expected stderr per
// variant.
struct Command {
    const char* kind;
    // {X} the bad file, {O} an output, {D} the folder, {A} GOOD.arr beside a broken GOOD.sty
    // (its window reports the style file before the bad file is read)
    std::vector<std::string> args;
    Errors errors;  // lines separated by '\n'
    // Every command exits with 1 except where a row says otherwise. The diff row says 2.
    int status = 1;
};

// A notice without the file's name is followed by a line that names it.
#define DISK(file) "Disk reading error\nError reading " file
// ERR covers a read that fails after the file opened; DISK (above) covers a path that could not be
// read as a file.
#define ERR(file) "Error reading\nError reading " file
// Shared by the arr commands whose "missing" and "empty" both report not found. info is the
// exception and has its own row.
const Errors kArrRead = {"File BAD.arr not found", "File BAD.arr not found", DISK("BAD.arr"), ERR("BAD.arr"),
                         ERR("BAD.arr"), ERR("BAD.arr"), ERR("BAD.arr")};
// diff: the first file's window reports its broken style file, then the second file fails.
#define SECOND(lines) "Error reading GOOD.sty\n" lines
// SECOND joins its text to the GOOD.sty line by literal concatenation. For example,
// SECOND(DISK("BAD.arr")) gives three lines, the GOOD.sty one first.
const Errors kDiffSecond = {SECOND("File BAD.arr not found"), SECOND("File BAD.arr not found"),
                            SECOND(DISK("BAD.arr")), SECOND(ERR("BAD.arr")), SECOND(ERR("BAD.arr")),
                            SECOND(ERR("BAD.arr")), SECOND(ERR("BAD.arr"))};
// The database commands that share this row report "Error reading" for a folder and "data error"
// for every damaged file.
const Errors kDbRead = {"File i5DBArr not found", "File i5DBArr not found", "Error reading i5DBArr",
                        "File i5DBArr data error", "File i5DBArr data error", "File i5DBArr data error",
                        "File i5DBArr data error"};
// Every damaged program file gets the format notice followed by the line that names the file.
#define PCG "Data format error\nError reading BAD.pcg"

// The nullptr columns fall in the "oversized" column of the sty and syx kinds, the two kinds for
// which that variant returns false. The test checks that these always agree.
const Command kCommands[] = {
    {"arr", {"info", "{X}"},
     {"File BAD.arr not found", "Error reading BAD.arr", DISK("BAD.arr"), ERR("BAD.arr"), ERR("BAD.arr"),
      ERR("BAD.arr"), ERR("BAD.arr")}},
    {"arr", {"decode", "{X}", "11"}, kArrRead},
    {"arr", {"diff", "{A}", "11", "{X}", "11"}, kDiffSecond, 2},
    {"arr", {"syx", "-o", "{O}", "arr", "{X}"}, kArrRead},
    {"arr", {"syx", "-o", "{O}", "--channel", "2", "arr", "{X}", "23"}, kArrRead},
    {"arr", {"db", "{D}/i5DBArr", "add", "{D}", "BAD"}, kArrRead},
    {"sty", {"info", "{X}"},
     {"File BAD.sty not found", "Error reading BAD.sty", DISK("BAD.sty"), "Error reading BAD.sty", nullptr,
      "Error reading BAD.sty", "Error reading BAD.sty"}},
    {"sty", {"syx", "-o", "{O}", "sty", "{X}"},
     {"File BAD.sty not found", "File BAD.sty not found", DISK("BAD.sty"), "Error reading BAD.sty", nullptr,
      "Error reading BAD.sty", "Error reading BAD.sty"}},
    {"pcg", {"info", "{X}"}, {"File BAD.pcg not found", "Error reading BAD.pcg", DISK("BAD.pcg"), PCG, PCG, PCG, PCG}},
    {"pcg", {"syx", "-o", "{O}", "pcg", "{X}", "0", "64"},
     {"File BAD.pcg not found", "File BAD.pcg not found", DISK("BAD.pcg"), PCG, PCG, PCG, PCG}},
    {"db", {"info", "{X}"},
     {"File i5DBArr not found", "Error reading i5DBArr", DISK("i5DBArr"), "File i5DBArr data error",
      "File i5DBArr data error", "Error reading i5DBArr", "Error reading i5DBArr"}},
    {"db", {"db", "{X}", "list"},
     {"File i5DBArr not found", "File i5DBArr not found", "Reading Error\nError reading i5DBArr",
      "File i5DBArr data error", "File i5DBArr data error", "File i5DBArr data error", "File i5DBArr data error"}},
    {"db", {"db", "{X}", "find", "{D}/SONG"}, kDbRead},
    {"db", {"db", "{X}", "update"},
     {"File not found\nFile i5DBArr not found", "File not found\nFile i5DBArr not found",
      "Reading Error\nError reading i5DBArr", ERR("i5DBArr"), ERR("i5DBArr"), ERR("i5DBArr"), ERR("i5DBArr")}},
    {"db", {"db", "{X}", "delete", "2"}, kDbRead},
    {"db", {"db", "{X}", "addall"}, kDbRead},
    {"syx", {"send", "{X}"},
     {"File BAD.syx not found", "Error reading BAD.syx", DISK("BAD.syx"), "Error reading BAD.syx", nullptr,
      "Error reading BAD.syx", "Error reading BAD.syx"}},
};
#undef DISK
#undef ERR
#undef SECOND
#undef PCG

// Each placeholder is replaced at its first place in an argument only. For example, "{D}/i5DBArr"
// becomes the folder path followed by "/i5DBArr". {O} and {A} always name OUT.syx and GOOD.arr in
// the folder.
std::vector<std::string> expand(const std::vector<std::string>& args, const Folder& f, const std::string& x)
{
    std::vector<std::string> out;
    for (std::string a : args) {
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{X}", x},
                                         {"{O}", f.file("OUT.syx")},
                                         {"{A}", f.file("GOOD.arr")},
                                         {"{D}", f.path.string()}}) {
            const auto pos = a.find(key);
            if (pos != std::string::npos)
                a.replace(pos, key.size(), value);
        }
        out.push_back(a);
    }
    return out;
}

// Each word is followed by a space, so the test's "(" follows directly. For example, {"info",
// "/t/BAD.arr"} with "missing" reads "info /t/BAD.arr (missing)".
std::string joined(const std::vector<std::string>& args)
{
    std::string s;
    for (const auto& a : args)
        s += a + ' ';
    return s;
}

// The stderr text by which a run of "print" shows that this build has no print command.
constexpr const char* kPrintMissing = "print is missing from this build";

// error holds the expected lines separated by '\n'. Each line is expected on stderr as
// "kelvora-tool: " plus the line plus a newline, so ERR("BAD.arr") expects exactly two lines.
// stdout must stay empty and the run must not end by a signal.
void expectRefused(const ToolResult& r, const std::string& what, const std::string& error, int status = 1)
{
    std::string lines;
    std::istringstream in(error);
    for (std::string line; std::getline(in, line);)
        lines += "kelvora-tool: " + line + "\n";
    EXPECT_EQ(r.signal, 0) << what << " crashed";
    EXPECT_EQ(r.status, status) << what;
    EXPECT_EQ(r.err, lines) << what;
    EXPECT_EQ(r.out, "") << what;
}

} // namespace

// Runs every command against every variant of its kind, in its own fresh folder, so nothing one
// run leaves behind reaches the next.
TEST(BadInput, EveryCommandRefusesEveryBrokenFile)
{
    ASSERT_FALSE(toolPath().empty()) << "KELVORA_TOOL is not set";
    for (const Command& c : kCommands) {
        const Input* in = nullptr;
        for (const Input& i : kInputs)
            if (std::string(i.kind) == c.kind)
                in = &i;
        ASSERT_NE(in, nullptr);
        for (std::size_t k = 0; k < std::size(kVariants); ++k) {
            const Variant& v = kVariants[k];
            Folder f;
            const std::string x = f.file(in->name);
            // good(f) is built before make writes. applies must be true exactly when the table has
            // an error text, so a variant and a row that disagree are reported rather than skipped
            // silently.
            const bool applies = v.make(x, in->good(f), c.kind);
            EXPECT_EQ(applies, c.errors[k] != nullptr) << c.args[0] << ' ' << v.what;
            if (!applies || !c.errors[k])
                continue;
            // GOOD.arr and GOOD.sty are written before the first snapshot, so they count as
            // content that the run must leave untouched.
            if (std::find(c.args.begin(), c.args.end(), "{A}") != c.args.end()) {
                spit(f.file("GOOD.arr"), factory::MakeArrangementFile(tables(), 1));
                spit(f.file("GOOD.sty"), "KORG broken");
            }
            // Comparing whole snapshots catches any file the tool creates, truncates, rewrites or
            // deletes, including an OUT.syx that should never appear.
            const auto before = snapshot(f.path);
            const auto args = expand(c.args, f, x);
            const std::string what = joined(args) + "(" + v.what + ")";
            expectRefused(runTool(args), what, c.errors[k], c.status);
            EXPECT_EQ(snapshot(f.path), before) << what;
        }
    }
}

// The folder holds readable files of every kind, so each case is refused for its arguments alone
// and not for a broken file.
TEST(BadInput, BadArgumentsAreRefused)
{
    Folder f;
    const std::string arr = f.file("GOOD.arr"), pcg = f.file("GOOD.pcg"), syx = f.file("GOOD.syx");
    spit(arr, factory::MakeArrangementFile(tables(), 0));
    spit(pcg, factory::MakeProgramFile(tables()));
    spit(syx, kGoodSyx);
    spit(f.file("i5DBArr"), goodDatabase(f.path.string()));
    const std::string db = f.file("i5DBArr"), out = f.file("OUT.syx");
    // 28 words match the usage's B0 ... B27. shortGlobal has 27 words, and wideGlobal puts 256 at
    // B5, one more than a byte holds.
    std::vector<std::string> global(28, "1");
    std::vector<std::string> shortGlobal = global;
    shortGlobal.pop_back();
    std::vector<std::string> wideGlobal = global;
    wideGlobal[5] = "256";
    // Prefixes "syx -o OUT.syx" so that a case only lists what follows.
    auto syxOf = [&](std::vector<std::string> what) {
        std::vector<std::string> a{"syx", "-o", out};
        a.insert(a.end(), what.begin(), what.end());
        return a;
    };
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& more) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    const std::string usageSyx = "usage: kelvora-tool syx -o OUT.syx [--channel N] arr FILE.arr [NN] | sty FILE.sty"
                                 " | pcg FILE.pcg FIRST COUNT | param P V M | mode arr|song|global | global B0 ... B27";
    const std::string usageDb = "usage: kelvora-tool db DBFILE [--force] init | list | add DIR NAME | find PATH | update | delete ROW | addall";
    const std::string noPlace = " (places are 11..88)";
    const std::string noValues = "parameter change: the values do not fit the message";
    const std::string factoryRow = " is a factory bank: it cannot be deleted";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{}, "no command (kelvora-tool help lists them)"},
        {{"frobnicate"}, "unknown command frobnicate (kelvora-tool help lists them)"},
        {{"print", "list", arr}, "usage: kelvora-tool print list|table FILE.arr|FILE.pcg|A..E -o OUT.pdf"},
        {{"info"}, "usage: kelvora-tool info FILE"},
        {{"info", arr, arr}, "usage: kelvora-tool info FILE"},
        {{"decode", arr}, "usage: kelvora-tool decode FILE.arr NN"},
        {{"decode", arr, "19"}, "no arrangement 19" + noPlace},
        {{"decode", arr, "99"}, "no arrangement 99" + noPlace},
        {{"decode", arr, "1"}, "no arrangement 1" + noPlace},
        {{"syx", "mode", "arr"}, usageSyx},
        {{"syx", "-o", out}, usageSyx},
        {syxOf({"mode", "play"}), usageSyx},
        {syxOf({"--channel", "16", "mode", "arr"}), "MIDI channel 16 is not 0..15"},
        {syxOf({"--channel", "x", "mode", "arr"}), "MIDI channel x is not 0..15"},
        {syxOf({"param", "200", "0", "0"}), noValues},
        {syxOf({"param", "3", "16384", "0"}), noValues},
        {syxOf({"param", "3", "-128", "0"}), noValues},
        {syxOf({"param", "3", "x", "0"}), usageSyx},
        {syxOf({"pcg", pcg, "60", "5"}), "programs 60 + 5 are not within 0..63"},
        {syxOf({"pcg", pcg, "0", "0"}), "programs 0 + 0 are not within 0..63"},
        {syxOf({"arr", arr, "90"}), "no arrangement 90" + noPlace},
        {with(syxOf({"global"}), shortGlobal), usageSyx},
        {with(syxOf({"global"}), wideGlobal), "global byte 256 is not 0..255"},
        {with({"syx", "-o", f.path.string(), "global"}, global), "Disk writing error"},  // output is a folder
        {with({"syx", "-o", f.file("gone/OUT.syx"), "global"}, global), "Path not found"}, // its folder is missing
        {{"syx", "-o", arr, "arr", arr}, "GOOD.arr is the file being read"},           // output over the input
        {{"db", db}, usageDb},
        {{"db", db, "frobnicate"}, usageDb},
        {{"db", db, "delete", "0"}, "row 0" + factoryRow},
        {{"db", db, "delete", "1"}, "row 1" + factoryRow},
        {{"db", db, "delete", "3"}, "no entry in row 3"},
        {{"db", db, "delete", "x"}, "no row x"},
        {{"db", db, "add", f.path.string(), "gone"}, "File gone.arr not found"},
        {{"db", db, "add", f.path.string(), "a/b"}, "not a file name: a/b"},
        {{"mkfactory", f.file("gone")}, "Path not found: " + f.file("gone")},
        {{"mkfactory", arr}, "Path not found: " + arr},
        {{"send", "--port", "no port has this name 7f3a", syx}, "Output MIDI Device not found"},
        {{"send"}, "usage: kelvora-tool send [--port TEXT] FILE.syx"},
    };
    // A build without Qt has no print: its one answer is tested in ports_wintest.cpp.
    const bool printBuilt = runTool({"print"}).err.find(kPrintMissing) == std::string::npos;
    // Without print, every "print" case gives the missing notice instead of its usage line, so
    // those cases are left out.
    for (const auto& c : cases) {
        if (!printBuilt && !c.args.empty() && c.args[0] == "print")
            continue;
        // The snapshot is taken for each case because the folder is shared. A case that wrote
        // something would otherwise go unnoticed in the cases that follow it.
        const auto before = snapshot(f.path);
        expectRefused(runTool(c.args), joined(c.args), c.error);
        EXPECT_EQ(snapshot(f.path), before) << joined(c.args);
    }
}
