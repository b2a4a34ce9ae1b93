#pragma once

#include "persistence/records/ApplePhotosCachedAssetSummary.h"
#include "persistence/records/ApplePhotosCachedDetails.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel::persistence {

// A persistent cache of Photos-library asset summaries and details. Every
// operation is a blocking call that may run on any thread and never fails
// towards the caller: a missing, unreadable or failing entry is simply
// absent from a result, and a failed write stores nothing.
class ApplePhotosAssetCaching {
public:
    virtual ~ApplePhotosAssetCaching() = default;

    virtual QHash<QString, ApplePhotosCachedAssetSummary> cachedAssetSummaries(const QStringList& localIdentifiers) = 0;
    virtual void storeAssetSummaries(const std::vector<ApplePhotosCachedAssetSummary>& summaries) = 0;
    virtual QHash<QString, ApplePhotosCachedDetails> cachedDetails(const QStringList& localIdentifiers,
                                                                   const QString& assetPreference) = 0;
    virtual void storeDetails(const std::vector<ApplePhotosCachedDetails>& details) = 0;
};

} // namespace vantrel::persistence
