// Splitting the bytes of a .syx file into the messages to send.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "midi/MidiBytes.h"

namespace kelvora {

struct SyxContent {
    std::vector<std::string> messages;  // F0..F7 messages and the short messages between
    SplitReport report;                 // what did not fit a message
};

SyxContent SplitSyx(std::string_view bytes);

// True when message is a whole SysEx message: F0, 7-bit data, F7.
bool IsCompleteSysEx(std::string_view message);

} // namespace kelvora
