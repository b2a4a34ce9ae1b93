#include "Kestrum/analysis/AnalysisResultMemoryCache.h"

#include <vector>

namespace kestrum {

std::optional<CachedAnalysisValue> AnalysisResultMemoryCache::value(const AnalysisCacheKey& key)
{
    if (byteLimit_ <= 0)
        return std::nullopt;
    const auto found = index_.find(key);
    if (found == index_.end())
        return std::nullopt;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->value;
}

void AnalysisResultMemoryCache::insert(CachedAnalysisValue value, const AnalysisCacheKey& key)
{
    if (byteLimit_ <= 0)
        return;
    if (const auto existing = index_.find(key); existing != index_.end())
        erase(existing->second);
    const qint64 cost = value.cost();
    if (cost > byteLimit_)
        return;
    while (!entries_.empty() && totalCost_ > byteLimit_ - cost)
        erase(std::prev(entries_.end()));
    entries_.push_front(Entry{key, std::move(value), cost});
    index_.emplace(key, entries_.begin());
    totalCost_ += cost;
}

void AnalysisResultMemoryCache::removeValues(const std::function<bool(const AnalysisCacheKey&)>& predicate)
{
    std::vector<Entries::iterator> chosen;
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        if (predicate(entry->key))
            chosen.push_back(entry);
    }
    for (const auto entry : chosen)
        erase(entry);
}

void AnalysisResultMemoryCache::removeAll()
{
    entries_.clear();
    index_.clear();
    totalCost_ = 0;
}

void AnalysisResultMemoryCache::setByteLimit(qint64 byteLimit)
{
    const qint64 limit = std::max<qint64>(0, byteLimit);
    if (limit == byteLimit_)
        return;
    byteLimit_ = limit;
    removeAll();
}

void AnalysisResultMemoryCache::erase(Entries::iterator entry)
{
    totalCost_ -= entry->cost;
    index_.erase(entry->key);
    entries_.erase(entry);
}

} // namespace kestrum
