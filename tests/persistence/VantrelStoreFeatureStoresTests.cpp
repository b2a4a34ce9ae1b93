// What the facade does with the feature stores it builds over a database
// file: seeding before the first load, and loading each store at once.
#include "persistence/VantrelStore.h"
#include "persistence/base/RecordAccess.h"
#include "persistence/stores/RecentCullFolderStore.h"
#include "persistence/stores/SavedKeywordStore.h"
#include "persistence/stores/SessionVariablePresetStore.h"
#include "persistence/stores/TemplatePresetStore.h"
#include "persistence/stores/TemplatesStore.h"
#include "persistence/stores/WorkflowStore.h"

#include "tests/support/TestSupport.h"
#include "tests/support/UTCDateTime.h"

#include "Kestrum/core/Preferences.h"

#include <gtest/gtest.h>

namespace vantrel::persistence {
namespace {

TEST(VantrelStoreFeatureStores, TheFacadeSeedsAndLoadsEveryStoreOverTheFile)
{
    test::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("Vantrel.db"));
    const QDateTime base = test::utc(2025, 2, 1);
    {
        const VantrelDatabase opened = VantrelDatabase::open(path, false);
        opened.database->write([&](Database& database) {
            for (int index = 0; index < 12; ++index)
                insertRecord(database, RecentFolderRecord{QUuid::createUuid(), QString::number(index),
                                                          QStringLiteral("/f/%1").arg(index), QByteArray(), false,
                                                          base.addSecs(index)});
            insertRecord(database, SavedKeywordRecord::fromKeyword(QStringLiteral("Beach")));
            insertRecord(database, SessionVariablePresetRecord{QUuid::createUuid(), QStringLiteral("Job"), "{}", base,
                                                               base, base});
            insertRecord(database, IPTCTemplateRecord{QUuid::createUuid(), QStringLiteral("Agency"), std::nullopt, "[]",
                                                      "{}", base, base});
            insertRecord(database, WorkflowGroupRecord{QUuid::createUuid(), QStringLiteral("G"), 0, base, base});
        });
    }

    const VantrelStore store(VantrelDatabase::open(path, false),
                             std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("prefs.json"))));
    EXPECT_EQ(store.templatePresets->records().size(), 10u);
    for (const TemplatePreset& builtIn : TemplatePreset::builtInDefinitions())
        EXPECT_TRUE(store.templatePresets->recordWithID(builtIn.id)) << builtIn.name.toStdString();
    EXPECT_EQ(store.recentCullFolders->recentFolders().size(), 10u) << "the first load prunes to ten";
    EXPECT_EQ(store.savedKeywords->keywords().size(), 1u);
    EXPECT_EQ(store.sessionVariablePresets->records().size(), 1u);
    EXPECT_EQ(store.templates->templates().size(), 1u);
    EXPECT_EQ(store.workflows->workflowGroups().size(), 1u);
    const qint64 remaining = store.database.database->read([](Database& database) {
        return database.fetchInteger(QStringLiteral("SELECT COUNT(*) FROM recent_folders")).value_or(-1);
    });
    EXPECT_EQ(remaining, 10);
}

} // namespace
} // namespace vantrel::persistence
