#include "Kestrum/operations/WorkflowDeliveryNumbering.h"

#include <limits>

namespace kestrum::WorkflowDeliveryNumbering {

qint64 sequenceIndex(qint64 sequenceIndexOffset, qint64 position)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(sequenceIndexOffset, position, &sum))
        return sum;
    return position > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace kestrum::WorkflowDeliveryNumbering
