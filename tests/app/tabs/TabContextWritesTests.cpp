#include "Kestrum/sessionmodel/MediaSessionUpdate.h"
#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::tabItem;

namespace {

kestrum::CullableRef writtenRef(const QString& name)
{
    return tabItem(name).cullable.ref;
}

kestrum::MediaEndpointChangeSignal attributed()
{
    return kestrum::MediaEndpointChangeSignal::attributedToMutation(
        kestrum::MediaEndpointMutationID::create(), kestrum::MediaEndpointChangeSignal::detailsMayHaveChanged());
}

// An update caused by the tab's own writes: every signal attributed to a
// mutation, `updated` items changed and nothing else.
kestrum::MediaSessionUpdate ownWriteUpdate(const QStringList& updated)
{
    kestrum::MediaSessionUpdate update;
    update.source = kestrum::MediaSessionUpdateSource::endpointSignals({attributed()});
    for (const QString& name : updated)
        update.cullables.updated.push_back(tabItem(name));
    return update;
}

} // namespace

TEST(TabContextWrites, OverlappingBulkWritesReportAbsorbedUpdatesOnlyAtTheLastEnd)
{
    for (const bool absorbs : {true, false}) {
        SCOPED_TRACE(absorbs ? "an update absorbed in between" : "no update in between");
        const auto tab = TabContext::create();
        QSignalSpy registerChanged(tab.get(), &TabContext::bulkMetadataWriteRefsByIDChanged);
        const QUuid first = tab->beginBulkMetadataWrite({writtenRef("a"), writtenRef("b")});
        const QUuid second = tab->beginBulkMetadataWrite({writtenRef("c")});
        EXPECT_EQ(registerChanged.count(), 2);
        EXPECT_TRUE(tab->isWritingBulkMetadata());
        if (absorbs) {
            EXPECT_TRUE(tab->coalesceBulkMetadataSessionUpdate(ownWriteUpdate({"a", "c"})));
        }

        EXPECT_FALSE(tab->endBulkMetadataWrite(first));
        EXPECT_TRUE(tab->isWritingBulkMetadata());
        EXPECT_EQ(tab->endBulkMetadataWrite(second), absorbs);
        EXPECT_FALSE(tab->isWritingBulkMetadata());
        EXPECT_FALSE(tab->hadCoalescedBulkMetadataSessionUpdate());
        // An end for an unknown write answers false and changes nothing.
        EXPECT_FALSE(tab->endBulkMetadataWrite(first));
        EXPECT_FALSE(tab->isWritingBulkMetadata());
    }
}

