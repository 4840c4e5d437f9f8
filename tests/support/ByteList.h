// Bytes written as a list of numbers: bytes({0xF0, 0x42, 0xF7}).
#pragma once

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

} // namespace kelvora::test
