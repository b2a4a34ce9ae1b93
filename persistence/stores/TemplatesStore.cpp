#include "persistence/stores/TemplatesStore.h"

#include "persistence/PersistenceLoggers.h"

namespace vantrel::persistence {

TemplatesStore::TemplatesStore(std::shared_ptr<DatabaseConnection> database, std::function<void()> onSyncChange,
                               QObject* parent)
    : QObject(parent), store_(std::move(database), lcTemplatesStore, "IPTC templates", std::move(onSyncChange))
{
}

void TemplatesStore::reload()
{
    store_.load(
        templates_, LoadFailure::keepList, ListNotification::onlyWhenChanged,
        [](Database& database) {
            return fetchOrderedRecords<IPTCTemplateRecord>(database,
                                                           quotedIdentifier(IPTCTemplateRecord::Columns::name));
        },
        [this] { emit templatesChanged(); });
}

} // namespace vantrel::persistence
