// The workflow store's load, its change notifications and its group writes.
#include "persistence/base/RecordAccess.h"
#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/WorkflowStore.h"

#include "tests/persistence/PersistenceLogCapture.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace vantrel::persistence {
namespace {

QDateTime workflowStoreDate(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(1'700'000'000 + seconds, Qt::UTC);
}

WorkflowGroupRecord workflowStoreGroup(const QString& name, qint64 sortOrder)
{
    return {QUuid::createUuid(), name, sortOrder, workflowStoreDate(0), workflowStoreDate(0)};
}

WorkflowConfigRecord workflowStoreWorkflow(const QString& name, qint64 sortOrder,
                                           std::optional<QUuid> group = std::nullopt)
{
    WorkflowConfigRecord workflow;
    workflow.id = QUuid::createUuid();
    workflow.name = name;
    workflow.sortOrder = sortOrder;
    workflow.rightPanelGroupID = group;
    workflow.createdDate = workflow.modifiedDate = workflowStoreDate(0);
    return workflow;
}

class WorkflowStoreTest : public ::testing::Test {
protected:
    WorkflowStoreTest()
    {
        QObject::connect(&store_, &WorkflowStore::workflowGroupsChanged, [this] { ++groupNotifications_; });
        QObject::connect(&store_, &WorkflowStore::workflowConfigsChanged, [this] { ++workflowNotifications_; });
        QObject::connect(&store_, &WorkflowStore::legacyMigrationRecordsChanged, [this] { ++legacyNotifications_; });
    }

    template <typename Record> void insert(const Record& record)
    {
        opened_.database->write([&](Database& database) { insertRecord(database, record); });
    }

    VantrelDatabase opened_ = VantrelDatabase::openInMemory();
    WorkflowStore store_{opened_.database};
    int groupNotifications_ = 0;
    int workflowNotifications_ = 0;
    int legacyNotifications_ = 0;
};

TEST_F(WorkflowStoreTest, ReloadOrdersBySortOrderAndNotifiesGroupsOnlyOnChange)
{
    const auto second = workflowStoreGroup(QStringLiteral("Second"), 1);
    const auto first = workflowStoreGroup(QStringLiteral("First"), 0);
    insert(second);
    insert(first);
    const auto later = workflowStoreWorkflow(QStringLiteral("Later"), 5, first.id);
    const auto earlier = workflowStoreWorkflow(QStringLiteral("Earlier"), 2);
    insert(later);
    insert(earlier);
    opened_.database->write([&](Database& database) {
        WorkflowLegacyMigrationRecord{later.id, "[]", std::nullopt, "needsReview", "[]", true, 3, workflowStoreDate(1)}
            .insert(database);
    });

    store_.reload();
    EXPECT_EQ(store_.workflowGroups(), (std::vector<WorkflowGroupRecord>{first, second}));
    EXPECT_EQ(store_.workflowConfigs(), (std::vector<WorkflowConfigRecord>{earlier, later}));
    ASSERT_TRUE(store_.legacyMigrationRecord(later.id));
    EXPECT_EQ(store_.legacyMigrationRecord(later.id)->stateRaw, QStringLiteral("needsReview"));
    EXPECT_FALSE(store_.legacyMigrationRecord(earlier.id));
    EXPECT_EQ(groupNotifications_, 1);
    EXPECT_EQ(workflowNotifications_, 1);
    EXPECT_EQ(legacyNotifications_, 1);

    // Equal groups and legacy records stay quiet; workflows always notify.
    store_.reload();
    EXPECT_EQ(groupNotifications_, 1);
    EXPECT_EQ(legacyNotifications_, 1);
    EXPECT_EQ(workflowNotifications_, 2);
}

TEST_F(WorkflowStoreTest, DeletingAGroupUngroupsItsWorkflowsWithoutRenumbering)
{
    const auto group = workflowStoreGroup(QStringLiteral("Clients"), 0);
    const auto kept = workflowStoreGroup(QStringLiteral("Kept"), 1);
    insert(group);
    insert(kept);
    const auto member = workflowStoreWorkflow(QStringLiteral("Member"), 4, group.id);
    const auto other = workflowStoreWorkflow(QStringLiteral("Other"), 1, kept.id);
    insert(member);
    insert(other);
    store_.reload();

    store_.deleteGroup(group.id);
    EXPECT_EQ(store_.workflowGroups(), std::vector<WorkflowGroupRecord>{kept});
    ASSERT_EQ(store_.workflowConfigs().size(), 2u);
    WorkflowConfigRecord ungrouped = member;
    ungrouped.rightPanelGroupID.reset();
    EXPECT_EQ(store_.workflowConfigs()[0], other);
    EXPECT_EQ(store_.workflowConfigs()[1], ungrouped);

    // An unknown id matches nothing and still reloads.
    const int before = workflowNotifications_;
    store_.deleteGroup(QUuid::createUuid());
    EXPECT_EQ(workflowNotifications_, before + 1);
}

TEST_F(WorkflowStoreTest, ReorderingGroupsRewritesOrderAndModifiedDate)
{
    const auto a = workflowStoreGroup(QStringLiteral("A"), 0);
    const auto b = workflowStoreGroup(QStringLiteral("B"), 1);
    insert(a);
    insert(b);
    store_.reload();
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    store_.reorderGroups({b.id, QUuid::createUuid(), a.id});
    ASSERT_EQ(store_.workflowGroups().size(), 2u);
    EXPECT_EQ(store_.workflowGroups()[0].id, b.id);
    EXPECT_EQ(store_.workflowGroups()[0].sortOrder, 0);
    EXPECT_EQ(store_.workflowGroups()[1].sortOrder, 2);
    EXPECT_GE(store_.workflowGroups()[1].modifiedDate, before);
    EXPECT_EQ(groupNotifications_, 2);
}

TEST_F(WorkflowStoreTest, AFailedReloadIsLoggedAndKeepsEverything)
{
    insert(workflowStoreGroup(QStringLiteral("A"), 0));
    insert(workflowStoreWorkflow(QStringLiteral("W"), 0));
    store_.reload();
    opened_.database->write([](Database& database) { database.execute("UPDATE workflow_configs SET id = 'x'"); });
    test::PersistenceLogCapture log("com.brenvik.VantrelPersistence.WorkflowStore");
    store_.reload();
    EXPECT_EQ(store_.workflowGroups().size(), 1u);
    EXPECT_EQ(store_.workflowConfigs().size(), 1u);
    EXPECT_EQ(workflowNotifications_, 1);
    ASSERT_EQ(log.texts().size(), 1);
    EXPECT_TRUE(log.texts()[0].startsWith(QStringLiteral("Failed to load workflow data: ")));
    EXPECT_EQ(log.lines()[0].type, QtCriticalMsg);
}

} // namespace
} // namespace vantrel::persistence
