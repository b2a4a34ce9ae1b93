#pragma once

#include "Kestrum/core/CostLimitedCache.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditionservice/ImageRenditionCacheKey.h"

#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kestrum {

// Renditions kept in memory up to a limit of decoded bytes. When a store
// would go over the limit, the least recently used entries leave first (a
// lookup that finds an entry counts as a use); an entry costlier than the
// whole limit is not kept. A limit of 0 keeps nothing and finds nothing.
//
// Not thread-safe: it lives inside the rendition service, behind its lock.
class ImageRenditionMemoryCache {
public:
    explicit ImageRenditionMemoryCache(qint64 byteLimit);
    ImageRenditionMemoryCache(const ImageRenditionMemoryCache&) = delete;
    ImageRenditionMemoryCache& operator=(const ImageRenditionMemoryCache&) = delete;

    qint64 byteLimit() const { return cache_.byteLimit(); }
    // The cost of every entry held now; never above the limit.
    qint64 totalCost() const { return cache_.totalCost(); }
    std::size_t count() const { return cache_.count(); }

    // Takes a negative limit as 0. A different limit empties the cache and
    // gives true; the same limit changes nothing and gives false.
    bool setByteLimit(qint64 byteLimit);

    // The rendition stored under exactly `key`, now the most recently used.
    std::optional<ImageRendition> object(const ImageRenditionCacheKey& key);
    // Stores `rendition` under `key` with `cost`, replacing an entry under
    // an equal key, and makes room by dropping the least recently used.
    void setObject(const ImageRenditionCacheKey& key, ImageRendition rendition, qint64 cost);
    void removeObject(const ImageRenditionCacheKey& key);
    void removeAllObjects();

    // The keys held for one item, in no particular order.
    std::vector<ImageRenditionCacheKey> keys(const CullableRef& cullable) const;

    // The cost of a rendition: its image's bytes per row times its height;
    // 0 below one row; the largest cost when the product overflows.
    static qint64 cost(qint64 bytesPerRow, qint64 height);
    static qint64 cost(const QImage& image) { return cost(image.bytesPerLine(), image.height()); }

private:
    void forget(const ImageRenditionCacheKey& key);

    std::unordered_map<CullableRef, std::vector<ImageRenditionCacheKey>> keysByCullable_;
    CostLimitedCache<ImageRenditionCacheKey, ImageRendition> cache_;
};

} // namespace kestrum
