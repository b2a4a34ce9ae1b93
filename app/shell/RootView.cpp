#include "app/shell/RootView.h"

#include "Kestrum/analysis/ImageAnalysisService.h"
#include "Kestrum/core/Preferences.h"
#include "Kestrum/renditionservice/ImageRenditionService.h"
#include "app/common/BackgroundCall.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "app/ingest/IngestCompletionNotification.h"
#include "app/settings/ImageRenditionPreferences.h"
#include "app/shell/AppPresentationState.h"
#include "app/shell/PresentationSheet.h"
#include "app/shell/WindowID.h"
#include "app/shell/WindowOpener.h"
#include "app/shell/WorkspaceView.h"
#include "app/sidebar/SourceSidebarState.h"
#include "app/state/AppState.h"
#include "app/tabs/SourceSessionCoordinator.h"
#include "app/tabs/TabManager.h"
#include "app/velloset/VellosetCoordinator.h"
#include "platform/VolumeDCIMFolder.h"
#include "platform/VolumeMonitor.h"

#include <QDir>
#include <QGuiApplication>
#include <QVBoxLayout>

#include <limits>

namespace vantrel {

namespace {

// A stored limit of 0 (or below) means no cost limit; the services take 0
// as "keep nothing", so it reaches them as the largest limit.
qint64 rootViewCacheCostLimit(qint64 storedLimit)
{
    return storedLimit > 0 ? storedLimit : std::numeric_limits<qint64>::max();
}

} // namespace

RootView::RootView(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), workspace_(new WorkspaceView(state, this)),
      ingestCompletionNotification_(new IngestCompletionNotification(state.presentationState(), this))
{
    setObjectName(QStringLiteral("rootView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(workspace_);

    AppPresentationState* requests = &state_.presentationState();
    iptcFindReplaceSheet_ = new PresentationSheet(
        this, tr("Find & Replace IPTC"),
        [requests]() -> std::optional<QUuid> {
            const auto& request = requests->iptcFindReplacePresentation();
            return request ? std::optional<QUuid>(request->id) : std::nullopt;
        },
        [requests] { requests->setIPTCFindReplacePresentation(std::nullopt); });
    connect(requests, &AppPresentationState::iptcFindReplacePresentationChanged, iptcFindReplaceSheet_,
            &PresentationSheet::update);
}

RootView::~RootView()
{
    stop_.request_stop();
}

void RootView::setWindowOpener(WindowOpener* opener)
{
    windowOpener_ = opener;
    workspace_->setWindowOpener(opener);
}

void RootView::setOpenSettings(std::function<void()> openSettings)
{
    workspace_->setOpenSettings(std::move(openSettings));
}

void RootView::setRenditionService(std::shared_ptr<kestrum::ImageRenditionService> service)
{
    renditionService_ = std::move(service);
}

void RootView::setAnalysisService(std::shared_ptr<kestrum::ImageAnalysisService> service)
{
    analysisService_ = std::move(service);
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ingestCompletionNotification_->placeInParent();
    if (hasAppeared_)
        return;
    hasAppeared_ = true;
    if (!renditionService_)
        renditionService_ = kestrum::ImageRenditionService::shared();
    if (!analysisService_)
        analysisService_ = kestrum::ImageAnalysisService::shared();

    connect(state_.preferences().get(), &kestrum::Preferences::valueChanged, this, &RootView::preferenceChanged);
    VolumeMonitor& volumes = state_.volumeMonitor();
    connect(&volumes, &VolumeMonitor::volumeMounted, this, &RootView::volumeMounted);
    connect(&volumes, &VolumeMonitor::volumeUnmounted, this, &RootView::volumeUnmounted);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState applicationState) {
        if (applicationState == Qt::ApplicationActive)
            applicationBecameActive();
    });

    // The start-up and the check for a card already mounted run side by
    // side: the ingest window may open while the database is still opening.
    startUp();
    checkAlreadyMountedVolumes();
}

void RootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ingestCompletionNotification_->placeInParent();
}

qint64 RootView::storedInteger(const QString& key, qint64 defaultValue) const
{
    return state_.preferences()->integerValue(key, defaultValue);
}

void RootView::startUp()
{
    applyCacheLimits();
    renditionService_->setLocalThumbnailReadConcurrency(
        storedInteger(ImageRenditionPreferences::localThumbnailReadConcurrencyKey,
                      ImageRenditionPreferences::defaultLocalThumbnailReadConcurrency));
    renditionService_->setNetworkThumbnailReadConcurrency(
        storedInteger(ImageRenditionPreferences::networkThumbnailReadConcurrencyKey,
                      ImageRenditionPreferences::defaultNetworkThumbnailReadConcurrency));
    state_.bootstrapPersistenceStore();
    if (!state_.isBootstrappingPersistenceStore()) {
        continueStartUpWithStore();
        return;
    }
    // Goes on once the opening has ended, opened or failed.
    auto resume = [this] {
        if (state_.isBootstrappingPersistenceStore())
            return;
        disconnect(storeOpened_);
        disconnect(storeFailed_);
        continueStartUpWithStore();
    };
    storeOpened_ = connect(&state_, &AppState::persistenceStoreChanged, this, resume);
    storeFailed_ = connect(&state_, &AppState::persistenceErrorMessageChanged, this, resume);
}

