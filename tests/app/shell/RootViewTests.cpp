#include "Kestrum/analysis/ImageAnalysisService.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"
#include "app/ingest/IngestCompletionNotification.h"
#include "app/settings/ImageRenditionPreferences.h"
#include "app/shell/AppPresentationState.h"
#include "app/shell/PresentationSheet.h"
#include "app/shell/RootView.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "tests/app/shell/WorkspaceTestSupport.h"
#include "tests/app/support/AppStateFixture.h"
#include "tests/app/support/FakeVolumeMonitor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AppStateFixture;
using vantrel::test::FakeVolumeMonitor;
using vantrel::test::RecordingWindowOpener;

namespace {

// A root view over a fake volume monitor and services of its own; `cards`
// holds volume folders made by the test.
struct RootViewHarness {
    RootViewHarness() { fixture.dependencies.volumeMonitor = volumes; }
    // Makes a volume folder holding a folder named `subfolder` (none when
    // empty).
    QString volume(const QString& name, const QString& subfolder)
    {
        const QString root = cards.filePath(name);
        QDir().mkpath(subfolder.isEmpty() ? root : root + QLatin1Char('/') + subfolder);
        return root;
    }
    RootView& show()
    {
        view = std::make_unique<RootView>(fixture.state());
        view->setWindowOpener(&windows);
        view->setRenditionService(renditions);
        view->setAnalysisService(analysis);
        view->resize(1200, 800);
        view->show();
        return *view;
    }
    // Lets background checks of a volume come back: waits until the ingest
    // window was opened `openings` times (at most five seconds), then a
    // moment longer for checks that should open nothing.
    void settle(int openings = 0)
    {
        QElapsedTimer waited;
        waited.start();
        while (ingestOpenings() < openings && waited.elapsed() < 5000)
            QTest::qWait(10);
        QTest::qWait(150);
    }
    int ingestOpenings() const { return static_cast<int>(windows.opened.count(QStringLiteral("ingest"))); }

    AppStateFixture fixture;
    test::TempFolder cards;
    std::shared_ptr<FakeVolumeMonitor> volumes = std::make_shared<FakeVolumeMonitor>();
    std::shared_ptr<kestrum::ImageRenditionService> renditions = std::make_shared<kestrum::ImageRenditionService>();
    std::shared_ptr<kestrum::ImageAnalysisService> analysis = std::make_shared<kestrum::ImageAnalysisService>();
    RecordingWindowOpener windows;
    std::unique_ptr<RootView> view;
};

} // namespace

