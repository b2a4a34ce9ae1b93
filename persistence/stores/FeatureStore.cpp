#include "persistence/stores/FeatureStore.h"

#include "Kestrum/core/Error.h"

namespace vantrel::persistence {

QString featureStoreErrorDescription(const std::exception& error)
{
    if (const auto* described = dynamic_cast<const kestrum::Error*>(&error))
        return described->message();
    return QString::fromUtf8(error.what());
}

void logFeatureStoreFailure(LoggingCategoryFunction category, const char* action, const std::exception& error)
{
    qCCritical(category, "%s: %s", action, qUtf8Printable(featureStoreErrorDescription(error)));
}

FeatureStore::FeatureStore(std::shared_ptr<DatabaseConnection> database, LoggingCategoryFunction category,
                           const char* noun, std::function<void()> onSyncChange)
    : database_(std::move(database)), category_(category), noun_(noun), onSyncChange_(std::move(onSyncChange))
{
}

void FeatureStore::logLoadFailure(const std::exception& error) const
{
    qCCritical(category_, "Failed to load %s: %s", noun_, qUtf8Printable(featureStoreErrorDescription(error)));
}

} // namespace vantrel::persistence
