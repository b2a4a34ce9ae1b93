#include "app/browser/MediaBrowserView.h"

#include "Kestrum/core/Preferences.h"
#include "app/browser/BrowserNoticeBanner.h"
#include "app/browser/BrowserProjectionResolution.h"
#include "app/browser/BrowserStore.h"
#include "app/browser/ClientSelectionEmptyState.h"
#include "app/browser/ContentUnavailablePanel.h"
#include "app/browser/EmptyMediaSourceView.h"
#include "app/browser/GridToastView.h"
#include "app/browser/SourceDropHighlight.h"
#include "app/browser/SourceOpenDropContainer.h"
#include "app/browser/SourceOpenDropItem.h"
#include "app/common/ThemeColor.h"
#include "app/grid/MediaGridView.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "app/tabs/TabManager.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel {

namespace {

constexpr int loadingProgressWidth = 240;
constexpr int noticeBannerTopMargin = 8;
constexpr int noticeBannerSideMargin = 16;

} // namespace

MediaBrowserView::MediaBrowserView(AppState& state, std::shared_ptr<TabContext> tab, QWidget* parent)
    : QWidget(parent), state_(state), tab_(std::move(tab)), pages_(new QStackedWidget(this)),
      noticeBanner_(new BrowserNoticeBanner(this)), gridToast_(new GridToastView(this)),
      dropHighlight_(new SourceDropHighlight(this)), sourceOpenDropContainer_(new SourceOpenDropContainer(this))
{
    setObjectName(QStringLiteral("mediaBrowser"));
    // The browser's pages (the grid, the empty and error panels) share the
    // application background, so the colour stays when the content changes.
    setBackgroundRole(appBackgroundRole);
    setAutoFillBackground(true);
    connect(sourceOpenDropContainer_, &SourceOpenDropContainer::targetedChanged, this,
            &MediaBrowserView::setSourceDropTargeted);
    // Alt held at the drop opens folders with their subfolders.
    sourceOpenDropContainer_->setDropHandler(
        [this](const std::vector<SourceOpenDropItem>& items, Qt::KeyboardModifiers modifiers) {
            handleSourceDrop(items, modifiers.testFlag(Qt::AltModifier));
        });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
    buildPages();

    connect(noticeBanner_, &BrowserNoticeBanner::detailsRequested, this,
            [this] { setMetadataLoadDetailsPresented(true); });
    connect(noticeBanner_, &BrowserNoticeBanner::retryRequested, this, [this](BrowserNoticeKind kind) {
        if (kind == BrowserNoticeKind::metadataLoadIssue)
            retryMetadataLoad();
        else if (kind == BrowserNoticeKind::readFailure)
            reloadSource();
    });
    connect(noticeBanner_, &BrowserNoticeBanner::dismissRequested, this, [this](BrowserNoticeKind kind) {
        if (kind == BrowserNoticeKind::metadataLoadIssue)
            tab_->clearMetadataLoadIssue();
        else if (kind == BrowserNoticeKind::readFailure)
            dismissReadFailure();
    });

    observeTab();
    refresh();
    gridToast_->setToast(tab_->gridToast());
    presentDeviceMetadataNoticeIfNeeded();
}

MediaBrowserView::~MediaBrowserView()
{
    // The view's sheet and notice go with it; the tab's notice flag stays
    // for the next view of the tab.
    if (deviceMetadataNotice_)
        deviceMetadataNotice_->disconnect(this);
    if (metadataLoadDetailsSheet_)
        metadataLoadDetailsSheet_->disconnect(this);
}

ContentUnavailablePanel* MediaBrowserView::addPanel(MediaBrowserContent content, const QString& title,
                                                    const QString& symbol)
{
    auto* panel = new ContentUnavailablePanel(title, symbol, pages_);
    pages_->addWidget(panel);
    pageByContent_[content] = panel;
    return panel;
}

