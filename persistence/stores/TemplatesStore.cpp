#include "persistence/stores/TemplatesStore.h"

#include "persistence/base/PersistenceLoggers.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/core/TextCompare.h"

#include <algorithm>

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
            // Ordered by name ignoring case in the user's locale: names equal
            // but for case keep the database's order among themselves.
            std::vector<IPTCTemplateRecord> records =
                fetchOrderedRecords<IPTCTemplateRecord>(database, quotedIdentifier(IPTCTemplateRecord::Columns::name));
            std::stable_sort(records.begin(), records.end(),
                             [](const IPTCTemplateRecord& a, const IPTCTemplateRecord& b) {
                                 return kestrum::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
                             });
            return records;
        },
        [this] { emit templatesChanged(); });
}

void TemplatesStore::insertTemplate(const IPTCTemplateRecord& record)
{
    store_.write([&](Database& database) { addRecord(database, record); }, [this] { reload(); });
}

void TemplatesStore::updateTemplate(const IPTCTemplateRecord& record)
{
    store_.write([&](Database& database) { updateExistingColumns(database, record); }, [this] { reload(); });
}

void TemplatesStore::deleteTemplate(const QUuid& id)
{
    store_.write([&](Database& database) { deleteRecord<IPTCTemplateRecord>(database, id); }, [this] { reload(); });
}

IPTCTemplateRecord TemplatesStore::duplicateTemplate(const IPTCTemplateRecord& record)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const IPTCTemplateRecord copy{QUuid::createUuid(),
                                  copyName(record.name),
                                  record.xmpPayload,
                                  record.enabledFieldsData,
                                  record.mergeModesData,
                                  now,
                                  now};
    store_.write([&](Database& database) { addRecord(database, copy); }, [this] { reload(); });
    return copy;
}

std::optional<IPTCTemplateRecord> TemplatesStore::templateWithID(const QUuid& id) const
{
    return store_.database().read([&](Database& database) { return fetchRecord<IPTCTemplateRecord>(database, id); });
}

QString TemplatesStore::copyName(const QString& name) const
{
    const QString base = name.trimmed().isEmpty() ? QStringLiteral("Untitled Template") : name;
    const auto isTaken = [this](const QString& candidate) {
        return std::any_of(templates_.begin(), templates_.end(), [&](const IPTCTemplateRecord& stored) {
            return kestrum::canonicallyEqual(stored.name, candidate);
        });
    };
    QString candidate = base + QStringLiteral(" Copy");
    for (int number = 2; isTaken(candidate); ++number)
        candidate = base + QStringLiteral(" Copy %1").arg(number);
    return candidate;
}

} // namespace vantrel::persistence
