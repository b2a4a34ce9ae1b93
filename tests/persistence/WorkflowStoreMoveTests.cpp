// The workflow store's writes on a real database file: groups, workflows,
// moves and visibility in the panel, and legacy-migration records.
#include "persistence/base/RecordAccess.h"
#include "persistence/stores/WorkflowStore.h"

#include "StoreFileDatabase.h"

#include <gtest/gtest.h>

#include <map>

namespace vantrel::persistence {
namespace {

QDateTime workflowMoveDate(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(1'700'000'000 + seconds, Qt::UTC);
}

class WorkflowStoreFileTest : public ::testing::Test {
protected:
    WorkflowStoreFileTest()
    {
        QObject::connect(&store_, &WorkflowStore::workflowConfigsChanged, [this] { ++reloads_; });
    }

    WorkflowConfigRecord addWorkflow(const char* name, qint64 sortOrder, std::optional<QUuid> group = std::nullopt,
                                     bool visible = true, qint64 modifiedSeconds = 0)
    {
        WorkflowConfigRecord workflow;
        workflow.id = QUuid::createUuid();
        workflow.name = QString::fromUtf8(name);
        workflow.sortOrder = sortOrder;
        workflow.rightPanelGroupID = group;
        workflow.rightPanelVisible = visible;
        workflow.createdDate = workflowMoveDate(0);
        workflow.modifiedDate = workflowMoveDate(modifiedSeconds);
        file_.opened.database->write([&](Database& database) { insertRecord(database, workflow); });
        return workflow;
    }
    WorkflowGroupRecord addGroup(const char* name, qint64 sortOrder)
    {
        const WorkflowGroupRecord group{QUuid::createUuid(), QString::fromUtf8(name), sortOrder, workflowMoveDate(0),
                                        workflowMoveDate(0)};
        file_.opened.database->write([&](Database& database) { insertRecord(database, group); });
        return group;
    }
    const WorkflowConfigRecord& loaded(const QUuid& id) const
    {
        for (const auto& workflow : store_.workflowConfigs())
            if (workflow.id == id)
                return workflow;
        throw std::runtime_error("workflow not loaded");
    }
    // Names of the group's loaded workflows by sortOrder, with their orders.
    std::vector<std::pair<QString, qint64>> groupOrder(const std::optional<QUuid>& group) const
    {
        std::multimap<qint64, QString> byOrder;
        for (const auto& workflow : store_.workflowConfigs())
            if (workflow.rightPanelGroupID == group)
                byOrder.emplace(workflow.sortOrder, workflow.name);
        std::vector<std::pair<QString, qint64>> result;
        for (const auto& [order, name] : byOrder)
            result.emplace_back(name, order);
        return result;
    }
    using Order = std::vector<std::pair<QString, qint64>>;

    vantrel::test::StoreFileDatabase file_;
    WorkflowStore store_{file_.connection()};
    int reloads_ = 0;
};

TEST_F(WorkflowStoreFileTest, MovingBeforeTheFirstRenumbersTheGroupAndDatesEveryWorkflow)
{
    const auto a = addWorkflow("A", 0);
    addWorkflow("B", 1);
    const auto c = addWorkflow("C", 2);
    store_.reload();
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    store_.moveWorkflow(c.id, std::nullopt, a.id);
    EXPECT_EQ(groupOrder(std::nullopt), (Order{{"C", 0}, {"A", 1}, {"B", 2}}));
    for (const auto& workflow : store_.workflowConfigs())
        EXPECT_GE(workflow.modifiedDate, before) << workflow.name.toStdString();
}

TEST_F(WorkflowStoreFileTest, MovesIntoAnEmptyGroupStartAtZero)
{
    const auto empty = addGroup("Empty", 0);
    const auto other = addGroup("Other", 1);
    const auto a = addWorkflow("A", 0);
    const auto b = addWorkflow("B", 1);
    addWorkflow("C", 2);
    store_.reload();

    // To the end of the group: the group it left keeps its gap.
    store_.moveWorkflowToGroup(b.id, empty.id);
    EXPECT_EQ(groupOrder(empty.id), (Order{{"B", 0}}));
    EXPECT_EQ(groupOrder(std::nullopt), (Order{{"A", 0}, {"C", 2}}));
    const int reloads = reloads_;
    store_.moveWorkflowToGroup(b.id, empty.id);
    store_.moveWorkflowToGroup(QUuid::createUuid(), empty.id);
    EXPECT_EQ(reloads_, reloads) << "nothing to do: no write, no reload";

    // Dropped among all workflows: the group it left is renumbered.
    store_.moveWorkflow(a.id, other.id, std::nullopt);
    EXPECT_EQ(groupOrder(other.id), (Order{{"A", 0}}));
    EXPECT_EQ(groupOrder(std::nullopt), (Order{{"C", 0}}));
    EXPECT_EQ(store_.nextSortOrder(other.id), 1);
    EXPECT_EQ(store_.nextSortOrder(QUuid::createUuid()), 0);
}

TEST_F(WorkflowStoreFileTest, AnInsertBeforeOutsideTheTargetListMeansTheEnd)
{
    const auto group = addGroup("G", 0);
    const auto a = addWorkflow("A", 0);
    addWorkflow("B", 1);
    addWorkflow("C", 2);
    const auto elsewhere = addWorkflow("Elsewhere", 0, group.id);
    store_.reload();
    store_.moveWorkflow(a.id, std::nullopt, a.id);
    EXPECT_EQ(groupOrder(std::nullopt), (Order{{"B", 0}, {"C", 1}, {"A", 2}}));
    store_.moveWorkflow(a.id, std::nullopt, elsewhere.id);
    EXPECT_EQ(groupOrder(std::nullopt), (Order{{"B", 0}, {"C", 1}, {"A", 2}}));
}

TEST_F(WorkflowStoreFileTest, EqualSortOrdersFallBackToEarlierDateThenNameIgnoringCase)
{
    // Loaded by sortOrder alone; the store's own orderings break ties.
    addWorkflow("zeta", 0, std::nullopt, true, 5);
    addWorkflow("Beta", 0, std::nullopt, true, 9);
    addWorkflow("alpha", 0, std::nullopt, true, 9);
    const auto last = addWorkflow("Last", 1);
    store_.reload();
    store_.moveWorkflow(last.id, std::nullopt, std::nullopt);
    EXPECT_EQ(groupOrder(std::nullopt), (Order{{"zeta", 0}, {"alpha", 1}, {"Beta", 2}, {"Last", 3}}));
}

TEST_F(WorkflowStoreFileTest, VisibleMovesKeepTheHiddenWorkflowsAfterTheVisibleOnes)
{
    const auto group = addGroup("G", 0);
    const auto v1 = addWorkflow("V1", 0, group.id);
    const auto h1 = addWorkflow("H1", 1, group.id, false);
    const auto v2 = addWorkflow("V2", 2, group.id);
    const auto u1 = addWorkflow("U1", 0);
    const auto uh = addWorkflow("UH", 1, std::nullopt, false);
    const auto u2 = addWorkflow("U2", 2);
    store_.reload();

    store_.moveVisibleWorkflow(v2.id, group.id, v1.id);
    EXPECT_EQ(groupOrder(group.id), (Order{{"V2", 0}, {"V1", 1}, {"H1", 2}}));

    // Into another group: the group left lists its visible workflows, then its hidden ones.
    store_.moveVisibleWorkflow(u1.id, group.id, h1.id);
    EXPECT_EQ(groupOrder(group.id), (Order{{"V2", 0}, {"V1", 1}, {"U1", 2}, {"H1", 3}}))
        << "a hidden workflow is no place to insert before";
    EXPECT_EQ(groupOrder(std::nullopt), (Order{{"U2", 0}, {"UH", 1}}));
    EXPECT_TRUE(loaded(u1.id).rightPanelVisible);

    store_.reorderVisibleWorkflows(std::nullopt, {u2.id});
    EXPECT_EQ(groupOrder(std::nullopt), (Order{{"U2", 0}, {"UH", 1}}));
    store_.reorderVisibleWorkflows(group.id, {u1.id, v1.id, v2.id});
    EXPECT_EQ(groupOrder(group.id), (Order{{"U1", 0}, {"V1", 1}, {"V2", 2}, {"H1", 3}}));
    (void)uh;
}

TEST_F(WorkflowStoreFileTest, ShowingMovesToTheEndAndHidingKeepsThePlace)
{
    const auto a = addWorkflow("A", 0);
    addWorkflow("B", 1);
    const auto hidden = addWorkflow("Hidden", 0, std::nullopt, false, 1);
    store_.reload();

    store_.setRightPanelVisible(a.id, false);
    EXPECT_EQ(loaded(a.id).sortOrder, 0);
    EXPECT_FALSE(loaded(a.id).rightPanelVisible);
    EXPECT_GT(loaded(a.id).modifiedDate, a.modifiedDate);

    store_.setRightPanelVisible(hidden.id, true);
    EXPECT_EQ(loaded(hidden.id).sortOrder, 2);
    EXPECT_TRUE(loaded(hidden.id).rightPanelVisible);

    const int reloads = reloads_;
    store_.setRightPanelVisible(hidden.id, true);
    store_.setRightPanelVisible(QUuid::createUuid(), false);
    EXPECT_EQ(reloads_, reloads);
}

TEST_F(WorkflowStoreFileTest, GroupsTakeTheirCountAsSortOrderAndDeletingLeavesMembersInPlace)
{
    const auto first = store_.createGroup(QStringLiteral("  Clients \n"));
    EXPECT_EQ(first.name, QStringLiteral("Clients"));
    EXPECT_EQ(first.sortOrder, 0);
    EXPECT_EQ(first.createdDate, first.modifiedDate);
    const auto second = store_.createGroup(QStringLiteral(" "));
    EXPECT_EQ(second.name, QString());
    EXPECT_EQ(second.sortOrder, 1);
    EXPECT_EQ(store_.workflowGroups(), (std::vector<WorkflowGroupRecord>{first, second}));

    const auto member = addWorkflow("Member", 7, first.id);
    addWorkflow("Ungrouped", 3);
    store_.reload();
    store_.deleteGroup(first.id);
    EXPECT_EQ(groupOrder(std::nullopt), (Order{{"Ungrouped", 3}, {"Member", 7}}));
    EXPECT_EQ(loaded(member.id).modifiedDate, member.modifiedDate);

    // After a deletion the count can repeat a sortOrder still in use.
    const auto third = store_.createGroup(QStringLiteral("Third"));
    EXPECT_EQ(third.sortOrder, 1);

    WorkflowGroupRecord renamed = third;
    renamed.name = QStringLiteral("Renamed");
    store_.updateGroup(renamed);
    EXPECT_EQ(store_.workflowGroups().back().name, QStringLiteral("Renamed"));
    EXPECT_EQ(store_.workflowGroups().back().modifiedDate, third.modifiedDate) << "the caller sets modifiedDate";
}

TEST_F(WorkflowStoreFileTest, GraphsAndLegacyRecords)
{
    const auto workflow = addWorkflow("W", 0);
    const auto other = addWorkflow("Other", 1);
    file_.opened.database->write([&](Database& database) {
        for (const auto& id : {workflow.id, other.id})
            WorkflowLegacyMigrationRecord{id,   "[]", std::nullopt,       "waitingForFeature", "[]",
                                          true, 2,    workflowMoveDate(1)}
                .insert(database);
    });
    store_.reload();
    ASSERT_TRUE(store_.legacyMigrationRecord(workflow.id));

    const int reloads = reloads_;
    store_.saveWorkflowGraphs({});
    EXPECT_EQ(reloads_, reloads) << "an empty map neither writes nor reloads";
    store_.saveWorkflowGraphs({{workflow.id, QByteArrayLiteral("graph")}, {QUuid::createUuid(), "x"}});
    EXPECT_EQ(loaded(workflow.id).workflowGraphData, QByteArrayLiteral("graph"));
    EXPECT_EQ(loaded(workflow.id).modifiedDate, workflow.modifiedDate);

    store_.deleteLegacyMigrationRecord(other.id);
    store_.deleteLegacyMigrationRecord(other.id);
    EXPECT_FALSE(store_.legacyMigrationRecord(other.id));

    store_.deleteWorkflow(workflow.id);
    EXPECT_FALSE(store_.legacyMigrationRecord(workflow.id));
    EXPECT_EQ(store_.workflowConfigs().size(), 1u);
    EXPECT_TRUE(file_.fetchAll(QStringLiteral("SELECT * FROM workflow_legacy_migration_state")).empty());
}

TEST_F(WorkflowStoreFileTest, AFailedWriteRollsTheWholeMoveBackAndDoesNotReload)
{
    const auto group = addGroup("G", 0);
    const auto a = addWorkflow("A", 0);
    const auto b = addWorkflow("B", 1);
    const auto g = addWorkflow("G1", 0, group.id);
    store_.reload();
    // The renumbering of G1 fails half-way through the move.
    file_.execute(QStringLiteral("CREATE TRIGGER block_renumber BEFORE UPDATE OF sortOrder ON workflow_configs "
                                 "WHEN OLD.id = '%1' BEGIN SELECT RAISE(ABORT, 'blocked'); END")
                      .arg(DatabaseValue::uuidText(g.id)));
    const int reloads = reloads_;
    EXPECT_ANY_THROW(store_.moveWorkflow(a.id, group.id, g.id));
    EXPECT_EQ(reloads_, reloads);
    store_.reload();
    EXPECT_EQ(loaded(a.id), a) << "the moved workflow's own write was rolled back";
    EXPECT_EQ(loaded(b.id), b) << "so was the renumbering of the group it left";

    WorkflowConfigRecord unknown = a;
    unknown.id = QUuid::createUuid();
    EXPECT_THROW(store_.updateWorkflow(unknown), RecordNotFoundError);
    EXPECT_ANY_THROW(store_.insertWorkflow(a));
    WorkflowConfigRecord renamed = a;
    renamed.name = QStringLiteral("Renamed");
    store_.updateWorkflow(renamed);
    EXPECT_EQ(loaded(a.id).name, QStringLiteral("Renamed"));
}

} // namespace
} // namespace vantrel::persistence