TEST(TabContextWrites, OnlyUpdatesOfTheTabsOwnWritesAreAbsorbed)
{
    struct Case {
        const char* name;
        std::function<void(kestrum::MediaSessionUpdate&)> change;
        bool absorbed;
    };
    const Case cases[] = {
        {"updates of written refs", [](kestrum::MediaSessionUpdate&) {}, true},
        {"details invalidated of a written ref",
         [](kestrum::MediaSessionUpdate& update) {
             update.cullables.updated.clear();
             update.detailsInvalidated = {writtenRef("b")};
         },
         true},
        {"one ref outside every write",
         [](kestrum::MediaSessionUpdate& update) { update.cullables.updated.push_back(tabItem("z")); }, false},
        {"an inserted item",
         [](kestrum::MediaSessionUpdate& update) { update.cullables.inserted.push_back(tabItem("n")); }, false},
        {"a removed item",
         [](kestrum::MediaSessionUpdate& update) { update.cullables.removed.push_back(writtenRef("a")); }, false},
        {"a changed order", [](kestrum::MediaSessionUpdate& update) { update.cullables.orderChanged = true; }, false},
        {"invalidated renditions",
         [](kestrum::MediaSessionUpdate& update) { update.renditionsInvalidated = {writtenRef("a")}; }, false},
        {"changed containers", [](kestrum::MediaSessionUpdate& update) { update.containersMayHaveChanged = true; },
         false},
        {"a signal not attributed to a mutation",
         [](kestrum::MediaSessionUpdate& update) {
             update.source = kestrum::MediaSessionUpdateSource::endpointSignals(
                 {attributed(), kestrum::MediaEndpointChangeSignal::detailsMayHaveChanged()});
         },
         false},
        {"no signal",
         [](kestrum::MediaSessionUpdate& update) {
             update.source = kestrum::MediaSessionUpdateSource::endpointSignals({});
         },
         false},
        {"a manual refresh",
         [](kestrum::MediaSessionUpdate& update) {
             update.source = kestrum::MediaSessionUpdateSource::manualRefresh();
         },
         false},
        {"no changed ref", [](kestrum::MediaSessionUpdate& update) { update.cullables.updated.clear(); }, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto tab = TabContext::create();
        kestrum::MediaSessionUpdate update = ownWriteUpdate({"a"});
        testCase.change(update);
        EXPECT_FALSE(tab->coalesceBulkMetadataSessionUpdate(update)) << "no write is running";
        const QUuid write = tab->beginBulkMetadataWrite({writtenRef("a"), writtenRef("b")});
        EXPECT_EQ(tab->coalesceBulkMetadataSessionUpdate(update), testCase.absorbed);
        EXPECT_EQ(tab->hadCoalescedBulkMetadataSessionUpdate(), testCase.absorbed);
        EXPECT_EQ(tab->endBulkMetadataWrite(write), testCase.absorbed);
    }
}

TEST(TabContextWrites, StructuralTransactionsNestAndReportAtTheOutermostEnd)
{
    const auto tab = TabContext::create();
    BrowserStore& store = tab->browserStore();
    using End = TabContext::StructuralTransactionEnd;
    EXPECT_EQ(tab->endStructuralTransaction(false), End{}) << "an end without a begin";
    EXPECT_EQ(store.structuralTransactionDepth(), 0);

    const quint64 generation = store.reconciliationGeneration();
    store.beginStructuralTransaction();
    store.beginStructuralTransaction();
    EXPECT_EQ(store.reconciliationGeneration(), generation + 1) << "only the outermost begin";
    store.setHasCoalescedSessionUpdates(true);
    EXPECT_EQ(tab->endStructuralTransaction(false), End{});
    EXPECT_EQ(tab->endStructuralTransaction(false), (End{true, true}));
    EXPECT_FALSE(store.structuralTransactionRequiresReconciliation());
    EXPECT_FALSE(store.hasCoalescedSessionUpdates());

    // A discarded inner level drops the reconciliation of the whole rename.
    store.beginStructuralTransaction();
    store.beginStructuralTransaction();
    EXPECT_EQ(tab->endStructuralTransaction(true), End{});
    EXPECT_EQ(tab->endStructuralTransaction(false), (End{false, false}));
    EXPECT_EQ(store.structuralTransactionDepth(), 0);
}

TEST(TabContextWrites, ARenameMovesThePendingBinAssignment)
{
    const auto tab = TabContext::create();
    const PendingBinAssignment assignment{QUuid::createUuid(), QUuid::createUuid()};
    tab->setPendingBinAssignments({{writtenRef("old"), assignment}});
    QSignalSpy version(tab.get(), &TabContext::pendingBinAssignmentVersionChanged);
    QSignalSpy assignments(tab.get(), &TabContext::pendingBinAssignmentsChanged);

    tab->movePendingBinAssignment(writtenRef("old"), writtenRef("new"));
    EXPECT_EQ(tab->pendingBinAssignments(),
              (QHash<kestrum::CullableRef, PendingBinAssignment>{{writtenRef("new"), assignment}}));
    EXPECT_EQ(tab->pendingBinAssignmentVersion(), 1);
    EXPECT_EQ(version.count(), 1);
    EXPECT_EQ(assignments.count(), 2);

    tab->movePendingBinAssignment(writtenRef("absent"), writtenRef("other"));
    EXPECT_EQ(tab->pendingBinAssignmentVersion(), 1);
}

TEST(TabContextWrites, ItemFailuresKeepTheLatestMessagePerItem)
{
    const auto tab = TabContext::create();
    QSignalSpy changed(tab.get(), &TabContext::itemOperationFailureMessagesChanged);
    tab->recordItemOperationFailures({});
    EXPECT_EQ(changed.count(), 0);
    tab->recordItemOperationFailures({{"a", "Locked"}, {"b", "Gone"}});
    tab->recordItemOperationFailures({{"a", "Permission denied"}});
    EXPECT_EQ(tab->itemOperationFailureMessages(),
              (QHash<QString, QString>{{"a", "Permission denied"}, {"b", "Gone"}}));
    EXPECT_EQ(changed.count(), 2);
    tab->recordItemOperationFailures({{"b", "Gone"}});
    EXPECT_EQ(changed.count(), 2) << "the same message again changes nothing";
    tab->clearItemOperationFailureMessages({writtenRef("a")});
    EXPECT_EQ(tab->itemOperationFailureMessages(), (QHash<QString, QString>{{"b", "Gone"}}));
}

TEST(TabContextWrites, InvalidatingSimilarityForgetsTheCache)
{
    const auto tab = TabContext::create();
    tab->setCachedVisualSimilarityInputID(7);
    tab->setCachedVisualSimilarityResult(kestrum::VisualSimilarityGroupingResult{});
    QSignalSpy revision(tab.get(), &TabContext::visualSimilaritySourceRevisionChanged);
    tab->invalidateVisualSimilarity();
    EXPECT_EQ(revision.count(), 1);
    EXPECT_EQ(tab->visualSimilaritySourceRevision(), 1);
    EXPECT_FALSE(tab->cachedVisualSimilarityInputID());
    EXPECT_FALSE(tab->cachedVisualSimilarityResult());
}
