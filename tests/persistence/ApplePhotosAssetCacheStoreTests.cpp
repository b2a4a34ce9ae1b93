#include "persistence/stores/ApplePhotosAssetCacheStore.h"

#include "ManifestTestDatabases.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <limits>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

using AssetKind = ApplePhotosCachedAssetSummary::Asset::Kind;

ApplePhotosCachedAssetSummary assetCacheSummary(const QString& id, const QString& baseName = QStringLiteral("IMG"))
{
    return ApplePhotosCachedAssetSummary{
        id,
        utc(2025, 4, 1, 10, 0, 0, 250),
        baseName,
        {{QStringLiteral("/raw"), AssetKind::raw, QStringLiteral("IMG.DNG"), QStringLiteral("DNG")},
         {QStringLiteral("#asset"), AssetKind::processed, std::nullopt, std::nullopt}},
    };
}

ApplePhotosCachedDetails assetCacheDetails(const QString& id, const QString& preference, qint64 rating)
{
    ApplePhotosCachedDetails details;
    details.localIdentifier = id;
    details.assetPreference = preference;
    details.modificationDate = utc(2025, 4, 2);
    details.payload.workflow.rating = rating;
    details.video = kestrum::VideoMetadata{};
    details.video->durationSeconds = 12.5;
    return details;
}

// The SQL of every statement the connection runs, collected while alive.
class AssetCacheStatementLog {
public:
    explicit AssetCacheStatementLog(DatabaseConnection& connection) : connection_(connection)
    {
        connection_.access([this](Database& database) {
            sqlite3_trace_v2(database.handle(), SQLITE_TRACE_STMT, &AssetCacheStatementLog::trace, this);
        });
    }
    ~AssetCacheStatementLog()
    {
        connection_.access([](Database& database) { sqlite3_trace_v2(database.handle(), 0, nullptr, nullptr); });
    }
    QStringList selects() const { return statements.filter(QStringLiteral("SELECT")); }
    QStringList statements;

private:
    static int trace(unsigned, void* context, void* statement, void*)
    {
        static_cast<AssetCacheStatementLog*>(context)->statements
            << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
    }
    DatabaseConnection& connection_;
};

class ApplePhotosAssetCacheStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<DatabaseConnection> connection = vantrel::test::assetCacheTablesDatabase();
    ApplePhotosAssetCacheStore store{connection};

    qint64 rows(const QString& table)
    {
        return *connection->read(
            [&](Database& database) { return database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM ") + table); });
    }
};

TEST_F(ApplePhotosAssetCacheStoreTest, SummariesRoundTripAndMissingIdentifiersAreAbsent)
{
    const auto first = assetCacheSummary(QStringLiteral("A1/L0/001"));
    const auto second = assetCacheSummary(QStringLiteral("B2/L0/001"), QStringLiteral("Other"));
    store.storeAssetSummaries({first, second});
    const auto found =
        store.cachedAssetSummaries({first.localIdentifier, QStringLiteral("missing"), second.localIdentifier});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.value(first.localIdentifier), first);
    EXPECT_EQ(found.value(second.localIdentifier), second);
}

TEST_F(ApplePhotosAssetCacheStoreTest, EmptyReadsTouchNothingAndLargeReadsGoInChunksOf500)
{
    QStringList identifiers;
    std::vector<ApplePhotosCachedAssetSummary> summaries;
    for (int index = 0; index < 1201; ++index) {
        identifiers << QStringLiteral("asset-%1").arg(index);
        summaries.push_back(assetCacheSummary(identifiers.back()));
    }
    store.storeAssetSummaries(summaries);

    AssetCacheStatementLog log(*connection);
    EXPECT_TRUE(store.cachedAssetSummaries({}).isEmpty());
    EXPECT_TRUE(store.cachedDetails({}, QStringLiteral("rawOnly")).isEmpty());
    EXPECT_TRUE(log.statements.isEmpty());

    const auto found = store.cachedAssetSummaries(identifiers);
    EXPECT_EQ(found.size(), 1201);
    const QStringList selects = log.selects();
    ASSERT_EQ(selects.size(), 3);
    EXPECT_EQ(selects[0].count(u'?'), 500);
    EXPECT_EQ(selects[1].count(u'?'), 500);
    EXPECT_EQ(selects[2].count(u'?'), 201);
    EXPECT_TRUE(selects[2].startsWith(QStringLiteral(
        "SELECT localIdentifier, summaryData\nFROM apple_photos_asset_summaries\nWHERE localIdentifier IN (?,?,")));

    log.statements.clear();
    store.cachedDetails(identifiers, QStringLiteral("rawOnly"));
    ASSERT_EQ(log.selects().size(), 3);
    EXPECT_EQ(log.selects()[0].count(u'?'), 501); // the preference and 500 identifiers
}

