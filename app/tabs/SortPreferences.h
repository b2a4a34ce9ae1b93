#pragma once

#include "Kestrum/query/CaptureDateSortMode.h"
#include "Kestrum/query/CullableSortDescriptor.h"

#include <QString>

namespace kestrum {
class Preferences;
}

namespace vantrel {

// The browser's sort preferences, read when asked and never failing: an
// absent value, or one outside its set, gives the default.
struct SortPreferences {
    static inline const QString defaultSortKeyKey = QStringLiteral("browser.defaultSortKey");
    static inline const QString defaultSortOrderKey = QStringLiteral("browser.defaultSortOrder");
    static inline const QString captureDateSortModeKey = QStringLiteral("browser.captureDateSortMode");

    // "cameraClock" gives cameraClock; anything else chronological. Without
    // preferences: chronological.
    static kestrum::CaptureDateSortMode captureDateSortMode(const kestrum::Preferences* preferences);
    // The sort of a new empty tab: key (default fileName), order ("descending"
    // gives descending, anything else ascending) and the capture-date mode.
    static kestrum::CullableSortDescriptor defaultSort(const kestrum::Preferences* preferences);
};

} // namespace vantrel
