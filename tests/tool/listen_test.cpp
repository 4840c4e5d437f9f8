// identify and receive refuse bad arguments and ports that do not exist with exit 2,
// before listening and without writing anything.
#include <gtest/gtest.h>

#include "tool/ToolRun.h"

using namespace kelvora::tooltest;

TEST(ListenCommands, BadArgumentsAndMissingPortsExitTwo)
{
    Folder f;
    const std::string out = f.file("got.syx");
    // A name that matches no port, so the port lookup fails whatever devices the machine has.
    const std::string none = "no port has this name 7f3a";
    // Bad usage prints the whole usage line: a timeout of 0 or a non-number, --port without a
    // value, and --out, which identify does not take.
    const std::string usageIdentify = "kelvora-tool: usage: kelvora-tool identify [--port TEXT] [--timeout MS]";
    const std::string usageReceive =
        "kelvora-tool: usage: kelvora-tool receive --out FILE [--port TEXT] [--timeout S] [--count N]";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"identify", "--timeout", "0"}, usageIdentify},
        {{"identify", "--timeout", "1x"}, usageIdentify},
        {{"identify", "--port"}, usageIdentify},
        {{"identify", "--out", out}, usageIdentify},
        {{"identify", "--port", none}, "kelvora-tool: no MIDI output port whose name contains \"" + none + "\""},
        {{"receive"}, usageReceive},
        {{"receive", "--port", "x"}, usageReceive},
        {{"receive", "--out", out, "--count", "0"}, usageReceive},
        {{"receive", "--out", out, "--timeout", "-1"}, usageReceive},
        {{"receive", "--out", out, "extra"}, usageReceive},
        {{"receive", "--out", out, "--port", none}, "kelvora-tool: no MIDI input port whose name contains \"" + none + "\""},
    };
    // Each case must fail before a port is opened or a file written, so the output file never
    // appears.
    for (const auto& c : cases) {
        const ToolResult r = runTool(c.args);
        SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
        EXPECT_EQ(r.status, 2);
        // Exactly one line on stderr, either the usage line or the missing-port line.
        EXPECT_EQ(r.errLines(), std::vector<std::string>{c.error});
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}