TEST(RootView, MountedCardOpensIngestWhenThePreferenceAllows)
{
    struct Case {
        const char* name;
        QString subfolder;
        std::optional<bool> autoOpen;
        int expectedOpenings;
    };
    const Case cases[] = {
        {"DCIM folder", QStringLiteral("DCIM"), std::nullopt, 1},
        {"lower-case dcim folder", QStringLiteral("dcim"), true, 1},
        {"no DCIM folder", QStringLiteral("Documents"), true, 0},
        {"preference off", QStringLiteral("DCIM"), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RootViewHarness harness;
        if (c.autoOpen)
            harness.fixture.preferences->setValue(RootView::ingestAutoOpenOnSDCardMountKey, *c.autoOpen);
        harness.show();
        harness.settle();
        harness.volumes->mount(harness.volume(QStringLiteral("card"), c.subfolder));
        harness.settle(c.expectedOpenings);
        EXPECT_EQ(harness.ingestOpenings(), c.expectedOpenings);
    }
}

TEST(RootView, RepeatedMountsOfOneCardOpenIngestOnceUntilItIsUnmounted)
{
    RootViewHarness harness;
    harness.show();
    const QString card = harness.volume(QStringLiteral("card"), QStringLiteral("DCIM"));
    const QString other = harness.volume(QStringLiteral("other"), QStringLiteral("DCIM"));

    harness.volumes->mount(card);
    harness.volumes->mount(card + QStringLiteral("/"));
    harness.settle(1);
    EXPECT_EQ(harness.ingestOpenings(), 1);
    // Another card within the two seconds is its own mount.
    harness.volumes->mount(other);
    harness.settle(2);
    EXPECT_EQ(harness.ingestOpenings(), 2);
    // An unmount forgets the card.
    harness.volumes->unmount(other);
    harness.volumes->mount(other);
    harness.settle(3);
    EXPECT_EQ(harness.ingestOpenings(), 3);
}

TEST(RootView, NoIngestWhileASheetIsUpOrATransferRuns)
{
    RootViewHarness harness;
    harness.show();
    const QString card = harness.volume(QStringLiteral("card"), QStringLiteral("DCIM"));
    AppPresentationState& requests = harness.fixture.state().presentationState();

    requests.setRenamePresentation(RenamePresentation{QUuid::createUuid(), {}, nullptr, {}});
    harness.volumes->mount(card);
    harness.settle();
    requests.setRenamePresentation(std::nullopt);
    harness.settle();
    EXPECT_EQ(harness.ingestOpenings(), 0);

    harness.fixture.state().sourceSidebarState().setIsPerformingMediaTransfer(true);
    harness.volumes->mount(card);
    harness.settle();
    EXPECT_EQ(harness.ingestOpenings(), 0);
}

TEST(RootView, ACardMountedAtStartOpensIngestOnce)
{
    RootViewHarness harness;
    harness.volumes->mounted = {harness.volume(QStringLiteral("disk"), QString()),
                                harness.volume(QStringLiteral("card"), QStringLiteral("DCIM"))};
    RootView& view = harness.show();
    harness.settle(1);
    EXPECT_EQ(harness.ingestOpenings(), 1);
    view.hide();
    view.show();
    harness.settle();
    EXPECT_EQ(harness.ingestOpenings(), 1);
}

TEST(RootView, StartUpOpensTheDatabaseAllowsPublishingAndThenReportsRestoredTabs)
{
    RootViewHarness harness;
    AppState& state = harness.fixture.state();
    harness.view = std::make_unique<RootView>(state);
    QSignalSpy restored(harness.view.get(), &RootView::launchTabRestorationCompleted);
    harness.view->setRenditionService(harness.renditions);
    harness.view->setAnalysisService(harness.analysis);
    harness.view->show();
    EXPECT_EQ(restored.count(), 0);
    ASSERT_TRUE(restored.wait(5000));
    EXPECT_TRUE(state.persistenceStore());
    ASSERT_EQ(harness.fixture.velloset->publishingAllowedCalls.size(), 1u);
    EXPECT_TRUE(harness.fixture.velloset->publishingAllowedCalls[0].allowed);
    EXPECT_TRUE(harness.fixture.velloset->publishingAllowedCalls[0].hadStore);
    EXPECT_TRUE(state.vellosetCoordinator().isPublishingAllowed());
    EXPECT_EQ(restored.count(), 1);
}

TEST(RootView, ThumbnailReadConcurrencyFollowsItsPreferences)
{
    RootViewHarness harness;
    harness.fixture.preferences->setValue(ImageRenditionPreferences::networkThumbnailReadConcurrencyKey, 5);
    harness.show();
    EXPECT_EQ(harness.renditions->readGateCounts().localThumbnailReadConcurrency, 8);
    EXPECT_EQ(harness.renditions->readGateCounts().networkThumbnailReadConcurrency, 5);

    harness.fixture.preferences->setValue(ImageRenditionPreferences::localThumbnailReadConcurrencyKey, 0);
    EXPECT_EQ(harness.renditions->readGateCounts().localThumbnailReadConcurrency, 1);
    harness.fixture.preferences->setValue(ImageRenditionPreferences::localThumbnailReadConcurrencyKey, 6);
    EXPECT_EQ(harness.renditions->readGateCounts().localThumbnailReadConcurrency, 6);
}

TEST(RootView, DefaultCacheLimitsGrowWithMemory)
{
    constexpr quint64 gib = quint64(1) << 30;
    constexpr qint64 mib = qint64(1) << 20;
    struct Case {
        quint64 memory;
        qint64 thumbnail;
    };
    const Case cases[] = {{8 * gib, 128 * mib},    {12 * gib - 1, 128 * mib}, {16 * gib, 256 * mib},
                          {24 * gib, 512 * mib},   {64 * gib, 1024 * mib},    {96 * gib, 2048 * mib},
                          {192 * gib, 4096 * mib}, {1024 * gib, 4096 * mib}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory);
        const auto limits = ImageRenditionPreferences::defaultCacheByteLimits(c.memory);
        EXPECT_EQ(limits.thumbnail, c.thumbnail);
        EXPECT_EQ(limits.image, c.thumbnail * 4);
        EXPECT_EQ(limits.imageAnalysis, c.thumbnail);
    }
    EXPECT_EQ(ImageRenditionPreferences::defaultCacheByteLimits(16 * gib),
              (ImageRenditionPreferences::CacheByteLimits{268435456, 1073741824, 268435456}));
}

TEST(RootView, FindAndReplaceSheetAndIngestBannerFollowTheirRequests)
{
    RootViewHarness harness;
    RootView& view = harness.show();
    AppPresentationState& requests = harness.fixture.state().presentationState();

    requests.setIPTCFindReplacePresentation(IPTCFindReplacePresentation{QUuid::createUuid(), nullptr, {}});
    ASSERT_TRUE(view.iptcFindReplaceSheet().dialog());
    view.iptcFindReplaceSheet().dialog()->reject();
    QApplication::processEvents();
    EXPECT_FALSE(requests.iptcFindReplacePresentation());

    requests.setIngestCompletionNotice(IngestCompletionNotice{QUuid::createUuid(), QStringLiteral("Imported 4 items")});
    QApplication::processEvents();
    EXPECT_TRUE(view.ingestCompletionNotification().isVisible());
    EXPECT_GT(view.ingestCompletionNotification().x(), view.width() / 2);
    requests.setIngestCompletionNotice(std::nullopt);
    EXPECT_FALSE(view.ingestCompletionNotification().isVisible());
}
