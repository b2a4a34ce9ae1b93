#include "app/settings/ImageRenditionPreferences.h"

#include <unistd.h>

namespace vantrel {

ImageRenditionPreferences::CacheByteLimits
ImageRenditionPreferences::defaultCacheByteLimits(quint64 physicalMemoryBytes)
{
    constexpr quint64 gibibyte = quint64(1) << 30;
    constexpr qint64 mebibyte = qint64(1) << 20;
    struct Tier {
        quint64 memoryBelow;
        qint64 thumbnail;
    };
    static constexpr Tier tiers[] = {{12 * gibibyte, 128 * mebibyte},
                                     {24 * gibibyte, 256 * mebibyte},
                                     {48 * gibibyte, 512 * mebibyte},
                                     {96 * gibibyte, 1024 * mebibyte},
                                     {192 * gibibyte, 2048 * mebibyte}};
    qint64 thumbnail = 4096 * mebibyte;
    for (const Tier& tier : tiers) {
        if (physicalMemoryBytes < tier.memoryBelow) {
            thumbnail = tier.thumbnail;
            break;
        }
    }
    return {thumbnail, thumbnail * 4, thumbnail};
}

ImageRenditionPreferences::CacheByteLimits ImageRenditionPreferences::defaultCacheByteLimits()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    const quint64 memory = pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
    return defaultCacheByteLimits(memory);
}

} // namespace vantrel
