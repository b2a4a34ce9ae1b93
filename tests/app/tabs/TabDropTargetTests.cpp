#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/ScopedURL.h"
#include "Kestrum/session/MediaSession.h"
#include "app/browser/BrowserStore.h"
#include "app/dnd/TabDropTarget.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabStrip.h"
#include "app/tabs/TabStripItem.h"
#include "tests/app/dnd/DropTestSupport.h"
#include "tests/app/support/AppStateFixture.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;
using vantrel::test::DragDriver;
using vantrel::test::dragPayload;
using vantrel::test::fileDragData;
using vantrel::test::gridDragData;

namespace {

MediaSourceSelection tabFolderSource(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    return makeFolderSelection(url, kestrum::ScopedURL::makeBookmarkData(url, kestrum::ScopedURL::AccessMode::direct),
                               false, kestrum::ScopedURL::AccessMode::direct);
}

struct TabTransfer {
    std::vector<GridDragPayload> payloads;
    kestrum::WorkflowTransferOperation operation;
    std::shared_ptr<TabContext> tab;
};

} // namespace

// Grid items dropped on a tab of a folder are handed to the transfer with
// that tab, after the drop has been answered; tabs of other sources take
// none.
TEST(TabDropTarget, GridItemsDroppedOnAFolderTabGoToItsTransfer)
{
    AppStateFixture fixture;
    TabManager& tabs = fixture.state().tabManager();
    const QString exportFolder = fixture.folder.filePath("export");
    QDir().mkpath(exportFolder);
    tabs.currentTab()->setSourceSelection(tabFolderSource(exportFolder));
    tabs.addTab();
    TabStrip strip(fixture.state());
    std::vector<TabTransfer> transfers;
    strip.setTransferItemsToTab([&](const std::vector<GridDragPayload>& payloads,
                                    kestrum::WorkflowTransferOperation operation,
                                    const std::shared_ptr<TabContext>& tab) {
        transfers.push_back({payloads, operation, tab});
    });
    ASSERT_EQ(strip.items().size(), 2u);
    TabStripItem* folderTab = strip.items()[0];
    TabStripItem* emptyTab = strip.items()[1];
    EXPECT_EQ(TabStripItem::mediaDestination(*folderTab->tab()),
              GridDropDestination::filesystem(QUrl::fromLocalFile(QDir::cleanPath(exportFolder))));
    EXPECT_FALSE(TabStripItem::mediaDestination(*emptyTab->tab()));

    const GridDragPayload payload = dragPayload("a");
    const auto data = gridDragData({{payload, fixture.folder.write("shoot/a.jpg", "a")}});
    QSignalSpy targeted(folderTab, &TabStripItem::dropTargetedChanged);

    // The tab without a folder shows no operation and is not targeted.
    EXPECT_EQ(DragDriver{emptyTab}.enter(data.get()), Qt::IgnoreAction);
    EXPECT_FALSE(emptyTab->isDropTarget());
    EXPECT_EQ(DragDriver{emptyTab}.drop(data.get()), Qt::IgnoreAction);

    const DragDriver drag{folderTab};
    EXPECT_EQ(drag.enter(data.get()), Qt::MoveAction);
    EXPECT_TRUE(folderTab->isDropTarget());
    EXPECT_EQ(strip.dropTargetTabID(), folderTab->tab()->id());
    EXPECT_EQ(drag.move(data.get(), Qt::AltModifier), Qt::CopyAction);
    EXPECT_EQ(drag.drop(data.get(), Qt::AltModifier), Qt::CopyAction);
    EXPECT_FALSE(folderTab->isDropTarget());
    EXPECT_EQ(targeted.count(), 2);
    EXPECT_TRUE(transfers.empty()) << "the transfer starts after the drop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !transfers.empty(); }, 5000));
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].payloads, std::vector<GridDragPayload>{payload});
    EXPECT_EQ(transfers[0].operation, kestrum::WorkflowTransferOperation::copy);
    EXPECT_EQ(transfers[0].tab, folderTab->tab());

    // Items that already lie in the tab's folder: nothing to do.
    const auto inFolder = gridDragData({{dragPayload("b"), fixture.folder.write("export/b.jpg", "b")}});
    EXPECT_EQ(drag.enter(inFolder.get()), Qt::IgnoreAction);
    EXPECT_FALSE(folderTab->isDropTarget());
    EXPECT_EQ(drag.drop(inFolder.get()), Qt::IgnoreAction);
    QTest::qWait(20);
    EXPECT_EQ(transfers.size(), 1u);
}

