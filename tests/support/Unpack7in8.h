// Test-side decoding of 7-in-8 packed dumps, written apart from the program's packer so
// that a test compares what was sent with the source bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::test {

// The bytes a 7-in-8 block carries: each group is a flag byte (bit j = high bit of the
// group's byte j) and up to seven bytes with their high bit clear. A malformed block (a byte
// with its high bit set, a flag for a byte the group lacks, a group of a flag byte alone)
// fails the test.
inline std::string Unpack7in8(std::string_view packed)
{
    std::string out;
    for (std::size_t g = 0; g < packed.size(); g += 8) {
        const auto flags = static_cast<unsigned char>(packed[g]);
        const std::size_t count = std::min<std::size_t>(7, packed.size() - g - 1);
        EXPECT_GT(count, 0u) << "group at " << g << " has a flag byte only";
        EXPECT_EQ(flags >> count, 0) << "flag for an absent byte in the group at " << g;
        for (std::size_t j = 0; j < count; ++j) {
            const auto b = static_cast<unsigned char>(packed[g + 1 + j]);
            EXPECT_LT(b, 0x80) << "high bit set in packed byte " << g + 1 + j;
            out.push_back(char((b & 0x7F) | (((flags >> j) & 1) << 7)));
        }
    }
    return out;
}

// A dump message F0 42 3n 3C ff <packed> F7 (ff: 4C program, 51 global, 64 arrangement,
// 65 style) with its packed block replaced by the bytes it carries; any other message as it
// is. Tests compare sent dumps in this form.
inline std::string UnpackedDump(std::string_view message)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(message[i]); };
    const bool dump = message.size() >= 6 && at(0) == 0xF0 && at(1) == 0x42 && (at(2) & 0xF0) == 0x30
        && at(3) == 0x3C && (at(4) == 0x4C || at(4) == 0x51 || at(4) == 0x64 || at(4) == 0x65)
        && at(message.size() - 1) == 0xF7;
    if (!dump)
        return std::string(message);
    return std::string(message.substr(0, 5)) + Unpack7in8(message.substr(5, message.size() - 6)) + "\xF7";
}

inline std::vector<std::string> UnpackedDumps(const std::vector<std::string>& messages)
{
    std::vector<std::string> out;
    for (const auto& m : messages)
        out.push_back(UnpackedDump(m));
    return out;
}

} // namespace kelvora::test