void MediaBrowserView::buildPages()
{
    using Content = MediaBrowserContent;

    ContentUnavailablePanel* loadError =
        addPanel(Content::loadError, tr("Could Not Load Source"), QStringLiteral("exclamationmark.triangle"));
    connect(loadError->addButton(tr("Retry"), true), &QPushButton::clicked, this, &MediaBrowserView::reloadSource);

    emptySourceView_ = new EmptyMediaSourceView(state_, pages_);
    pages_->addWidget(emptySourceView_);
    pageByContent_[Content::noSource] = emptySourceView_;

    ContentUnavailablePanel* loading = addPanel(Content::loading, tr("Loading Source"), QStringLiteral("photo.stack"));
    loading->setDescription(tr("Loading photos from this source…"));
    loadingProgressColumn_ = new QWidget(loading);
    loadingProgressColumn_->setObjectName(QStringLiteral("loadingProgress"));
    loadingProgressColumn_->setFixedWidth(loadingProgressWidth);
    auto* progressColumn = new QVBoxLayout(loadingProgressColumn_);
    progressColumn->setContentsMargins(0, 12, 0, 0);
    progressColumn->setSpacing(6);
    loadingProgressTitle_ = new QLabel(loadingProgressColumn_);
    loadingProgressTitle_->setAlignment(Qt::AlignCenter);
    loadingProgressTitle_->setTextFormat(Qt::PlainText);
    loadingProgressBar_ = new QProgressBar(loadingProgressColumn_);
    loadingProgressBar_->setTextVisible(false);
    progressColumn->addWidget(loadingProgressTitle_);
    progressColumn->addWidget(loadingProgressBar_);
    loading->detailLayout()->addWidget(loadingProgressColumn_, 0, Qt::AlignHCenter);

    ContentUnavailablePanel* unavailable = addPanel(Content::sourceUnavailable, tr("Source Unavailable"),
                                                    QStringLiteral("externaldrive.badge.exclamationmark"));
    connect(unavailable->addButton(tr("Reconnect"), true), &QPushButton::clicked, this,
            &MediaBrowserView::reloadSource);
    QPushButton* closeTabButton = unavailable->addButton(tr("Close Tab"), false);
    closeTabButton->setObjectName(QStringLiteral("destructiveButton"));
    connect(closeTabButton, &QPushButton::clicked, this, &MediaBrowserView::closeTab);

    auto* waiting = new QWidget(pages_);
    waiting->setObjectName(QStringLiteral("waitingForPhotos"));
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->setSpacing(8);
    waitingColumn->addStretch(1);
    auto* spinner = new QProgressBar(waiting);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(loadingProgressWidth / 2);
    waitingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* waitingText = new QLabel(tr("Waiting for photos…"), waiting);
    waitingText->setObjectName(QStringLiteral("waitingText"));
    QFont waitingFont = waitingText->font();
    waitingFont.setPointSizeF(waitingFont.pointSizeF() * 1.25);
    waitingText->setFont(waitingFont);
    waitingText->setForegroundRole(QPalette::PlaceholderText);
    waitingText->setAlignment(Qt::AlignCenter);
    waitingColumn->addWidget(waitingText);
    waitingColumn->addStretch(1);
    pages_->addWidget(waiting);
    pageByContent_[Content::waitingForPhotos] = waiting;

    addPanel(Content::readyToReceive, tr("Ready to Receive Photos"), QStringLiteral("square.and.arrow.down"))
        ->setDescription(tr("Photos will appear here as they are copied."));

    ContentUnavailablePanel* emptyFolder =
        addPanel(Content::emptyFolder, tr("No Photos in This Folder"), QStringLiteral("photo.on.rectangle.angled"));
    emptyFolder->setDescription(
        tr("This folder doesn't contain any supported photos.\nSelect a different folder to view photos."));
    connect(emptyFolder->addButton(tr("Select Folder…"), true, true), &QPushButton::clicked, this,
            [this] { selectFolder(isSubfolderModifierHeld()); });
    emptyFolder->addActionWidget(makeSubfolderHint(emptyFolder));

    clientSelectionEmptyState_ = new ClientSelectionEmptyState(tab_, pages_);
    pages_->addWidget(clientSelectionEmptyState_);
    pageByContent_[Content::clientSelectionEmpty] = clientSelectionEmptyState_;

    ContentUnavailablePanel* noStacks =
        addPanel(Content::noStacks, tr("No Stacks Found"), QStringLiteral("square.stack.3d.up.slash"));
    noStacks->setDescription(
        tr("There are no stacks in this folder.\nCreate stacks first, then use stack grouping to manage them."));
    connect(noStacks->addButton(tr("Disable Grouping"), true, true), &QPushButton::clicked, this,
            &MediaBrowserView::disableGrouping);

    ContentUnavailablePanel* noMatch =
        addPanel(Content::noMatch, tr("No Photos Match Filters"), QStringLiteral("line.3.horizontal.decrease.circle"));
    noMatch->setDescription(
        tr("No photos match the current filter criteria.\nTry adjusting or clearing your filters."));
    connect(noMatch->addButton(tr("Clear All Filters"), true, true), &QPushButton::clicked, this,
            &MediaBrowserView::clearAllFilters);

    // The list mode shows the grid as well until the list exists.
    gridPage_ = new MediaGridView(state_, tab_, pages_);
    pages_->addWidget(gridPage_);
    // Items dragged out of the grid are no sources to open here.
    connect(gridPage_, &MediaGridView::dragSessionDidBegin, sourceOpenDropContainer_,
            &SourceOpenDropContainer::gridDragSessionDidBegin);
    connect(gridPage_, &MediaGridView::dragSessionDidEnd, sourceOpenDropContainer_,
            &SourceOpenDropContainer::gridDragSessionDidEnd);
    pageByContent_[Content::grid] = gridPage_;
    pageByContent_[Content::list] = gridPage_;
}

