#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/PhotoStateStore.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using kestrum::XMPPayload;

namespace {

XMPPayload photoStateRated(std::int64_t rating)
{
    XMPPayload payload;
    payload.workflow.rating = rating;
    return payload;
}

class PhotoStateStoreFixture : public ::testing::Test {
protected:
    PhotoStateStoreFixture()
        : opened_(VantrelDatabase::open(folder_.filePath(QStringLiteral("Vantrel.db")), false)),
          store_(opened_.database)
    {
    }

    qint64 count(const QString& table)
    {
        return *opened_.database->read(
            [&](Database& database) { return database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM ") + table); });
    }

    vantrel::test::TempFolder folder_;
    VantrelDatabase opened_;
    PhotoStateStore store_;
};

} // namespace

TEST(PersistedPhotoStateRecord, JsonLeavesAnAbsentPayloadOut)
{
    const PersistedPhotoStateRecord bare{QStringLiteral("A/L0/001"), std::nullopt};
    EXPECT_EQ(QString::fromUtf8(kestrum::encodeJson(bare)), QStringLiteral(R"({"identifier":"A/L0/001"})"));
    EXPECT_EQ(kestrum::decodeJson<PersistedPhotoStateRecord>(R"({"identifier":"x","xmpPayload":null})"),
              (PersistedPhotoStateRecord{QStringLiteral("x"), std::nullopt}));
    EXPECT_EQ(kestrum::decodeJson<PersistedPhotoStateRecord>(R"({"identifier":"x","xmpPayload":"{}","other":1})"),
              (PersistedPhotoStateRecord{QStringLiteral("x"), QStringLiteral("{}")}));
    EXPECT_THROW(kestrum::decodeJson<PersistedPhotoStateRecord>(R"({"xmpPayload":"{}"})"), kestrum::DecodingError);
}

TEST_F(PhotoStateStoreFixture, SavesStatesAndReadsPayloadsLeavingOutWhatDoesNotDecode)
{
    store_.setPayload(photoStateRated(4), QStringLiteral("rated"));
    store_.saveState(QStringLiteral("empty"), std::nullopt);
    store_.saveState(QStringLiteral("broken"), QStringLiteral("not json"));
    EXPECT_EQ(store_.record(QStringLiteral("broken"))->xmpPayload, QStringLiteral("not json"));
    EXPECT_EQ(store_.record(QStringLiteral("missing")), std::nullopt);

    {
        vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.PhotoStateStore");
        const auto payloads = store_.payloads(
            {QStringLiteral("missing"), QStringLiteral("empty"), QStringLiteral("broken"), QStringLiteral("rated")});
        ASSERT_EQ(payloads.size(), 1);
        EXPECT_EQ(payloads.value(QStringLiteral("rated")), photoStateRated(4));
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_EQ(log.lines()[0].type, QtCriticalMsg);
        EXPECT_TRUE(log.texts()[0].startsWith(QStringLiteral("Failed to decode persisted XMP payload: ")));
    }

    // Without a payload the row stays with NULL.
    store_.setPayload(std::nullopt, QStringLiteral("rated"));
    EXPECT_EQ(store_.record(QStringLiteral("rated")),
              (PersistedPhotoStateRecord{QStringLiteral("rated"), std::nullopt}));

    // Lookups of many identifiers go in chunks; all are found.
    std::vector<PersistedPhotoStateRecord> many;
    QSet<QString> identifiers;
    for (int i = 0; i < 1001; ++i) {
        many.push_back({QStringLiteral("bulk-%1").arg(i), QStringLiteral("{}")});
        identifiers.insert(many.back().identifier);
    }
    store_.saveRecords(many);
    const auto found = store_.records(identifiers);
    EXPECT_EQ(found.size(), 1001);
    EXPECT_EQ(found.value(QStringLiteral("bulk-1000")).xmpPayload, QStringLiteral("{}"));
    EXPECT_TRUE(store_.records({}).isEmpty());
}

TEST_F(PhotoStateStoreFixture, RetainKeepsTheListedStatesAndAnEmptySetDeletesNothing)
{
    store_.saveRecords({{QStringLiteral("a"), std::nullopt},
                        {QStringLiteral("b"), QStringLiteral("{}")},
                        {QStringLiteral("c"), std::nullopt}});
    store_.retainStates({});
    EXPECT_EQ(count(QStringLiteral("persisted_photo_states")), 3);
    store_.retainStates({QStringLiteral("b"), QStringLiteral("unknown")});
    EXPECT_EQ(count(QStringLiteral("persisted_photo_states")), 1);
    EXPECT_TRUE(store_.record(QStringLiteral("b")));
    store_.deleteState(QStringLiteral("b"));
    EXPECT_EQ(count(QStringLiteral("persisted_photo_states")), 0);
    store_.saveRecords({{QStringLiteral("d"), std::nullopt}});
    store_.clearStates();
    EXPECT_EQ(count(QStringLiteral("persisted_photo_states")), 0);
}

TEST_F(PhotoStateStoreFixture, CopiesAndRemovesAnItemsStateAndPositions)
{
    store_.saveState(QStringLiteral("old"), QStringLiteral("{\"x\":1}"));
    store_.saveState(QStringLiteral("new"), QStringLiteral("{}"));
    store_.saveCustomOrders({{QStringLiteral("old"), 2}, {QStringLiteral("new"), 7}}, QStringLiteral("f1"));
    store_.saveCustomOrders({{QStringLiteral("old"), 4}}, QStringLiteral("f2"));

    store_.copyState(QStringLiteral("old"), QStringLiteral("old"));
    store_.copyCustomOrders(QStringLiteral("old"), QStringLiteral("old"));
    store_.copyState(QStringLiteral("absent"), QStringLiteral("new"));
    store_.copyCustomOrders(QStringLiteral("absent"), QStringLiteral("new"));
    EXPECT_EQ(store_.record(QStringLiteral("new"))->xmpPayload, QStringLiteral("{}"));

    store_.copyState(QStringLiteral("old"), QStringLiteral("new"));
    store_.copyCustomOrders(QStringLiteral("old"), QStringLiteral("new"));
    EXPECT_EQ(store_.record(QStringLiteral("new"))->xmpPayload, QStringLiteral("{\"x\":1}"));
    EXPECT_TRUE(store_.record(QStringLiteral("old")));
    const auto f1 = store_.customOrders(QStringLiteral("f1"));
    ASSERT_EQ(f1.size(), 2u);
    EXPECT_EQ(f1[0].position, 2);
    EXPECT_EQ(f1[1].position, 2);
    const auto f2 = store_.customOrders(QStringLiteral("f2"));
    ASSERT_EQ(f2.size(), 2u);

    store_.removeState(QStringLiteral("old"));
    EXPECT_EQ(store_.record(QStringLiteral("old")), std::nullopt);
    EXPECT_EQ(store_.customOrders(QStringLiteral("f1")).size(), 1u);
    EXPECT_EQ(store_.customOrders(QStringLiteral("f2")).size(), 1u);
    EXPECT_EQ(store_.customOrders(QStringLiteral("f2"))[0].itemIdentifier, QStringLiteral("new"));

    store_.clearCustomOrders(QStringLiteral("f1"));
    EXPECT_TRUE(store_.customOrders(QStringLiteral("f1")).empty());
    EXPECT_EQ(store_.customOrders(QStringLiteral("f2")).size(), 1u);
}

TEST_F(PhotoStateStoreFixture, GeocodeEntriesSaveAndExpireStrictlyBeforeADate)
{
    const QDateTime cut = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    store_.saveGeocodeEntry({QStringLiteral("1.000,1.000"), QStringLiteral("old"), {}, {}, {}, {}, cut.addMSecs(-1)});
    store_.saveGeocodeEntry({QStringLiteral("2.000,2.000"), QStringLiteral("at"), {}, {}, {}, {}, cut});
    store_.saveGeocodeEntry({QStringLiteral("3.000,3.000"), QStringLiteral("new"), {}, {}, {}, {}, cut.addDays(1)});
    store_.saveGeocodeEntry({QStringLiteral("3.000,3.000"), QStringLiteral("newer"), {}, {}, {}, {}, cut.addDays(2)});
    EXPECT_EQ(store_.geocodeEntry(QStringLiteral("3.000,3.000"))->name, QStringLiteral("newer"));
    EXPECT_EQ(store_.deleteGeocodeEntries(cut), 1);
    EXPECT_EQ(store_.geocodeEntry(QStringLiteral("1.000,1.000")), std::nullopt);
    EXPECT_TRUE(store_.geocodeEntry(QStringLiteral("2.000,2.000")));
    EXPECT_EQ(count(QStringLiteral("geocode_cache")), 2);
}

TEST_F(PhotoStateStoreFixture, DatabaseErrorsReachTheCallerAndRollBack)
{
    store_.saveState(QStringLiteral("kept"), std::nullopt);
    opened_.database->write([](Database& database) {
        database.execute(QStringLiteral("CREATE TRIGGER photo_state_refuse BEFORE INSERT ON persisted_photo_states "
                                        "WHEN NEW.identifier = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    });
    EXPECT_THROW(store_.saveRecords({{QStringLiteral("fine"), std::nullopt}, {QStringLiteral("bad"), std::nullopt}}),
                 DatabaseError);
    EXPECT_EQ(store_.record(QStringLiteral("fine")), std::nullopt);
    EXPECT_EQ(count(QStringLiteral("persisted_photo_states")), 1);
}
