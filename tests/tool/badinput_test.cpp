// Bad input to every command: exit 1 with one "kelvora-tool:" line, no crash, and nothing
// written, changed or left empty in the folder.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "ToolRun.h"
#include "arrangements/NameTables.h"
#include "database/DBArr.h"
#include "instrument/Factory.h"

using namespace kelvora;
using namespace kelvora::tooltest;
namespace fs = std::filesystem;

namespace {

const NameTables& tables()
{
    static const NameTables t = BuildNameTables();
    return t;
}

std::string goodDatabase(const std::string& dir)
{
    std::string image = DBArrNewImage();
    putBytes(image, dbarr::slotOffset(3), padded("SONG", dbarr::kNameSize));
    setU16le(image, dbarr::slotOffset(3) + dbarr::kIdField, 3);
    setByte(image, dbarr::kAllocTable, 1);
    putBytes(image, dbarr::kWorkDir, padded(dir, dbarr::kWorkDirSize));
    return image;
}

const std::string kGoodSyx = std::string("\xF0\x42\x30\x39\x4E\x0A\xF7\xB0\x00\x00", 10);

struct Input {
    const char* kind;  // what the command reads
    const char* name;  // file name of the bad input
    std::function<std::string(const Folder&)> good;
};

const Input kInputs[] = {
    {"arr", "BAD.arr", [](const Folder&) { return factory::MakeArrangementFile(tables(), 0); }},
    {"sty", "BAD.sty", [](const Folder&) { return factory::MakeStyleFile({"A", "B", "C", "D"}, {40, 20, 0, 0}); }},
    {"pcg", "BAD.pcg", [](const Folder&) { return factory::MakeProgramFile(tables()); }},
    {"db", "i5DBArr", [](const Folder& f) { return goodDatabase(f.path.string()); }},
    {"syx", "BAD.syx", [](const Folder&) { return kGoodSyx; }},
};

struct Variant {
    const char* what;
    // Makes the bad input at path from the good bytes; false when it does not apply to kind.
    std::function<bool(const std::string& path, const std::string& good, const std::string& kind)> make;
};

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
         spit(p, g + 'x');
         return true;
     }},
    {"wrong magic",
     [](const std::string& p, const std::string& g, const std::string&) {
         std::string b = g;
         b[0] = 'X';
         spit(p, b);
         return true;
     }},
    {"random bytes",
     [](const std::string& p, const std::string& g, const std::string&) {
         std::mt19937 rng(1234);
         std::string b(g.size(), '\0');
         for (char& c : b)
             c = char(rng());
         b[0] = 0x12; // never a magic, never a status byte
         spit(p, b);
         return true;
     }},
};

struct Command {
    const char* kind;
    std::vector<std::string> args; // {X} the bad file, {O} an output, {D} the folder
};

const Command kCommands[] = {
    {"arr", {"info", "{X}"}},
    {"arr", {"decode", "{X}", "11"}},
    {"arr", {"syx", "-o", "{O}", "arr", "{X}"}},
    {"arr", {"syx", "-o", "{O}", "--channel", "2", "arr", "{X}", "23"}},
    {"arr", {"db", "{D}/i5DBArr", "add", "{D}", "BAD"}},
    {"sty", {"info", "{X}"}},
    {"sty", {"syx", "-o", "{O}", "sty", "{X}"}},
    {"pcg", {"info", "{X}"}},
    {"pcg", {"syx", "-o", "{O}", "pcg", "{X}", "0", "64"}},
    {"db", {"info", "{X}"}},
    {"db", {"db", "{X}", "list"}},
    {"db", {"db", "{X}", "find", "{D}/SONG"}},
    {"db", {"db", "{X}", "update"}},
    {"db", {"db", "{X}", "delete", "2"}},
    {"db", {"db", "{X}", "addall"}},
    {"syx", {"send", "{X}"}},
};

std::vector<std::string> expand(const std::vector<std::string>& args, const Folder& f, const std::string& x)
{
    std::vector<std::string> out;
    for (std::string a : args) {
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{X}", x},
                                         {"{O}", f.file("OUT.syx")},
                                         {"{D}", f.path.string()}}) {
            const auto pos = a.find(key);
            if (pos != std::string::npos)
                a.replace(pos, key.size(), value);
        }
        out.push_back(a);
    }
    return out;
}

