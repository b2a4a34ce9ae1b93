#include "app/tabs/SortPreferences.h"

#include "Kestrum/core/Preferences.h"

namespace vantrel {

kestrum::CaptureDateSortMode SortPreferences::captureDateSortMode(const kestrum::Preferences* preferences)
{
    if (preferences && preferences->stringValue(captureDateSortModeKey) == QLatin1String("cameraClock"))
        return kestrum::CaptureDateSortMode::cameraClock;
    return kestrum::CaptureDateSortMode::chronological;
}

kestrum::CullableSortDescriptor SortPreferences::defaultSort(const kestrum::Preferences* preferences)
{
    kestrum::CullableSortDescriptor sort;
    sort.key = kestrum::SortKey::fileName;
    sort.order = kestrum::SortOrder::ascending;
    sort.captureDateMode = captureDateSortMode(preferences);
    if (!preferences)
        return sort;
    const QString key = preferences->stringValue(defaultSortKeyKey);
    if (const auto stored = kestrum::enumFromString<kestrum::SortKey>(QStringView(key)))
        sort.key = *stored;
    if (preferences->stringValue(defaultSortOrderKey) == QLatin1String("descending"))
        sort.order = kestrum::SortOrder::descending;
    return sort;
}

} // namespace vantrel
