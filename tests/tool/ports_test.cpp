// kelvora-tool ports says, in one line each, which MIDI library is not installed: here the
// libraries found first are stand-ins without their functions (KELVORA_STUB_LIBS).
#include <gtest/gtest.h>

#include <cstdlib>

#include "ToolRun.h"

using namespace kelvora::tooltest;

TEST(Ports, AMissingMidiLibraryIsNamedInOneLine)
{
    const char* stubs = std::getenv("KELVORA_STUB_LIBS");
    ASSERT_TRUE(stubs) << "KELVORA_STUB_LIBS names no folder";
    struct Case {
        const char* library;   // the stand-in found first
        std::string err;
    };
    const Case cases[] = {
        {"libjack.so.0", "kelvora-tool: JACK ports are not listed: the JACK library (libjack) is not installed\n"},
        {"libasound.so.2", "kelvora-tool: ALSA ports are not listed: the ALSA library (libasound2) is not installed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        Folder dir;
        std::filesystem::copy_file(std::string(stubs) + "/" + c.library, dir.path / c.library);
        setenv("LD_LIBRARY_PATH", dir.path.c_str(), 1);
        const ToolResult r = runTool({"ports"});
        unsetenv("LD_LIBRARY_PATH");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
    }
}
