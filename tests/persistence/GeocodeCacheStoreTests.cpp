#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/GeocodeCacheStore.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;

namespace {

GeocodeCacheEntry geocodeSample(const QString& key, const QString& name)
{
    return {key,
            name,
            QStringLiteral("Berlin"),
            QStringLiteral("Berlin"),
            QStringLiteral("Germany"),
            QStringLiteral("DE"),
            QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)};
}

} // namespace

TEST(GeocodeCacheEntry, CoordinateKeysRoundHalvesAwayFromZeroAndKeepNegativeZero)
{
    struct Case {
        double latitude;
        double longitude;
        const char* expected;
    };
    const Case cases[] = {
        {52.5196, 13.4049, "52.520,13.405"}, {-33.8675, 151.2075, "-33.868,151.208"}, {-0.0004, 0.0004, "-0.000,0.000"},
        {0.0, -0.0, "0.000,-0.000"},         {89.9999, -179.9996, "90.000,-180.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(GeocodeCacheEntry::coordinateKeyFor(c.latitude, c.longitude), QString::fromLatin1(c.expected));
    }
}

TEST(GeocodeCacheStore, StoresReplacesAndLooksUpByExactKey)
{
    vantrel::test::TempFolder folder;
    const VantrelDatabase opened = VantrelDatabase::open(folder.filePath(QStringLiteral("Vantrel.db")), false);
    GeocodeCacheStore store(opened.database);
    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.GeocodeCacheStore");

    EXPECT_EQ(store.entry(QStringLiteral("52.520,13.405")), std::nullopt);

    const GeocodeCacheEntry first = geocodeSample(QStringLiteral("52.520,13.405"), QStringLiteral("Mitte"));
    store.save(first);
    EXPECT_EQ(store.entry(first.coordinateKey), first);

    GeocodeCacheEntry bare{
        first.coordinateKey,         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        first.createdDate.addDays(1)};
    store.save(bare);
    EXPECT_EQ(store.entry(first.coordinateKey), bare) << "saving over a key replaces every column";
    EXPECT_EQ(opened.database->read([](Database& database) {
        return database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM geocode_cache"));
    }),
              1);

    store.save(geocodeSample(QStringLiteral("-0.000,0.000"), QStringLiteral("south")));
    store.save(geocodeSample(QStringLiteral("0.000,0.000"), QStringLiteral("north")));
    EXPECT_EQ(store.entry(QStringLiteral("-0.000,0.000"))->name, QStringLiteral("south"));
    EXPECT_EQ(store.entry(QStringLiteral("0.000,0.000"))->name, QStringLiteral("north"));
    EXPECT_TRUE(log.lines().isEmpty()) << "a miss logs nothing";

    opened.database->write(
        [](Database& database) { database.execute(QStringLiteral("ALTER TABLE geocode_cache RENAME TO gone")); });
    EXPECT_EQ(store.entry(first.coordinateKey), std::nullopt);
    store.save(first);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].type, QtDebugMsg);
    EXPECT_TRUE(lines[0].text.startsWith(QStringLiteral("Failed to fetch geocode cache entry: ")));
    EXPECT_TRUE(lines[1].text.startsWith(QStringLiteral("Failed to persist geocode cache entry: ")));
}
