#pragma once

#include <QHash>
#include <QUuid>

#include <vector>

namespace kestrum {

// An edge of an operation graph: `dependent` waits for `prerequisite`.
struct MediaOperationDependency {
    QUuid prerequisite;
    QUuid dependent;

    // The dependencies by their prerequisite (respectively dependent), each
    // list in input order.
    static QHash<QUuid, std::vector<MediaOperationDependency>>
    groupedByPrerequisite(const std::vector<MediaOperationDependency>& dependencies);
    static QHash<QUuid, std::vector<MediaOperationDependency>>
    groupedByDependent(const std::vector<MediaOperationDependency>& dependencies);

    friend bool operator==(const MediaOperationDependency&, const MediaOperationDependency&) = default;
};

inline size_t qHash(const MediaOperationDependency& dependency, size_t seed = 0) noexcept
{
    return qHashMulti(seed, dependency.prerequisite, dependency.dependent);
}

} // namespace kestrum
