#pragma once

#include "Kestrum/analysis/AnalysisCacheKeys.h"
#include "Kestrum/analysis/CachedAnalysisValue.h"
#include "Kestrum/core/CostLimitedCache.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace kestrum {

// Analysis results kept in memory up to a total cost (each result's own
// cost), least recently used leaving first; a limit of 0 switches caching
// off. See CostLimitedCache.
//
// Not thread-safe: it lives inside the analysis service, behind its lock.
class AnalysisResultMemoryCache {
public:
    static constexpr qint64 initialByteLimit = 67'108'864; // 64 MiB

    explicit AnalysisResultMemoryCache(qint64 byteLimit = initialByteLimit) : cache_(byteLimit) {}

    qint64 byteLimit() const { return cache_.byteLimit(); }
    qint64 totalCost() const { return cache_.totalCost(); }
    std::size_t count() const { return cache_.count(); }

    std::optional<CachedAnalysisValue> value(const AnalysisCacheKey& key) { return cache_.find(key); }
    // Replaces a value under an equal key.
    void insert(CachedAnalysisValue value, const AnalysisCacheKey& key)
    {
        const qint64 cost = value.cost();
        cache_.insert(key, std::move(value), cost);
    }
    // Removes every value whose key satisfies `predicate`.
    void removeValues(const std::function<bool(const AnalysisCacheKey&)>& predicate) { cache_.removeIf(predicate); }
    void removeAll() { cache_.removeAll(); }
    // Takes a negative limit as 0. A different limit empties the cache; the
    // same limit keeps every stored result.
    void setByteLimit(qint64 byteLimit) { cache_.setByteLimit(byteLimit); }

private:
    CostLimitedCache<AnalysisCacheKey, CachedAnalysisValue> cache_;
};

} // namespace kestrum
