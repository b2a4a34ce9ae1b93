#include "app/rename/CodeReplacementStore.h"

#include "Kestrum/core/Preferences.h"
#include "persistence/VantrelStore.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/CodeReplacementRecordStore.h"
#include "tests/support/TestSupport.h"

#include <QVariant>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct CodeReplacementStoreFixture {
    CodeReplacementStoreFixture()
        : preferences(std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("preferences.json"))))
    {
    }

    test::TempFolder folder;
    std::shared_ptr<kestrum::Preferences> preferences;
};

persistence::CodeReplacementRecord table(const QString& name, const QString& tsv, bool enabled, qint64 order)
{
    persistence::CodeReplacementRecord record;
    record.id = QUuid::createUuid();
    record.name = name;
    record.tsvContent = tsv;
    record.isEnabled = enabled;
    record.sortOrder = order;
    record.createdDate = record.modifiedDate = QDateTime::currentDateTimeUtc();
    return record;
}

} // namespace

TEST(CodeReplacementStore, SettingsAreReadWithTheirDefaultsAndTheDelimiterIsOneUsableCharacter)
{
    struct Case {
        const char* name;
        std::optional<QVariant> storedDelimiter;
        std::optional<QVariant> storedRequiresClosing;
        QString delimiter;
        bool requiresClosing;
    };
    const Case cases[] = {
        {"nothing stored", {}, {}, "=", true},
        {"first non-blank character", QVariant(QStringLiteral("  #x")), QVariant(false), "#", false},
        {"template syntax refused", QVariant(QStringLiteral(" {")), {}, "=", true},
        {"all blank", QVariant(QStringLiteral("   ")), {}, "=", true},
        {"not text", QVariant(42), {}, "=", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodeReplacementStoreFixture fixture;
        if (c.storedDelimiter)
            fixture.preferences->setValue(CodeReplacementStore::delimiterKey, *c.storedDelimiter);
        if (c.storedRequiresClosing)
            fixture.preferences->setValue(CodeReplacementStore::inlineRequiresClosingKey, *c.storedRequiresClosing);
        CodeReplacementStore store(fixture.preferences);
        store.reload();
        EXPECT_EQ(store.delimiter(), c.delimiter);
        EXPECT_EQ(store.inlineExpansionRequiresClosingDelimiter(), c.requiresClosing);
        EXPECT_FALSE(store.inlineExpansionAddsTrailingSpace());
    }

    CodeReplacementStoreFixture fixture;
    CodeReplacementStore store(fixture.preferences);
    store.setDelimiter(QStringLiteral(";"));
    EXPECT_EQ(store.delimiter(), QStringLiteral("="));
    EXPECT_FALSE(fixture.preferences->contains(CodeReplacementStore::delimiterKey));
    store.setDelimiter(QStringLiteral(" ~~"));
    EXPECT_EQ(store.delimiter(), QStringLiteral("~"));
    EXPECT_EQ(fixture.preferences->stringValue(CodeReplacementStore::delimiterKey), QStringLiteral("~"));
}

TEST(CodeReplacementStore, TablesComeFromTheDatabaseInTheUsersOrderAndOnlyEnabledOnesExpand)
{
    CodeReplacementStoreFixture fixture;
    persistence::VantrelStore database(persistence::VantrelDatabase::openInMemory(), fixture.preferences);
    database.codeReplacements->addRecord(table(QStringLiteral("Teams"), QStringLiteral("t1\tRed Lions\n"), true, 1));
    database.codeReplacements->addRecord(table(QStringLiteral("Old"), QStringLiteral("t1\tGone\n"), false, 2));
    database.codeReplacements->addRecord(
        table(QStringLiteral("Players"), QStringLiteral("p7\tAnna Berg\tGoalkeeper\n"), true, 0));

    CodeReplacementStore store(fixture.preferences);
    store.reload();
    EXPECT_TRUE(store.files().empty()) << "no tables before the database is open";

    store.setPersistence(database.codeReplacements);
    store.reload();
    ASSERT_EQ(store.files().size(), 3u);
    EXPECT_EQ(store.files()[0].displayName(), QStringLiteral("Players"));
    EXPECT_EQ(store.files()[2].isEnabled, false);
    const std::vector<kestrum::CodeReplacementTable> enabled = store.enabledTables();
    ASSERT_EQ(enabled.size(), 2u);
    EXPECT_EQ(enabled[0].name, QStringLiteral("Players"));
    EXPECT_EQ(enabled[0].entries.value(QStringLiteral("p7")),
              (QStringList{QStringLiteral("Anna Berg"), QStringLiteral("Goalkeeper")}));
    EXPECT_EQ(enabled[1].entries.value(QStringLiteral("t1")), QStringList{QStringLiteral("Red Lions")});
}
