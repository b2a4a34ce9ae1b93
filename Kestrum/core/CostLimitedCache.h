#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrum {

// Values kept in memory up to a total cost. When a store would go over the
// limit the least recently used values leave first (a lookup that finds a
// value counts as a use); a value costlier than the whole limit is not kept.
// A limit of 0 keeps nothing and finds nothing. `onRemove`, when given, is
// told of every key that leaves, whatever the reason.
//
// Not thread-safe: its owner keeps it behind a lock.
template <typename Key, typename Value, typename Hash = std::hash<Key>> class CostLimitedCache {
public:
    explicit CostLimitedCache(qint64 byteLimit, std::function<void(const Key&)> onRemove = {})
        : byteLimit_(std::max<qint64>(byteLimit, 0)), onRemove_(std::move(onRemove))
    {
    }

    qint64 byteLimit() const { return byteLimit_; }
    // The cost of every value held now; never above the limit.
    qint64 totalCost() const { return totalCost_; }
    std::size_t count() const { return index_.size(); }

    // Takes a negative limit as 0. A different limit empties the cache and
    // gives true; the same limit changes nothing and gives false.
    bool setByteLimit(qint64 byteLimit)
    {
        byteLimit = std::max<qint64>(byteLimit, 0);
        if (byteLimit == byteLimit_)
            return false;
        byteLimit_ = byteLimit;
        removeAll();
        return true;
    }

    // The value stored under exactly `key`, now the most recently used.
    std::optional<Value> find(const Key& key)
    {
        if (byteLimit_ <= 0)
            return std::nullopt;
        const auto found = index_.find(key);
        if (found == index_.end())
            return std::nullopt;
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->value;
    }

    // Stores `value` under `key` with `cost` (a negative cost counts as 0),
    // replacing a value under an equal key; makes room by dropping the least
    // recently used. Gives whether the value was kept.
    bool insert(const Key& key, Value value, qint64 cost)
    {
        if (byteLimit_ <= 0)
            return false;
        remove(key);
        cost = std::max<qint64>(cost, 0);
        if (cost > byteLimit_)
            return false;
        while (!entries_.empty() && totalCost_ > byteLimit_ - cost)
            erase(std::prev(entries_.end()));
        entries_.push_front(Entry{key, std::move(value), cost});
        index_.emplace(key, entries_.begin());
        totalCost_ += cost;
        return true;
    }

    void remove(const Key& key)
    {
        const auto found = index_.find(key);
        if (found != index_.end())
            erase(found->second);
    }

    // Removes every value whose key satisfies `predicate`.
    void removeIf(const std::function<bool(const Key&)>& predicate)
    {
        std::vector<typename Entries::iterator> chosen;
        for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
            if (predicate(entry->key))
                chosen.push_back(entry);
        }
        for (const auto entry : chosen)
            erase(entry);
    }

    void removeAll()
    {
        while (!entries_.empty())
            erase(std::prev(entries_.end()));
    }

private:
    struct Entry {
        Key key;
        Value value;
        qint64 cost;
    };
    using Entries = std::list<Entry>; // most recently used first

    void erase(typename Entries::iterator entry)
    {
        totalCost_ -= entry->cost;
        index_.erase(entry->key);
        const Key key = std::move(entry->key);
        entries_.erase(entry);
        if (onRemove_)
            onRemove_(key);
    }

    qint64 byteLimit_;
    std::function<void(const Key&)> onRemove_;
    qint64 totalCost_ = 0;
    Entries entries_;
    std::unordered_map<Key, typename Entries::iterator, Hash> index_;
};

} // namespace kestrum
