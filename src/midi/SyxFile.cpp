/*
 * Splits .syx bytes into messages, with splitMessages recording leftover bytes in the report, and
 * checks whether one message is complete SysEx.
 */
#include "midi/SyxFile.h"

#include "base/Bytes.h"

namespace kelvora {

SyxContent SplitSyx(std::string_view bytes)
{
    SyxContent out;
    out.messages = splitMessages(bytes, &out.report);
    return out;
}

bool IsCompleteSysEx(std::string_view message)
{
    if (message.size() < 2 || byteAt(message, 0) != kSysExStart || byteAt(message, message.size() - 1) != kSysExEnd)
        return false;
    for (std::size_t i = 1; i + 1 < message.size(); ++i)
        if (byteAt(message, i) >= 0x80)
            return false;
    return true;
}

} // namespace kelvora
