#include "persistence/base/DatabaseError.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/MetadataOverlayStore.h"

#include "PersistenceLogCapture.h"
#include "tests/support/TestSupport.h"

#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

using namespace vantrel::persistence;
using kestrum::MediaEndpointKind;
using kestrum::PersistentCullableKey;
using kestrum::XMPPayload;

namespace {

PersistentCullableKey overlayKey(const QString& item, MediaEndpointKind kind = MediaEndpointKind::applePhotos,
                                 const QString& source = QStringLiteral("system-library"))
{
    return {{kind, source}, item};
}

XMPPayload ratedPayload(std::int64_t rating)
{
    XMPPayload payload;
    payload.workflow.rating = rating;
    return payload;
}

struct OverlayRow {
    std::optional<QString> payload;
    QString createdDate;
    QString modifiedDate;
};

// A store over a real database file, with its sync hook counted.
class OverlayStoreFixture : public ::testing::Test {
protected:
    OverlayStoreFixture()
        : opened_(VantrelDatabase::open(folder_.filePath(QStringLiteral("Vantrel.db")), false)),
          store_(opened_.database, [this] { ++syncChanges_; })
    {
    }

    std::optional<OverlayRow> row(const PersistentCullableKey& key)
    {
        return opened_.database->read([&](Database& database) -> std::optional<OverlayRow> {
            const auto found =
                database.fetchOne(QStringLiteral("SELECT * FROM media_metadata_overlays WHERE sourceKind = ? AND "
                                                 "sourceID = ? AND cullableRawID = ?"),
                                  {kestrum::toString(key.sourceID.kind), key.sourceID.rawValue, key.cullableRawID});
            if (!found)
                return std::nullopt;
            return OverlayRow{found->optionalText(QStringLiteral("xmpPayload")),
                              found->text(QStringLiteral("createdDate")), found->text(QStringLiteral("modifiedDate"))};
        });
    }

    void storeRawText(const PersistentCullableKey& key, const std::optional<QString>& text, const QString& date)
    {
        opened_.database->write([&](Database& database) {
            database.execute(
                QStringLiteral("INSERT INTO media_metadata_overlays VALUES (?, ?, ?, ?, ?, ?)"),
                {kestrum::toString(key.sourceID.kind), key.sourceID.rawValue, key.cullableRawID, text, date, date});
        });
    }

    vantrel::test::TempFolder folder_;
    VantrelDatabase opened_;
    std::atomic<int> syncChanges_{0};
    MetadataOverlayStore store_;
};

const QString longAgo = QStringLiteral("2020-01-02 03:04:05.678");

// Records, while it lives, how many identifiers each overlay lookup the
// connection runs binds (its placeholders beyond kind and source).
class OverlayLookupTrace {
public:
    explicit OverlayLookupTrace(DatabaseConnection& connection)
        : handle_(connection.access([](Database& database) { return database.handle(); }))
    {
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &OverlayLookupTrace::traced, this);
    }
    ~OverlayLookupTrace() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
    OverlayLookupTrace(const OverlayLookupTrace&) = delete;
    OverlayLookupTrace& operator=(const OverlayLookupTrace&) = delete;

    std::vector<int> boundIdentifiers() const { return bound_; }

private:
    static int traced(unsigned, void* context, void* statement, void* sql)
    {
        if (QByteArray(static_cast<const char*>(sql)).startsWith("SELECT cullableRawID, xmpPayload")) {
            auto* trace = static_cast<OverlayLookupTrace*>(context);
            trace->bound_.push_back(sqlite3_bind_parameter_count(static_cast<sqlite3_stmt*>(statement)) - 2);
        }
        return 0;
    }

    sqlite3* handle_;
    std::vector<int> bound_;
};

} // namespace

