#include "Kestrum/model/MediaEndpointDisconnectionReason.h"
#include "app/browser/MediaBrowserContent.h"
#include "app/state/MediaSourceSelection.h"
#include "app/tabs/HydrationProgress.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/TabItems.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantrel;

namespace {

MediaSourceSelection folderSource(const QString& title = QStringLiteral("Shoot"))
{
    return MediaSourceSelection{QStringLiteral("filesystem:/photos/") + title + QStringLiteral(":recursive=false"),
                                title, QStringLiteral("/photos/") + title,
                                MediaSourceSelection::Filesystem{QUrl::fromLocalFile("/photos/" + title), {}, false}};
}

MediaSourceSelection ftpSource(FTPSourceOpenMode mode)
{
    return MediaSourceSelection{QStringLiteral("ftp:server:/in:watchNewOnly"), QStringLiteral("Studio — in"),
                                QStringLiteral("/in"),
                                MediaSourceSelection::FTP{QUuid::createUuid(), QStringLiteral("/in"), mode, false}};
}

void setTotal(TabContext& tab, qint64 total)
{
    kestrum::MediaStatistics statistics;
    statistics.totalItems = total;
    tab.setStatistics(statistics);
}

// A tab with a folder source holding `total` items, showing `shown`.
void withFolder(TabContext& tab, qint64 total, const QStringList& shown = {})
{
    tab.setSourceSelection(folderSource());
    setTotal(tab, total);
    if (!shown.isEmpty())
        test::showItems(tab, shown);
}

const auto disconnected =
    kestrum::MediaEndpointConnectionState::disconnected(kestrum::MediaEndpointDisconnectionReason::rootUnavailable());

} // namespace

// The rules are tried from load error to grid; the first that holds wins.
TEST(MediaBrowserContent, TheFirstRuleThatHoldsChoosesTheContent)
{
    using Content = MediaBrowserContent;
    struct Case {
        const char* name;
        std::function<void(TabContext&)> setup;
        Content expected;
    };
    const Case cases[] = {
        {"an error wins over a missing source", [](TabContext& tab) { tab.setErrorMessage(QStringLiteral("gone")); },
         Content::loadError},
        {"no source", [](TabContext&) {}, Content::noSource},
        {"loading with nothing shown, even disconnected",
         [](TabContext& tab) {
             withFolder(tab, 0);
             tab.setIsLoading(true);
             tab.setConnectionState(disconnected);
         },
         Content::loading},
        {"loading with items shown shows them",
         [](TabContext& tab) {
             withFolder(tab, 2, {"a", "b"});
             tab.setIsLoading(true);
         },
         Content::grid},
        {"disconnected hides loaded items",
         [](TabContext& tab) {
             withFolder(tab, 2, {"a", "b"});
             tab.setConnectionState(disconnected);
         },
         Content::sourceUnavailable},
        {"watch-new-only without narrowing waits",
         [](TabContext& tab) {
             tab.setSourceSelection(ftpSource(FTPSourceOpenMode::watchNewOnly));
             setTotal(tab, 4);
         },
         Content::waitingForPhotos},
        {"watch-new-only with narrowing goes on to the later rules",
         [](TabContext& tab) {
             tab.setSourceSelection(ftpSource(FTPSourceOpenMode::watchNewOnly));
             tab.addNarrowingRefs(
                 {kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("test")}, QStringLiteral("new")}});
             setTotal(tab, 0);
         },
         Content::emptyFolder},
        {"browse-and-watch FTP with items",
         [](TabContext& tab) {
             tab.setSourceSelection(ftpSource(FTPSourceOpenMode::browseAndWatch));
             setTotal(tab, 1);
             test::showItems(tab, {"a"});
         },
         Content::grid},
        {"empty ingest destination is ready to receive",
         [](TabContext& tab) {
             withFolder(tab, 0);
             tab.setIsIngestDestination(true);
         },
         Content::readyToReceive},
        {"ingest destination with items shows them",
         [](TabContext& tab) {
             withFolder(tab, 1, {"a"});
             tab.setIsIngestDestination(true);
         },
         Content::grid},
        {"a source without items is an empty folder", [](TabContext& tab) { withFolder(tab, 0); },
         Content::emptyFolder},
        {"matches-only client preview with nothing left, even grouped by stack",
         [](TabContext& tab) {
             withFolder(tab, 3);
             tab.setGridGroupingKey(GridGroupingKey::stack);
             tab.showClientSelectionPreview({}, {}, true);
         },
         Content::clientSelectionEmpty},
        {"a client preview showing everything is no client state",
         [](TabContext& tab) {
             withFolder(tab, 3);
             tab.showClientSelectionPreview({}, {}, false);
         },
         Content::noMatch},
        {"grid grouped by stack with nothing shown",
         [](TabContext& tab) {
             withFolder(tab, 3);
             tab.setGridGroupingKey(GridGroupingKey::stack);
         },
         Content::noStacks},
        {"list grouped by stack with nothing shown is no match",
         [](TabContext& tab) {
             withFolder(tab, 3);
             tab.setGridGroupingKey(GridGroupingKey::stack);
             tab.setBrowserViewMode(BrowserViewMode::list);
         },
         Content::noMatch},
        {"nothing shown of a full folder", [](TabContext& tab) { withFolder(tab, 3); }, Content::noMatch},
        {"items in list mode",
         [](TabContext& tab) {
             withFolder(tab, 2, {"a", "b"});
             tab.setBrowserViewMode(BrowserViewMode::list);
         },
         Content::list},
        {"items in grid mode",
         [](TabContext& tab) {
             withFolder(tab, 2, {"a", "b"});
         },
         Content::grid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<TabContext> tab = TabContext::create();
        c.setup(*tab);
        EXPECT_EQ(mediaBrowserContent(*tab), c.expected);
    }
}

