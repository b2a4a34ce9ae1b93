#pragma once

#include <QHash>
#include <QString>

#include <algorithm>
#include <cstdint>

namespace kestrum {

// A named limit: at most `maximumConcurrentOperations` nodes holding a claim
// with the same key run at once, across all runs of one scheduler.
struct MediaOperationConcurrencyClaim {
    MediaOperationConcurrencyClaim(QString key, std::int64_t maximumConcurrentOperations)
        : key(std::move(key)), maximumConcurrentOperations(std::max<std::int64_t>(maximumConcurrentOperations, 1))
    {
    }

    QString key;
    std::int64_t maximumConcurrentOperations; // at least 1

    friend bool operator==(const MediaOperationConcurrencyClaim&, const MediaOperationConcurrencyClaim&) = default;
};

inline size_t qHash(const MediaOperationConcurrencyClaim& claim, size_t seed = 0) noexcept
{
    return qHashMulti(seed, claim.key, claim.maximumConcurrentOperations);
}

} // namespace kestrum
