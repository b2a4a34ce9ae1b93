#include "app/shell/WorkspaceView.h"

#include "app/browser/DateRangeSelectionSheet.h"
#include "app/browser/EmptyMediaSourceView.h"
#include "app/browser/MediaBrowserView.h"
#include "app/browser/MetadataLoadDetailsSheet.h"
#include "app/common/AlertPresenter.h"
#include "app/culling/ApplePhotosRAWDeletionSheet.h"
#include "app/fullview/FullViewController.h"
#include "app/shell/AppPresentationState.h"
#include "app/shell/PresentationSheet.h"
#include "app/shell/RenameBlockingOverlay.h"
#include "app/shell/WindowID.h"
#include "app/shell/WindowOpener.h"
#include "app/shell/WorkspacePreferences.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"
#include "app/tabs/TabStrip.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// A plain, quiet stand-in for a panel whose content arrives later.
QWidget* makeWorkspacePlaceholder(const QString& objectName, QWidget* parent, const QString& emptyText = {})
{
    auto* widget = new QFrame(parent);
    widget->setObjectName(objectName);
    if (!emptyText.isEmpty()) {
        auto* layout = new QVBoxLayout(widget);
        auto* label = new QLabel(emptyText, widget);
        label->setAlignment(Qt::AlignCenter);
        label->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(label);
    }
    return widget;
}

// The hairlines between the toolbar, the panels and their handles.
QColor workspaceDividerColor(const QWidget& widget)
{
    return widget.palette().color(QPalette::Mid);
}

int workspacePanelWidth(double width)
{
    if (!std::isfinite(width) || width < 0)
        return 0;
    return static_cast<int>(std::lround(std::min(width, 1.0e6)));
}

} // namespace

