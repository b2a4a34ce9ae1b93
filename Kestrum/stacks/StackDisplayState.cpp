#include "Kestrum/stacks/StackDisplayState.h"

namespace kestrum {

bool StackDisplayState::isExpanded(const QString& stackID) const
{
    return expandedStackIDs.contains(stackID);
}

void StackDisplayState::expand(const QString& stackID)
{
    expandedStackIDs.insert(stackID);
}

void StackDisplayState::collapse(const QString& stackID)
{
    expandedStackIDs.remove(stackID);
}

void StackDisplayState::toggleExpanded(const QString& stackID)
{
    if (!expandedStackIDs.remove(stackID))
        expandedStackIDs.insert(stackID);
}

void StackDisplayState::collapseAll()
{
    expandedStackIDs.clear();
}

void StackDisplayState::pruneExpanded(const QSet<QString>& existingStackIDs)
{
    expandedStackIDs.intersect(existingStackIDs);
}

} // namespace kestrum
