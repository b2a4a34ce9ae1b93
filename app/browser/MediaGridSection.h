#pragma once

#include "app/grid/MediaGridItemPresentation.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel {

// One section a section builder produces: an id derived from the grouping
// value alone (the same group keeps its id across rebuilds), the header
// title and the cells in the builder's order.
//
// The orderings below are "comes before" tests for stable sorts; values
// they do not separate keep their incoming order.
struct MediaGridSection {
    QString id;
    QString title;
    std::vector<MediaGridItemPresentation> items;

    // Text order: Unicode scalar values after canonical composition;
    // case-sensitive, not locale-aware.
    static bool textPrecedes(const QString& a, const QString& b);

    // Oldest capture first, undated after dated, ties by cell id (text
    // order). No direction.
    static bool captureOrder(const MediaGridItemPresentation& a, const MediaGridItemPresentation& b);
    static bool captureOrder(const std::optional<QDateTime>& dateA, const QString& idA,
                             const std::optional<QDateTime>& dateB, const QString& idB);
    // Bucket keys in text order, reversed when descending.
    static bool keyOrder(const QString& a, const QString& b, bool descending);
    // Group dates; an undated group never comes first, in either direction.
    static bool stackDateOrder(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b, bool descending);
    // The user's locale, ignoring letter case.
    static bool nameOrder(const QString& a, const QString& b, bool descending);
    static bool isoOrder(qint64 a, qint64 b, bool descending);
    // (display index, cell) pairs by display index.
    static bool displayIndexOrder(const std::pair<qsizetype, MediaGridItemPresentation>& a,
                                  const std::pair<qsizetype, MediaGridItemPresentation>& b);

    friend bool operator==(const MediaGridSection&, const MediaGridSection&) = default;
};

} // namespace vantrel
