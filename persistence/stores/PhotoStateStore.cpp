#include "persistence/stores/PhotoStateStore.h"

#include "persistence/base/PersistenceLoggers.h"
#include "persistence/stores/FeatureStore.h"

#include "Kestrum/core/Json.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace vantrel::persistence {

namespace {

constexpr qsizetype photoStateLookupChunk = 500;

} // namespace

PhotoStateStore::PhotoStateStore(std::shared_ptr<DatabaseConnection> database, QObject* parent)
    : QObject(parent), database_(std::move(database))
{
}

std::optional<PersistedPhotoStateRecord> PhotoStateStore::record(const QString& identifier)
{
    return database_->read([&](Database& database) { return PersistedPhotoStateRecord::fetch(database, identifier); });
}

QHash<QString, PersistedPhotoStateRecord> PhotoStateStore::records(const QSet<QString>& identifiers)
{
    if (identifiers.isEmpty())
        return {};
    const QStringList list(identifiers.begin(), identifiers.end());
    const auto fetched = database_->read([&](Database& database) {
        std::vector<PersistedPhotoStateRecord> found;
        for (qsizetype start = 0; start < list.size(); start += photoStateLookupChunk) {
            const qsizetype count = std::min(photoStateLookupChunk, list.size() - start);
            QStringList placeholders;
            DatabaseArguments arguments;
            for (qsizetype i = start; i < start + count; ++i) {
                placeholders << QStringLiteral("?");
                arguments.push_back(list[i]);
            }
            for (const DatabaseRow& row :
                 database.fetchAll(QStringLiteral("SELECT * FROM persisted_photo_states WHERE identifier IN (") +
                                       placeholders.join(QStringLiteral(", ")) + u')',
                                   arguments))
                found.push_back(PersistedPhotoStateRecord::fromRow(row));
        }
        return found;
    });
    QHash<QString, PersistedPhotoStateRecord> result;
    for (const PersistedPhotoStateRecord& found : fetched)
        result.insert(found.identifier, found);
    return result;
}

std::optional<kestrum::XMPPayload> PhotoStateStore::decodePayload(const PersistedPhotoStateRecord& stored) const
{
    if (!stored.xmpPayload)
        return std::nullopt;
    try {
        return kestrum::decodeJson<kestrum::XMPPayload>(stored.xmpPayload->toUtf8());
    } catch (const std::exception& error) {
        logFeatureStoreFailure(lcPhotoStateStore, "Failed to decode persisted XMP payload", error);
        return std::nullopt;
    }
}

QHash<QString, kestrum::XMPPayload> PhotoStateStore::payloads(const QSet<QString>& identifiers)
{
    QHash<QString, kestrum::XMPPayload> result;
    const auto stored = records(identifiers);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (auto payload = decodePayload(it.value()))
            result.insert(it.key(), std::move(*payload));
    }
    return result;
}

void PhotoStateStore::saveState(const QString& identifier, const std::optional<QString>& xmpPayload)
{
    const PersistedPhotoStateRecord state{identifier, xmpPayload};
    database_->write([&](Database& database) { state.save(database); });
}

void PhotoStateStore::setPayload(const std::optional<kestrum::XMPPayload>& payload, const QString& identifier)
{
    std::optional<QString> text;
    if (payload) {
        const QByteArray encoded = kestrum::encodeJson(*payload);
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString decoded = decoder(encoded);
        if (decoder.hasError())
            throw PhotoStateStoreError(PhotoStateStoreError::Kind::encodingProducedInvalidUTF8);
        text = std::move(decoded);
    }
    saveState(identifier, text);
}

void PhotoStateStore::saveRecords(const std::vector<PersistedPhotoStateRecord>& states)
{
    if (states.empty())
        return;
    database_->write([&](Database& database) {
        for (const PersistedPhotoStateRecord& state : states)
            state.save(database);
    });
}

void PhotoStateStore::deleteState(const QString& identifier)
{
    database_->write([&](Database& database) { PersistedPhotoStateRecord::deleteRecord(database, identifier); });
}

void PhotoStateStore::retainStates(const QSet<QString>& identifiers)
{
    if (identifiers.isEmpty())
        return;
    database_->write([&](Database& database) {
        for (const PersistedPhotoStateRecord& state : PersistedPhotoStateRecord::fetchAll(database)) {
            if (!identifiers.contains(state.identifier))
                PersistedPhotoStateRecord::deleteRecord(database, state.identifier);
        }
    });
}

void PhotoStateStore::clearStates()
{
    database_->write(
        [](Database& database) { database.execute(QStringLiteral("DELETE FROM persisted_photo_states")); });
}

void PhotoStateStore::copyState(const QString& oldIdentifier, const QString& newIdentifier)
{
    if (oldIdentifier == newIdentifier)
        return;
    database_->write([&](Database& database) {
        const auto old = PersistedPhotoStateRecord::fetch(database, oldIdentifier);
        if (!old)
            return;
        PersistedPhotoStateRecord{newIdentifier, old->xmpPayload}.save(database);
    });
}

void PhotoStateStore::copyCustomOrders(const QString& oldIdentifier, const QString& newIdentifier)
{
    if (oldIdentifier == newIdentifier)
        return;
    database_->write([&](Database& database) {
        const auto rows = database.fetchAll(
            QStringLiteral("SELECT folderIdentifier, position FROM custom_orders WHERE itemIdentifier = ?"),
            {oldIdentifier});
        for (const DatabaseRow& row : rows)
            CustomOrderRecord::upsertPosition(database, row.text(QStringLiteral("folderIdentifier")), newIdentifier,
                                              row.integer(QStringLiteral("position")));
    });
}

void PhotoStateStore::removeState(const QString& identifier)
{
    database_->write([&](Database& database) {
        PersistedPhotoStateRecord::deleteRecord(database, identifier);
        database.execute(QStringLiteral("DELETE FROM custom_orders WHERE itemIdentifier = ?"), {identifier});
    });
}

std::vector<CustomOrderRecord> PhotoStateStore::customOrders(const QString& folderIdentifier)
{
    return database_->read(
        [&](Database& database) { return CustomOrderRecord::fetchFolder(database, folderIdentifier); });
}

void PhotoStateStore::saveCustomOrders(const std::vector<std::pair<QString, qint64>>& positions,
                                       const QString& folderIdentifier)
{
    if (positions.empty())
        return;
    database_->write([&](Database& database) {
        for (const auto& [itemIdentifier, position] : positions)
            CustomOrderRecord::upsertPosition(database, folderIdentifier, itemIdentifier, position);
    });
}

void PhotoStateStore::clearCustomOrders(const QString& folderIdentifier)
{
    database_->write([&](Database& database) { CustomOrderRecord::deleteFolder(database, folderIdentifier); });
}

std::optional<GeocodeCacheEntry> PhotoStateStore::geocodeEntry(const QString& coordinateKey)
{
    return database_->read([&](Database& database) { return GeocodeCacheEntry::fetch(database, coordinateKey); });
}

void PhotoStateStore::saveGeocodeEntry(const GeocodeCacheEntry& entry)
{
    database_->write([&](Database& database) { entry.save(database); });
}

qint64 PhotoStateStore::deleteGeocodeEntries(const QDateTime& date)
{
    return database_->write([&](Database& database) {
        database.execute(QStringLiteral("DELETE FROM geocode_cache WHERE createdDate < ?"), {date});
        return database.changes();
    });
}

} // namespace vantrel::persistence
