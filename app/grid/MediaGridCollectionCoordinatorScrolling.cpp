#include "app/grid/MediaGridCollectionCoordinator.h"

#include "Kestrum/endpoint/MediaEndpoint.h"

#include <algorithm>
#include <cmath>

// Scrolling counts as live from a press on the scroll bar or any wheel event
// until the press ends or 0.2 s after the last wheel event. The offset is
// reported to the host once scrolling has rested for 0.2 s (or at once when
// live scrolling ends), only for a move of more than half a point, and only
// after the tab's saved offset was restored (or the grid reset to the top).
namespace vantrel {

namespace {

QTimer* makeSettleTimer(QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(MediaGridCollectionCoordinator::scrollSettleDelayMilliseconds);
    return timer;
}

} // namespace

void MediaGridCollectionCoordinator::installScrollObservation(MediaGridCollectionView& view)
{
    QPointer<MediaGridCollectionCoordinator> self(this);
    view.onWillScrollWheel = [self] {
        if (self)
            self->scrollWheelWillScroll();
    };
    view.onScrollWheel = [self] {
        if (self)
            self->scrollWheelDidScroll();
    };
    view.onBoundsChanged = [self] {
        if (self && self->observesScrolling_)
            self->clipViewBoundsChanged();
    };
    view.onWillStartLiveScroll = [self] {
        if (self && self->observesScrolling_)
            self->liveScrollChanged(true);
    };
    view.onDidEndLiveScroll = [self] {
        if (self && self->observesScrolling_)
            self->liveScrollChanged(false);
    };
    if (!scrollWheelSettleTimer_) {
        scrollWheelSettleTimer_ = makeSettleTimer(this);
        connect(scrollWheelSettleTimer_, &QTimer::timeout, this, [this] { setLiveScrolling(false); });
    }
    if (!scrollOffsetSettleTimer_) {
        scrollOffsetSettleTimer_ = makeSettleTimer(this);
        connect(scrollOffsetSettleTimer_, &QTimer::timeout, this, [this] {
            if (isLiveScrolling_)
                return;
            reportSettledOffsetIfNeeded();
        });
    }
    observesScrolling_ = true;
}

void MediaGridCollectionCoordinator::reportSettledOffsetIfNeeded()
{
    if (!hasRestoredScroll_ || !lastObservedScrollOffset_ ||
        std::abs(*lastObservedScrollOffset_ - savedScrollOffset_) <= scrollOffsetThreshold)
        return;
    savedScrollOffset_ = *lastObservedScrollOffset_;
    if (handlers_.scrollOffsetChanged)
        handlers_.scrollOffsetChanged(savedScrollOffset_);
}

void MediaGridCollectionCoordinator::scrollWheelWillScroll()
{
    if (scrollWheelSettleTimer_)
        scrollWheelSettleTimer_->stop();
    setLiveScrolling(true);
}

void MediaGridCollectionCoordinator::scrollWheelDidScroll()
{
    if (scrollWheelSettleTimer_)
        scrollWheelSettleTimer_->stop();
    setLiveScrolling(true);
    if (scrollWheelSettleTimer_)
        scrollWheelSettleTimer_->start();
}

void MediaGridCollectionCoordinator::liveScrollChanged(bool started)
{
    if (scrollWheelSettleTimer_)
        scrollWheelSettleTimer_->stop();
    setLiveScrolling(started);
}

void MediaGridCollectionCoordinator::clipViewBoundsChanged()
{
    if (!collectionView_)
        return;
    const double y = collectionView_->contentOffsetY();
    if (lastObservedScrollOffset_ && std::abs(y - *lastObservedScrollOffset_) > scrollOffsetThreshold)
        prefetchesForward_ = y > *lastObservedScrollOffset_;
    lastObservedScrollOffset_ = y;
    scheduleScrollOffsetSettle();
}

void MediaGridCollectionCoordinator::scheduleScrollOffsetSettle()
{
    if (!scrollOffsetSettleTimer_)
        return;
    scrollOffsetSettleTimer_->stop();
    if (hasRestoredScroll_ && !isLiveScrolling_)
        scrollOffsetSettleTimer_->start();
}

void MediaGridCollectionCoordinator::setLiveScrolling(bool live)
{
    if (live && scrollOffsetSettleTimer_)
        scrollOffsetSettleTimer_->stop();
    if (live == isLiveScrolling_)
        return;
    const bool previewsBefore = usesScrollingPreviews();
    isLiveScrolling_ = live;
    if (!live)
        reportSettledOffsetIfNeeded();
    if (usesScrollingPreviews() != previewsBefore && collectionView_) {
        resetThumbnailWork();
        refreshVisibleThumbnails();
    }
}

bool MediaGridCollectionCoordinator::usesScrollingPreviews() const
{
    return isLiveScrolling_ && sourceEndpoint_ && sourceEndpoint_->kind() == kestrum::MediaEndpointKind::filesystem;
}

bool MediaGridCollectionCoordinator::restoreSavedScrollOffsetIfNeeded()
{
    if (hasRestoredScroll_ || !collectionView_)
        return false;
    const double offset = savedScrollOffset_;
    hasRestoredScroll_ = true;
    QPointer<MediaGridCollectionView> view(collectionView_);
    QTimer::singleShot(0, this, [view, offset] {
        if (!view)
            return;
        view->layoutSubtreeIfNeeded();
        view->setContentOffsetY(std::clamp(offset, 0.0, std::max(view->maximumContentOffsetY(), 0.0)));
    });
    return true;
}

std::optional<MediaGridCollectionCoordinator::ScrollAnchor> MediaGridCollectionCoordinator::captureScrollAnchor() const
{
    if (!collectionView_)
        return std::nullopt;
    const QRectF visible = collectionView_->visibleRect();
    const MediaGridEdgeToEdgeLayout& layout = collectionView_->gridLayout();
    const auto anchor = layout.captureScrollAnchor(visible);
    if (!anchor)
        return std::nullopt;
    const auto id = itemIdentifier(anchor->indexPath);
    if (!id)
        return std::nullopt;
    return ScrollAnchor{*id, anchor->minY - visible.top()};
}

bool MediaGridCollectionCoordinator::restoreScrollAnchor(const std::optional<ScrollAnchor>& anchor)
{
    MediaGridCollectionView* view = collectionView_;
    if (!anchor || !view)
        return false;
    const auto indexPath = view->dataSource().indexPath(anchor->itemID);
    if (!indexPath)
        return false;
    view->layoutSubtreeIfNeeded();
    const auto frame = view->gridLayout().itemFrame(*indexPath);
    if (!frame)
        return false;
    const double target = frame->top() - anchor->relativeMinY;
    view->setContentOffsetY(std::clamp(target, 0.0, std::max(view->maximumContentOffsetY(), 0.0)));
    return true;
}

void MediaGridCollectionCoordinator::scrollItemToVisibleCenter(const IndexPath& indexPath,
                                                               std::function<void()> completion)
{
    MediaGridCollectionView* view = collectionView_;
    if (!view)
        return;
    view->layoutSubtreeIfNeeded();
    const auto frame = view->gridLayout().itemFrame(indexPath);
    if (!frame)
        return;
    const QRectF visible = view->visibleRect();
    if (!visible.contains(*frame)) {
        const double y = frame->center().y() - visible.height() * 0.5;
        view->setContentOffsetY(std::clamp(y, 0.0, std::max(view->maximumContentOffsetY(), 0.0)));
    }
    if (completion)
        completion();
}

void MediaGridCollectionCoordinator::stopScrollObservation()
{
    if (scrollWheelSettleTimer_)
        scrollWheelSettleTimer_->stop();
    if (scrollOffsetSettleTimer_)
        scrollOffsetSettleTimer_->stop();
    observesScrolling_ = false;
}

} // namespace vantrel