void MediaBrowserView::observeTab()
{
    TabContext* tab = tab_.get();
    for (auto changed : {&TabContext::errorMessageChanged, &TabContext::sourceSelectionChanged,
                         &TabContext::isLoadingChanged, &TabContext::connectionStateChanged,
                         &TabContext::cullableQueryChanged, &TabContext::isIngestDestinationChanged,
                         &TabContext::statisticsChanged, &TabContext::isClientSelectionPreviewActiveChanged,
                         &TabContext::clientSelectionShowsMatchesOnlyChanged, &TabContext::browserViewModeChanged,
                         &TabContext::gridGroupingKeyChanged, &TabContext::hydrationProgressChanged,
                         &TabContext::readFailureMessageChanged, &TabContext::mediaSessionChanged})
        connect(tab, changed, this, &MediaBrowserView::refresh);
    connect(&tab_->browserStore(), &BrowserStore::snapshotChanged, this, &MediaBrowserView::refresh);
    connect(tab, &TabContext::metadataLoadIssueChanged, this, [this] {
        refresh();
        metadataLoadIssueChanged();
    });
    connect(tab, &TabContext::gridToastChanged, this, [this] { gridToast_->setToast(tab_->gridToast()); });
    connect(tab, &TabContext::isCameraAccessNoticePresentedChanged, this,
            &MediaBrowserView::presentDeviceMetadataNoticeIfNeeded);
}

void MediaBrowserView::refresh()
{
    content_ = mediaBrowserContent(*tab_);
    switch (content_) {
    case MediaBrowserContent::loadError:
        panel(content_)->setDescription(tab_->errorMessage().value_or(QString()));
        break;
    case MediaBrowserContent::sourceUnavailable:
        panel(content_)->setDescription(sourceUnavailableDescription(*tab_));
        break;
    case MediaBrowserContent::loading:
        refreshLoadingProgress();
        break;
    default:
        break;
    }
    pages_->setCurrentWidget(page(content_));
    noticeBanner_->showNotice(*tab_);
    layOutOverlays();
}