TEST_F(OverlayStoreFixture, SetOverlayKeepsTheCreationDateAndDeletes)
{
    const auto key = overlayKey(QStringLiteral("A1"));
    EXPECT_EQ(store_.overlay(key), std::nullopt);
    store_.setOverlay(ratedPayload(2), key);
    const auto first = row(key);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->createdDate, first->modifiedDate);
    QThread::msleep(5);
    store_.setOverlay(ratedPayload(4), key);
    const auto second = row(key);
    EXPECT_EQ(second->createdDate, first->createdDate);
    EXPECT_GT(second->modifiedDate, first->modifiedDate);
    EXPECT_EQ(store_.overlay(key), ratedPayload(4));
    // The same item of a camera with the same source text is another overlay.
    EXPECT_EQ(store_.overlay(overlayKey(QStringLiteral("A1"), MediaEndpointKind::camera)), std::nullopt);

    store_.setOverlay(std::nullopt, key);
    EXPECT_EQ(row(key), std::nullopt);
    store_.setOverlay(std::nullopt, key);
    EXPECT_EQ(syncChanges_, 4);
}

TEST_F(OverlayStoreFixture, UnreadableRowsThrowForOneAndAreSkippedForMany)
{
    const auto good = overlayKey(QStringLiteral("good"));
    const auto notJSON = overlayKey(QStringLiteral("not-json"));
    const auto notPayload = overlayKey(QStringLiteral("not-payload"));
    const auto missing = overlayKey(QStringLiteral("null"));
    store_.setOverlay(ratedPayload(5), good);
    storeRawText(notJSON, QStringLiteral("{broken"), longAgo);
    storeRawText(notPayload, QStringLiteral("[]"), longAgo);
    storeRawText(missing, std::nullopt, longAgo);

    EXPECT_THROW(store_.overlay(notJSON), kestrum::DecodingError);
    EXPECT_THROW(store_.overlay(notPayload), kestrum::DecodingError);
    EXPECT_EQ(store_.overlay(missing), std::nullopt);

    vantrel::test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.MetadataOverlayStore");
    const auto found =
        store_.overlays({good, notJSON, good, notPayload, missing, overlayKey(QStringLiteral("absent"))});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.at(good), ratedPayload(5));
    const QStringList lines = log.texts();
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines
                  .filter(QStringLiteral(
                      "Ignoring metadata overlay with missing payload: source=system-library cullable=<private:"))
                  .size(),
              1);
    EXPECT_EQ(lines
                  .filter(QStringLiteral(
                      "Ignoring metadata overlay with invalid payload: source=system-library cullable=<private:"))
                  .size(),
              2);
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("not-json")));
    EXPECT_TRUE(store_.overlays({}).empty());
}

TEST_F(OverlayStoreFixture, OverlaysOfManySourcesAndMoreThanOneChunk)
{
    std::unordered_map<PersistentCullableKey, XMPPayload> seeded;
    std::vector<PersistentCullableKey> keys;
    for (int index = 0; index < 1201; ++index) {
        const auto key = overlayKey(QStringLiteral("item-%1").arg(index));
        keys.push_back(key);
        if (index % 3 == 0)
            seeded.emplace(key, ratedPayload(index % 6));
    }
    const auto cameraKey = overlayKey(QStringLiteral("item-0"), MediaEndpointKind::camera, QStringLiteral("cam-1"));
    seeded.emplace(cameraKey, ratedPayload(1));
    keys.push_back(cameraKey);
    store_.seedOverlays(seeded);
    EXPECT_EQ(store_.overlays(keys), seeded);
}

