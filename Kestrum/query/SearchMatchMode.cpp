#include "Kestrum/query/SearchMatchMode.h"

#include "Kestrum/core/TextCompare.h"

#include <QSet>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <functional>

namespace kestrum {

namespace {

// Lower-cased without regard to the locale, then composed, so that texts
// equal by canonical equivalence are equal code unit for code unit.
QString searchForm(const QString& text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

// Whether `position` of `text` lies between two characters as the user
// sees them (never inside a letter with its accents, or inside CR LF).
class SearchClusterBoundaries {
public:
    explicit SearchClusterBoundaries(const QString& text) : text_(text) {}

    bool isBoundary(qsizetype position)
    {
        if (position <= 0 || position >= text_.size())
            return true;
        if (!finder_)
            finder_.emplace(QTextBoundaryFinder::Grapheme, text_);
        finder_->setPosition(position);
        return finder_->isAtBoundary();
    }

private:
    const QString& text_;
    std::optional<QTextBoundaryFinder> finder_;
};

// Both in search form. An empty needle is found in every text.
bool searchContains(const QString& haystack, const QString& needle)
{
    if (needle.isEmpty())
        return true;
    SearchClusterBoundaries boundaries(haystack);
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) {
        if (boundaries.isBoundary(at) && boundaries.isBoundary(at + needle.size()))
            return true;
    }
    return false;
}

bool searchStartsWith(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix) && SearchClusterBoundaries(text).isBoundary(prefix.size());
}

bool searchEndsWith(const QString& text, const QString& suffix)
{
    return text.endsWith(suffix) && SearchClusterBoundaries(text).isBoundary(text.size() - suffix.size());
}

// The pieces between the characters (as the user sees them) that
// `isSeparator` accepts; empty pieces are dropped.
std::vector<QString> splitAtSearchClusters(const QString& text, const std::function<bool(QStringView)>& isSeparator)
{
    std::vector<QString> pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype pieceStart = 0;
    qsizetype clusterStart = 0;
    for (qsizetype clusterEnd = finder.toNextBoundary(); clusterEnd >= 0; clusterEnd = finder.toNextBoundary()) {
        if (isSeparator(QStringView(text).mid(clusterStart, clusterEnd - clusterStart))) {
            if (clusterStart > pieceStart)
                pieces.push_back(text.mid(pieceStart, clusterStart - pieceStart));
            pieceStart = clusterEnd;
        }
        clusterStart = clusterEnd;
    }
    if (text.size() > pieceStart)
        pieces.push_back(text.mid(pieceStart));
    return pieces;
}

// The query's words: the pieces between spaces (U+0020 only).
std::vector<QString> searchQueryWords(const QString& query)
{
    return splitAtSearchClusters(query, [](QStringView cluster) { return cluster == u" "; });
}

// The text's words: the runs of letters, marks and numbers.
QSet<QString> searchTextWords(const QString& text)
{
    QSet<QString> words;
    const std::u32string codePoints = text.toStdU32String();
    std::u32string word;
    const auto flush = [&] {
        if (!word.empty())
            words.insert(QString::fromStdU32String(word).normalized(QString::NormalizationForm_C));
        word.clear();
    };
    for (const char32_t c : codePoints) {
        if (isAlphanumeric(c))
            word.push_back(c);
        else
            flush();
    }
    flush();
    return words;
}

bool isSearchTermPadding(char32_t codePoint)
{
    return codePoint == U'\t' || QChar::category(codePoint) == QChar::Separator_Space;
}

// The terms of a `matchesAny` query: the pieces between commas and line
// feeds (a CR LF pair is no separator), each without spaces and tabs at
// its ends; empty terms are dropped.
std::vector<QString> searchAnyTerms(const QString& query)
{
    std::vector<QString> terms;
    const auto pieces =
        splitAtSearchClusters(query, [](QStringView cluster) { return cluster == u"," || cluster == u"\n"; });
    for (const QString& piece : pieces) {
        std::u32string codePoints = piece.toStdU32String();
        const auto first = std::find_if_not(codePoints.begin(), codePoints.end(), isSearchTermPadding);
        const auto last = std::find_if_not(codePoints.rbegin(), codePoints.rend(), isSearchTermPadding).base();
        if (first >= last)
            continue;
        terms.push_back(QString::fromStdU32String(std::u32string(first, last)));
    }
    return terms;
}

// Both texts in search form.
bool matchesInSearchForm(const QString& haystack, const QString& needle, SearchMatchMode mode)
{
    switch (mode) {
    case SearchMatchMode::contains:
        return searchContains(haystack, needle);
    case SearchMatchMode::doesNotContain:
        return !searchContains(haystack, needle);
    case SearchMatchMode::startsWith:
        return searchStartsWith(haystack, needle);
    case SearchMatchMode::endsWith:
        return searchEndsWith(haystack, needle);
    case SearchMatchMode::containsAll: {
        const auto words = searchQueryWords(needle);
        return std::all_of(words.begin(), words.end(),
                           [&](const QString& word) { return searchContains(haystack, word); });
    }
    case SearchMatchMode::containsWords: {
        const auto queryWords = searchQueryWords(needle);
        if (queryWords.empty())
            return false;
        const QSet<QString> textWords = searchTextWords(haystack);
        return std::any_of(queryWords.begin(), queryWords.end(), [&](const QString& word) {
            return textWords.contains(word.normalized(QString::NormalizationForm_C));
        });
    }
    case SearchMatchMode::matchesAny: {
        const auto terms = searchAnyTerms(needle);
        if (terms.empty())
            return true;
        return std::any_of(terms.begin(), terms.end(),
                           [&](const QString& term) { return searchContains(haystack, term); });
    }
    }
    return false;
}

} // namespace

bool matches(const QString& text, const QString& query, SearchMatchMode mode)
{
    return matchesInSearchForm(searchForm(text), searchForm(query), mode);
}

FilterOutcome outcome(const std::vector<QString>& values, const QString& query, SearchMatchMode mode)
{
    const QString needle = searchForm(query);
    if (mode == SearchMatchMode::doesNotContain) {
        const bool anyContains = std::any_of(values.begin(), values.end(), [&](const QString& value) {
            return searchContains(searchForm(value), needle);
        });
        return filterOutcome(!anyContains);
    }
    return filterOutcome(std::any_of(values.begin(), values.end(), [&](const QString& value) {
        return matchesInSearchForm(searchForm(value), needle, mode);
    }));
}

} // namespace kestrum
