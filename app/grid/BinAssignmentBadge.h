#pragma once

#include <QString>
#include <QtGlobal>

namespace vantrel {

// A pending bin assignment of one item: the bin's 1-based place in the
// active bin preset and its name.
struct BinAssignmentBadge {
    qint64 slot = 0;
    QString binName;

    // "Assigned to Bin <slot>: <name>".
    static QString tooltipText(qint64 slot, const QString& binName);

    friend bool operator==(const BinAssignmentBadge&, const BinAssignmentBadge&) = default;
};

} // namespace vantrel
