#include "app/grid/MediaGridThumbnailCache.h"

#include "Kestrum/core/Preferences.h"
#include "app/settings/ImageRenditionPreferences.h"

#include <algorithm>

namespace vantrel {

MediaGridThumbnailCache::MediaGridThumbnailCache(qint64 totalCostLimit) : cache_(std::max<qint64>(totalCostLimit, 0))
{
}

qint64 MediaGridThumbnailCache::totalCostLimitFromPreferences(const kestrum::Preferences& preferences)
{
    const qint64 stored = preferences.integerValue(ImageRenditionPreferences::thumbnailCacheByteLimitKey,
                                                   ImageRenditionPreferences::defaultCacheByteLimits().thumbnail);
    return std::max<qint64>(stored, 0);
}

qint64 MediaGridThumbnailCache::totalCostLimit() const
{
    std::lock_guard lock(mutex_);
    return cache_.maxCost();
}

void MediaGridThumbnailCache::applyTotalCostLimit(qint64 limit)
{
    limit = std::max<qint64>(limit, 0);
    std::lock_guard lock(mutex_);
    if (limit == cache_.maxCost())
        return;
    cache_.clear();
    cache_.setMaxCost(limit);
}

std::optional<MediaGridThumbnailCacheEntry> MediaGridThumbnailCache::entry(const QString& key) const
{
    std::lock_guard lock(mutex_);
    const MediaGridThumbnailCacheEntry* found = cache_.object(key);
    return found ? std::optional(*found) : std::nullopt;
}

std::optional<MediaGridThumbnailCacheEntry> MediaGridThumbnailCache::entry(const QString& key,
                                                                           qint64 requiredSize) const
{
    std::optional<MediaGridThumbnailCacheEntry> found = entry(key);
    if (found && found->maxDimension < requiredSize)
        return std::nullopt;
    return found;
}

bool MediaGridThumbnailCache::store(const QString& key, const QImage& image)
{
    if (image.isNull())
        return false;
    const qint64 maxDimension = std::max(image.width(), image.height());
    std::lock_guard lock(mutex_);
    if (cache_.maxCost() <= 0)
        return false;
    if (const MediaGridThumbnailCacheEntry* held = cache_.object(key); held && held->maxDimension > maxDimension)
        return false;
    auto entry = std::make_unique<MediaGridThumbnailCacheEntry>(image, maxDimension);
    const qint64 cost = entry->byteCost;
    if (cost > cache_.maxCost()) {
        // Too costly to keep; an older, smaller entry under the key stays.
        return false;
    }
    return cache_.insert(key, entry.release(), cost);
}

void MediaGridThumbnailCache::clear()
{
    std::lock_guard lock(mutex_);
    cache_.clear();
}

qint64 MediaGridThumbnailCache::totalCost() const
{
    std::lock_guard lock(mutex_);
    return cache_.totalCost();
}

qsizetype MediaGridThumbnailCache::count() const
{
    std::lock_guard lock(mutex_);
    return cache_.count();
}

} // namespace vantrel
