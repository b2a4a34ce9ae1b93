#pragma once

#include "persistence/base/Database.h"
#include "persistence/base/DatabaseRow.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::persistence {

// One reverse-geocoding result: a row of geocode_cache under its coordinate
// key. The key is opaque here; coordinateKey() builds it from a position.
struct GeocodeCacheEntry {
    QString coordinateKey;
    std::optional<QString> name;
    std::optional<QString> locality;
    std::optional<QString> administrativeArea;
    std::optional<QString> country;
    std::optional<QString> isoCountryCode;
    QDateTime createdDate;

    static inline const QString databaseTableName = QStringLiteral("geocode_cache");
    static GeocodeCacheEntry fromRow(const DatabaseRow& row);
    std::vector<std::pair<QString, DatabaseValue>> columnValues() const;

    // "%.3f,%.3f" of the latitude and longitude, each rounded to the nearest
    // thousandth with halves away from zero; a coordinate that rounds to
    // zero from below keeps its minus sign ("-0.000").
    static QString coordinateKeyFor(double latitude, double longitude);

    // The entry stored under the key, or nothing.
    static std::optional<GeocodeCacheEntry> fetch(Database& database, const QString& coordinateKey);
    // Updates every column of the row with the entry's key, else inserts.
    void save(Database& database) const;

    friend bool operator==(const GeocodeCacheEntry&, const GeocodeCacheEntry&) = default;
};

} // namespace vantrel::persistence
