#pragma once

#include "Kestrum/core/EnumNames.h"
#include "Kestrum/query/FilterOutcome.h"

#include <QHashFunctions>
#include <QString>

#include <vector>

namespace kestrum {

// How a search query must relate to a text. Stored by the case names;
// enumCases<SearchMatchMode>() lists the seven in this order.
//   contains        the text contains the query
//   containsAll     the text contains every space-separated word of the query
//   containsWords   a space-separated word of the query is a whole word of the text
//   matchesAny      the text contains one of the comma- or line-separated terms
//   doesNotContain  the text does not contain the query
//   startsWith      the text begins with the query
//   endsWith        the text ends with the query
// Letter case is ignored and nothing else: accents, widths and punctuation
// count as written; canonically equivalent texts are equal, and a match
// never splits a character (a base letter from its accents).
KESTRUM_ENUM(SearchMatchMode, contains, containsAll, containsWords, matchesAny, doesNotContain, startsWith, endsWith)

// Whether `text` matches `query` in `mode`. The query is taken as given
// (callers trim it).
bool matches(const QString& text, const QString& query, SearchMatchMode mode);

// The outcome over all texts of an item: for `doesNotContain`, `match` when
// no text contains the query (an empty list matches); for every other mode,
// `match` when one text matches (an empty list does not).
FilterOutcome outcome(const std::vector<QString>& values, const QString& query, SearchMatchMode mode);

inline size_t qHash(SearchMatchMode mode, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(mode), seed);
}

} // namespace kestrum