void RootView::continueStartUpWithStore()
{
    state_.vellosetCoordinator().setPublishingAllowed(true, state_.tabManager().tabs(), state_.persistenceStore());
    finishStartUp();
}

void RootView::finishStartUp()
{
    QPointer<RootView> weakView(this);
    state_.restoreTabsAtLaunch([weakView] {
        if (weakView)
            emit weakView->launchTabRestorationCompleted();
    });
}

void RootView::applyCacheLimits()
{
    const ImageRenditionPreferences::CacheByteLimits defaults = ImageRenditionPreferences::defaultCacheByteLimits();
    const qint64 thumbnail = storedInteger(ImageRenditionPreferences::thumbnailCacheByteLimitKey, defaults.thumbnail);
    const qint64 image = storedInteger(ImageRenditionPreferences::imageCacheByteLimitKey, defaults.image);
    const qint64 analysis =
        storedInteger(ImageRenditionPreferences::imageAnalysisCacheByteLimitKey, defaults.imageAnalysis);
    // Each service empties only a cache whose limit changes.
    state_.thumbnailCache()->applyTotalCostLimit(thumbnail);
    renditionService_->setCacheMemoryLimits(rootViewCacheCostLimit(thumbnail), rootViewCacheCostLimit(image));
    analysisService_->setCacheByteLimit(rootViewCacheCostLimit(analysis));
}

void RootView::preferenceChanged(const QString& key)
{
    if (key == ImageRenditionPreferences::localThumbnailReadConcurrencyKey)
        renditionService_->setLocalThumbnailReadConcurrency(
            storedInteger(key, ImageRenditionPreferences::defaultLocalThumbnailReadConcurrency));
    else if (key == ImageRenditionPreferences::networkThumbnailReadConcurrencyKey)
        renditionService_->setNetworkThumbnailReadConcurrency(
            storedInteger(key, ImageRenditionPreferences::defaultNetworkThumbnailReadConcurrency));
    else if (key == ImageRenditionPreferences::thumbnailCacheByteLimitKey ||
             key == ImageRenditionPreferences::imageCacheByteLimitKey)
        applyCacheLimits();
    else if (key == ImageRenditionPreferences::imageAnalysisCacheByteLimitKey)
        analysisService_->setCacheByteLimit(
            std::max<qint64>(storedInteger(key, ImageRenditionPreferences::defaultCacheByteLimits().imageAnalysis), 0));
}

bool RootView::canAutoOpenIngest() const
{
    return state_.preferences()->boolValue(ingestAutoOpenOnSDCardMountKey, true) &&
           !state_.sourceSidebarState().isPerformingMediaTransfer() &&
           !state_.presentationState().hasPendingItemSheet();
}

void RootView::autoOpenIngest(const QString& volumePath)
{
    const QString path = QDir::cleanPath(volumePath);
    if (lastAutoIngestVolumePath_ == path && lastAutoIngestDate_.isValid() &&
        lastAutoIngestDate_.elapsed() < autoIngestRepeatMilliseconds)
        return;
    lastAutoIngestVolumePath_ = path;
    lastAutoIngestDate_.start();
    // The ingest window offers the mounted volumes as sources on its own.
    if (windowOpener_)
        windowOpener_->openWindow(kestrum::toString(WindowID::ingest));
}

void RootView::checkAlreadyMountedVolumes()
{
    if (didCheckAlreadyMountedVolumes_)
        return;
    didCheckAlreadyMountedVolumes_ = true;
    if (!canAutoOpenIngest())
        return;
    const QStringList volumes = state_.volumeMonitor().mountedVolumePaths();
    runInBackground(
        this, stop_.get_token(), [volumes](std::stop_token) { return firstVolumeWithDCIMFolder(volumes); },
        [this](std::optional<QString> card) {
            if (card && canAutoOpenIngest())
                autoOpenIngest(*card);
        });
}

void RootView::volumeMounted(const QString& rootPath)
{
    if (!canAutoOpenIngest() || rootPath.isEmpty())
        return;
    runInBackground(
        this, stop_.get_token(), [rootPath](std::stop_token) { return volumeHasDCIMFolder(rootPath); },
        [this, rootPath](bool isCard) {
            if (isCard && canAutoOpenIngest())
                autoOpenIngest(rootPath);
        });
}

void RootView::volumeUnmounted(const QString& rootPath)
{
    if (lastAutoIngestVolumePath_ && *lastAutoIngestVolumePath_ == QDir::cleanPath(rootPath)) {
        lastAutoIngestVolumePath_.reset();
        lastAutoIngestDate_.invalidate();
    }
}

void RootView::applicationBecameActive()
{
    QPointer<RootView> weakView(this);
    state_.vellosetCoordinator().refreshOpenTabs(
        state_.tabManager().tabs(), state_.persistenceStore(),
        [weakView](const std::shared_ptr<TabContext>& tab, const std::shared_ptr<kestrum::MediaSession>& session) {
            if (weakView)
                weakView->state_.refreshTab(tab, session);
        });
}

} // namespace vantrel
