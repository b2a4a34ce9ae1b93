#include "persistence/base/RecordAccess.h"
#include "persistence/stores/SessionVariablePresetStore.h"

#include "PresetStoreTestSupport.h"
#include "PresetTablesFixture.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;

namespace {

QStringList sessionVariableStoreNames(const SessionVariablePresetStore& store)
{
    QStringList names;
    for (const auto& record : store.records())
        names << record.name;
    return names;
}

} // namespace

TEST(SessionVariablePresetStore, SavingByNameUpdatesOrInsertsAndDropsBlankValues)
{
    const auto opened = vantrel::test::openPresetDatabase();
    SessionVariablePresetStore store(opened.database);
    store.reload();
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    store.savePreset(QStringLiteral("  Client A \n"), {{QStringLiteral("client"), QStringLiteral("Acme")},
                                                       {QStringLiteral("job"), QStringLiteral(" ")}});
    ASSERT_EQ(store.records().size(), 1u);
    const SessionVariablePresetRecord saved = store.records().front();
    EXPECT_EQ(saved.name, QStringLiteral("Client A"));
    EXPECT_EQ(saved.valuesData, QByteArrayLiteral(R"({"client":"Acme"})"));
    EXPECT_EQ(saved.createdDate, saved.modifiedDate);
    EXPECT_EQ(saved.lastUsedDate, saved.createdDate);
    EXPECT_GE(saved.createdDate, before);

    store.savePreset(QStringLiteral("Client A"), {{QStringLiteral("job"), QStringLiteral("Launch")}});
    ASSERT_EQ(store.records().size(), 1u);
    const SessionVariablePresetRecord resaved = store.records().front();
    EXPECT_EQ(resaved.id, saved.id);
    EXPECT_EQ(resaved.createdDate, saved.createdDate);
    EXPECT_EQ(SessionVariablePresetStore::decodeValues(resaved),
              (SessionVariablePresetStore::Values{{QStringLiteral("job"), QStringLiteral("Launch")}}));

    store.savePreset(QStringLiteral("client a"), {});
    EXPECT_EQ(store.records().size(), 2u);

    store.updateValues(saved.id, {{QStringLiteral("x"), QStringLiteral("1")}});
    EXPECT_EQ(SessionVariablePresetStore::decodeValues(*store.presetWithID(saved.id)),
              (SessionVariablePresetStore::Values{{QStringLiteral("x"), QStringLiteral("1")}}));
    // An id that isn't loaded is no error and writes nothing.
    const auto before_ = store.records();
    EXPECT_EQ(store.updateValues(QUuid::createUuid(), {}), std::nullopt);
    store.markUsed(QUuid::createUuid());
    EXPECT_EQ(store.records(), before_);
}

TEST(SessionVariablePresetStore, ListsRecentlyUsedFirstAndNeverUsedLastByName)
{
    const auto opened = vantrel::test::openPresetDatabase();
    const auto preset = [](const char* name, std::optional<QDateTime> lastUsed) {
        return SessionVariablePresetRecord{QUuid::createUuid(), QString::fromLatin1(name), QByteArrayLiteral("[1]"),
                                           utc(2024, 1, 1),     utc(2024, 1, 2),           lastUsed};
    };
    const auto unused = preset("Unused b", std::nullopt);
    opened.database->write([&](Database& database) {
        insertRecord(database, unused);
        insertRecord(database, preset("Unused a", std::nullopt));
        insertRecord(database, preset("Old", utc(2024, 5, 1)));
        insertRecord(database, preset("Recent", utc(2025, 5, 1)));
    });
    SessionVariablePresetStore store(opened.database);
    store.reload();
    EXPECT_EQ(sessionVariableStoreNames(store), (QStringList{"Recent", "Old", "Unused a", "Unused b"}));
    EXPECT_TRUE(SessionVariablePresetStore::decodeValues(store.records().front()).isEmpty());

    store.markUsed(unused.id);
    EXPECT_EQ(sessionVariableStoreNames(store), (QStringList{"Unused b", "Recent", "Old", "Unused a"}));
    const auto marked = *store.presetWithID(unused.id);
    EXPECT_EQ(marked.modifiedDate, unused.modifiedDate);
    EXPECT_EQ(marked.valuesData, unused.valuesData);
    EXPECT_TRUE(marked.lastUsedDate);
}

TEST(SessionVariablePresetStore, ValuesThatAreNotAnObjectOfTextsDecodeAsNone)
{
    const auto withData = [](const char* data) {
        return SessionVariablePresetRecord{QUuid::createUuid(), QString(), QByteArray(data), {}, {}, std::nullopt};
    };
    for (const char* data : {"", "not json", "[]", R"({"a":1})", R"({"a":"x","b":null})"}) {
        SCOPED_TRACE(data);
        EXPECT_TRUE(SessionVariablePresetStore::decodeValues(withData(data)).isEmpty());
    }
    EXPECT_EQ(SessionVariablePresetStore::decodeValues(withData(R"({"a":"x","b":""})")).size(), 2);
}