TEST_F(ApplePhotosAssetCacheStoreTest, DetailsAreKeptPerAssetPreference)
{
    const QString id = QStringLiteral("A1/L0/001");
    store.storeDetails({assetCacheDetails(id, QStringLiteral("rawOnly"), 3),
                        assetCacheDetails(id, QStringLiteral("processedOnly"), 5)});
    EXPECT_EQ(rows(QStringLiteral("apple_photos_details_cache")), 2);
    const auto raw = store.cachedDetails({id}, QStringLiteral("rawOnly"));
    ASSERT_EQ(raw.size(), 1);
    EXPECT_EQ(raw.value(id), assetCacheDetails(id, QStringLiteral("rawOnly"), 3));
    EXPECT_EQ(store.cachedDetails({id}, QStringLiteral("processedOnly")).value(id).payload.workflow.rating, 5);
    EXPECT_TRUE(store.cachedDetails({id}, QStringLiteral("currentVersion")).isEmpty());
}

TEST_F(ApplePhotosAssetCacheStoreTest, StoringTheSameKeyAgainReplacesValueAndDate)
{
    const QString id = QStringLiteral("A1/L0/001");
    store.storeAssetSummaries({assetCacheSummary(id, QStringLiteral("First"))});
    connection->write([](Database& database) {
        database.execute(
            QStringLiteral("UPDATE apple_photos_asset_summaries SET updatedDate = '2000-01-01 00:00:00.000'"));
    });
    store.storeAssetSummaries({assetCacheSummary(id, QStringLiteral("Second"))});
    EXPECT_EQ(rows(QStringLiteral("apple_photos_asset_summaries")), 1);
    EXPECT_EQ(store.cachedAssetSummaries({id}).value(id).baseName, QStringLiteral("Second"));
    const auto date = connection->read([](Database& database) {
        return database.fetchText(QStringLiteral("SELECT updatedDate FROM apple_photos_asset_summaries"));
    });
    EXPECT_GT(DatabaseValue::parseDateText(*date), utc(2020, 1, 1));
}

TEST_F(ApplePhotosAssetCacheStoreTest, UndecodableRowsAreMissesAndFailedReadsGiveNothing)
{
    store.storeAssetSummaries({assetCacheSummary(QStringLiteral("good"))});
    connection->write([](Database& database) {
        database.execute(
            QStringLiteral("INSERT INTO apple_photos_asset_summaries VALUES "
                           "('bad', CAST('{\"localIdentifier\":\"bad\"}' AS BLOB), '2025-01-01 00:00:00.000'), "
                           "('kind', "
                           "CAST('{\"localIdentifier\":\"kind\",\"assets\":[{\"rawValueSuffix\":\"\",\"kind\":"
                           "\"companion\"}]}' AS BLOB), '2025-01-01 00:00:00.000'), "
                           "('text', 'not json', '2025-01-01 00:00:00.000')"));
    });
    const auto found = store.cachedAssetSummaries(
        {QStringLiteral("good"), QStringLiteral("bad"), QStringLiteral("kind"), QStringLiteral("text")});
    EXPECT_EQ(found.keys(), QStringList{QStringLiteral("good")});

    connection->write(
        [](Database& database) { database.execute(QStringLiteral("DROP TABLE apple_photos_asset_summaries")); });
    EXPECT_TRUE(store.cachedAssetSummaries({QStringLiteral("good")}).isEmpty());
    store.storeAssetSummaries({assetCacheSummary(QStringLiteral("after"))}); // no throw
    store.removeAllAssetSummaries();                                         // no throw
}

TEST_F(ApplePhotosAssetCacheStoreTest, AValueThatFailsToEncodeStoresNoneOfTheCall)
{
    auto broken = assetCacheDetails(QStringLiteral("two"), QStringLiteral("rawOnly"), 1);
    broken.video->durationSeconds = std::numeric_limits<double>::quiet_NaN();
    store.storeDetails({assetCacheDetails(QStringLiteral("one"), QStringLiteral("rawOnly"), 1), broken,
                        assetCacheDetails(QStringLiteral("three"), QStringLiteral("rawOnly"), 1)});
    EXPECT_EQ(rows(QStringLiteral("apple_photos_details_cache")), 0);
}

TEST_F(ApplePhotosAssetCacheStoreTest, RemoveAllEmptiesOnlyTheSummaries)
{
    store.storeAssetSummaries({assetCacheSummary(QStringLiteral("a")), assetCacheSummary(QStringLiteral("b"))});
    store.storeDetails({assetCacheDetails(QStringLiteral("a"), QStringLiteral("rawOnly"), 2)});
    store.removeAllAssetSummaries();
    EXPECT_EQ(rows(QStringLiteral("apple_photos_asset_summaries")), 0);
    EXPECT_EQ(rows(QStringLiteral("apple_photos_details_cache")), 1);
}

} // namespace