WorkspaceView::WorkspaceView(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), layers_(new QStackedWidget(this)), workspaceLayout_(new QWidget(layers_)),
      fullViewPage_(
          makeWorkspacePlaceholder(QStringLiteral("fullView"), layers_, tr("The full view is not available yet."))),
      missingFullViewPage_(makeWorkspacePlaceholder(QStringLiteral("missingFullView"), layers_)),
      splitter_(new QSplitter(Qt::Horizontal, workspaceLayout_)),
      sidebar_(makeWorkspacePlaceholder(QStringLiteral("sidebar"), splitter_)),
      inspector_(makeWorkspacePlaceholder(QStringLiteral("inspector"), splitter_)),
      renameOverlay_(new RenameBlockingOverlay(this))
{
    setObjectName(QStringLiteral("workspace"));
    setMinimumSize(minimumWorkspaceWidth, minimumWorkspaceHeight);
    makeMetadataLoadDetailsSheet_ = [](AppState& state, const std::shared_ptr<TabContext>& tab, QWidget* parent) {
        return new MetadataLoadDetailsSheet(state, tab, parent ? parent->window() : nullptr);
    };

    // The workspace layout: a hairline under the toolbar, then the row.
    auto* column = new QVBoxLayout(workspaceLayout_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* hairline = new QFrame(workspaceLayout_);
    hairline->setObjectName(QStringLiteral("workspaceHairline"));
    hairline->setFixedHeight(1);
    hairline->setAutoFillBackground(true);
    QPalette hairlinePalette = hairline->palette();
    hairlinePalette.setColor(QPalette::Window, workspaceDividerColor(*this));
    hairline->setPalette(hairlinePalette);
    column->addWidget(hairline);
    column->addSpacing(1);
    column->addWidget(splitter_, 1);

    splitter_->setObjectName(QStringLiteral("workspaceSplitter"));
    splitter_->setHandleWidth(1);
    splitter_->setChildrenCollapsible(false);
    splitter_->setStyleSheet(QStringLiteral("QSplitter#workspaceSplitter::handle { background: palette(mid); }"));
    browserColumn_ = makeBrowserColumn();
    splitter_->addWidget(sidebar_);
    splitter_->addWidget(browserColumn_);
    splitter_->addWidget(inspector_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setStretchFactor(2, 0);
    splitter_->handle(1)->setAccessibleName(tr("Resize left sidebar"));
    splitter_->handle(2)->setAccessibleName(tr("Resize right panel"));
    connect(splitter_, &QSplitter::splitterMoved, this, [this](int, int index) { storeDraggedWidth(index); });

    layers_->addWidget(workspaceLayout_);
    layers_->addWidget(fullViewPage_);
    layers_->addWidget(missingFullViewPage_);
    // Escape leaves the full view's page while it is shown (a shortcut of a
    // hidden page does not fire).
    auto* leaveFullView = new QShortcut(QKeySequence(Qt::Key_Escape), fullViewPage_);
    connect(leaveFullView, &QShortcut::activated, this, [this] { state_.dismissFullView(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(layers_);
    renameOverlay_->hide();

    WorkspacePreferences& preferences = state_.workspacePreferences();
    for (QVariantAnimation* reveal : {&sidebarReveal_, &rightPanelReveal_}) {
        reveal->setDuration(panelAnimationMilliseconds);
        reveal->setEasingCurve(QEasingCurve::InOutQuad);
    }
    connect(&sidebarReveal_, &QVariantAnimation::valueChanged, this, [this](const QVariant& shown) {
        sidebarShown_ = shown.toDouble();
        applyPanelSizes();
    });
    connect(&rightPanelReveal_, &QVariantAnimation::valueChanged, this, [this](const QVariant& shown) {
        rightPanelShown_ = shown.toDouble();
        applyPanelSizes();
    });
    connect(&sidebarReveal_, &QVariantAnimation::finished, this, &WorkspaceView::applyPanelVisibility);
    connect(&rightPanelReveal_, &QVariantAnimation::finished, this, &WorkspaceView::applyPanelVisibility);
    connect(&preferences, &WorkspacePreferences::isSidebarVisibleChanged, this, [this] {
        animatePanel(sidebarReveal_, sidebarShown_, state_.workspacePreferences().isSidebarVisible(), sidebar_);
    });
    connect(&preferences, &WorkspacePreferences::isRightPanelVisibleChanged, this, [this] {
        animatePanel(rightPanelReveal_, rightPanelShown_, state_.workspacePreferences().isRightPanelVisible(),
                     inspector_);
    });
    sidebarShown_ = preferences.isSidebarVisible() ? 1 : 0;
    rightPanelShown_ = preferences.isRightPanelVisible() ? 1 : 0;
    connect(&preferences, &WorkspacePreferences::sidebarWidthChanged, this, &WorkspaceView::applyPanelSizes);
    connect(&preferences, &WorkspacePreferences::rightPanelWidthChanged, this, &WorkspaceView::applyPanelSizes);
    applyPanelVisibility();

    FullViewController& fullView = state_.fullViewController();
    connect(&fullView, &FullViewController::isPresentedChanged, this, &WorkspaceView::updateLayers);
    connect(&fullView, &FullViewController::scopeChanged, this, &WorkspaceView::updateLayers);
    TabManager& tabs = state_.tabManager();
    connect(&tabs, &TabManager::tabsChanged, this, [this] {
        updateLayers();
        followCurrentTab();
    });
    connect(&tabs, &TabManager::selectedTabIDChanged, this, &WorkspaceView::selectedTabChanged);
    connect(&tabs, &TabManager::selectedTabIDChanged, this, [this] { state_.loadSelectedTabSourceIfNeeded(); });
    connect(&tabs, &TabManager::persistenceStateChanged, this, [this] { state_.saveTabSessionIfRestored(); });

    renameOverlayTimer_.setSingleShot(true);
    renameOverlayTimer_.setInterval(renameOverlayDelayMilliseconds);
    connect(&renameOverlayTimer_, &QTimer::timeout, this, [this] {
        if (currentTab_ && currentTab_->isRenaming())
            renameOverlay_->setShowsProgress(true);
    });

    // Window requests, sheets and alerts.
    AppPresentationState& requests = state_.presentationState();
    connect(&requests, &AppPresentationState::isShowingKeyboardShortcutsChanged, this,
            &WorkspaceView::reactToKeyboardShortcutsRequest);
    connect(&requests, &AppPresentationState::isShowingClientSelectionChanged, this,
            &WorkspaceView::reactToClientSelectionRequest);
    connect(&requests, &AppPresentationState::isShowingFilterPresetsChanged, this,
            &WorkspaceView::reactToFilterPresetsRequest);
    connect(&requests, &AppPresentationState::isShowingIngestChanged, this, &WorkspaceView::reactToIngestRequest);

    auto* presentation = &requests;
    auto makeSheet = [this](const QString& title, PresentationSheet::CurrentID currentID, std::function<void()> clear,
                            auto changed) {
        auto* sheet = new PresentationSheet(this, title, std::move(currentID), std::move(clear));
        connect(&state_.presentationState(), changed, sheet, &PresentationSheet::update);
        return sheet;
    };
    quickWorkflowSheet_ = makeSheet(
        tr("Quick Workflow"),
        [presentation]() -> std::optional<QUuid> {
            const auto& request = presentation->quickWorkflowPresentation();
            return request ? std::optional<QUuid>(request->id) : std::nullopt;
        },
        [presentation] { presentation->setQuickWorkflowPresentation(std::nullopt); },
        &AppPresentationState::quickWorkflowPresentationChanged);
    mediaTransferSheet_ = makeSheet(
        tr("Copy or Move"),
        [presentation]() -> std::optional<QUuid> {
            const auto& request = presentation->mediaTransferPresentation();
            return request ? std::optional<QUuid>(request->id) : std::nullopt;
        },
        [presentation] { presentation->setMediaTransferPresentation(std::nullopt); },
        &AppPresentationState::mediaTransferPresentationChanged);
    renameSheet_ = makeSheet(
        tr("Rename"),
        [presentation]() -> std::optional<QUuid> {
            const auto& request = presentation->renamePresentation();
            return request ? std::optional<QUuid>(request->id) : std::nullopt;
        },
        [presentation] { presentation->setRenamePresentation(std::nullopt); },
        &AppPresentationState::renamePresentationChanged);
    dateRangeSelectionSheet_ = makeSheet(
        tr("Select by Date Range"),
        [presentation]() -> std::optional<QUuid> {
            const auto& request = presentation->dateRangeSelectionPresentation();
            return request ? std::optional<QUuid>(request->id) : std::nullopt;
        },
        [presentation] { presentation->setDateRangeSelectionPresentation(std::nullopt); },
        &AppPresentationState::dateRangeSelectionPresentationChanged);
    dateRangeSelectionSheet_->setContentFactory([this, presentation](QWidget* window) -> QDialog* {
        const auto& request = presentation->dateRangeSelectionPresentation();
        return request ? new DateRangeSelectionSheet(state_, request->tab, window) : nullptr;
    });
    applePhotosRAWDeletionSheet_ = makeSheet(
        tr("Keep JPEG Only"),
        [presentation]() -> std::optional<QUuid> {
            const auto& request = presentation->applePhotosRAWDeletionPresentation();
            return request ? std::optional<QUuid>(request->id) : std::nullopt;
        },
        [presentation] { presentation->setApplePhotosRAWDeletionPresentation(std::nullopt); },
        &AppPresentationState::applePhotosRAWDeletionPresentationChanged);
    applePhotosRAWDeletionSheet_->setContentFactory([this, presentation](QWidget* parent) -> QDialog* {
        const auto& request = presentation->applePhotosRAWDeletionPresentation();
        if (!request)
            return nullptr;
        AppState* state = &state_;
        return new ApplePhotosRAWDeletionSheet(
            *request, state_.photosLibrary(), [state] { return ApplePhotosRAWDeletionSheet::makeContext(*state); },
            parent);
    });

    connect(&requests, &AppPresentationState::selectionFileAlertChanged, this,
            &WorkspaceView::presentSelectionFileAlert);
    connect(&requests, &AppPresentationState::gridOperationErrorMessageChanged, this,
            &WorkspaceView::presentGridOperationError);

    updateLayers();
    followCurrentTab();
}

WorkspaceView::~WorkspaceView() = default;

QWidget* WorkspaceView::makeBrowserColumn()
{
    auto* column = new QWidget(splitter_);
    column->setObjectName(QStringLiteral("browserColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TabStrip(state_, column));
    browserArea_ = new QStackedWidget(column);
    browserArea_->setObjectName(QStringLiteral("browserArea"));
    // The current tab's browser view joins the area when a tab is shown.
    noTabView_ = new EmptyMediaSourceView(state_, browserArea_);
    browserArea_->addWidget(noTabView_);
    layout->addWidget(browserArea_, 1);
    QWidget* statusBar = makeWorkspacePlaceholder(QStringLiteral("statusBar"), column);
    statusBar->setFixedHeight(22);
    layout->addWidget(statusBar);
    return column;
}

void WorkspaceView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyPanelSizes();
    if (hasAppeared_)
        return;
    hasAppeared_ = true;
    // An ingest request made before the workspace existed is honoured now.
    reactToIngestRequest();
}

void WorkspaceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    renameOverlay_->setGeometry(rect());
    applyPanelSizes();
}

void WorkspaceView::applyPanelVisibility()
{
    const WorkspacePreferences& preferences = state_.workspacePreferences();
    // A panel stays shown while it slides; hidden panels stay in the tree,
    // so their own state survives.
    sidebar_->setVisible(preferences.isSidebarVisible() || sidebarReveal_.state() == QAbstractAnimation::Running);
    inspector_->setVisible(preferences.isRightPanelVisible() ||
                           rightPanelReveal_.state() == QAbstractAnimation::Running);
    sidebar_->setAttribute(Qt::WA_TransparentForMouseEvents, !preferences.isSidebarVisible());
    applyPanelSizes();
}

void WorkspaceView::animatePanel(QVariantAnimation& animation, double shown, bool visible, QWidget* panel)
{
    animation.stop();
    const double target = visible ? 1 : 0;
    if (!isVisible() || shown == target) {
        (panel == sidebar_ ? sidebarShown_ : rightPanelShown_) = target;
        applyPanelVisibility();
        return;
    }
    panel->setVisible(true);
    animation.setStartValue(shown);
    animation.setEndValue(target);
    animation.start();
    applyPanelVisibility();
}

void WorkspaceView::applyPanelSizes()
{
    const WorkspacePreferences& preferences = state_.workspacePreferences();
    const bool sidebarShown = !sidebar_->isHidden();
    const bool inspectorShown = !inspector_->isHidden();
    const int sidebar = sidebarShown ? workspacePanelWidth(preferences.sidebarWidth() * sidebarShown_) : 0;
    const int inspector = inspectorShown ? workspacePanelWidth(preferences.rightPanelWidth() * rightPanelShown_) : 0;
    const int handles = (sidebarShown ? 1 : 0) + (inspectorShown ? 1 : 0);
    const int browser = std::max(splitter_->width() - sidebar - inspector - handles, 1);
    const QList<int> sizes{sidebar, browser, inspector};
    if (splitter_->sizes() != sizes)
        splitter_->setSizes(sizes);
}

void WorkspaceView::storeDraggedWidth(int handleIndex)
{
    // The limits hold only while a handle is dragged; a stored width is
    // shown as it is until then.
    WorkspacePreferences& preferences = state_.workspacePreferences();
    const QList<int> sizes = splitter_->sizes();
    if (handleIndex == 1)
        preferences.setSidebarWidth(std::clamp<double>(sizes.value(0), minimumSidebarWidth, maximumSidebarWidth));
    else if (handleIndex == 2)
        preferences.setRightPanelWidth(
            std::clamp<double>(sizes.value(2), minimumRightPanelWidth, maximumRightPanelWidth));
    applyPanelSizes();
}

void WorkspaceView::updateLayers()
{
    const FullViewController& fullView = state_.fullViewController();
    if (!fullView.isPresented()) {
        layers_->setCurrentWidget(workspaceLayout_);
        return;
    }
    // The layout stays underneath, invisible and inert, so the browser keeps
    // its state; without a scope on an open tab nothing is drawn over it.
    const auto& scope = fullView.scope();
    const auto& tabs = state_.tabManager().tabs();
    const bool scopeTabIsOpen =
        scope && std::any_of(tabs.begin(), tabs.end(), [&](const auto& tab) { return tab->id() == scope->tabID; });
    layers_->setCurrentWidget(scopeTabIsOpen ? fullViewPage_ : missingFullViewPage_);
}

void WorkspaceView::selectedTabChanged()
{
    FullViewController& fullView = state_.fullViewController();
    if (fullView.isPresented()) {
        const std::optional<QUuid> scopeTabID =
            fullView.scope() ? std::optional<QUuid>(fullView.scope()->tabID) : std::nullopt;
        if (scopeTabID != state_.tabManager().selectedTabID())
            fullView.dismiss(state_.tabManager().tabs(), state_);
    }
    followCurrentTab();
}

void WorkspaceView::setMetadataLoadDetailsSheetFactory(MetadataLoadDetailsSheetFactory factory)
{
    makeMetadataLoadDetailsSheet_ = std::move(factory);
    if (browserView_)
        browserView_->setMetadataLoadDetailsSheetFactory(makeMetadataLoadDetailsSheet_);
}

void WorkspaceView::showBrowserOf(const std::shared_ptr<TabContext>& tab)
{
    // One view per shown tab: another tab gets a fresh view, so the view's
    // own state (drop highlight, open details) starts anew.
    if (browserView_ && (!tab || browserView_->tab() != tab)) {
        browserArea_->removeWidget(browserView_);
        delete std::exchange(browserView_, nullptr);
    }
    if (tab && !browserView_) {
        browserView_ = new MediaBrowserView(state_, tab, browserArea_);
        browserView_->setMetadataLoadDetailsSheetFactory(makeMetadataLoadDetailsSheet_);
        browserArea_->addWidget(browserView_);
    }
    browserArea_->setCurrentWidget(browserView_ ? static_cast<QWidget*>(browserView_) : noTabView_);
}

void WorkspaceView::followCurrentTab()
{
    std::shared_ptr<TabContext> current = state_.tabManager().currentTab();
    showBrowserOf(current);
    if (current == currentTab_)
        return;
    disconnect(currentTabRenaming_);
    currentTab_ = std::move(current);
    if (currentTab_)
        currentTabRenaming_ =
            connect(currentTab_.get(), &TabContext::isRenamingChanged, this, &WorkspaceView::restartRenameOverlay);
    restartRenameOverlay();
}

void WorkspaceView::restartRenameOverlay()
{
    // From the first moment of a rename the overlay takes every click; it
    // dims the window only once the rename has lasted a moment.
    renameOverlayTimer_.stop();
    renameOverlay_->setShowsProgress(false);
    const bool renaming = currentTab_ && currentTab_->isRenaming();
    renameOverlay_->setVisible(renaming);
    if (!renaming)
        return;
    renameOverlay_->setGeometry(rect());
    renameOverlay_->raise();
    renameOverlayTimer_.start();
}

void WorkspaceView::openWindow(const QString& windowID)
{
    if (windowOpener_)
        windowOpener_->openWindow(windowID);
}

void WorkspaceView::reactToKeyboardShortcutsRequest()
{
    AppPresentationState& requests = state_.presentationState();
    if (!requests.isShowingKeyboardShortcuts())
        return;
    requests.setRequestedSettingsDestination(SettingsDestination::keyboardShortcuts);
    if (openSettings_)
        openSettings_();
    requests.setIsShowingKeyboardShortcuts(false);
}

void WorkspaceView::reactToClientSelectionRequest()
{
    AppPresentationState& requests = state_.presentationState();
    if (!requests.isShowingClientSelection())
        return;
    openWindow(kestrum::toString(WindowID::clientSelection));
    requests.setIsShowingClientSelection(false);
}

void WorkspaceView::reactToFilterPresetsRequest()
{
    AppPresentationState& requests = state_.presentationState();
    if (!requests.isShowingFilterPresets())
        return;
    openWindow(kestrum::toString(WindowID::filterPresets));
    requests.setIsShowingFilterPresets(false);
}

void WorkspaceView::reactToIngestRequest()
{
    AppPresentationState& requests = state_.presentationState();
    if (!requests.isShowingIngest())
        return;
    openWindow(kestrum::toString(WindowID::ingest));
    requests.setIsShowingIngest(false);
}

void WorkspaceView::presentSelectionFileAlert()
{
    const auto& alert = state_.presentationState().selectionFileAlert();
    if (!alert)
        return;
    const QUuid shown = alert->id;
    QPointer<WorkspaceView> weakView(this);
    // The texts are shown as they stand.
    state_.alertPresenter().present(
        AlertRequest{alert->title, alert->message, {tr("OK")}, AlertRequest::Style::informational},
        [weakView, shown](int) {
            if (!weakView)
                return;
            AppPresentationState& requests = weakView->state_.presentationState();
            if (requests.selectionFileAlert() && requests.selectionFileAlert()->id == shown)
                requests.setSelectionFileAlert(std::nullopt);
        });
}

void WorkspaceView::presentGridOperationError()
{
    const auto& message = state_.presentationState().gridOperationErrorMessage();
    if (!message)
        return;
    const QString shown = *message;
    QPointer<WorkspaceView> weakView(this);
    state_.alertPresenter().present(AlertRequest{tr("Grid Operation"), shown, {tr("OK")}, AlertRequest::Style::warning},
                                    [weakView, shown](int) {
                                        if (!weakView)
                                            return;
                                        // A newer message that replaced this one keeps its own alert.
                                        AppPresentationState& requests = weakView->state_.presentationState();
                                        if (requests.gridOperationErrorMessage() == shown)
                                            requests.setGridOperationErrorMessage(std::nullopt);
                                    });
}

} // namespace vantrel
