#pragma once

#include "Kestrum/analysis/AnalysisCacheKeys.h"
#include "Kestrum/analysis/CachedAnalysisValue.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>

namespace kestrum {

// Analysis results kept in memory up to a total cost. When a store goes
// over the limit the least recently used results leave first (a lookup
// that finds a result counts as a use); a result costlier than the whole
// limit is not kept. A limit of 0 switches caching off: nothing is stored
// or found.
//
// Not thread-safe: it lives inside the analysis service, behind its lock.
class AnalysisResultMemoryCache {
public:
    static constexpr qint64 initialByteLimit = 67'108'864; // 64 MiB

    explicit AnalysisResultMemoryCache(qint64 byteLimit = initialByteLimit) : byteLimit_(std::max<qint64>(0, byteLimit))
    {
    }

    qint64 byteLimit() const { return byteLimit_; }
    qint64 totalCost() const { return totalCost_; }
    std::size_t count() const { return index_.size(); }

    std::optional<CachedAnalysisValue> value(const AnalysisCacheKey& key);
    // Replaces a value under an equal key.
    void insert(CachedAnalysisValue value, const AnalysisCacheKey& key);
    // Removes every value whose key satisfies `predicate`.
    void removeValues(const std::function<bool(const AnalysisCacheKey&)>& predicate);
    void removeAll();
    // Takes a negative limit as 0. A different limit empties the cache; the
    // same limit keeps every stored result.
    void setByteLimit(qint64 byteLimit);

private:
    struct Entry {
        AnalysisCacheKey key;
        CachedAnalysisValue value;
        qint64 cost;
    };
    using Entries = std::list<Entry>; // most recently used first

    void erase(Entries::iterator entry);

    qint64 byteLimit_;
    qint64 totalCost_ = 0;
    Entries entries_;
    std::unordered_map<AnalysisCacheKey, Entries::iterator> index_;
};

} // namespace kestrum
