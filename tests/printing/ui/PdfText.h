// Text of a PDF file as `pdftotext -layout` reads it back, and helpers to find columns.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kelvora::test {

inline std::string shellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Output of a shell command (stdout only).
inline std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

inline std::string xmlText(std::string s)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (std::size_t pos; (pos = s.find(from)) != std::string::npos;)
            s.replace(pos, std::string(from).size(), to);
    return s;
}

// The printed lines of a PDF in monospaced fonts, rebuilt from the word boxes that
// `pdftotext -bbox` reads back: every word stands at the column its position gives
// (its box width over its length is the character width), column 1 being the left-most
// text of the page at index 0. Lines are in page order, one per distinct text top.
inline std::vector<std::string> pdfLines(const std::string& pdf)
{
    struct Word {
        double x, y, w;
        std::string text;
    };
    const std::string xml = commandOutput("pdftotext -bbox " + shellQuote(pdf) + " - 2>/dev/null");
    const std::regex wordRe(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    std::vector<Word> words;
    double left = 1e9;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), wordRe); it != std::sregex_iterator(); ++it) {
        Word w{std::stod((*it)[1]), std::stod((*it)[2]), 0, xmlText((*it)[4])};
        if (w.text.empty())
            continue;
        w.w = (std::stod((*it)[3]) - w.x) / double(w.text.size());
        left = std::min(left, w.x);
        words.push_back(w);
    }
    std::map<long, std::string> rows; // by text top, in hundredths of a point
    for (const Word& w : words) {
        std::string& row = rows[std::lround(w.y * 100)];
        const auto col = std::size_t(std::max(0L, std::lround((w.x - left) / w.w)));
        if (row.size() < col + w.text.size())
            row.resize(col + w.text.size(), ' ');
        row.replace(col, w.text.size(), w.text);
    }
    std::vector<std::string> lines;
    for (auto& [y, row] : rows)
        lines.push_back(row);
    return lines;
}

// The first line that holds text, cut so that it starts at the text's first occurrence
// (column 1 of a printed line is then index 0).
inline std::string lineFrom(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines) {
        std::size_t pos = line.find(text);
        if (pos != std::string::npos)
            return line.substr(pos);
    }
    return {};
}

// Text of the printed line whose column 1 holds the two-digit number n.
inline std::string numberedLine(const std::vector<std::string>& lines, const std::string& n)
{
    for (const std::string& line : lines) {
        std::size_t pos = line.find_first_not_of(' ');
        if (pos != std::string::npos && line.compare(pos, n.size(), n) == 0
            && (line.size() == pos + n.size() || line[pos + n.size()] == ' '))
            return line.substr(pos);
    }
    return {};
}

// Text at 1-based column col of a line, len characters (spaces past the end).
inline std::string at(const std::string& line, std::size_t col, std::size_t len)
{
    std::string s = col - 1 < line.size() ? line.substr(col - 1, len) : std::string();
    return s + std::string(len - s.size(), ' ');
}

} // namespace kelvora::test
