#include "app/browser/BrowserStore.h"
#include "app/tabs/TabContext.h"
#include "tests/Kestrum/stacks/StackTestItems.h"
#include "tests/app/support/TabFolderSession.h"
#include "tests/app/support/TabItems.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vantrel;
using kestrum::test::stackItem;
using vantrel::test::waitFor;

namespace {

// More items than the tab projects on the GUI thread; the items 10 to 12
// form the stack "s".
std::vector<kestrum::SessionCullable> largeItems()
{
    std::vector<kestrum::SessionCullable> items;
    const size_t count = TabContext::backgroundProjectionThreshold + 500;
    for (size_t index = 0; index < count; ++index) {
        const QString name = QStringLiteral("i%1").arg(index, 5, 10, QLatin1Char('0'));
        if (index >= 10 && index <= 12)
            items.push_back(stackItem(name, QStringLiteral("s"), qint64(index - 10)));
        else
            items.push_back(stackItem(name));
    }
    return items;
}

QString itemName(size_t index)
{
    return QStringLiteral("i%1").arg(index, 5, 10, QLatin1Char('0'));
}

// Shows the items and waits for their snapshot.
void showAndWait(TabContext& tab, const std::vector<kestrum::SessionCullable>& items)
{
    tab.browserStore().replaceSourceSnapshots(items);
    tab.browserStore().setProjectedSnapshots(items);
    tab.applyProjection();
    ASSERT_TRUE(waitFor([&] { return !tab.isProjectionPending(); }));
}

QString firstShown(const TabContext& tab)
{
    const auto& items = tab.browserStore().snapshot()->displayItems();
    return items.empty() ? QString() : items.front().snapshot.cullable.ref.rawValue;
}

} // namespace

TEST(TabBackgroundProjection, LargeReprojectionReturnsBeforeItsSnapshotArrives)
{
    const auto tab = TabContext::create();
    auto items = largeItems();
    showAndWait(*tab, items);
    ASSERT_EQ(firstShown(*tab), itemName(0));
    const auto before = tab->browserStore().snapshot();

    std::reverse(items.begin(), items.end());
    tab->browserStore().setProjectedSnapshots(items);
    bool continued = false;
    tab->applyProjection(std::nullopt, [&] { continued = true; });

    // Control is back while the old snapshot is still the published one.
    EXPECT_TRUE(tab->isProjectionPending());
    EXPECT_EQ(tab->browserStore().snapshot(), before);
    EXPECT_FALSE(continued);

    ASSERT_TRUE(waitFor([&] { return continued; }));
    EXPECT_FALSE(tab->isProjectionPending());
    EXPECT_EQ(firstShown(*tab), itemName(items.size() - 1));
    EXPECT_EQ(tab->browserStore().snapshot()->version(), before->version() + 1);
}

TEST(TabBackgroundProjection, ANewerRequestSupersedesTheRunningOne)
{
    const auto tab = TabContext::create();
    auto items = largeItems();
    showAndWait(*tab, items);
    QSignalSpy published(&tab->browserStore(), &BrowserStore::snapshotChanged);
    std::vector<QString> order;

    // The first request (reversed order) is overtaken by a second (the
    // original order without the first item); only the second is published,
    // with the changed items of both, and both continuations run after it.
    auto reversed = items;
    std::reverse(reversed.begin(), reversed.end());
    tab->browserStore().setProjectedSnapshots(reversed);
    tab->applyProjection(std::unordered_set<kestrum::CullableRef>{items[5].cullable.ref},
                         [&] { order.push_back(QStringLiteral("first:") + firstShown(*tab)); });
    std::vector<kestrum::SessionCullable> trimmed(items.begin() + 1, items.end());
    tab->browserStore().setProjectedSnapshots(trimmed);
    tab->applyProjection(std::unordered_set<kestrum::CullableRef>{items[7].cullable.ref},
                         [&] { order.push_back(QStringLiteral("second:") + firstShown(*tab)); });

    ASSERT_TRUE(waitFor([&] { return !tab->isProjectionPending(); }));
    QTest::qWait(50);
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(firstShown(*tab), itemName(1));
    EXPECT_EQ(order, (std::vector<QString>{"first:" + itemName(1), "second:" + itemName(1)}));
    const auto& changed = tab->browserStore().snapshot()->changedPresentationIDs();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->size(), 2);
    EXPECT_TRUE(changed->contains(*tab->browserStore().itemIDForRef(items[5].cullable.ref)));
    EXPECT_TRUE(changed->contains(*tab->browserStore().itemIDForRef(items[7].cullable.ref)));

    // A reset drops a running projection and its continuation.
    bool continued = false;
    tab->browserStore().setProjectedSnapshots(reversed);
    tab->applyProjection(std::nullopt, [&] { continued = true; });
    tab->resetBrowserPresentation();
    EXPECT_FALSE(tab->isProjectionPending());
    QTest::qWait(300);
    EXPECT_FALSE(continued);
    EXPECT_TRUE(tab->browserStore().snapshot()->displayItems().empty());
}

