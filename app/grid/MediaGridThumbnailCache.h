#pragma once

#include "app/grid/MediaGridThumbnailCacheEntry.h"

#include <QCache>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The decoded thumbnails every thumbnail view shares: one cache for the
// process, bounded by the total byte cost of its entries, keyed by
// makeThumbnailRequestIdentity(). One entry per key holds the largest image
// stored under it so far. Safe to use from any thread.
class MediaGridThumbnailCache {
public:
    explicit MediaGridThumbnailCache(qint64 totalCostLimit);

    // The limit "performance.thumbnailCacheByteLimit" gives: its stored
    // integer (negative counts as 0), else the default for this computer.
    static qint64 totalCostLimitFromPreferences(const kestrum::Preferences& preferences);

    qint64 totalCostLimit() const;
    // A negative limit counts as 0. When the limit changes, it is taken and
    // the cache emptied; otherwise nothing happens.
    void applyTotalCostLimit(qint64 limit);

    // The entry under `key`, whatever its size.
    std::optional<MediaGridThumbnailCacheEntry> entry(const QString& key) const;
    // The entry under `key` when its image is at least `requiredSize` on its
    // larger side.
    std::optional<MediaGridThumbnailCacheEntry> entry(const QString& key, qint64 requiredSize) const;

    // Stores `image` under `key` unless the limit is not above 0 or the key
    // holds a larger image already. An image costlier than the whole limit
    // is not kept (the caller still has it). True when it was kept.
    bool store(const QString& key, const QImage& image);

    void clear();
    qint64 totalCost() const;
    qsizetype count() const;

private:
    mutable std::mutex mutex_;
    QCache<QString, MediaGridThumbnailCacheEntry> cache_; // guarded by mutex_
};

} // namespace vantrel
