#pragma once

#include <QtGlobal>

#include <optional>

namespace kestrum {

// The numbers a workflow delivery gives its items for the templates.
namespace WorkflowDeliveryNumbering {

// The plan's offset plus the item's position (from 0) in the run, saturating
// at the integer range instead of overflowing.
qint64 sequenceIndex(qint64 sequenceIndexOffset, qint64 position);

// "Total": the plan's batch size when it has one, else the number of items.
inline qint64 batchSize(std::optional<qint64> sequenceBatchSize, qint64 itemCount)
{
    return sequenceBatchSize.value_or(itemCount);
}

} // namespace WorkflowDeliveryNumbering
} // namespace kestrum
