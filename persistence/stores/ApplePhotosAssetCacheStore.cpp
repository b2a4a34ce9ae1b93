#include "persistence/stores/ApplePhotosAssetCacheStore.h"

#include "Kestrum/core/Json.h"

namespace vantrel::persistence {

namespace {

// "?,?,…,?" for `count` placeholders.
QString assetCachePlaceholders(qsizetype count)
{
    QString text;
    text.reserve(count * 2);
    for (qsizetype index = 0; index < count; ++index) {
        if (index > 0)
            text += u',';
        text += u'?';
    }
    return text;
}

// Reads `valueColumn` of the rows whose localIdentifier is among the
// identifiers, chunk by chunk in one read; rows that don't decode are
// skipped. Any database failure gives an empty map.
template <typename Value>
QHash<QString, Value> readAssetCache(DatabaseConnection& connection, const QStringList& localIdentifiers,
                                     const QString& statementHead, const DatabaseArguments& leadingArguments)
{
    if (localIdentifiers.isEmpty())
        return {};
    try {
        return connection.read([&](Database& database) {
            QHash<QString, Value> values;
            for (qsizetype start = 0; start < localIdentifiers.size();
                 start += ApplePhotosAssetCacheStore::identifiersPerStatement) {
                const QStringList chunk =
                    localIdentifiers.mid(start, ApplePhotosAssetCacheStore::identifiersPerStatement);
                DatabaseArguments arguments = leadingArguments;
                for (const QString& identifier : chunk)
                    arguments.emplace_back(identifier);
                const QString sql = statementHead + assetCachePlaceholders(chunk.size()) + u')';
                for (const DatabaseRow& row : database.fetchAll(sql, arguments)) {
                    try {
                        const DatabaseValue& data = row.valueAt(1);
                        const auto bytes = DatabaseRow::bytesOf(data, QStringLiteral("value"));
                        if (!bytes)
                            continue;
                        values.insert(row.text(QStringLiteral("localIdentifier")), kestrum::decodeJson<Value>(*bytes));
                    } catch (const kestrum::Error&) {
                        // A value that no longer decodes is a cache miss.
                    }
                }
            }
            return values;
        });
    } catch (...) {
        return {};
    }
}

// Writes every value in one transaction; the first failure (an encoding or a
// statement) rolls the whole call back and is dropped.
template <typename Value, typename Bind>
void writeAssetCache(DatabaseConnection& connection, const std::vector<Value>& values, const QString& sql, Bind bind)
{
    if (values.empty())
        return;
    try {
        connection.write([&](Database& database) {
            for (const Value& value : values)
                database.execute(sql, bind(value, kestrum::encodeJson(value), QDateTime::currentDateTimeUtc()));
        });
    } catch (...) {
    }
}

} // namespace

ApplePhotosAssetCacheStore::ApplePhotosAssetCacheStore(std::shared_ptr<DatabaseConnection> database)
    : database_(std::move(database))
{
}

QHash<QString, ApplePhotosCachedAssetSummary>
ApplePhotosAssetCacheStore::cachedAssetSummaries(const QStringList& localIdentifiers)
{
    return readAssetCache<ApplePhotosCachedAssetSummary>(
        *database_, localIdentifiers,
        QStringLiteral("SELECT localIdentifier, summaryData\nFROM apple_photos_asset_summaries\n"
                       "WHERE localIdentifier IN ("),
        {});
}

QHash<QString, ApplePhotosCachedDetails> ApplePhotosAssetCacheStore::cachedDetails(const QStringList& localIdentifiers,
                                                                                   const QString& assetPreference)
{
    return readAssetCache<ApplePhotosCachedDetails>(
        *database_, localIdentifiers,
        QStringLiteral("SELECT localIdentifier, detailsData\nFROM apple_photos_details_cache\n"
                       "WHERE assetPreference = ?\n  AND localIdentifier IN ("),
        {assetPreference});
}

void ApplePhotosAssetCacheStore::storeAssetSummaries(const std::vector<ApplePhotosCachedAssetSummary>& summaries)
{
    writeAssetCache(*database_, summaries,
                    QStringLiteral("INSERT INTO apple_photos_asset_summaries\n"
                                   "    (localIdentifier, summaryData, updatedDate)\n"
                                   "VALUES (?, ?, ?)\n"
                                   "ON CONFLICT(localIdentifier) DO UPDATE SET\n"
                                   "    summaryData = excluded.summaryData,\n"
                                   "    updatedDate = excluded.updatedDate"),
                    [](const ApplePhotosCachedAssetSummary& summary, QByteArray json, const QDateTime& now) {
                        return DatabaseArguments{summary.localIdentifier, std::move(json), now};
                    });
}

void ApplePhotosAssetCacheStore::storeDetails(const std::vector<ApplePhotosCachedDetails>& details)
{
    writeAssetCache(*database_, details,
                    QStringLiteral("INSERT INTO apple_photos_details_cache\n"
                                   "    (localIdentifier, assetPreference, detailsData, updatedDate)\n"
                                   "VALUES (?, ?, ?, ?)\n"
                                   "ON CONFLICT(localIdentifier, assetPreference) DO UPDATE SET\n"
                                   "    detailsData = excluded.detailsData,\n"
                                   "    updatedDate = excluded.updatedDate"),
                    [](const ApplePhotosCachedDetails& value, QByteArray json, const QDateTime& now) {
                        return DatabaseArguments{value.localIdentifier, value.assetPreference, std::move(json), now};
                    });
}

void ApplePhotosAssetCacheStore::removeAllAssetSummaries()
{
    try {
        database_->write(
            [](Database& database) { database.execute(QStringLiteral("DELETE FROM apple_photos_asset_summaries")); });
    } catch (...) {
    }
}

} // namespace vantrel::persistence