TEST(TabBackgroundProjection, SelectionOfTheMomentOfArrivalIsCarriedIntoACollapsedStack)
{
    const auto tab = TabContext::create();
    const auto items = largeItems();
    kestrum::StackDisplayState expanded;
    expanded.expand(QStringLiteral("s"));
    tab->setStackDisplayState(expanded);
    showAndWait(*tab, items);
    tab->selectRawRefs({itemName(11)}, itemName(11));

    tab->setStackDisplayState({});
    tab->applyProjection();
    ASSERT_TRUE(tab->isProjectionPending());
    // The user selects more while the projection runs.
    tab->selectRawRefs({itemName(11), itemName(100)}, itemName(100));
    ASSERT_TRUE(waitFor([&] { return !tab->isProjectionPending(); }));

    const auto snapshot = tab->browserStore().snapshot();
    const auto representative =
        std::find_if(snapshot->displayItems().begin(), snapshot->displayItems().end(), [](const auto& item) {
            return item.stack && item.stack->id == QStringLiteral("s") && item.isStackRepresentative;
        });
    ASSERT_NE(representative, snapshot->displayItems().end());
    const QString representativeRef = representative->snapshot.cullable.ref.rawValue;
    EXPECT_EQ(tab->browserStore().selectedRawRefsCache(),
              (QSet<QString>{itemName(11), itemName(100), representativeRef}));
    EXPECT_EQ(tab->browserStore().selectionAnchorRawRefCache(), itemName(100));
}

TEST(TabBackgroundProjection, ItemsRefreshedWhileProjectingArriveInTheirNewVersion)
{
    const auto tab = TabContext::create();
    auto items = largeItems();
    showAndWait(*tab, items);

    std::reverse(items.begin(), items.end());
    tab->browserStore().setProjectedSnapshots(items);
    tab->applyProjection();
    ASSERT_TRUE(tab->isProjectionPending());
    auto flagged = stackItem(itemName(3));
    flagged.details->metadata->payload.vantrel.isFlagged = true;
    tab->refreshChangedItems({flagged}, {});
    ASSERT_TRUE(waitFor([&] { return !tab->isProjectionPending(); }));

    const auto snapshot = tab->browserStore().snapshot();
    EXPECT_EQ(firstShown(*tab), itemName(items.size() - 1));
    const auto index = snapshot->indexByRef().value(flagged.cullable.ref, -1);
    ASSERT_GE(index, 0);
    EXPECT_EQ(snapshot->displayItems()[size_t(index)].snapshot, flagged);
    EXPECT_EQ(snapshot->presentations()[size_t(index)].snapshot, flagged);
}

namespace {

// Runs `step` once, from the event loop, right after the tab prepared the
// next snapshot: while that snapshot is built in the background.
void whileTheSnapshotIsBuilt(TabContext& tab, std::function<void()> step)
{
    auto pending = std::make_shared<std::function<void()>>(std::move(step));
    QObject::connect(
        &tab.browserStore(), &BrowserStore::itemStructureVersionChanged, &tab,
        [pending] {
            if (*pending)
                std::exchange(*pending, {})();
        },
        Qt::QueuedConnection);
}

} // namespace

TEST(TabBackgroundProjection, ChangesMadeWhileTheSnapshotIsBuiltAreKept)
{
    const auto tab = TabContext::create();
    auto items = largeItems();
    showAndWait(*tab, items);

    std::reverse(items.begin(), items.end());
    tab->browserStore().setProjectedSnapshots(items);
    auto flagged = stackItem(itemName(3));
    flagged.details->metadata->payload.vantrel.isFlagged = true;
    bool ranWhilePending = false;
    qint64 versionAfterChanges = 0;
    whileTheSnapshotIsBuilt(*tab, [&] {
        ranWhilePending = tab->isProjectionPending();
        tab->refreshChangedItems({flagged}, {});
        tab->selectRawRefs({itemName(7)}, itemName(7));
        versionAfterChanges = tab->browserStore().snapshot()->version();
    });
    tab->applyProjection();
    ASSERT_TRUE(waitFor([&] { return !tab->isProjectionPending(); }));

    EXPECT_TRUE(ranWhilePending);
    const auto snapshot = tab->browserStore().snapshot();
    EXPECT_EQ(firstShown(*tab), itemName(items.size() - 1));
    EXPECT_GT(snapshot->version(), versionAfterChanges);
    const auto index = snapshot->indexByRef().value(flagged.cullable.ref, -1);
    ASSERT_GE(index, 0);
    EXPECT_EQ(snapshot->displayItems()[size_t(index)].snapshot, flagged);
    EXPECT_EQ(snapshot->presentations()[size_t(index)].snapshot, flagged);
    EXPECT_EQ(tab->browserStore().selectedRawRefsCache(), QSet<QString>{itemName(7)});
}

TEST(TabBackgroundProjection, AStructurePublishedWhileTheSnapshotIsBuiltIsFollowedByTheNewOne)
{
    const auto tab = TabContext::create();
    auto items = largeItems();
    showAndWait(*tab, items);

    const size_t shown = tab->browserStore().snapshot()->displayItems().size();

    std::reverse(items.begin(), items.end());
    tab->browserStore().setProjectedSnapshots(items);
    bool continued = false;
    whileTheSnapshotIsBuilt(*tab, [&] { tab->republishSnapshot(); });
    // One preparation for the request, one more after the stale build.
    QSignalSpy prepared(&tab->browserStore(), &BrowserStore::itemStructureVersionChanged);
    tab->applyProjection(std::nullopt, [&] { continued = true; });
    ASSERT_TRUE(waitFor([&] { return continued; }));

    EXPECT_FALSE(tab->isProjectionPending());
    EXPECT_EQ(firstShown(*tab), itemName(items.size() - 1));
    EXPECT_EQ(tab->browserStore().snapshot()->displayItems().size(), shown);
    EXPECT_EQ(prepared.count(), 2);
}
