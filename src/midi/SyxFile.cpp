#include "midi/SyxFile.h"

#include "base/Bytes.h"

namespace kelvora {

SyxContent SplitSyx(std::string_view bytes)
{
    SyxContent out;
    out.messages = splitMessages(bytes, &out.report);
    return out;
}

} // namespace kelvora
