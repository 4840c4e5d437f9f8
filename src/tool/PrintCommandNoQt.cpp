// kelvora-tool print where Qt is absent (the Windows build): the printouts are drawn by Qt.
#include "tool/Tool.h"

namespace kelvora::tool {

int RunPrint(Tool& tool, const Args&)
{
    return tool.fail("print is missing from this build (it needs Qt); use the Kelvora program's Print");
}

} // namespace kelvora::tool