TEST(TabDropTarget, FileManagerDropsHandOnTheFolderOfTheFirstExistingURL)
{
    test::TempFolder root;
    const QString a = root.write("Day1/a.jpg", "a");
    const QString b = root.write("Day2/b.jpg", "b");
    QWidget tab;
    auto* target = new TabDropTarget(&tab);
    std::vector<std::pair<QUrl, Qt::KeyboardModifiers>> drops;
    target->setFinderDropHandler(
        [&](const QUrl& folder, Qt::KeyboardModifiers modifiers) { drops.emplace_back(folder, modifiers); });
    const DragDriver drag{&tab};
    QSignalSpy targeted(target, &TabDropTarget::targetedChanged);

    const auto files = fileDragData({a, b});
    EXPECT_EQ(drag.enter(files.get()), Qt::CopyAction);
    drag.leave();
    EXPECT_EQ(targeted.count(), 2);
    EXPECT_EQ(drag.drop(files.get(), Qt::AltModifier), Qt::CopyAction);
    const auto folder = fileDragData({root.filePath("Day2")});
    EXPECT_EQ(drag.drop(folder.get()), Qt::CopyAction);
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].first, QUrl::fromLocalFile(QDir::cleanPath(root.filePath("Day1"))));
    EXPECT_EQ(drops[0].second, Qt::AltModifier);
    EXPECT_EQ(drops[1].first, QUrl::fromLocalFile(QDir::cleanPath(root.filePath("Day2"))));

    // A path that no longer exists is refused; so is a drag of grid items
    // on a tab without a folder, and a drop without a handler.
    const auto gone = fileDragData({root.filePath("gone/x.jpg")});
    EXPECT_EQ(drag.drop(gone.get()), Qt::IgnoreAction);
    const auto items = gridDragData({{dragPayload("x"), a}});
    EXPECT_EQ(drag.enter(items.get()), Qt::IgnoreAction);
    EXPECT_EQ(drag.drop(items.get()), Qt::IgnoreAction);
    target->setFinderDropHandler({});
    EXPECT_EQ(drag.drop(files.get()), Qt::IgnoreAction);
    EXPECT_EQ(drops.size(), 2u);
    EXPECT_FALSE(target->isTargeted());
}

// By default the dropped items of one tab go to the state's transfer into
// the folder of another.
TEST(TabDropTarget, DroppedItemsGoToTheStatesTransferIntoTheTabsFolder)
{
    AppStateFixture fixture;
    AppState& state = fixture.state();
    const QString shoot = fixture.folder.filePath("shoot");
    const QString exportFolder = fixture.folder.filePath("export");
    QDir().mkpath(shoot);
    QDir().mkpath(exportFolder);
    for (const char* name : {"a.jpg", "b.jpg"}) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::gray);
        image.save(shoot + u'/' + QLatin1String(name), "JPEG");
    }
    const QUrl shootURL = QUrl::fromLocalFile(shoot);
    auto endpoint = std::make_shared<kestrum::FilesystemEndpoint>(
        kestrum::FilesystemEndpoint::Roots{std::make_shared<const kestrum::ScopedURL>(
            shootURL, std::nullopt, false, shootURL, kestrum::ScopedURL::AccessMode::direct)},
        false);
    const auto session = kestrum::MediaSession::create(endpoint);
    session->loadCullables();
    const auto source = state.tabManager().currentTab();
    source->setSourceContext(MediaSourceRuntimeContext{tabFolderSource(shoot), endpoint, session});
    source->setSourceSelection(tabFolderSource(shoot));
    source->setMediaSession(session);
    source->browserStore().replaceSourceSnapshots(session->cullables());
    source->browserStore().setProjectedSnapshots(session->cullables());
    source->applyProjection();
    const auto destination = state.tabManager().addTab();
    destination->setSourceSelection(tabFolderSource(exportFolder));

    TabStrip strip(state);
    ASSERT_EQ(strip.items().size(), 2u);
    std::vector<std::pair<GridDragPayload, QString>> entries;
    for (const auto& item : session->cullables())
        entries.emplace_back(GridDragPayload{source->id(), item.cullable.ref.rawValue, {}, true, {}}, QString());
    const auto data = gridDragData(entries);
    // Items without files are copied unless Alt is held.
    EXPECT_EQ(DragDriver{strip.items()[1]}.drop(data.get()), Qt::CopyAction);
    // The transfer resolves the items and the tab's folder, then builds its
    // run, which the engine does not offer yet: that is what it reports.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.sourceSidebarState().errorMessage().has_value(); }, 10000));
    EXPECT_EQ(*state.sourceSidebarState().errorMessage(),
              QStringLiteral("Copying and moving items into folders is not available yet."));
    EXPECT_EQ(QDir(shoot).entryList(QDir::Files).size(), 2) << "nothing moved";

    // Dropped back on their own tab's folder they are refused outright.
    ASSERT_TRUE(TabStripItem::mediaDestination(*source));
    const auto ownFiles = gridDragData({{entries[0].first, shoot + QStringLiteral("/a.jpg")}});
    EXPECT_EQ(DragDriver{strip.items()[0]}.drop(ownFiles.get()), Qt::IgnoreAction);
}
