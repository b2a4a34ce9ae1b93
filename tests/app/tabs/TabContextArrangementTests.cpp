#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/Kestrum/stacks/StackTestItems.h"
#include "tests/app/support/TabItems.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::showItems;
using vantrel::test::tabItem;

namespace {

QStringList shownNames(const TabContext& tab)
{
    QStringList shown;
    for (const auto& item : tab.browserStore().snapshot()->snapshots())
        shown << item.cullable.ref.rawValue;
    return shown;
}

} // namespace

TEST(TabArrangement, DraggingIntoACustomOrder)
{
    struct Case {
        const char* name;
        QSet<QString> moved;
        std::optional<QString> target;
        QSet<QString> scope;
        bool arranged;
        QStringList shown;
    };
    const Case cases[] = {
        {"before the target", {"d"}, QStringLiteral("b"), {"a", "b", "c", "d"}, true, {"a", "d", "b", "c"}},
        {"at the end without a target", {"a"}, std::nullopt, {"a", "b", "c", "d"}, true, {"b", "c", "d", "a"}},
        {"a block keeps its order", {"d", "a"}, QStringLiteral("c"), {"a", "b", "c", "d"}, true, {"b", "a", "d", "c"}},
        {"only within the scope", {"d"}, QStringLiteral("c"), {"c", "d"}, true, {"a", "b", "d", "c"}},
        {"onto itself", {"b"}, QStringLiteral("c"), {"a", "b", "c", "d"}, false, {"a", "b", "c", "d"}},
        {"nothing moved", {"x"}, QStringLiteral("a"), {"a", "b"}, false, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tab = TabContext::create();
        showItems(*tab, {"a", "b", "c", "d"});
        const kestrum::CullableSortDescriptor sort = tab->cullableQuery().sort;
        EXPECT_EQ(tab->arrangeInCustomOrder(c.moved, c.target, c.scope), c.arranged);
        EXPECT_EQ(shownNames(*tab), c.shown);
        EXPECT_EQ(tab->isCustomOrderActive(), c.arranged);
        EXPECT_EQ(tab->sortBeforeCustomOrder(), c.arranged ? std::optional(sort) : std::nullopt);
        if (c.arranged) {
            EXPECT_EQ(tab->customOrderPositions().value(c.shown.front()), 0);
        }
    }
}

TEST(TabArrangement, PendingBinsCountOnlyEffectiveChanges)
{
    const auto tab = TabContext::create();
    const QUuid preset = QUuid::createUuid();
    const QUuid bin = QUuid::createUuid();
    const std::vector<kestrum::CullableRef> refs{tabItem("a").cullable.ref, tabItem("b").cullable.ref};
    tab->assignPendingBin(preset, bin, refs);
    EXPECT_EQ(tab->pendingBinAssignmentVersion(), 1);
    tab->assignPendingBin(preset, bin, refs);
    tab->assignPendingBin(preset, bin, {});
    EXPECT_EQ(tab->pendingBinAssignmentVersion(), 1) << "the same bin again changes nothing";
    tab->clearPendingBinAssignments({tabItem("a").cullable.ref});
    EXPECT_EQ(tab->pendingBinAssignments().keys(), QList<kestrum::CullableRef>{tabItem("b").cullable.ref});
    tab->clearPendingBinAssignments({tabItem("a").cullable.ref});
    EXPECT_EQ(tab->pendingBinAssignmentVersion(), 2);
    tab->clearAllPendingBinAssignments();
    tab->clearAllPendingBinAssignments();
    EXPECT_EQ(tab->pendingBinAssignmentVersion(), 3);

    const QUuid key = QUuid::createUuid();
    const QUuid group = tab->binActivityGroupID(key);
    EXPECT_EQ(tab->binActivityGroupID(key), group);
    EXPECT_NE(tab->binActivityGroupID(QUuid::createUuid()), group);
}

TEST(TabArrangement, PreviewsEndAndRepublishOnlyWhenThereIsOne)
{
    const auto tab = TabContext::create();
    showItems(*tab, {"a", "b"});
    QSignalSpy published(&tab->browserStore(), &BrowserStore::snapshotChanged);
    tab->clearClientSelectionPreview();
    tab->clearFilterPresetPreview();
    EXPECT_EQ(published.count(), 0);

    tab->showClientSelectionPreview({"b"}, {"b", "gone", "a"}, true);
    EXPECT_EQ(shownNames(*tab), QStringList{"b"});
    QStringList references;
    for (const auto& item : tab->clientSelectionReferenceItems())
        references << item.cullable.ref.rawValue;
    EXPECT_EQ(references, (QStringList{"b", "a"}));
    tab->clearClientSelectionPreview();
    EXPECT_EQ(shownNames(*tab), (QStringList{"a", "b"}));
    EXPECT_FALSE(tab->isClientSelectionPreviewActive());

    published.clear();
    tab->setAutoStackPreview({{tabItem("a").cullable.ref}});
    tab->setAutoStackPreview({{tabItem("a").cullable.ref}});
    EXPECT_EQ(published.count(), 2) << "re-projects even when the set is the same";
    EXPECT_TRUE(tab->browserStore().snapshot()->presentations()[0].isAutoStackPreview);
    tab->setAutoStackPreview({});
    EXPECT_TRUE(tab->autoStackPreviewRefs().isEmpty());
}

TEST(TabArrangement, RotationsRejectionsAndRefreshedCells)
{
    const auto tab = TabContext::create();
    kestrum::SessionCullable turned = kestrum::test::stackItem("turned");
    kestrum::CullableDetails details = *turned.details;
    details.exif = kestrum::MediaAssetEXIFData{};
    details.exif->data.orientation = kestrum::EXIFOrientation::rotate90CW;
    turned.details = details;
    kestrum::SessionCullable rejected = kestrum::test::stackItem("rejected");
    details = *rejected.details;
    details.metadata->payload.workflow.rating = -1;
    rejected.details = details;
    const kestrum::SessionCullable waiting = kestrum::test::stackItem("waiting");
    tab->setPendingRotations({{turned.cullable.ref, {kestrum::EXIFOrientation::rotate90CW, true}},
                              {waiting.cullable.ref, {kestrum::EXIFOrientation::rotate180, true}},
                              {rejected.cullable.ref, {kestrum::EXIFOrientation::rotate90CW, false}}});
    tab->browserStore().replaceSourceSnapshots({turned, rejected, waiting});
    tab->browserStore().setProjectedSnapshots({turned, rejected, waiting});
    tab->applyProjection();
    EXPECT_EQ(tab->pendingRotations().size(), 2) << "the confirmed rotation is dropped";
    EXPECT_FALSE(tab->pendingRotations().contains(turned.cullable.ref));
    EXPECT_TRUE(tab->hasRejectedCullables());
    EXPECT_TRUE(tab->browserStore().snapshot()->presentations()[2].pendingRotation);

    // Refreshing cells republishes only displayed ones, in place.
    QSignalSpy published(&tab->browserStore(), &BrowserStore::snapshotChanged);
    const qint64 version = tab->browserStore().snapshot()->version();
    tab->refreshPresentations({tabItem("elsewhere").cullable.ref});
    EXPECT_EQ(published.count(), 0);
    tab->setPendingRotations({});
    tab->refreshPresentations({waiting.cullable.ref});
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(tab->browserStore().snapshot()->version(), version + 1);
    EXPECT_FALSE(tab->browserStore().snapshot()->presentations()[2].pendingRotation);
    EXPECT_EQ(tab->browserStore().snapshot()->changedRefs(),
              (std::unordered_set<kestrum::CullableRef>{waiting.cullable.ref}));

    tab->browserStore().setProjectedSnapshots({turned, waiting});
    tab->applyProjection();
    EXPECT_FALSE(tab->hasRejectedCullables()) << "the last rejected item left";
}

TEST(TabArrangement, ANewerToastLivesItsOwnThreeSeconds)
{
    const auto tab = TabContext::create();
    tab->showMoveFailureToast({tabItem("a")}, {});
    ASSERT_TRUE(tab->gridToast());
    EXPECT_EQ(tab->gridToast()->message, QStringLiteral("a was not moved: Workflow failed"));
    const TabTaskHandle first = tab->gridToastTask();
    QTest::qWait(1500);
    tab->showMoveFailureToast({tabItem("a"), tabItem("b")}, {});
    QElapsedTimer shown;
    shown.start();
    EXPECT_TRUE(first->isCancelled());
    EXPECT_EQ(tab->gridToast()->message, QStringLiteral("2 items were not moved and were restored."));
    QTest::qWait(2000);
    EXPECT_TRUE(tab->gridToast()) << "the older task does not remove the newer toast";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tab->gridToast(); }, 3000));
    EXPECT_GE(shown.elapsed(), 2900);
    EXPECT_FALSE(tab->gridToastTask());
}