std::string joined(const std::vector<std::string>& args)
{
    std::string s;
    for (const auto& a : args)
        s += a + ' ';
    return s;
}

void expectRefused(const ToolResult& r, const std::string& what)
{
    EXPECT_EQ(r.signal, 0) << what << " crashed";
    EXPECT_EQ(r.status, 1) << what;
    const auto lines = r.errLines();
    ASSERT_EQ(lines.size(), 1u) << what << "\n" << r.err;
    EXPECT_EQ(lines[0].rfind("kelvora-tool: ", 0), 0u) << what << ": " << lines[0];
    EXPECT_GT(lines[0].size(), std::string("kelvora-tool: ").size()) << what;
    EXPECT_EQ(r.out, "") << what;
}

} // namespace

TEST(BadInput, EveryCommandRefusesEveryBrokenFile)
{
    ASSERT_FALSE(toolPath().empty()) << "KELVORA_TOOL is not set";
    for (const Command& c : kCommands) {
        const Input* in = nullptr;
        for (const Input& i : kInputs)
            if (std::string(i.kind) == c.kind)
                in = &i;
        ASSERT_NE(in, nullptr);
        for (const Variant& v : kVariants) {
            Folder f;
            const std::string x = f.file(in->name);
            if (!v.make(x, in->good(f), c.kind))
                continue;
            const auto before = snapshot(f.path);
            const auto args = expand(c.args, f, x);
            const std::string what = joined(args) + "(" + v.what + ")";
            expectRefused(runTool(args), what);
            EXPECT_EQ(snapshot(f.path), before) << what;
        }
    }
}

TEST(BadInput, BadArgumentsAreRefused)
{
    Folder f;
    const std::string arr = f.file("GOOD.arr"), pcg = f.file("GOOD.pcg"), syx = f.file("GOOD.syx");
    spit(arr, factory::MakeArrangementFile(tables(), 0));
    spit(pcg, factory::MakeProgramFile(tables()));
    spit(syx, kGoodSyx);
    spit(f.file("i5DBArr"), goodDatabase(f.path.string()));
    const std::string db = f.file("i5DBArr"), out = f.file("OUT.syx");
    std::vector<std::string> global(28, "1");
    std::vector<std::string> shortGlobal = global;
    shortGlobal.pop_back();
    std::vector<std::string> wideGlobal = global;
    wideGlobal[5] = "256";
    auto syxOf = [&](std::vector<std::string> what) {
        std::vector<std::string> a{"syx", "-o", out};
        a.insert(a.end(), what.begin(), what.end());
        return a;
    };
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& more) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"info"},
        {"info", arr, arr},
        {"decode", arr},
        {"decode", arr, "19"},
        {"decode", arr, "99"},
        {"decode", arr, "1"},
        {"syx", "mode", "arr"},
        {"syx", "-o", out},
        syxOf({"mode", "play"}),
        syxOf({"--channel", "16", "mode", "arr"}),
        syxOf({"--channel", "x", "mode", "arr"}),
        syxOf({"param", "200", "0", "0"}),
        syxOf({"param", "3", "16384", "0"}),
        syxOf({"param", "3", "-128", "0"}),
        syxOf({"param", "3", "x", "0"}),
        syxOf({"pcg", pcg, "60", "5"}),
        syxOf({"pcg", pcg, "0", "0"}),
        syxOf({"arr", arr, "90"}),
        with(syxOf({"global"}), shortGlobal),
        with(syxOf({"global"}), wideGlobal),
        with({"syx", "-o", f.path.string(), "global"}, global),             // output is a folder
        with({"syx", "-o", f.file("gone/OUT.syx"), "global"}, global),      // its folder is missing
        {"syx", "-o", arr, "arr", arr},                                    // output over the input
        {"db", db},
        {"db", db, "frobnicate"},
        {"db", db, "delete", "0"},
        {"db", db, "delete", "1"},
        {"db", db, "delete", "3"},
        {"db", db, "delete", "x"},
        {"db", db, "add", f.path.string(), "gone"},
        {"db", db, "add", f.path.string(), "a/b"},
        {"mkfactory", f.file("gone")},
        {"mkfactory", arr},
        {"send", "--port", "no port has this name 7f3a", syx},
        {"send"},
    };
    for (const auto& args : cases) {
        const auto before = snapshot(f.path);
        expectRefused(runTool(args), joined(args));
        EXPECT_EQ(snapshot(f.path), before) << joined(args);
    }
}
