#include "app/grid/MediaGridView.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "app/browser/BrowserStore.h"
#include "app/grid/MediaGridCollectionCoordinator.h"
#include "app/grid/MediaGridCollectionView.h"
#include "app/shell/WorkspacePreferences.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "persistence/VantrelStore.h"
#include "persistence/stores/BinPresetStore.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel {

MediaGridView::MediaGridView(AppState& state, std::shared_ptr<TabContext> tab, QWidget* parent)
    : QWidget(parent), state_(state), tab_(std::move(tab))
{
    setObjectName(QStringLiteral("mediaGrid"));
    if (state_.preferences())
        settings_ = GridHostSettings::fromPreferences(*state_.preferences());
    coordinator_ =
        new MediaGridCollectionCoordinator(makeCollection(), state_.thumbnailCache(), state_.preferences(), this);
    coordinator_->setPhotosLibrary(state_.photosLibrary());
    collectionView_ = coordinator_->makeView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(collectionView_);
    connect(coordinator_, &MediaGridCollectionCoordinator::dragSessionDidBegin, this,
            &MediaGridView::dragSessionDidBegin);
    connect(coordinator_, &MediaGridCollectionCoordinator::dragSessionDidEnd, this, &MediaGridView::dragSessionDidEnd);
    applyGroupingPendingState();
    observe();
}

MediaGridView::~MediaGridView()
{
    coordinator_->dismantle();
}

void MediaGridView::observe()
{
    TabContext* tab = tab_.get();
    connect(&tab->browserStore(), &BrowserStore::snapshotChanged, this, &MediaGridView::scheduleUpdate);
    for (auto changed :
         {&TabContext::gridStackExpansionAnimationVersionChanged, &TabContext::savedGridScrollOffsetChanged,
          &TabContext::browserScrollResetIDChanged, &TabContext::itemOperationFailureMessagesChanged,
          &TabContext::pendingBinAssignmentVersionChanged, &TabContext::mediaSessionChanged,
          &TabContext::sourceContextChanged, &TabContext::isRenamingChanged, &TabContext::browserViewModeChanged,
          &TabContext::separatesRAWAndNonRAWChanged, &TabContext::gridGroupingKeyChanged,
          &TabContext::visualSimilarityResultChanged, &TabContext::sourceSelectionChanged})
        connect(tab, changed, this, &MediaGridView::scheduleUpdate);
    for (auto changed :
         {&TabContext::gridGroupingKeyChanged, &TabContext::visualSimilarityResultChanged,
          &TabContext::sourceContextChanged, &TabContext::browserViewModeChanged, &TabContext::mediaSessionChanged})
        connect(tab, changed, this, &MediaGridView::applyGroupingPendingState);
    for (auto changed : {&AppState::isGridZenModeChanged, &AppState::isLoupeModeEnabledChanged,
                         &AppState::gridFocusRequestIDChanged, &AppState::centersGridSelectionOnFocusChanged})
        connect(&state_, changed, this, &MediaGridView::scheduleUpdate);
    // Bin badges follow the active bin preset.
    const auto observeBinPresets = [this] {
        const auto& store = state_.persistenceStore();
        if (store && store->binPresets)
            connect(store->binPresets.get(), &persistence::BinPresetStore::presetsChanged, this,
                    &MediaGridView::scheduleUpdate, Qt::UniqueConnection);
    };
    observeBinPresets();
    connect(&state_, &AppState::persistenceStoreChanged, this, [this, observeBinPresets] {
        observeBinPresets();
        scheduleUpdate();
    });
    WorkspacePreferences& workspace = state_.workspacePreferences();
    connect(&workspace, &WorkspacePreferences::gridItemSizeChanged, this, &MediaGridView::scheduleUpdate);
    connect(&workspace, &WorkspacePreferences::showGridImageNumbersChanged, this, &MediaGridView::scheduleUpdate);
    if (const auto& preferences = state_.preferences()) {
        connect(preferences.get(), &kestrum::Preferences::valueChanged, this, [this](const QString& key) {
            // Thumbnail preferences are read from the store on every update;
            // the host's own settings are kept and re-read here.
            if (!GridHostSettings::isSettingKey(key))
                return;
            const GridHostSettings settings = GridHostSettings::fromPreferences(*state_.preferences());
            if (settings == settings_)
                return;
            settings_ = settings;
            scheduleUpdate();
        });
    }
}

void MediaGridView::scheduleUpdate()
{
    if (isUpdatePending_)
        return;
    isUpdatePending_ = true;
    QTimer::singleShot(0, this, &MediaGridView::flushUpdate);
}

void MediaGridView::flushUpdate()
{
    if (!isUpdatePending_)
        return;
    updateNow();
}

void MediaGridView::updateNow()
{
    isUpdatePending_ = false;
    ++updateCount_;
    coordinator_->update(makeCollection());
}

void MediaGridView::applyGroupingPendingState()
{
    // Mouse input waits while the visual-similarity groups are computed.
    if (collectionView_)
        collectionView_->setAttribute(Qt::WA_TransparentForMouseEvents, tab_->isVisualSimilarityGroupingPending());
}

double MediaGridView::minimumCellWidth() const
{
    return state_.workspacePreferences().gridItemSize();
}

std::shared_ptr<kestrum::MediaEndpoint> MediaGridView::sourceEndpoint() const
{
    const auto& context = tab_->sourceContext();
    return context ? context->endpoint : nullptr;
}

MediaGridConfiguration MediaGridView::makeConfiguration() const
{
    MediaGridConfiguration configuration;
    configuration.minimumCellWidth = minimumCellWidth();
    configuration.thumbnailRequestIdentity = settings_.thumbnailRequestIdentity();
    if (const auto& preferences = state_.preferences())
        configuration.thumbnailPreferences =
            kestrum::ImageRenditionPreferences::thumbnailFromUserDefaults(*preferences);
    configuration.stateColors = settings_.stateColors();
    configuration.showImageNumbers = state_.workspacePreferences().showGridImageNumbers();
    configuration.isZenMode = state_.isGridZenMode();
    configuration.isLoupeEnabled = state_.isLoupeModeEnabled() && !tab_->showsSeparateRepresentations();
    configuration.allowsKeyboardInteraction = !tab_->isVisualSimilarityGroupingPending();
    const auto endpoint = sourceEndpoint();
    configuration.allowsMetadataEditing =
        endpoint && endpoint->capabilities().contains(kestrum::MediaEndpointCapabilities::updateMetadata) &&
        !tab_->isRenaming();
    configuration.dragMode = settings_.dragMode();
    configuration.arrangeStyle = settings_.arrangeStyle();
    configuration.showsSeparateRepresentations = tab_->showsSeparateRepresentations();
    return configuration;
}

MediaGridCollection MediaGridView::makeCollection() const
{
    MediaGridCollection value;
    value.presentationSnapshot = tab_->browserStore().snapshot();
    value.configuration = makeConfiguration();
    value.handlers = makeHandlers();
    value.stackExpansionAnimationVersion = tab_->gridStackExpansionAnimationVersion();
    value.savedScrollOffset = tab_->savedGridScrollOffset();
    value.browserScrollResetID = tab_->browserScrollResetID();
    value.focusRequestID = state_.gridFocusRequestID();
    value.centersSelectionOnFocus = state_.centersGridSelectionOnFocus();
    value.binAssignmentBadges = makeBinAssignmentBadges();
    value.operationFailureMessages = tab_->itemOperationFailureMessages();
    value.mediaSession = tab_->mediaSession();
    value.sourceTabID = tab_->id();
    value.sourceEndpoint = sourceEndpoint();
    return value;
}

} // namespace vantrel
