#pragma once

// Every field of MediaStatistics once, for the tests that add values field
// by field and print the fields that are not empty.

#include "Kestrum/sessionmodel/MediaStatistics.h"

#include <ostream>

#define VANTREL_TEST_STATISTICS_COUNTS(X)                                                                              \
    X(totalItems) X(photoCount) X(videoCount) X(detailsLoadedCount) X(detailsPendingCount) X(fullDetailsLoadedCount)  \
    X(fullDetailsPendingCount) X(totalSizeOnDisk) X(lockedCount) X(pairedCount) X(rawOnlyCount) X(processedOnlyCount) \
    X(colorLabeledCount) X(flaggedCount) X(unflaggedCount) X(favoriteCount) X(flaggedOrFavoritedOrRejectedCount)      \
    X(ratedOrRejectedCount) X(noLensCount) X(flashFiredCount) X(flashNotFiredCount) X(hasGPSCount) X(noGPSCount)

#define VANTREL_TEST_STATISTICS_HISTOGRAMS(X)                                                                          \
    X(countByFileExtension) X(countByRating) X(countByColorLabel) X(countByKeyword) X(countByCameraModel)             \
    X(countByLensModel) X(countByImageOrientation) X(countByISO) X(countByFocalLength) X(countByAperture)             \
    X(countByExposureProgram) X(countByMeteringMode) X(countByWhiteBalance) X(countBySoftware)

namespace vantrel::test::sessionmodel {

// `part` added into `total`, field by field.
inline void addStatistics(kestrum::MediaStatistics& total, const kestrum::MediaStatistics& part)
{
#define VANTREL_ADD_COUNT(field) total.field += part.field;
#define VANTREL_ADD_HISTOGRAM(field)                                                                                   \
    for (const auto& [key, count] : part.field)                                                                        \
        kestrum::MediaStatistics::adjustCount(total.field, key, count);
    VANTREL_TEST_STATISTICS_COUNTS(VANTREL_ADD_COUNT)
    VANTREL_TEST_STATISTICS_HISTOGRAMS(VANTREL_ADD_HISTOGRAM)
#undef VANTREL_ADD_COUNT
#undef VANTREL_ADD_HISTOGRAM
}

// 23 counts and 14 histograms: the test checks that the lists name 37.
inline int statisticsFieldCount()
{
    int count = 0;
#define VANTREL_COUNT_FIELD(field) ++count;
    VANTREL_TEST_STATISTICS_COUNTS(VANTREL_COUNT_FIELD)
    VANTREL_TEST_STATISTICS_HISTOGRAMS(VANTREL_COUNT_FIELD)
#undef VANTREL_COUNT_FIELD
    return count;
}

template <typename Key> void printStatisticsKey(std::ostream& os, const Key& key)
{
    if constexpr (std::is_same_v<Key, QString>)
        os << '"' << key.toStdString() << '"';
    else if constexpr (std::is_enum_v<Key>)
        os << static_cast<long long>(key);
    else
        os << key;
}

} // namespace vantrel::test::sessionmodel

namespace kestrum {
inline void PrintTo(const MediaStatistics& statistics, std::ostream* os)
{
    *os << "{";
#define VANTREL_PRINT_COUNT(field)                                                                                     \
    if (statistics.field != 0)                                                                                         \
        *os << " " #field "=" << statistics.field;
#define VANTREL_PRINT_HISTOGRAM(field)                                                                                 \
    if (!statistics.field.empty()) {                                                                                   \
        *os << " " #field "={";                                                                                        \
        for (const auto& [key, count] : statistics.field) {                                                            \
            vantrel::test::sessionmodel::printStatisticsKey(*os, key);                                                 \
            *os << ":" << count << ",";                                                                                \
        }                                                                                                              \
        *os << "}";                                                                                                    \
    }
    VANTREL_TEST_STATISTICS_COUNTS(VANTREL_PRINT_COUNT)
    VANTREL_TEST_STATISTICS_HISTOGRAMS(VANTREL_PRINT_HISTOGRAM)
#undef VANTREL_PRINT_COUNT
#undef VANTREL_PRINT_HISTOGRAM
    *os << " }";
}
} // namespace kestrum
