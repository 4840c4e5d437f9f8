#include "library/LibraryQuery.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kelvora {

namespace {

constexpr unsigned char kLatin1UpperFirst = 0xC0;
constexpr unsigned char kLatin1UpperLast = 0xDE;
constexpr unsigned char kLatin1Times = 0xD7;
constexpr int kCaseDistance = 'a' - 'A';
constexpr int kTempoLow = 0;
constexpr int kTempoHigh = 999;

struct FilterKey {
    std::string_view key; // with the colon, lower case
    QueryField field;
};
constexpr std::array<FilterKey, 4> kFilters{{
    {"style:", QueryField::Style},
    {"prog:", QueryField::Program},
    {"file:", QueryField::File},
    {"tempo:", QueryField::Tempo},
}};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The words of text: blanks separate, double quotes group (the quotes are dropped).
std::vector<std::string> splitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (blank(c) && !quoted) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words.push_back(word);
    return words;
}

std::optional<int> number(std::string_view s, int fallback)
{
    if (s.empty())
        return fallback;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9' || v > kTempoHigh)
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

bool parseTempo(std::string_view value, QueryTerm& term)
{
    const std::size_t dash = value.find('-');
    std::optional<int> lo, hi;
    if (dash == std::string_view::npos) {
        if (value.empty())
            return false;
        lo = hi = number(value, 0);
    } else {
        lo = number(value.substr(0, dash), kTempoLow);
        hi = number(value.substr(dash + 1), kTempoHigh);
        if (dash == 0 && dash + 1 == value.size())
            return false;
    }
    if (!lo || !hi || *lo > *hi)
        return false;
    term.tempoMin = *lo;
    term.tempoMax = *hi;
    return true;
}

} // namespace

char FoldLatin1(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= kLatin1UpperFirst && b <= kLatin1UpperLast && b != kLatin1Times))
        return static_cast<char>(b + kCaseDistance);
    return c;
}

std::string FoldLatin1(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = FoldLatin1(c);
    return out;
}

LibraryQuery ParseLibraryQuery(std::string_view text)
{
    LibraryQuery q;
    for (const std::string& w : splitWords(text)) {
        QueryTerm term;
        std::string value = w;
        const std::string folded = FoldLatin1(w);
        for (const FilterKey& f : kFilters) {
            if (folded.compare(0, f.key.size(), f.key) == 0) {
                term.field = f.field;
                value = w.substr(f.key.size());
                break;
            }
        }
        if (term.field == QueryField::Tempo) {
            if (!parseTempo(value, term))
                q.valid = false;
        } else {
            // "style:" alone asks for nothing more than any word would.
            term.word = FoldLatin1(value);
            if (term.word.empty())
                continue;
        }
        q.terms.push_back(std::move(term));
    }
    return q;
}

} // namespace kelvora