void MediaBrowserView::refreshLoadingProgress()
{
    const auto& progress = tab_->hydrationProgress();
    loadingProgressColumn_->setVisible(progress.has_value());
    if (!progress)
        return;
    loadingProgressTitle_->setText(progress->title);
    // The bar counts in whole steps; a total below 1 counts as 1.
    const auto total = static_cast<int>(loadingProgressTotal(*progress));
    loadingProgressBar_->setRange(0, total);
    loadingProgressBar_->setValue(static_cast<int>(std::clamp<qint64>(progress->completed, 0, total)));
    loadingProgressColumn_->setAccessibleName(progress->title);
    loadingProgressColumn_->setAccessibleDescription(loadingProgressValueText(*progress, tab_->sourceSelection()));
}

QWidget* MediaBrowserView::currentPage() const
{
    return pages_->currentWidget();
}

QWidget* MediaBrowserView::page(MediaBrowserContent content) const
{
    const auto found = pageByContent_.find(content);
    return found == pageByContent_.end() ? nullptr : found->second;
}

ContentUnavailablePanel* MediaBrowserView::panel(MediaBrowserContent content) const
{
    return qobject_cast<ContentUnavailablePanel*>(page(content));
}

QMessageBox* MediaBrowserView::deviceMetadataNotice() const
{
    return qobject_cast<QMessageBox*>(deviceMetadataNotice_.data());
}

QWidget* MediaBrowserView::dropHighlight() const
{
    return dropHighlight_;
}

void MediaBrowserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutOverlays();
}

void MediaBrowserView::layOutOverlays()
{
    if (noticeBanner_->isVisibleTo(this)) {
        const int maximumWidth = std::max(width() - 2 * noticeBannerSideMargin, 120);
        const int bannerWidth = std::min(noticeBanner_->preferredWidth(), maximumWidth);
        const int fittedHeight = noticeBanner_->heightForWidth(bannerWidth);
        const int bannerHeight = fittedHeight > 0 ? fittedHeight : noticeBanner_->sizeHint().height();
        noticeBanner_->setGeometry((width() - bannerWidth) / 2, noticeBannerTopMargin, bannerWidth, bannerHeight);
        noticeBanner_->raise();
    }
    gridToast_->placeIn(rect());
    gridToast_->raise();
    dropHighlight_->setGeometry(rect());
    dropHighlight_->raise();
}

// ---- View state ----

void MediaBrowserView::setSourceDropTargeted(bool targeted)
{
    isSourceDropTargeted_ = targeted;
    dropHighlight_->setVisible(targeted);
    if (targeted)
        dropHighlight_->raise();
}

void MediaBrowserView::setMetadataLoadDetailsPresented(bool presented)
{
    if (isMetadataLoadDetailsPresented_ == presented)
        return;
    isMetadataLoadDetailsPresented_ = presented;
    if (!presented) {
        if (QDialog* sheet = metadataLoadDetailsSheet_.data()) {
            metadataLoadDetailsSheet_.clear();
            sheet->disconnect(this);
            sheet->close();
            sheet->deleteLater();
        }
        return;
    }
    QDialog* sheet = makeMetadataLoadDetailsSheet_ ? makeMetadataLoadDetailsSheet_(state_, tab_, this) : nullptr;
    if (!sheet) {
        // Nothing to show: the flag does not stay up, so a later request
        // is not swallowed.
        isMetadataLoadDetailsPresented_ = false;
        return;
    }
    metadataLoadDetailsSheet_ = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (metadataLoadDetailsSheet_ == sheet)
            setMetadataLoadDetailsPresented(false);
    });
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

bool MediaBrowserView::suppressCameraAccessNotice() const
{
    const auto& preferences = state_.preferences();
    return preferences && preferences->boolValue(suppressCameraAccessNoticeKey, false);
}

