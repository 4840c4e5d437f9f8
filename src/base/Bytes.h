// Byte-string helpers. Window images, file images and messages are std::string
// holding one byte per char; every access goes through these bounds-checked helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

using Bytes = std::string;

// Byte at pos, or 0 when pos is outside the string.
inline uint8_t byteAt(std::string_view s, std::size_t pos)
{
    return pos < s.size() ? static_cast<uint8_t>(s[pos]) : 0;
}

// Writes one byte; returns false (and writes nothing) when pos is outside the string.
inline bool setByte(std::string& s, std::size_t pos, uint8_t value)
{
    if (pos >= s.size())
        return false;
    s[pos] = static_cast<char>(value);
    return true;
}

inline uint16_t u16be(std::string_view s, std::size_t pos)
{
    return static_cast<uint16_t>((byteAt(s, pos) << 8) | byteAt(s, pos + 1));
}

inline uint16_t u16le(std::string_view s, std::size_t pos)
{
    return static_cast<uint16_t>(byteAt(s, pos) | (byteAt(s, pos + 1) << 8));
}

inline uint32_t u24be(std::string_view s, std::size_t pos)
{
    return (uint32_t(byteAt(s, pos)) << 16) | (uint32_t(byteAt(s, pos + 1)) << 8) | byteAt(s, pos + 2);
}

inline bool setU16be(std::string& s, std::size_t pos, uint16_t v)
{
    return pos + 1 < s.size() && setByte(s, pos, uint8_t(v >> 8)) && setByte(s, pos + 1, uint8_t(v));
}

inline bool setU16le(std::string& s, std::size_t pos, uint16_t v)
{
    return pos + 1 < s.size() && setByte(s, pos, uint8_t(v)) && setByte(s, pos + 1, uint8_t(v >> 8));
}

inline bool setU24be(std::string& s, std::size_t pos, uint32_t v)
{
    return pos + 2 < s.size() && setByte(s, pos, uint8_t(v >> 16)) && setByte(s, pos + 1, uint8_t(v >> 8))
        && setByte(s, pos + 2, uint8_t(v));
}

// The len bytes at pos (clipped to the string).
inline std::string bytesAt(std::string_view s, std::size_t pos, std::size_t len)
{
    if (pos >= s.size())
        return {};
    return std::string(s.substr(pos, len));
}

// Copies src into s at pos; returns false (and writes nothing) when it does not fit.
inline bool putBytes(std::string& s, std::size_t pos, std::string_view src)
{
    if (pos > s.size() || src.size() > s.size() - pos)
        return false;
    s.replace(pos, src.size(), src);
    return true;
}

// Text of width w: value cut to w characters or padded with pad.
inline std::string padded(std::string_view value, std::size_t w, char pad = ' ')
{
    std::string out(value.substr(0, w));
    out.resize(w, pad);
    return out;
}

inline std::string rtrim(std::string_view s)
{
    std::size_t end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\0'))
        --end;
    return std::string(s.substr(0, end));
}

// The bytes before the first NUL (all of them when there is none).
inline std::string upToNul(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

// ASCII letters compared without case; other bytes as they are.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

inline bool endsWithIgnoringCase(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && equalsIgnoringCase(s.substr(s.size() - suffix.size()), suffix);
}

inline std::string trim(std::string_view s)
{
    std::size_t begin = 0;
    while (begin < s.size() && s[begin] == ' ')
        ++begin;
    return rtrim(s.substr(begin));
}

} // namespace kelvora
