#include "Kestrum/renditionservice/ImageRenditionMemoryCache.h"

#include <algorithm>
#include <limits>

namespace kestrum {

ImageRenditionMemoryCache::ImageRenditionMemoryCache(qint64 byteLimit)
    : cache_(byteLimit, [this](const ImageRenditionCacheKey& key) { forget(key); })
{
}

bool ImageRenditionMemoryCache::setByteLimit(qint64 byteLimit)
{
    return cache_.setByteLimit(byteLimit);
}

std::optional<ImageRendition> ImageRenditionMemoryCache::object(const ImageRenditionCacheKey& key)
{
    return cache_.find(key);
}

void ImageRenditionMemoryCache::setObject(const ImageRenditionCacheKey& key, ImageRendition rendition, qint64 cost)
{
    if (cache_.insert(key, std::move(rendition), cost))
        keysByCullable_[key.cullable].push_back(key);
}

void ImageRenditionMemoryCache::removeObject(const ImageRenditionCacheKey& key)
{
    cache_.remove(key);
}

void ImageRenditionMemoryCache::removeAllObjects()
{
    cache_.removeAll();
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

void ImageRenditionMemoryCache::forget(const ImageRenditionCacheKey& key)
{
    const auto siblings = keysByCullable_.find(key.cullable);
    if (siblings == keysByCullable_.end())
        return;
    auto& keys = siblings->second;
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    if (keys.empty())
        keysByCullable_.erase(siblings);
}

} // namespace kestrum
