#include "app/browser/ClientSelectionMatcher.h"

#include "Kestrum/model/PathText.h"
#include "app/state/CullableDisplayText.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace vantrel {

namespace {

bool isClientSelectionDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Cuts `text` at every character `isSeparator` accepts; empty pieces dropped.
template <typename Separator> QStringList cutAtSeparators(const QString& text, Separator isSeparator)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        if (isSeparator(c)) {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

QStringList whiteSpaceSeparatedWords(const QString& text)
{
    return cutAtSeparators(text, [](QChar c) { return c.isSpace(); });
}

// The first spelling of each distinct (lowercased) entry, in order.
struct ClientEntryReport {
    QStringList keys;
    QHash<QString, QString> spelling;

    void add(const QString& key, const QString& asPasted)
    {
        if (spelling.contains(key))
            return;
        keys.append(key);
        spelling.insert(key, asPasted);
    }
};

} // namespace

bool ClientSelectionMatcher::isNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

QString ClientSelectionMatcher::normalizedName(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString name = kestrum::lastPathComponent(kestrum::deletingPathExtension(trimmed));
    return name.isEmpty() ? trimmed : name;
}

QStringList ClientSelectionMatcher::expandedNames(const QString& token, const QSet<QString>& knownKeys)
{
    const QString name = normalizedName(token).trimmed();
    if (name.isEmpty())
        return {};
    const bool hasWhiteSpace = std::any_of(name.begin(), name.end(), [](QChar c) { return c.isSpace(); });
    if (!hasWhiteSpace || knownKeys.contains(name.toLower()))
        return {name};
    QStringList entries;
    for (const QString& piece : whiteSpaceSeparatedWords(name)) {
        const QString entry = normalizedName(piece.trimmed()).trimmed();
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries;
}

bool ClientSelectionMatcher::containsAtDigitBoundaries(const QString& key, const QString& entry)
{
    if (entry.isEmpty())
        return false;
    const bool startsWithDigit = isClientSelectionDigit(entry.front());
    const bool endsWithDigit = isClientSelectionDigit(entry.back());
    for (qsizetype at = key.indexOf(entry); at >= 0; at = key.indexOf(entry, at + 1)) {
        const qsizetype end = at + entry.size();
        const bool cutsBefore = startsWithDigit && at > 0 && isClientSelectionDigit(key.at(at - 1));
        const bool cutsAfter = endsWithDigit && end < key.size() && isClientSelectionDigit(key.at(end));
        if (!cutsBefore && !cutsAfter)
            return true;
    }
    return false;
}

ClientSelectionMatch ClientSelectionMatcher::filenameMatch(const QString& text,
                                                           const std::vector<kestrum::SessionCullable>& items)
{
    QStringList keys;
    QHash<QString, QSet<QString>> rawRefsByKey;
    for (const kestrum::SessionCullable& item : items) {
        const QString key = normalizedName(displayTitle(item)).toLower();
        keys.append(key);
        rawRefsByKey[key].insert(item.cullable.ref.rawValue);
    }
    QSet<QString> knownKeys;
    for (auto it = rawRefsByKey.cbegin(); it != rawRefsByKey.cend(); ++it)
        knownKeys.insert(it.key());

    ClientSelectionMatch match;
    ClientEntryReport report;
    for (const QString& piece : cutAtSeparators(text, [](QChar c) { return isNewline(c) || c == u','; })) {
        for (const QString& entry : expandedNames(piece, knownKeys)) {
            report.add(entry.toLower(), entry);
            ++match.entryCount;
        }
    }
    if (match.entryCount == 0)
        return match;

    // Entries that equal a key select exactly the items of that key; the
    // others search the keys for themselves.
    QSet<QString> exactEntries;
    QStringList searchEntries;
    for (const QString& entry : report.keys) {
        if (knownKeys.contains(entry))
            exactEntries.insert(entry);
        else
            searchEntries.append(entry);
    }
    QHash<QString, QSet<QString>> rawRefsBySearchEntry;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const QString& key = keys.at(qsizetype(index));
        const QString& rawRef = items[index].cullable.ref.rawValue;
        bool matches = exactEntries.contains(key);
        for (const QString& entry : searchEntries) {
            if (containsAtDigitBoundaries(key, entry)) {
                rawRefsBySearchEntry[entry].insert(rawRef);
                matches = true;
            }
        }
        if (matches)
            match.matchedRawRefs.append(rawRef);
    }

    for (const QString& entry : report.keys) {
        const qsizetype found =
            exactEntries.contains(entry) ? rawRefsByKey.value(entry).size() : rawRefsBySearchEntry.value(entry).size();
        if (found == 0)
            match.unmatchedEntries.append(report.spelling.value(entry));
        else if (found > 1)
            match.ambiguousEntries.append(report.spelling.value(entry));
    }
    return match;
}

QList<qint64> ClientSelectionMatcher::parsedNumbers(const QString& text)
{
    QList<qint64> numbers;
    const auto isSeparator = [](QChar c) { return isNewline(c) || c == u',' || c == u' ' || c == u'\t'; };
    for (const QString& rawPiece : cutAtSeparators(text, isSeparator)) {
        const QString piece = rawPiece.trimmed();
        if (piece.isEmpty())
            continue;
        const qsizetype digitsFrom = (piece.front() == u'+' || piece.front() == u'-') ? 1 : 0;
        if (piece.size() == digitsFrom ||
            !std::all_of(piece.begin() + digitsFrom, piece.end(), [](QChar c) { return isClientSelectionDigit(c); }))
            continue;
        bool ok = false;
        const qint64 value = piece.toLongLong(&ok);
        if (ok && value > 0)
            numbers.append(value);
    }
    return numbers;
}

ClientSelectionMatch ClientSelectionMatcher::visibleNumberMatch(const QString& text,
                                                                const std::vector<kestrum::SessionCullable>& items)
{
    ClientSelectionMatch match;
    QSet<qint64> numbers;
    QList<qint64> distinctInOrder;
    for (const qint64 number : parsedNumbers(text)) {
        if (!numbers.contains(number))
            distinctInOrder.append(number);
        numbers.insert(number);
    }
    match.entryCount = numbers.size();
    const auto itemCount = qint64(items.size());
    for (const qint64 number : distinctInOrder) {
        if (number > itemCount)
            match.unmatchedEntries.append(QString::number(number));
    }
    if (numbers.isEmpty())
        return match;
    for (qint64 index = 0; index < itemCount; ++index) {
        if (numbers.contains(index + 1))
            match.matchedRawRefs.append(items[std::size_t(index)].cullable.ref.rawValue);
    }
    return match;
}

ClientSelectionMatch ClientSelectionMatcher::currentMatch(const QString& text, ClientSelectionMode mode,
                                                          const std::vector<kestrum::SessionCullable>& items)
{
    return mode == ClientSelectionMode::visibleNumbers ? visibleNumberMatch(text, items) : filenameMatch(text, items);
}

QString ClientSelectionMatcher::statusText(const ClientSelectionMatch& match)
{
    if (match.entryCount < 1)
        return QCoreApplication::translate("ClientSelectionMatcher", "No entries");
    //: Client Selection status. First number is matching cullables; second is entered client references.
    return QCoreApplication::translate("ClientSelectionMatcher", "%1 of %2 matched")
        .arg(match.matchedRawRefSet().size())
        .arg(match.entryCount);
}

} // namespace vantrel
