// kelvora-tool.exe on the system's own winmm.dll, on a machine without MIDI devices.
#include <gtest/gtest.h>

#include "ToolRun.h"

using namespace kelvora::tooltest;

TEST(WindowsPorts, NoDeviceListsNothingAndSendSaysNoOutputDevice)
{
    // A machine without MIDI devices still exits 0, with an empty port list.
    const ToolResult ports = runTool({"ports"});
    EXPECT_EQ(ports.status, 0) << ports.err;
    EXPECT_EQ(ports.out, "");

    Folder f;
    spit(f.file("mode.syx"), std::string("\xF0\x42\x30\x39\x4E\x0A\xF7", 7));
    // With no output device, send ends with exit 1 and names the missing device.
    const ToolResult send = runTool({"send", f.file("mode.syx")});
    EXPECT_EQ(send.status, 1);
    EXPECT_EQ(send.err, "kelvora-tool: Output MIDI Device not found\n");
}

TEST(WindowsPrint, SaysItIsMissing)
{
    // print is refused with exit 1 before any argument is checked.
    const ToolResult print = runTool({"print", "list", "A", "-o", "out.pdf"});
    EXPECT_EQ(print.status, 1);
    EXPECT_EQ(print.err, "kelvora-tool: print is missing from this build (it needs Qt); use the Kelvora program's Print\n");
}
