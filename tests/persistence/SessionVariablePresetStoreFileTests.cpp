// The session-variable preset store on a real database file: saving by
// name, reuse, order by last use and the reload after every write.
#include "persistence/base/RecordAccess.h"
#include "persistence/stores/SessionVariablePresetStore.h"

#include "PresetStoreTestSupport.h"
#include "StoreFileDatabase.h"
#include "tests/support/UTCDateTime.h"

#include <gtest/gtest.h>

using namespace vantrel::persistence;
using vantrel::test::utc;
using SessionValues = SessionVariablePresetStore::Values;

namespace {

QStringList sessionPresetFileNames(const SessionVariablePresetStore& store)
{
    QStringList names;
    for (const auto& record : store.records())
        names << record.name;
    return names;
}

SessionVariablePresetRecord sessionPresetFileRecord(const char* name, std::optional<QDateTime> lastUsed)
{
    return {QUuid::createUuid(), QString::fromUtf8(name), QByteArrayLiteral("{}"),
            utc(2024, 1, 1),     utc(2024, 1, 1),         lastUsed};
}

} // namespace

TEST(SessionVariablePresetStoreFile, SavingATrimmedNameAgainReplacesTheValues)
{
    vantrel::test::StoreFileDatabase file;
    SessionVariablePresetStore store(file.connection());
    store.reload();
    const auto created =
        store.savePreset(QStringLiteral(" Wedding\n"), {{QStringLiteral("Client"), QStringLiteral("Ana")},
                                                        {QStringLiteral("Event"), QStringLiteral(" \t")}});
    EXPECT_EQ(created.name, QStringLiteral("Wedding"));
    EXPECT_EQ(SessionVariablePresetStore::decodeValues(created),
              (SessionValues{{QStringLiteral("Client"), QStringLiteral("Ana")}}));
    EXPECT_EQ(created.createdDate, created.modifiedDate);
    EXPECT_EQ(created.lastUsedDate, created.createdDate);
    EXPECT_EQ(store.records(), std::vector<SessionVariablePresetRecord>{created});

    const auto replaced =
        store.savePreset(QStringLiteral("Wedding  "), {{QStringLiteral("Event"), QStringLiteral(" ")}});
    EXPECT_EQ(replaced.id, created.id);
    EXPECT_EQ(replaced.createdDate, created.createdDate);
    EXPECT_EQ(replaced.valuesData, QByteArrayLiteral("{}")) << "no non-blank values: an empty object";
    EXPECT_EQ(store.records(), std::vector<SessionVariablePresetRecord>{replaced});

    const auto otherCase = store.savePreset(QStringLiteral("wedding"), {});
    EXPECT_NE(otherCase.id, created.id);
    EXPECT_EQ(store.records().size(), 2u);
    EXPECT_EQ(store.records().front().id, otherCase.id) << "the newest save comes first";
}

TEST(SessionVariablePresetStoreFile, OrderedByLastUseThenNeverUsedByByteOrder)
{
    vantrel::test::StoreFileDatabase file;
    const auto neverB = sessionPresetFileRecord("b never", std::nullopt);
    const auto neverUpper = sessionPresetFileRecord("Z never", std::nullopt);
    const auto old = sessionPresetFileRecord("Old", utc(2024, 6, 1));
    const auto recent = sessionPresetFileRecord("Recent", utc(2025, 6, 1));
    file.opened.database->write([&](Database& database) {
        for (const auto& record : {neverB, old, neverUpper, recent})
            insertRecord(database, record);
    });
    SessionVariablePresetStore store(file.connection());
    store.reload();
    EXPECT_EQ(sessionPresetFileNames(store), (QStringList{"Recent", "Old", "Z never", "b never"}));

    store.markUsed(neverB.id);
    EXPECT_EQ(sessionPresetFileNames(store), (QStringList{"b never", "Recent", "Old", "Z never"}));
    const auto used = *store.presetWithID(neverB.id);
    EXPECT_EQ(used.modifiedDate, neverB.modifiedDate);
    EXPECT_EQ(used.valuesData, neverB.valuesData);

    const auto updated = store.updateValues(old.id, {{QStringLiteral("Client"), QStringLiteral("Bo")}});
    ASSERT_TRUE(updated);
    EXPECT_EQ(store.records().front(), *updated);
    EXPECT_EQ(updated->createdDate, old.createdDate);
    EXPECT_EQ(updated->modifiedDate, updated->lastUsedDate);
}

TEST(SessionVariablePresetStoreFile, UpdateAndDeleteWriteThroughAndFailuresChangeNothing)
{
    vantrel::test::StoreFileDatabase file;
    SessionVariablePresetStore store(file.connection());
    const auto preset = store.savePreset(QStringLiteral("Preset"), {});
    const auto changes = vantrel::test::countPresetStoreSignal(store, &SessionVariablePresetStore::recordsChanged);

    SessionVariablePresetRecord renamed = preset;
    renamed.name = QStringLiteral("Renamed");
    renamed.lastUsedDate.reset();
    store.update(renamed);
    EXPECT_EQ(store.records(), std::vector<SessionVariablePresetRecord>{renamed});
    EXPECT_EQ(store.presetNamed(QStringLiteral(" Renamed ")), renamed);
    EXPECT_FALSE(store.presetNamed(QStringLiteral("renamed")));

    SessionVariablePresetRecord gone = renamed;
    gone.id = QUuid::createUuid();
    EXPECT_THROW(store.update(gone), RecordNotFoundError);
    file.execute(QStringLiteral("CREATE TRIGGER refuse_presets BEFORE UPDATE ON session_variable_presets BEGIN "
                                "SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_ANY_THROW(store.markUsed(preset.id));
    EXPECT_ANY_THROW(store.savePreset(QStringLiteral("Renamed"), {}));
    EXPECT_EQ(store.records(), std::vector<SessionVariablePresetRecord>{renamed});
    EXPECT_EQ(*changes, 1);

    store.deletePreset(QUuid::createUuid());
    store.deletePreset(preset.id);
    EXPECT_TRUE(store.records().empty());
}
