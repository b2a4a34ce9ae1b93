// The ingest store over the ingest tables: presets, the last-used row and
// the ingest history.
#include "persistence/base/DatabaseError.h"
#include "persistence/base/RecordAccess.h"
#include "persistence/stores/IngestStore.h"

#include "persistence/database/VantrelDatabase.h"
#include "tests/persistence/PersistenceLogCapture.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace vantrel::persistence {
namespace {

QDateTime ingestStoreDate(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(1'700'000'000 + seconds, Qt::UTC);
}

IngestPresetRecord ingestStorePreset(const QString& name, qint64 sortOrder, qint64 modified = 0)
{
    IngestPresetRecord preset;
    preset.id = QUuid::createUuid();
    preset.name = name;
    preset.sortOrder = sortOrder;
    preset.createdDate = ingestStoreDate(0);
    preset.modifiedDate = ingestStoreDate(modified);
    return preset;
}

QStringList ingestStoreNames(const std::vector<IngestPresetRecord>& presets)
{
    QStringList names;
    for (const auto& preset : presets)
        names << preset.name;
    return names;
}

class IngestStoreTest : public ::testing::Test {
protected:
    IngestStoreTest()
    {
        QObject::connect(&store_, &IngestStore::presetsChanged, [this] { ++notifications_; });
    }

    std::vector<IngestPresetRecord> allRows()
    {
        return opened_.database->read([](Database& database) { return fetchAllRecords<IngestPresetRecord>(database); });
    }

    VantrelDatabase opened_ = VantrelDatabase::openInMemory();
    IngestStore store_{opened_.database};
    int notifications_ = 0;
};

TEST_F(IngestStoreTest, PresetsListsSavedRowsBySortOrderAndNotifiesOnEveryLoad)
{
    store_.addPreset(ingestStorePreset(QStringLiteral("B"), 1));
    store_.addPreset(ingestStorePreset(QStringLiteral("A"), 0));
    IngestPresetRecord lastUsed = ingestStorePreset(QStringLiteral("Last Used"), 0);
    store_.saveLastUsedPreset(lastUsed);
    EXPECT_EQ(notifications_, 2);
    store_.loadPresets();
    EXPECT_EQ(ingestStoreNames(store_.presets()), (QStringList{"A", "B"}));
    // Nothing changed, yet the reload notifies.
    EXPECT_EQ(notifications_, 3);

    IngestPresetRecord renamed = store_.presets()[1];
    renamed.name = QStringLiteral("B2");
    store_.updatePreset(renamed);
    EXPECT_EQ(ingestStoreNames(store_.presets()), (QStringList{"A", "B2"}));
    store_.deletePreset(renamed.id);
    store_.deletePreset(QUuid::createUuid());
    EXPECT_EQ(ingestStoreNames(store_.presets()), QStringList{"A"});
}

TEST_F(IngestStoreTest, FailedWritesThrowAndLeaveTheListAlone)
{
    const IngestPresetRecord preset = ingestStorePreset(QStringLiteral("A"), 0);
    store_.addPreset(preset);
    const int before = notifications_;
    EXPECT_THROW(store_.addPreset(preset), DatabaseError);
    EXPECT_THROW(store_.updatePreset(ingestStorePreset(QStringLiteral("Ghost"), 1)), RecordNotFoundError);
    EXPECT_EQ(notifications_, before);
    EXPECT_EQ(ingestStoreNames(store_.presets()), QStringList{"A"});
}

TEST_F(IngestStoreTest, ReorderKeepsGapsForUnknownIdsAndLeavesModifiedDates)
{
    const auto a = ingestStorePreset(QStringLiteral("A"), 0, 5);
    const auto b = ingestStorePreset(QStringLiteral("B"), 1, 5);
    const auto c = ingestStorePreset(QStringLiteral("C"), 2, 5);
    for (const auto& preset : {a, b, c})
        store_.addPreset(preset);
    store_.reorderPresets({c.id, QUuid::createUuid(), a.id, b.id});
    ASSERT_EQ(ingestStoreNames(store_.presets()), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(store_.presets()[0].sortOrder, 0);
    EXPECT_EQ(store_.presets()[1].sortOrder, 2);
    EXPECT_EQ(store_.presets()[2].sortOrder, 3);
    EXPECT_EQ(store_.presets()[2].modifiedDate, ingestStoreDate(5));
}

TEST_F(IngestStoreTest, LastUsedIsOneRowOfItsOwn)
{
    EXPECT_EQ(store_.loadLastUsedPreset(), std::nullopt);

    IngestPresetRecord first = ingestStorePreset(QStringLiteral("Last Used"), 0, 1);
    store_.saveLastUsedPreset(first);
    first.isLastUsed = true;
    EXPECT_EQ(store_.loadLastUsedPreset(), first);

    // The same id updates the row in place.
    first.subdirectoryTemplate = QStringLiteral("{Year}");
    store_.saveLastUsedPreset(first);
    EXPECT_EQ(allRows().size(), 1u);
    EXPECT_EQ(store_.loadLastUsedPreset(), first);

    // Another id replaces it.
    IngestPresetRecord second = ingestStorePreset(QStringLiteral("Last Used"), 0, 2);
    store_.saveLastUsedPreset(second);
    second.isLastUsed = true;
    EXPECT_EQ(allRows(), std::vector<IngestPresetRecord>{second});
}

TEST_F(IngestStoreTest, TheLatestOfSeveralLastUsedRowsIsRead)
{
    opened_.database->write([](Database& database) {
        for (qint64 modified : {3, 9, 5}) {
            IngestPresetRecord row = ingestStorePreset(QString::number(modified), 0, modified);
            row.isLastUsed = true;
            insertRecord(database, row);
        }
    });
    ASSERT_TRUE(store_.loadLastUsedPreset());
    EXPECT_EQ(store_.loadLastUsedPreset()->name, QStringLiteral("9"));
    store_.saveLastUsedPreset(ingestStorePreset(QStringLiteral("new"), 0, 1));
    EXPECT_EQ(allRows().size(), 1u);
}

TEST_F(IngestStoreTest, SavingTheLastUsedWithASavedPresetsIdKeepsThatPreset)
{
    const IngestPresetRecord saved = ingestStorePreset(QStringLiteral("Weddings"), 0, 1);
    store_.addPreset(saved);

    // No last-used row yet: it gets a new id.
    IngestPresetRecord fromPreset = saved;
    fromPreset.name = QStringLiteral("Last Used");
    fromPreset.modifiedDate = ingestStoreDate(2);
    store_.saveLastUsedPreset(fromPreset);
    const auto lastUsed = store_.loadLastUsedPreset();
    ASSERT_TRUE(lastUsed);
    EXPECT_NE(lastUsed->id, saved.id);
    EXPECT_EQ(lastUsed->name, QStringLiteral("Last Used"));

    // A last-used row exists: it is updated in place.
    fromPreset.modifiedDate = ingestStoreDate(3);
    store_.saveLastUsedPreset(fromPreset);
    const auto again = store_.loadLastUsedPreset();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, lastUsed->id);
    EXPECT_EQ(again->modifiedDate, ingestStoreDate(3));

    EXPECT_EQ(allRows().size(), 2u);
    store_.loadPresets();
    ASSERT_EQ(store_.presets().size(), 1u);
    EXPECT_EQ(store_.presets()[0], saved);
}

TEST_F(IngestStoreTest, HistoryRecordsRefreshesCountsAndClears)
{
    EXPECT_FALSE(store_.hasIngested(QStringLiteral("sha256p:aa")));
    store_.recordIngest(QStringLiteral("sha256p:aa"), QStringLiteral("one.jpg"));
    store_.recordIngests({{QStringLiteral("sha256p:bb"), QStringLiteral("two.jpg")},
                          {QStringLiteral("sha256p:aa"), QStringLiteral("first.jpg")},
                          {QStringLiteral("sha256p:aa"), QStringLiteral("later.jpg")}});
    store_.recordIngests({});
    EXPECT_EQ(store_.ingestRecordCount(), 2);
    EXPECT_TRUE(store_.hasIngested(QStringLiteral("sha256p:aa")));
    EXPECT_FALSE(store_.hasIngested(QStringLiteral("SHA256P:AA")));
    const auto rows = opened_.database->read([](Database& database) {
        return database.fetchAll("SELECT fileName, ingestDate FROM ingest_records ORDER BY fingerprint");
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(QStringLiteral("fileName")), QStringLiteral("later.jpg"));
    // One time for the whole batch.
    EXPECT_EQ(rows[0].date(QStringLiteral("ingestDate")), rows[1].date(QStringLiteral("ingestDate")));

    test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.IngestStore");
    store_.clearIngestHistory();
    EXPECT_EQ(store_.ingestRecordCount(), 0);
    EXPECT_EQ(log.texts(), QStringList{"Ingest history cleared"});
}

TEST_F(IngestStoreTest, ABatchWithAFailingEntryWritesNothing)
{
    opened_.database->write([](Database& database) {
        database.execute("CREATE TRIGGER refuse_bad BEFORE INSERT ON ingest_records "
                         "WHEN NEW.fingerprint = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    EXPECT_THROW(store_.recordIngests(
                     {{QStringLiteral("good"), QStringLiteral("a")}, {QStringLiteral("bad"), QStringLiteral("b")}}),
                 DatabaseError);
    EXPECT_EQ(store_.ingestRecordCount(), 0);
}

TEST_F(IngestStoreTest, FingerprintsNotIngestedSubtractsTheHistoryInChunks)
{
    EXPECT_EQ(store_.fingerprintsNotIngested({}), QSet<QString>());

    QSet<QString> all;
    std::vector<IngestStore::IngestedFile> ingested;
    for (int index = 0; index < 10'000; ++index) {
        const QString fingerprint = QStringLiteral("sha256p:%1").arg(index, 8, 16, QLatin1Char('0'));
        all.insert(fingerprint);
        if (index % 3 == 0)
            ingested.emplace_back(fingerprint, QStringLiteral("f%1.jpg").arg(index));
    }
    store_.recordIngests(ingested);
    QSet<QString> expected = all;
    for (const auto& [fingerprint, fileName] : ingested)
        expected.remove(fingerprint);
    EXPECT_EQ(store_.fingerprintsNotIngested(all), expected);

    // Letter case matters; all known gives none.
    QSet<QString> known;
    for (const auto& [fingerprint, fileName] : ingested)
        known.insert(fingerprint);
    EXPECT_EQ(store_.fingerprintsNotIngested(known), QSet<QString>());
    const QString upper = ingested.front().first.toUpper();
    EXPECT_EQ(store_.fingerprintsNotIngested({upper}), QSet<QString>{upper});
}

TEST_F(IngestStoreTest, AFailedLoadIsLoggedAndKeepsTheList)
{
    store_.addPreset(ingestStorePreset(QStringLiteral("A"), 0));
    const int before = notifications_;
    opened_.database->write(
        [](Database& database) { database.execute("UPDATE ingest_presets SET id = 'not a uuid'"); });
    test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.IngestStore");
    store_.loadPresets();
    EXPECT_EQ(ingestStoreNames(store_.presets()), QStringList{"A"});
    EXPECT_EQ(notifications_, before);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0].type, QtCriticalMsg);
    EXPECT_TRUE(log.texts()[0].startsWith(QStringLiteral("Failed to load ingest presets: ")));
}

} // namespace
} // namespace vantrel::persistence
