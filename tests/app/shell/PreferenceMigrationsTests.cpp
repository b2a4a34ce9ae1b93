#include "app/shell/PreferenceMigrations.h"

#include "Kestrum/core/Preferences.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct MigrationPreferences {
    vantrel::test::TempFolder folder;
    kestrum::Preferences preferences{folder.filePath(QStringLiteral("preferences.json"))};
};

} // namespace

TEST(PreferenceMigrations, ThumbnailConcurrencyBecomesAnAllowedThreadCountAtEveryLaunch)
{
    const struct Case {
        QVariant stored;
        QVariant expected;
    } cases[] = {
        {1, 2},  {3, 4}, {4, 4},  {5, 6},   {6, 6},     {7, 8},
        {12, 8}, {0, 2}, {-3, 2}, {2.5, 4}, {"4", "4"}, {QVariant(), QVariant()},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.stored.toString().toStdString());
        MigrationPreferences store;
        if (testCase.stored.isValid())
            store.preferences.setValue("perf.thumbnailConcurrency", testCase.stored);
        vantrel::migrateStoredRenditionPreferences(store.preferences);
        vantrel::migrateStoredRenditionPreferences(store.preferences);
        const std::optional<QVariant> migrated = store.preferences.value("perf.thumbnailConcurrency");
        if (!testCase.expected.isValid()) {
            EXPECT_FALSE(migrated.has_value());
            continue;
        }
        ASSERT_TRUE(migrated.has_value());
        EXPECT_EQ(migrated->typeId(),
                  testCase.expected.typeId() == QMetaType::Int ? QMetaType::LongLong : testCase.expected.typeId());
        EXPECT_EQ(migrated->toString(), testCase.expected.toString());
    }
}

TEST(PreferenceMigrations, LibRawThumbnailDecoderBecomesEmbeddedOnce)
{
    MigrationPreferences first;
    first.preferences.setValue("image.thumbnailRawDecoder", "libRaw");
    vantrel::migrateStoredRenditionPreferences(first.preferences);
    EXPECT_EQ(first.preferences.stringValue("image.thumbnailRawDecoder"), "embedded");
    EXPECT_EQ(first.preferences.integerValue("performance.thumbnailRawDecoderSemanticsVersion", 0), 1);

    // The user chose LibRaw again: the next launch keeps it.
    first.preferences.setValue("image.thumbnailRawDecoder", "libRaw");
    vantrel::migrateStoredRenditionPreferences(first.preferences);
    EXPECT_EQ(first.preferences.stringValue("image.thumbnailRawDecoder"), "libRaw");

    MigrationPreferences absent;
    vantrel::migrateStoredRenditionPreferences(absent.preferences);
    EXPECT_FALSE(absent.preferences.contains("image.thumbnailRawDecoder"));
    EXPECT_EQ(absent.preferences.integerValue("performance.thumbnailRawDecoderSemanticsVersion", 0), 1);

    MigrationPreferences later;
    later.preferences.setValue("performance.thumbnailRawDecoderSemanticsVersion", 2);
    later.preferences.setValue("image.thumbnailRawDecoder", "libRaw");
    vantrel::migrateStoredRenditionPreferences(later.preferences);
    EXPECT_EQ(later.preferences.stringValue("image.thumbnailRawDecoder"), "libRaw");
    EXPECT_EQ(later.preferences.integerValue("performance.thumbnailRawDecoderSemanticsVersion", 0), 2);
}

TEST(PreferenceMigrations, LanguageAndLegacyGuard)
{
    MigrationPreferences store;
    EXPECT_EQ(vantrel::storedAppLanguage(store.preferences), "system");
    store.preferences.setValue("appLanguage", "de");
    EXPECT_EQ(vantrel::storedAppLanguage(store.preferences), "de");

    vantrel::migrateLegacyAppPreferences(store.preferences);
    EXPECT_EQ(store.preferences.integerValue("migration.legacyAppPreferences.version", 0), 1);
}
