// The search text of the arrangement library: words matched as substrings without regard to
// letter case (Latin-1), and the filters style:, prog:, tempo: and file:.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// Lower case of a Latin-1 byte: A..Z and the accented capitals (0xC0..0xDE except 0xD7).
char FoldLatin1(char c);
// Every byte folded.
std::string FoldLatin1(std::string_view text);

enum class QueryField { Any, Style, Program, File, Tempo };

// One term of a query: a folded word to find in field, or a tempo range.
struct QueryTerm {
    QueryField field = QueryField::Any;
    std::string word;  // folded; empty for tempo
    int tempoMin = 0;
    int tempoMax = 0;
};

// Why a filter could not be read.
enum class QueryError { None, NoWord, NoTempo, TempoNotNumber, TempoReversed };

struct LibraryQuery {
    std::vector<QueryTerm> terms; // every term must match; none matches everything
    bool valid = true;            // false: a filter could not be read (tempo:abc); nothing matches
    QueryError error = QueryError::None; // the first filter that could not be read ...
    std::string badFilter;               // ... as typed
};

// Reads a query: terms separated by blanks, a "double-quoted phrase" is one word;
// "style:X", "prog:X", "file:X" (key in any letter case) look only in that field;
// "tempo:N" and "tempo:N-M" (either end may be left open, N <= M, up to 999) select a
// tempo range. A filter without its word or tempo, or with a tempo that is not one, makes
// the query invalid.
LibraryQuery ParseLibraryQuery(std::string_view text);

// The explanation of an invalid query (UTF-8) in the catalogue's language (langOffset 0 Italian,
// 200 English), naming the filter as typed; empty for a valid query.
std::string QueryErrorText(const LibraryQuery& query, int langOffset);

} // namespace kelvora
