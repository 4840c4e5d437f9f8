// kelvora-tool: the command-line companion of Kelvora. Every command runs the program's
// own core operations; it exits 0 on success and 1, with one "kelvora-tool: <reason>" line
// on stderr, on bad input (2 for diff's failures and for a data folder in use).
#include <cstring>
#include <exception>
#include <iostream>

#include "base/BinaryOutput.h"
#include "base/Version.h"
#include "tool/Tool.h"

namespace {

using kelvora::tool::Args;
using kelvora::tool::Tool;

struct Command {
    const char* name;
    const char* usage;
    int (*run)(Tool&, const Args&);
    int failure = kelvora::tool::kExitFail; // exit code of a failure the handler did not catch
};

// One row per command; a new command is one more row and its handler.
constexpr Command kCommands[] = {
    {"info", "info FILE", kelvora::tool::RunInfo},
    {"decode", "decode FILE.arr NN", kelvora::tool::RunDecode},
    {"diff", "diff A.arr NN B.arr MM", kelvora::tool::RunDiff, kelvora::tool::kExitError},
    {"syx",
     "syx -o OUT.syx [--channel N] arr FILE.arr [NN] | sty FILE.sty | pcg FILE.pcg FIRST COUNT"
     " | param P V M | mode arr|song|global | global B0 ... B27",
     kelvora::tool::RunSyx},
    {"ports", "ports", kelvora::tool::RunPorts},
    {"send", "send [--port TEXT] FILE.syx", kelvora::tool::RunSend},
    {"identify", "identify [--port TEXT] [--timeout MS]", kelvora::tool::RunIdentify, kelvora::tool::kExitError},
    {"receive", "receive --out FILE [--port TEXT] [--timeout S] [--count N]", kelvora::tool::RunReceive,
     kelvora::tool::kExitError},
    {"db", "db DBFILE [--force] init | list | add DIR NAME | find PATH | update | delete ROW | addall",
     kelvora::tool::RunDb},
    {"mkfactory", "mkfactory DIR [--force]", kelvora::tool::RunMkFactory},
    {"print", "print list|table FILE.arr|FILE.pcg|A..E -o OUT.pdf", kelvora::tool::RunPrint},
    {"search", "search DBFILE QUERY... (words; style:X prog:X file:X tempo:N-M)", kelvora::tool::RunSearch,
     kelvora::tool::kExitError},
};

void printUsage(std::ostream& out)
{
    out << "usage:\n";
    for (const Command& c : kCommands)
        out << "  kelvora-tool " << c.usage << '\n';
    out << "  kelvora-tool help | --help | --version\n"
           "See kelvora-tool(1).\n";
}

} // namespace

int main(int argc, char** argv)
{
    kelvora::platform::UseBinaryStandardStreams();
    if (argc < 2) {
        std::cerr << kelvora::tool::kPrefix << "no command (kelvora-tool help lists them)\n";
        return kelvora::tool::kExitFail;
    }
    const std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        printUsage(std::cout);
        return kelvora::tool::kExitOk;
    }
    if (name == "--version") {
        std::cout << "kelvora-tool " << kelvora::kVersion << '\n';
        return kelvora::tool::kExitOk;
    }
    for (const Command& c : kCommands) {
        if (name != c.name)
            continue;
        Tool tool;
        tool.usageText = c.usage;
        try {
            const int r = c.run(tool, Args(argv + 2, argv + argc));
            std::cout.flush();
            if (!std::cout) {
                tool.fail("cannot write the output");
                return c.failure;
            }
            return r;
        } catch (const std::exception& e) {
            tool.fail(std::string("internal error: ") + e.what());
        } catch (...) {
            tool.fail("internal error");
        }
        return c.failure;
    }
    std::cerr << kelvora::tool::kPrefix << "unknown command " << name << " (kelvora-tool help lists them)\n";
    return kelvora::tool::kExitFail;
}
