#include "app/browser/MediaBrowserContent.h"

#include "Kestrum/model/MediaEndpointDisconnectionReason.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/browser/BrowserStore.h"
#include "app/state/MediaSourceSelection.h"
#include "app/tabs/HydrationProgress.h"
#include "app/tabs/TabContext.h"

#include <QCoreApplication>

#include <algorithm>

namespace vantrel {

namespace {

QString browserContentText(const char* text)
{
    return QCoreApplication::translate("MediaBrowserView", text);
}

bool tabShowsNoItems(const TabContext& tab)
{
    const auto snapshot = tab.browserStore().snapshot();
    return !snapshot || snapshot->snapshots().empty();
}

} // namespace

MediaBrowserContent mediaBrowserContent(const TabContext& tab)
{
    if (tab.errorMessage())
        return MediaBrowserContent::loadError;
    if (!tab.sourceSelection())
        return MediaBrowserContent::noSource;
    const bool showsNoItems = tabShowsNoItems(tab);
    if (tab.isLoading() && showsNoItems)
        return MediaBrowserContent::loading;
    if (!tab.connectionState().isConnected())
        return MediaBrowserContent::sourceUnavailable;
    const auto& narrowing = tab.cullableQuery().narrowingRefs;
    if (tab.isWatchNewOnlyFTPTab() && (!narrowing || narrowing->empty()))
        return MediaBrowserContent::waitingForPhotos;
    if (tab.isIngestDestination() && tab.statistics().totalItems == 0)
        return MediaBrowserContent::readyToReceive;
    if (tab.statistics().totalItems == 0)
        return MediaBrowserContent::emptyFolder;
    if (showsNoItems && tab.isClientSelectionPreviewActive() && tab.clientSelectionShowsMatchesOnly())
        return MediaBrowserContent::clientSelectionEmpty;
    if (showsNoItems && tab.browserViewMode() == BrowserViewMode::grid &&
        tab.gridGroupingKey() == GridGroupingKey::stack)
        return MediaBrowserContent::noStacks;
    if (showsNoItems)
        return MediaBrowserContent::noMatch;
    return tab.browserViewMode() == BrowserViewMode::list ? MediaBrowserContent::list : MediaBrowserContent::grid;
}

QString sourceUnavailableReason(const kestrum::MediaEndpointDisconnectionReason& reason)
{
    using Kind = kestrum::MediaEndpointDisconnectionReason::Kind;
    switch (reason.kind()) {
    case Kind::unknown:
        return reason.unknownText().isEmpty()
                   ? browserContentText("This source is disconnected. Reload after reconnecting.")
                   : reason.unknownText();
    case Kind::notAuthorized:
        return browserContentText("Vantrel no longer has access to this source.");
    case Kind::rootUnavailable:
        return browserContentText(
            "The source folder is no longer available. Reconnect it or reload after it becomes available.");
    case Kind::networkUnavailable:
        return browserContentText("The network is unavailable. Reconnect and reload this source.");
    case Kind::serverUnavailable:
        return browserContentText("The media server is unavailable. Reconnect and reload this source.");
    case Kind::permissionDenied:
        return browserContentText("Vantrel does not have permission to access this source.");
    }
    return {};
}

QString sourceUnavailableDescription(const TabContext& tab)
{
    const QString title = tab.sourceSelection() ? tab.sourceSelection()->title : browserContentText("Untitled");
    const auto& reason = tab.connectionState().disconnectionReason();
    const QString reasonText = reason ? sourceUnavailableReason(*reason) : QString();
    return browserContentText("%1 could not be opened.\n%2").arg(title, reasonText);
}

QString loadingProgressValueText(const HydrationProgress& progress, const std::optional<MediaSourceSelection>& source)
{
    if (source && std::holds_alternative<MediaSourceSelection::Camera>(source->source))
        return QString::number(progress.completed) + QLatin1Char('%');
    return QString::number(progress.completed) + QStringLiteral(" of ") + QString::number(progress.total);
}

double loadingProgressTotal(const HydrationProgress& progress)
{
    return static_cast<double>(std::max<qint64>(progress.total, 1));
}

} // namespace vantrel
