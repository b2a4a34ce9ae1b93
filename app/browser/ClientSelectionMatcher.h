#pragma once

#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/browser/ClientSelectionMode.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel {

// The outcome of matching a client's pasted picks against the reference items.
struct ClientSelectionMatch {
    // Raw refs of the matching reference items, in reference order; an item
    // listed twice in the references (RAW and processed shown apart) is
    // reported at each of its positions.
    QStringList matchedRawRefs;
    // File names: the entries after expansion, duplicates counted. Numbers:
    // the distinct positive numbers.
    qint64 entryCount = 0;
    // Entries (as pasted, each once, in text order) that name no item.
    QStringList unmatchedEntries;
    // Entries that name more than one distinct item.
    QStringList ambiguousEntries;

    // The distinct matched raw refs.
    QSet<QString> matchedRawRefSet() const { return QSet<QString>(matchedRawRefs.begin(), matchedRawRefs.end()); }
    friend bool operator==(const ClientSelectionMatch&, const ClientSelectionMatch&) = default;
};

// Reads a client's pasted picks and finds the items they name. Pure
// functions over the text, the mode and the ordered reference items.
//
// A file-name entry selects the items whose key (the normalised, lowercased
// display title) equals it. Only an entry that equals no key falls back to
// a substring match, and then only where the entry does not cut a run of
// digits: "0042" finds "img_0042" but never "img_00421", and "img_1" never
// finds "img_10".
class ClientSelectionMatcher {
public:
    static ClientSelectionMatch currentMatch(const QString& text, ClientSelectionMode mode,
                                             const std::vector<kestrum::SessionCullable>& items);
    static ClientSelectionMatch filenameMatch(const QString& text, const std::vector<kestrum::SessionCullable>& items);
    static ClientSelectionMatch visibleNumberMatch(const QString& text,
                                                   const std::vector<kestrum::SessionCullable>& items);

    // The file's name without folders and extension, from a pasted name, a
    // path or an item title: " /a/IMG_0042.CR3 " gives "IMG_0042".
    static QString normalizedName(const QString& text);
    // The entries of one pasted piece: the name whole when it has no white
    // space or is a known key (lowercased), else its white-space separated
    // words, each normalised.
    static QStringList expandedNames(const QString& token, const QSet<QString>& knownKeys);
    // The positive whole numbers of the text, in order with duplicates;
    // anything else ("#3", "3.", "3-7", "abc", 0, negatives) is skipped.
    static QList<qint64> parsedNumbers(const QString& text);
    // "No entries", or "<matched> of <entries> matched" (matched counted as
    // distinct items).
    static QString statusText(const ClientSelectionMatch& match);

    // The key `entry` matches `key` with: whole equality, or containment
    // where neither end of the entry continues a run of digits in the key.
    // Line breaks: U+000A to U+000D, U+0085, U+2028 and U+2029.
    static bool isNewline(QChar c);

    static bool containsAtDigitBoundaries(const QString& key, const QString& entry);
};

} // namespace vantrel
