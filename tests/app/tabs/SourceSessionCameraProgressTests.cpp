#include "Kestrum/core/Preferences.h"
#include "app/state/MediaSourceSelectionBuilders.h"
#include "app/tabs/CameraCatalogProgress.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/FolderRuntimeContext.h"
#include "tests/app/support/SourceSessionFixture.h"

using namespace vantrel;
using vantrel::test::SourceSessionFixture;

namespace {

// Progress streams handed out per camera; the test sends the values.
struct ProgressFeeds {
    std::vector<kestrum::ChannelSender<CameraCatalogProgress>> senders;
    // What a camera reports at once, before its items are read.
    std::optional<CameraCatalogProgress> first;

    void attach(SourceSessionCoordinator& coordinator)
    {
        coordinator.setCameraCatalogProgressUpdates(
            [this](const ConnectedCamera&) -> std::optional<kestrum::ChannelReceiver<CameraCatalogProgress>> {
                auto [sender, receiver] = kestrum::makeChannel<CameraCatalogProgress>();
                if (first)
                    sender.yield(*first);
                senders.push_back(sender);
                return std::move(receiver);
            });
    }
};

// Opens camera selections over a folder: there is no camera endpoint to
// read here, so the camera's items are a folder's.
class FolderBackedCameraCoordinator final : public SourceSessionCoordinator {
public:
    explicit FolderBackedCameraCoordinator(QString folder)
    {
        setRuntimeContextFactory([folder = std::move(folder)](const MediaSourceSelection& selection,
                                                              const SourceDependencies& dependencies) {
            if (!std::holds_alternative<MediaSourceSelection::Camera>(selection.source))
                return SourceSessionCoordinator::buildRuntimeContext(selection, dependencies);
            const test::FolderRuntime runtime = test::folderRuntime(folder);
            return MediaSourceRuntimeContext{selection, runtime.endpoint, runtime.session};
        });
    }
};

MediaSourceSelection catalogCameraSelection()
{
    return makeCameraSelection(
        ConnectedCamera{QStringLiteral("cam-1"), QStringLiteral("EOS R5"), QStringLiteral("camera"), nullptr});
}

std::shared_ptr<TabContext> openWith(SourceSessionCoordinator& coordinator, SourceSessionFixture& f,
                                     const MediaSourceSelection& selection)
{
    bool done = false;
    std::shared_ptr<TabContext> opened;
    coordinator.openSelection(selection, false, f.context, [&](std::shared_ptr<TabContext> tab) {
        opened = std::move(tab);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    return opened;
}

} // namespace

TEST(SourceSessionCameraProgress, TitlesCountTheItemsFound)
{
    const std::vector<std::pair<int, QString>> cases{
        {0, QStringLiteral("Reading Camera\u2026")},
        {-1, QStringLiteral("Reading Camera\u2026")},
        {1, QStringLiteral("Reading Camera \u2014 1 item found")},
        {12, QStringLiteral("Reading Camera \u2014 12 items found")},
    };
    for (const auto& [count, title] : cases)
        EXPECT_EQ(cameraCatalogProgressTitle(count), title) << count;
}

// The progress shows on the tab while it shows the camera; once the tab
// shows another source the next value ends the task without touching it.
TEST(SourceSessionCameraProgress, ProgressFollowsTheTabWhileItShowsTheCamera)
{
    SourceSessionFixture f;
    ProgressFeeds feeds;
    feeds.attach(f.coordinator);
    const MediaSourceSelection camera = catalogCameraSelection();
    const auto tab = TabContext::create();
    tab->setSourceSelection(camera);
    const TabTaskHandle task = f.coordinator.observeCameraCatalogProgress(
        std::get<MediaSourceSelection::Camera>(camera.source).camera, tab, camera);
    ASSERT_TRUE(task);
    ASSERT_EQ(feeds.senders.size(), 1u);

    feeds.senders[0].yield({40, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->hydrationProgress().has_value(); }, 5000));
    EXPECT_EQ(tab->hydrationProgress(), (HydrationProgress{QStringLiteral("Reading Camera\u2026"), 40, 100}));
    feeds.senders[0].yield({75, 12});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->hydrationProgress()->completed == 75; }, 5000));
    EXPECT_EQ(tab->hydrationProgress()->title, QStringLiteral("Reading Camera \u2014 12 items found"));

    const HydrationProgress folderProgress{QStringLiteral("Loading metadata"), 3, 9};
    tab->setSourceSelection(f.folder(QStringLiteral("Shoot"), {}));
    tab->setHydrationProgress(folderProgress);
    feeds.senders[0].yield({90, 20});
    ASSERT_TRUE(QTest::qWaitFor([&] { return task->isCancelled(); }, 5000));
    EXPECT_EQ(tab->hydrationProgress(), folderProgress);
}

// Opening a camera shows the access notice unless the preference keeps it
// away, ends the catalogue progress once the items are read (whether or not
// a value was shown meanwhile) and clears the progress; a folder opened
// after it clears a notice left from the camera.
TEST(SourceSessionCameraProgress, OpeningACameraShowsTheNoticeAndEndsItsProgress)
{
    SourceSessionFixture f;
    const auto folder = f.folder(QStringLiteral("CameraItems"), {"a.jpg", "b.jpg"});
    FolderBackedCameraCoordinator coordinator(f.root.filePath(QStringLiteral("CameraItems")));
    ProgressFeeds feeds;
    feeds.attach(coordinator);
    feeds.first = CameraCatalogProgress{10, 0};
    const auto shown = f.tabManager.currentTab();

    const auto tab = openWith(coordinator, f, catalogCameraSelection());
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab, shown);
    EXPECT_TRUE(tab->isCameraAccessNoticePresented());
    EXPECT_FALSE(tab->hydrationProgress());
    EXPECT_EQ(test::shownItemCount(*tab), 2);
    // The progress task has ended: its stream is no longer read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return feeds.senders[0].yield({50, 1}) == kestrum::ChannelYieldResult::terminated;
        },
        5000));
    QTest::qWait(50);
    EXPECT_FALSE(tab->hydrationProgress());

    ASSERT_TRUE(openWith(coordinator, f, f.folder(QStringLiteral("Shoot"), {"c.jpg"})));
    EXPECT_FALSE(tab->isCameraAccessNoticePresented());

    f.preferences->setValue(QStringLiteral("camera.suppressAccessNotice"), true);
    ASSERT_TRUE(openWith(coordinator, f, catalogCameraSelection()));
    EXPECT_FALSE(tab->isCameraAccessNoticePresented());
}