void MediaBrowserView::setSuppressCameraAccessNotice(bool suppress)
{
    if (const auto& preferences = state_.preferences())
        preferences->setValue(suppressCameraAccessNoticeKey, suppress);
}

void MediaBrowserView::metadataLoadIssueChanged()
{
    // A dismissed or fully retried issue closes its details.
    if (!tab_->metadataLoadIssue())
        setMetadataLoadDetailsPresented(false);
}

void MediaBrowserView::presentDeviceMetadataNoticeIfNeeded()
{
    if (!tab_->isCameraAccessNoticePresented() || deviceMetadataNotice_)
        return;
    auto* notice = new QMessageBox(QMessageBox::Information, tr("Device Metadata"),
                                   tr("Metadata edits are saved only in Vantrel’s database, not on this device.") +
                                       QStringLiteral("\n\n") +
                                       tr("To rename files, move files, or write XMP metadata directly, connect the "
                                          "memory card using a card reader. Select the card in the Volumes section "
                                          "of the sidebar. The card must be writable."),
                                   QMessageBox::NoButton, this);
    notice->setObjectName(QStringLiteral("deviceMetadataNotice"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->addButton(tr("OK"), QMessageBox::RejectRole);
    auto* suppress = new QCheckBox(tr("Don’t Show Again"), notice);
    suppress->setChecked(suppressCameraAccessNotice());
    notice->setCheckBox(suppress);
    connect(suppress, &QCheckBox::toggled, this, &MediaBrowserView::setSuppressCameraAccessNotice);
    connect(notice, &QMessageBox::finished, this, [this] { tab_->setIsCameraAccessNoticePresented(false); });
    deviceMetadataNotice_ = notice;
    notice->setWindowModality(Qt::WindowModal);
    notice->open();
}

// ---- Actions ----

void MediaBrowserView::reloadSource()
{
    state_.reloadTab(tab_);
}

void MediaBrowserView::closeTab()
{
    state_.tabManager().closeTab(tab_);
}

void MediaBrowserView::selectFolder(bool includesSubfolders)
{
    emptySourceView_->chooseFolder(includesSubfolders);
}

void MediaBrowserView::disableGrouping()
{
    tab_->setGridGroupingKey(GridGroupingKey::none);
}

void MediaBrowserView::clearAllFilters()
{
    // Only the filter goes: the sort and the narrowing stay.
    tab_->modifyCullableQuery([](kestrum::CullableQuery& query) { query.filter = kestrum::FilterConfig{}; });
    tab_->clearFilterPresetPreview();
    const std::shared_ptr<kestrum::MediaSession> session = tab_->mediaSession();
    if (!session)
        return;
    std::weak_ptr<TabContext> weakTab = tab_;
    tab_->resolveQueryProjection(session, [weakTab](std::optional<BrowserProjectionResolution> resolution) {
        const std::shared_ptr<TabContext> tab = weakTab.lock();
        if (!tab || !resolution || !tab->validateProjectionResolution(*resolution))
            return;
        tab->applyProjectedSnapshots(std::move(resolution->value.items),
                                     std::move(resolution->value.missingDetailsForAccurateEvaluation), std::nullopt);
    });
}

void MediaBrowserView::retryMetadataLoad()
{
    state_.retryFailedMetadata(tab_);
}

void MediaBrowserView::dismissReadFailure()
{
    tab_->setReadFailureMessage(std::nullopt);
}

void MediaBrowserView::handleSourceDrop(const std::vector<SourceOpenDropItem>& items, bool includesSubfolders)
{
    // The openings start once the drop has been answered.
    QPointer<AppState> state(&state_);
    QTimer::singleShot(0, &state_, [state, items, includesSubfolders] {
        if (state)
            state->openDroppedSources(items, includesSubfolders);
    });
}

} // namespace vantrel
