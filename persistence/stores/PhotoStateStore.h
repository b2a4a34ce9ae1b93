#pragma once

#include "persistence/base/DatabaseConnection.h"
#include "persistence/records/CustomOrderRecord.h"
#include "persistence/records/GeocodeCacheEntry.h"
#include "persistence/records/PersistedPhotoStateRecord.h"
#include "persistence/stores/PhotoStateStoreError.h"

#include "Kestrum/xmp/XMPPayload.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// Synchronous, throwing access to the per-item state of Photos-library
// items, the manual item positions and the geocode cache, and to carrying
// an item's state and positions over to a new identifier. Lives on the GUI
// thread, keeps no data of its own and publishes nothing. Every operation
// throws the database error of its access; each write is one transaction.
class PhotoStateStore : public QObject {
    Q_OBJECT

public:
    explicit PhotoStateStore(std::shared_ptr<DatabaseConnection> database, QObject* parent = nullptr);

    // Photo states.
    std::optional<PersistedPhotoStateRecord> record(const QString& identifier);
    // Only identifiers with a row; looked up in IN lists of at most 500.
    QHash<QString, PersistedPhotoStateRecord> records(const QSet<QString>& identifiers);
    // Only identifiers whose payload decodes; an undecodable payload is
    // logged and left out.
    QHash<QString, kestrum::XMPPayload> payloads(const QSet<QString>& identifiers);
    void saveState(const QString& identifier, const std::optional<QString>& xmpPayload);
    // Without a payload the row stays, its payload NULL. Encoding failures
    // throw before the database is touched.
    void setPayload(const std::optional<kestrum::XMPPayload>& payload, const QString& identifier);
    void saveRecords(const std::vector<PersistedPhotoStateRecord>& records);
    void deleteState(const QString& identifier);
    // Deletes every state whose identifier is not in the set. An empty set
    // deletes nothing: clearStates() is the way to delete them all.
    void retainStates(const QSet<QString>& identifiers);
    void clearStates();
    // Copies the old item's state to the new identifier (overwriting it);
    // the old state stays.
    void copyState(const QString& oldIdentifier, const QString& newIdentifier);
    // Gives the new item the old item's position in every folder where the
    // old one has one; the old positions stay.
    void copyCustomOrders(const QString& oldIdentifier, const QString& newIdentifier);
    // Deletes the item's state and its positions in every folder.
    void removeState(const QString& identifier);

    // Custom orders.
    std::vector<CustomOrderRecord> customOrders(const QString& folderIdentifier);
    void saveCustomOrders(const std::vector<std::pair<QString, qint64>>& positions, const QString& folderIdentifier);
    void clearCustomOrders(const QString& folderIdentifier);

    // Geocode cache.
    std::optional<GeocodeCacheEntry> geocodeEntry(const QString& coordinateKey);
    void saveGeocodeEntry(const GeocodeCacheEntry& entry);
    // Deletes the entries created strictly before `date`; how many went.
    qint64 deleteGeocodeEntries(const QDateTime& date);

private:
    std::optional<kestrum::XMPPayload> decodePayload(const PersistedPhotoStateRecord& record) const;

    std::shared_ptr<DatabaseConnection> database_;
};

} // namespace vantrel::persistence