TEST_F(OverlayStoreFixture, SeedingNeverReplacesAReadableOverlay)
{
    const auto readable = overlayKey(QStringLiteral("readable"));
    const auto validJSONNotPayload = overlayKey(QStringLiteral("array"));
    const auto notJSON = overlayKey(QStringLiteral("not-json"));
    const auto nullPayload = overlayKey(QStringLiteral("null"));
    const auto fresh = overlayKey(QStringLiteral("fresh"));
    storeRawText(readable, MetadataOverlayStore::encodePayload(ratedPayload(5)), longAgo);
    storeRawText(validJSONNotPayload, QStringLiteral("[]"), longAgo);
    storeRawText(notJSON, QStringLiteral("not json"), longAgo);
    storeRawText(nullPayload, std::nullopt, longAgo);

    store_.seedOverlays({});
    EXPECT_EQ(syncChanges_, 0);
    store_.seedOverlays({{readable, ratedPayload(1)},
                         {validJSONNotPayload, ratedPayload(1)},
                         {notJSON, ratedPayload(1)},
                         {nullPayload, ratedPayload(1)},
                         {fresh, ratedPayload(1)}});
    EXPECT_EQ(syncChanges_, 1);

    EXPECT_EQ(store_.overlay(readable), ratedPayload(5));
    EXPECT_EQ(row(readable)->modifiedDate, longAgo);
    EXPECT_EQ(row(validJSONNotPayload)->payload, std::optional<QString>(QStringLiteral("[]")));
    for (const auto& replaced : {notJSON, nullPayload}) {
        EXPECT_EQ(store_.overlay(replaced), ratedPayload(1));
        EXPECT_EQ(row(replaced)->createdDate, longAgo);
        EXPECT_NE(row(replaced)->modifiedDate, longAgo);
    }
    EXPECT_EQ(store_.overlay(fresh), ratedPayload(1));
    EXPECT_EQ(row(fresh)->createdDate, row(fresh)->modifiedDate);
    // One clock reading for the whole call.
    EXPECT_EQ(row(fresh)->modifiedDate, row(notJSON)->modifiedDate);
}

TEST_F(OverlayStoreFixture, ConcurrentUpdatesOfOneItemAreAllKept)
{
    const auto key = overlayKey(QStringLiteral("edited"));
    store_.setOverlay(XMPPayload{}, key);
    // Both threads count the rating up, one also sets the creator tool, each
    // a read-modify-write of the same item: a lost update shows as a lower
    // count.
    std::thread ratings([&] {
        for (int index = 1; index <= 40; ++index) {
            store_.updateOverlay(key, [](const std::optional<XMPPayload>& current) {
                XMPPayload next = current.value_or(XMPPayload{});
                next.workflow.rating = next.workflow.rating.value_or(0) + 1;
                return std::optional<XMPPayload>(next);
            });
        }
    });
    std::thread tools([&] {
        for (int index = 1; index <= 40; ++index) {
            store_.updateOverlay(key, [&](const std::optional<XMPPayload>& current) {
                XMPPayload next = current.value_or(XMPPayload{});
                next.workflow.rating = next.workflow.rating.value_or(0) + 1;
                next.workflow.creatorTool = QStringLiteral("tool %1").arg(index);
                return std::optional<XMPPayload>(next);
            });
        }
    });
    ratings.join();
    tools.join();
    const auto stored = store_.overlay(key);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->workflow.rating, std::optional<std::int64_t>(80));
    EXPECT_EQ(stored->workflow.creatorTool, std::optional<QString>(QStringLiteral("tool 40")));
    EXPECT_EQ(syncChanges_, 81);
}

TEST_F(OverlayStoreFixture, UpdateStartsFromNothingWhenTheStoredTextIsNoPayload)
{
    const auto key = overlayKey(QStringLiteral("stuck"));
    storeRawText(key, QStringLiteral("{\"unexpected\":true}"), longAgo);
    std::optional<XMPPayload> handed = ratedPayload(9);
    const auto outcome = store_.updateOverlay(key, [&](const std::optional<XMPPayload>& current) {
        handed = current;
        return std::optional<XMPPayload>(ratedPayload(3));
    });
    EXPECT_EQ(handed, std::nullopt);
    EXPECT_TRUE(outcome.replacedUnreadableOverlay);
    EXPECT_EQ(outcome.stored, ratedPayload(3));
    EXPECT_EQ(store_.overlay(key), ratedPayload(3));
    EXPECT_EQ(row(key)->createdDate, longAgo);

    // A readable overlay is handed over; nothing back removes the row.
    const auto removal = store_.updateOverlay(key, [&](const std::optional<XMPPayload>& current) {
        handed = current;
        return std::optional<XMPPayload>();
    });
    EXPECT_EQ(handed, ratedPayload(3));
    EXPECT_FALSE(removal.replacedUnreadableOverlay);
    EXPECT_EQ(removal.stored, std::nullopt);
    EXPECT_EQ(row(key), std::nullopt);
}