TEST(MediaBrowserContent, SourceUnavailableDescriptionNamesTheSourceAndTheReason)
{
    using Reason = kestrum::MediaEndpointDisconnectionReason;
    struct Case {
        Reason reason;
        const char* expected;
    };
    const Case cases[] = {
        {Reason::unknown(QStringLiteral("Card ejected %1")), "Card ejected %1"},
        {Reason::unknown(QString()), "This source is disconnected. Reload after reconnecting."},
        {Reason::notAuthorized(), "Vantrel no longer has access to this source."},
        {Reason::rootUnavailable(),
         "The source folder is no longer available. Reconnect it or reload after it becomes available."},
        {Reason::networkUnavailable(), "The network is unavailable. Reconnect and reload this source."},
        {Reason::serverUnavailable(), "The media server is unavailable. Reconnect and reload this source."},
        {Reason::permissionDenied(), "Vantrel does not have permission to access this source."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(sourceUnavailableReason(c.reason), QString::fromUtf8(c.expected));
        const std::shared_ptr<TabContext> tab = TabContext::create();
        tab->setSourceSelection(folderSource(QStringLiteral("Shoot %2")));
        tab->setConnectionState(kestrum::MediaEndpointConnectionState::disconnected(c.reason));
        EXPECT_EQ(sourceUnavailableDescription(*tab),
                  QStringLiteral("Shoot %2 could not be opened.\n") + QString::fromUtf8(c.expected));
    }
    const std::shared_ptr<TabContext> untitled = TabContext::create();
    untitled->setConnectionState(kestrum::MediaEndpointConnectionState::disconnected(Reason::permissionDenied()));
    EXPECT_EQ(sourceUnavailableDescription(*untitled),
              "Untitled could not be opened.\nVantrel does not have permission to access this source.");
}

TEST(MediaBrowserContent, LoadingProgressReadsAsPercentForCamerasAndAsCountsElsewhere)
{
    const MediaSourceSelection camera{QStringLiteral("camera:1"), QStringLiteral("Camera"), QStringLiteral("Camera"),
                                      MediaSourceSelection::Camera{}};
    EXPECT_EQ(loadingProgressValueText(HydrationProgress{QStringLiteral("Reading"), 37, 100}, camera), "37%");
    EXPECT_EQ(loadingProgressValueText(HydrationProgress{QStringLiteral("Reading"), 120, 500}, folderSource()),
              "120 of 500");
    EXPECT_EQ(loadingProgressValueText(HydrationProgress{QStringLiteral("Reading"), 3, 9}, std::nullopt), "3 of 9");
    EXPECT_EQ(loadingProgressTotal(HydrationProgress{QStringLiteral("Reading"), 0, 0}), 1.0);
    EXPECT_EQ(loadingProgressTotal(HydrationProgress{QStringLiteral("Reading"), 0, -4}), 1.0);
    EXPECT_EQ(loadingProgressTotal(HydrationProgress{QStringLiteral("Reading"), 2, 500}), 500.0);
}
