/*
 * Turns the search box's text into a LibraryQuery and explains a query that cannot be read.
 * splitWords cuts the text into words, ParseLibraryQuery matches each word's folded prefix against
 * kFilters, and then either parseTempo fills a tempo range or the folded remainder becomes the
 * term's word. Folding uses FoldLatin1 so that the query and the index compare bytes in one case.
 * Only the first unreadable filter is kept for QueryErrorText, which maps it to a catalogue text
 * and converts the typed filter from Latin-1 to UTF-8.
 */
#include "library/LibraryQuery.h"

#include <array>
#include <cstdint>
#include <optional>

#include "base/Catalogue.h"

namespace kelvora {

namespace {

constexpr unsigned char kLatin1UpperFirst = 0xC0;
constexpr unsigned char kLatin1UpperLast = 0xDE;
constexpr unsigned char kLatin1Times = 0xD7;
constexpr int kCaseDistance = 'a' - 'A';
constexpr int kTempoLow = 0;
constexpr int kTempoHigh = 999;
// A Latin-1 byte from 0x80 in UTF-8: a two-byte lead and one follow byte of six bits.
constexpr unsigned char kUtf8Lead2 = 0xC0;
constexpr unsigned char kUtf8Follow = 0x80;
constexpr int kUtf8FollowBits = 6;
constexpr unsigned char kUtf8FollowMask = 0x3F;

// A filter prefix and the field it restricts; key is matched against the folded word, so "STYLE:"
// works as well as "style:".
struct FilterKey {
    std::string_view key; // with the colon, lower case
    QueryField field;
};
// Catalogue entries that explain an invalid query, by QueryError ("_" = the filter).
constexpr std::array<TextId, 5> kErrorTexts{TextId{}, TextId::QueryWordMissing, TextId::QueryTempoMissing,
                                            TextId::QueryTempoNotNumber, TextId::QueryTempoReversed};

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
    // A quote toggles quoted and starts a word even if nothing follows, so "" yields one empty
    // word and an unclosed quote runs to the end of the text. Example: style:"big band" x gives
    // the words style:big band and x.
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

// Parses digits only. An empty string gives fallback, which lets either end of a range be left
// open. Checking v before each digit stops the value from growing past four digits, and parseTempo
// rejects any four-digit result above 999.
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

QueryError parseTempo(std::string_view value, QueryTerm& term)
{
    // Only the first dash splits the range, so "1-2-3" leaves "2-3" as the upper end, which is not
    // a number. "-90" gives 0..90, "120-" gives 120..999, and "-" alone is NoTempo.
    const std::size_t dash = value.find('-');
    std::optional<int> lo, hi;
    if (dash == std::string_view::npos) {
        if (value.empty())
            return QueryError::NoTempo;
        lo = hi = number(value, 0);
    } else {
        if (dash == 0 && dash + 1 == value.size())
            return QueryError::NoTempo;
        lo = number(value.substr(0, dash), kTempoLow);
        hi = number(value.substr(dash + 1), kTempoHigh);
    }
    if (!lo || !hi || *lo > kTempoHigh || *hi > kTempoHigh)
        return QueryError::TempoNotNumber;
    if (*lo > *hi)
        return QueryError::TempoReversed;
    term.tempoMin = *lo;
    term.tempoMax = *hi;
    return QueryError::None;
}

} // namespace

// Adds the case distance 32 to A..Z and to 0xC0..0xDE except the multiplication sign 0xD7, so 0xC9
// becomes 0xE9.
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
        // The prefix is tested after the quotes have been dropped, so "style:big band" typed with
        // quotes is still a style filter.
        for (const FilterKey& f : kFilters) {
            if (folded.compare(0, f.key.size(), f.key) == 0) {
                term.field = f.field;
                // The value is taken from the unfolded word; for a word field it is folded on the
                // next line, and for tempo only digits and a dash are accepted anyway.
                value = w.substr(f.key.size());
                break;
            }
        }
        QueryError error = QueryError::None;
        if (term.field == QueryField::Tempo) {
            error = parseTempo(value, term);
        } else {
            term.word = FoldLatin1(value);
            if (term.word.empty()) {
                if (term.field == QueryField::Any)
                    continue; // "" typed as a word
                error = QueryError::NoWord;
            }
        }
        // A term that cannot be read is still appended; q.valid is what makes the query match
        // nothing.
        if (error != QueryError::None && q.valid) {
            q.valid = false;
            q.error = error;
            q.badFilter = w;
        }
        q.terms.push_back(std::move(term));
    }
    return q;
}

std::string QueryErrorText(const LibraryQuery& query, int langOffset)
{
    if (query.valid)
        return {};
    // The catalogue is UTF-8; the query's bytes are Latin-1.
    std::string filter;
    // Each byte from 0x80 upward becomes two UTF-8 bytes, so 0xE9 becomes 0xC3 0xA9.
    for (char c : query.badFilter) {
        const auto b = static_cast<unsigned char>(c);
        if (b < kUtf8Follow) {
            filter += c;
        } else {
            filter += char(kUtf8Lead2 | (b >> kUtf8FollowBits));
            filter += char(kUtf8Follow | (b & kUtf8FollowMask));
        }
    }
    // kErrorTexts is indexed by the QueryError value, so its order must follow that enum.
    return fillPlaceholder(catalogueText(kErrorTexts[std::size_t(query.error)], langOffset), filter);
}

} // namespace kelvora
