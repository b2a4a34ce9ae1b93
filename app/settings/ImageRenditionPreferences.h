#pragma once

#include <QString>
#include <QtGlobal>

namespace vantrel {

// The stored settings of the image caches and of thumbnail reading, with
// their defaults.
struct ImageRenditionPreferences {
    static inline const QString localThumbnailReadConcurrencyKey = QStringLiteral("perf.thumbnailConcurrency");
    static inline const QString networkThumbnailReadConcurrencyKey = QStringLiteral("image.networkReadConcurrency");
    static inline const QString thumbnailCacheByteLimitKey = QStringLiteral("performance.thumbnailCacheByteLimit");
    static inline const QString imageCacheByteLimitKey = QStringLiteral("performance.imageCacheByteLimit");
    static inline const QString imageAnalysisCacheByteLimitKey =
        QStringLiteral("performance.imageAnalysisCacheByteLimit");
    static constexpr qint64 defaultLocalThumbnailReadConcurrency = 8;
    static constexpr qint64 defaultNetworkThumbnailReadConcurrency = 3;

    // Memory-cache limits in bytes.
    struct CacheByteLimits {
        qint64 thumbnail = 0;
        qint64 image = 0;
        qint64 imageAnalysis = 0;
        friend bool operator==(const CacheByteLimits&, const CacheByteLimits&) = default;
    };
    // The default limits for a computer with this much memory: thumbnails
    // 128 MiB below 12 GiB, doubling at 12, 24, 48, 96 and 192 GiB; display
    // images four times that; image analysis as much as thumbnails.
    static CacheByteLimits defaultCacheByteLimits(quint64 physicalMemoryBytes);
    // The same for this computer.
    static CacheByteLimits defaultCacheByteLimits();
};

} // namespace vantrel
