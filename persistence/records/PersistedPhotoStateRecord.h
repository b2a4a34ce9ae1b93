#pragma once

#include "persistence/base/Database.h"
#include "persistence/base/DatabaseRow.h"

#include "Kestrum/core/Json.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// The stored metadata state of one item of the Photos library: a row of
// persisted_photo_states keyed by the item's identifier, with the JSON text
// of its XMP payload (or nothing).
struct PersistedPhotoStateRecord {
    QString identifier;
    std::optional<QString> xmpPayload;

    static inline const QString databaseTableName = QStringLiteral("persisted_photo_states");
    static PersistedPhotoStateRecord fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    static std::optional<PersistedPhotoStateRecord> fetch(Database& database, const QString& identifier);
    static std::vector<PersistedPhotoStateRecord> fetchAll(Database& database);
    // Updates the row with the record's identifier, else inserts it.
    void save(Database& database) const;
    static void deleteRecord(Database& database, const QString& identifier);

    friend bool operator==(const PersistedPhotoStateRecord&, const PersistedPhotoStateRecord&) = default;
};

// "identifier" always, "xmpPayload" only when present; a missing or null
// "xmpPayload" decodes as absent.
void to_json(kestrum::Json& json, const PersistedPhotoStateRecord& record);
void from_json(const kestrum::Json& json, PersistedPhotoStateRecord& record);

} // namespace vantrel::persistence
