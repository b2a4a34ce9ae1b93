#include "persistence/records/PersistedPhotoStateRecord.h"

namespace vantrel::persistence {

PersistedPhotoStateRecord PersistedPhotoStateRecord::fromRow(const DatabaseRow& row)
{
    return {row.text(QStringLiteral("identifier")), row.optionalText(QStringLiteral("xmpPayload"))};
}

std::vector<std::pair<QString, DatabaseValue>> PersistedPhotoStateRecord::columnValues() const
{
    return {{QStringLiteral("identifier"), identifier}, {QStringLiteral("xmpPayload"), xmpPayload}};
}

std::optional<PersistedPhotoStateRecord> PersistedPhotoStateRecord::fetch(Database& database, const QString& identifier)
{
    const auto row =
        database.fetchOne(QStringLiteral("SELECT * FROM persisted_photo_states WHERE identifier = ?"), {identifier});
    if (!row)
        return std::nullopt;
    return fromRow(*row);
}

std::vector<PersistedPhotoStateRecord> PersistedPhotoStateRecord::fetchAll(Database& database)
{
    std::vector<PersistedPhotoStateRecord> records;
    for (const DatabaseRow& row : database.fetchAll(QStringLiteral("SELECT * FROM persisted_photo_states")))
        records.push_back(fromRow(row));
    return records;
}

void PersistedPhotoStateRecord::save(Database& database) const
{
    database.execute(QStringLiteral("UPDATE persisted_photo_states SET xmpPayload = ? WHERE identifier = ?"),
                     {xmpPayload, identifier});
    if (database.changes() > 0)
        return;
    database.execute(QStringLiteral("INSERT INTO persisted_photo_states (identifier, xmpPayload) VALUES (?, ?)"),
                     {identifier, xmpPayload});
}

void PersistedPhotoStateRecord::deleteRecord(Database& database, const QString& identifier)
{
    database.execute(QStringLiteral("DELETE FROM persisted_photo_states WHERE identifier = ?"), {identifier});
}

void to_json(kestrum::Json& json, const PersistedPhotoStateRecord& record)
{
    json = kestrum::Json::object();
    json["identifier"] = record.identifier;
    kestrum::putOptional(json, "xmpPayload", record.xmpPayload);
}

void from_json(const kestrum::Json& json, PersistedPhotoStateRecord& record)
{
    record.identifier = kestrum::requiredField<QString>(json, "identifier");
    record.xmpPayload = kestrum::optionalField<QString>(json, "xmpPayload");
}

} // namespace vantrel::persistence
