#include "persistence/records/GeocodeCacheEntry.h"

#include "persistence/base/TableDefinition.h"

#include <QStringList>

#include <cmath>
#include <cstdio>

namespace vantrel::persistence {

GeocodeCacheEntry GeocodeCacheEntry::fromRow(const DatabaseRow& row)
{
    GeocodeCacheEntry entry;
    entry.coordinateKey = row.text(QStringLiteral("coordinateKey"));
    entry.name = row.optionalText(QStringLiteral("name"));
    entry.locality = row.optionalText(QStringLiteral("locality"));
    entry.administrativeArea = row.optionalText(QStringLiteral("administrativeArea"));
    entry.country = row.optionalText(QStringLiteral("country"));
    entry.isoCountryCode = row.optionalText(QStringLiteral("isoCountryCode"));
    entry.createdDate = row.date(QStringLiteral("createdDate"));
    return entry;
}

std::vector<std::pair<QString, DatabaseValue>> GeocodeCacheEntry::columnValues() const
{
    return {
        {QStringLiteral("coordinateKey"), coordinateKey},
        {QStringLiteral("name"), name},
        {QStringLiteral("locality"), locality},
        {QStringLiteral("administrativeArea"), administrativeArea},
        {QStringLiteral("country"), country},
        {QStringLiteral("isoCountryCode"), isoCountryCode},
        {QStringLiteral("createdDate"), createdDate},
    };
}

QString GeocodeCacheEntry::coordinateKeyFor(double latitude, double longitude)
{
    // std::round rounds halves away from zero and keeps the sign of zero.
    const double roundedLatitude = std::round(latitude * 1000.0) / 1000.0;
    const double roundedLongitude = std::round(longitude * 1000.0) / 1000.0;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.3f,%.3f", roundedLatitude, roundedLongitude);
    return QString::fromLatin1(buffer);
}

std::optional<GeocodeCacheEntry> GeocodeCacheEntry::fetch(Database& database, const QString& coordinateKey)
{
    const auto row =
        database.fetchOne(QStringLiteral("SELECT * FROM geocode_cache WHERE coordinateKey = ?"), {coordinateKey});
    if (!row)
        return std::nullopt;
    return fromRow(*row);
}

void GeocodeCacheEntry::save(Database& database) const
{
    const auto values = columnValues();
    QStringList assignments;
    DatabaseArguments arguments;
    for (const auto& [column, value] : values) {
        if (column == QLatin1String("coordinateKey"))
            continue;
        assignments << QStringLiteral("%1 = ?").arg(quotedIdentifier(column));
        arguments.push_back(value);
    }
    arguments.push_back(coordinateKey);
    database.execute(QStringLiteral("UPDATE geocode_cache SET %1 WHERE coordinateKey = ?")
                         .arg(assignments.join(QStringLiteral(", "))),
                     arguments);
    if (database.changes() > 0)
        return;
    QStringList columns;
    QStringList placeholders;
    arguments.clear();
    for (const auto& [column, value] : values) {
        columns << quotedIdentifier(column);
        placeholders << QStringLiteral("?");
        arguments.push_back(value);
    }
    database.execute(QStringLiteral("INSERT INTO geocode_cache (%1) VALUES (%2)")
                         .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
                     arguments);
}

} // namespace vantrel::persistence
