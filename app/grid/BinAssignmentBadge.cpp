#include "app/grid/BinAssignmentBadge.h"

#include <QCoreApplication>

namespace vantrel {

QString BinAssignmentBadge::tooltipText(qint64 slot, const QString& binName)
{
    return QCoreApplication::translate("BinAssignmentBadge", "Assigned to Bin %1: %2").arg(slot).arg(binName);
}

} // namespace vantrel
