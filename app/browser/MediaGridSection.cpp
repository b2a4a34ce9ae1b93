#include "app/browser/MediaGridSection.h"

#include "Kestrum/core/TextCompare.h"

#include <algorithm>

namespace vantrel {

bool MediaGridSection::textPrecedes(const QString& a, const QString& b)
{
    if (a == b)
        return false;
    const QList<uint> left = kestrum::toNFC(a).toUcs4();
    const QList<uint> right = kestrum::toNFC(b).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

bool MediaGridSection::captureOrder(const MediaGridItemPresentation& a, const MediaGridItemPresentation& b)
{
    return captureOrder(a.snapshot.captureDate(), a.id, b.snapshot.captureDate(), b.id);
}

bool MediaGridSection::captureOrder(const std::optional<QDateTime>& dateA, const QString& idA,
                                    const std::optional<QDateTime>& dateB, const QString& idB)
{
    if (dateA && dateB && *dateA != *dateB)
        return *dateA < *dateB;
    if (dateA.has_value() != dateB.has_value())
        return dateA.has_value();
    return textPrecedes(idA, idB);
}

bool MediaGridSection::keyOrder(const QString& a, const QString& b, bool descending)
{
    return descending ? textPrecedes(b, a) : textPrecedes(a, b);
}

bool MediaGridSection::stackDateOrder(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b,
                                      bool descending)
{
    if (!a)
        return false;
    if (!b)
        return true;
    return descending ? *b < *a : *a < *b;
}

bool MediaGridSection::nameOrder(const QString& a, const QString& b, bool descending)
{
    const int comparison = kestrum::localizedCaseInsensitiveCompare(a, b);
    return descending ? comparison > 0 : comparison < 0;
}

bool MediaGridSection::isoOrder(qint64 a, qint64 b, bool descending)
{
    return descending ? a > b : a < b;
}

bool MediaGridSection::displayIndexOrder(const std::pair<qsizetype, MediaGridItemPresentation>& a,
                                         const std::pair<qsizetype, MediaGridItemPresentation>& b)
{
    return a.first < b.first;
}

} // namespace vantrel
