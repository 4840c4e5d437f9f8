// Bytes of test messages: written as a list of numbers, or a SysEx of a given length.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

namespace kelvora::test {

inline std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// A SysEx of n bytes in all: F0, data byte i = (i * step + seed) % 128, F7.
inline std::string sysexBytes(std::size_t n, std::size_t step, int seed)
{
    std::string s(n, '\0');
    s[0] = char(0xF0);
    for (std::size_t i = 1; i + 1 < n; ++i)
        s[i] = char((i * step + seed) % 128);
    s[n - 1] = char(0xF7);
    return s;
}

} // namespace kelvora::test
