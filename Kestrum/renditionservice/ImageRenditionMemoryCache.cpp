#include "Kestrum/renditionservice/ImageRenditionMemoryCache.h"

#include <algorithm>
#include <limits>

namespace kestrum {

ImageRenditionMemoryCache::ImageRenditionMemoryCache(qint64 byteLimit) : byteLimit_(std::max<qint64>(byteLimit, 0))
{
}

bool ImageRenditionMemoryCache::setByteLimit(qint64 byteLimit)
{
    byteLimit = std::max<qint64>(byteLimit, 0);
    if (byteLimit == byteLimit_)
        return false;
    byteLimit_ = byteLimit;
    removeAllObjects();
    return true;
}

std::optional<ImageRendition> ImageRenditionMemoryCache::object(const ImageRenditionCacheKey& key)
{
    if (byteLimit_ <= 0)
        return std::nullopt;
    const auto found = index_.find(key);
    if (found == index_.end())
        return std::nullopt;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->rendition;
}

void ImageRenditionMemoryCache::setObject(const ImageRenditionCacheKey& key, ImageRendition rendition, qint64 cost)
{
    if (byteLimit_ <= 0)
        return;
    removeObject(key);
    cost = std::max<qint64>(cost, 0);
    if (cost > byteLimit_)
        return;
    while (!entries_.empty() && totalCost_ > byteLimit_ - cost)
        erase(std::prev(entries_.end()));
    entries_.push_front(Entry{key, std::move(rendition), cost});
    index_.emplace(key, entries_.begin());
    keysByCullable_[key.cullable].push_back(key);
    totalCost_ += cost;
}

void ImageRenditionMemoryCache::removeObject(const ImageRenditionCacheKey& key)
{
    const auto found = index_.find(key);
    if (found != index_.end())
        erase(found->second);
}

void ImageRenditionMemoryCache::removeAllObjects()
{
    entries_.clear();
    index_.clear();
    keysByCullable_.clear();
    totalCost_ = 0;
}

std::vector<ImageRenditionCacheKey> ImageRenditionMemoryCache::keys(const CullableRef& cullable) const
{
    const auto found = keysByCullable_.find(cullable);
    return found == keysByCullable_.end() ? std::vector<ImageRenditionCacheKey>{} : found->second;
}

qint64 ImageRenditionMemoryCache::cost(qint64 bytesPerRow, qint64 height)
{
    if (height < 1)
        return 0;
    qint64 product = 0;
    if (__builtin_mul_overflow(std::max<qint64>(bytesPerRow, 0), height, &product))
        return std::numeric_limits<qint64>::max();
    return product;
}

void ImageRenditionMemoryCache::erase(Entries::iterator entry)
{
    const auto siblings = keysByCullable_.find(entry->key.cullable);
    if (siblings != keysByCullable_.end()) {
        auto& keys = siblings->second;
        keys.erase(std::remove(keys.begin(), keys.end(), entry->key), keys.end());
        if (keys.empty())
            keysByCullable_.erase(siblings);
    }
    totalCost_ -= entry->cost;
    index_.erase(entry->key);
    entries_.erase(entry);
}

} // namespace kestrum