TEST_F(OverlayStoreFixture, AFailingChangeLeavesTheOverlayAsItWas)
{
    const auto key = overlayKey(QStringLiteral("kept"));
    store_.setOverlay(ratedPayload(2), key);
    const int before = syncChanges_;
    EXPECT_THROW(store_.updateOverlay(key,
                                      [](const std::optional<XMPPayload>&) -> std::optional<XMPPayload> {
                                          throw kestrum::DecodingError(kestrum::DecodingError::Kind::dataCorrupted,
                                                                       QStringLiteral("patch"));
                                      }),
                 kestrum::DecodingError);
    EXPECT_EQ(store_.overlay(key), ratedPayload(2));
    EXPECT_EQ(syncChanges_, before);
}

TEST_F(OverlayStoreFixture, LookupsRunOneStatementPerSourceAndChunkOfAtMost500)
{
    std::vector<PersistentCullableKey> keys;
    for (int index = 0; index < 1201; ++index)
        keys.push_back(overlayKey(QStringLiteral("item-%1").arg(index)));
    // Repeated keys are asked for once.
    for (int index = 0; index < 30; ++index)
        keys.push_back(overlayKey(QStringLiteral("item-%1").arg(index)));
    store_.setOverlay(ratedPayload(1), keys.front());
    {
        OverlayLookupTrace trace(*opened_.database);
        EXPECT_EQ(store_.overlays(keys).size(), 1u);
        EXPECT_EQ(trace.boundIdentifiers(), std::vector<int>({500, 500, 201}));
    }
    {
        OverlayLookupTrace trace(*opened_.database);
        const auto found = store_.overlays(
            {overlayKey(QStringLiteral("a")), overlayKey(QStringLiteral("a"), MediaEndpointKind::camera),
             overlayKey(QStringLiteral("b"), MediaEndpointKind::camera),
             overlayKey(QStringLiteral("a"), MediaEndpointKind::applePhotos, QStringLiteral("shared-library")),
             overlayKey(QStringLiteral("b"))});
        EXPECT_TRUE(found.empty());
        EXPECT_EQ(trace.boundIdentifiers(), std::vector<int>({2, 2, 1}));
    }
    {
        OverlayLookupTrace trace(*opened_.database);
        EXPECT_TRUE(store_.overlays({}).empty());
        EXPECT_TRUE(trace.boundIdentifiers().empty());
    }
}

TEST_F(OverlayStoreFixture, AFailedWriteChangesNothingAndCallsNoHook)
{
    const auto kept = overlayKey(QStringLiteral("kept"));
    const auto refused = overlayKey(QStringLiteral("refused"));
    store_.setOverlay(ratedPayload(2), kept);
    opened_.database->write([](Database& database) {
        database.execute(QStringLiteral("CREATE TRIGGER refuse_overlay BEFORE INSERT ON media_metadata_overlays "
                                        "WHEN NEW.cullableRawID = 'refused' BEGIN SELECT RAISE(ABORT, 'refused'); "
                                        "END"));
    });
    const int before = syncChanges_;
    EXPECT_THROW(store_.setOverlay(ratedPayload(3), refused), DatabaseError);
    // All or nothing: keys written before the refused one are rolled back.
    EXPECT_THROW(store_.seedOverlays({{overlayKey(QStringLiteral("fresh")), ratedPayload(1)},
                                      {refused, ratedPayload(1)},
                                      {overlayKey(QStringLiteral("other")), ratedPayload(1)}}),
                 DatabaseError);
    EXPECT_EQ(syncChanges_, before);
    const auto count = opened_.database->read([](Database& database) {
        return *database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM media_metadata_overlays"));
    });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(store_.overlay(kept), ratedPayload(2));
}
