#pragma once

// Text comparison as the file browser orders names: numbers by value
// ("IMG_2" before "IMG_10"), letter case and accents ignored at first.

#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

namespace kestrum {

// <0, 0 or >0. Ties between texts that differ only in case or accents are
// broken by the plain code-point order, so the order is total.
int localizedStandardCompare(QStringView a, QStringView b);
inline bool localizedStandardLess(QStringView a, QStringView b)
{
    return localizedStandardCompare(a, b) < 0;
}

// localizedStandardCompare with the collation work done once per text:
// for ordering many texts (a sort compares each one many times).
class LocalizedStandardSortKey {
public:
    explicit LocalizedStandardSortKey(QString text);
    // The same result as localizedStandardCompare(text(), other.text()).
    int compare(const LocalizedStandardSortKey& other) const;
    const QString& text() const { return text_; }

private:
    QString text_;
    QCollatorSortKey key_;
};

// Case-insensitive comparison in the user's locale (no numeric ordering).
int localizedCaseInsensitiveCompare(QStringView a, QStringView b);

// Whether `haystack` contains `needle`, ignoring letter case and accents.
bool localizedStandardContains(QStringView haystack, QStringView needle);
// Whether `haystack` contains `needle`, ignoring letter case only.
bool localizedCaseInsensitiveContains(QStringView haystack, QStringView needle);

// Unicode normalisation form C.
QString toNFC(const QString& text);
// Case- and accent-folded text for matching ("Éte" -> "ete").
QString foldedForSearch(QStringView text);
// Whether the code point is a letter, a mark or a number (Unicode general
// categories L, M and N): what splits text into words.
bool isAlphanumeric(char32_t codePoint);

} // namespace kestrum
