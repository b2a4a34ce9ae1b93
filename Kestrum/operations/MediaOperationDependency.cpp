#include "Kestrum/operations/MediaOperationDependency.h"

namespace kestrum {

QHash<QUuid, std::vector<MediaOperationDependency>>
MediaOperationDependency::groupedByPrerequisite(const std::vector<MediaOperationDependency>& dependencies)
{
    QHash<QUuid, std::vector<MediaOperationDependency>> grouped;
    for (const auto& dependency : dependencies)
        grouped[dependency.prerequisite].push_back(dependency);
    return grouped;
}

QHash<QUuid, std::vector<MediaOperationDependency>>
MediaOperationDependency::groupedByDependent(const std::vector<MediaOperationDependency>& dependencies)
{
    QHash<QUuid, std::vector<MediaOperationDependency>> grouped;
    for (const auto& dependency : dependencies)
        grouped[dependency.dependent].push_back(dependency);
    return grouped;
}

} // namespace kestrum
