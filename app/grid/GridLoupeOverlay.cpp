#include "app/grid/GridLoupeOverlay.h"

#include "Kestrum/core/Preferences.h"
#include "Kestrum/renditions/ImageRenditionPreferences.h"
#include "Kestrum/session/MediaSession.h"
#include "app/common/BackgroundCall.h"
#include "app/grid/MediaGridCellItem.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace vantrel {

namespace {

// A magnifying glass with a plus, hot spot in the lens.
QCursor makeZoomInCursor()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const auto& [color, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
            painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(2, 2, 14, 14));
            painter.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
            painter.drawLine(QPointF(6, 9), QPointF(12, 9));
            painter.drawLine(QPointF(9, 6), QPointF(9, 12));
        }
    }
    return QCursor(pixmap, 9, 9);
}

} // namespace

GridLoupeOverlay::GridLoupeOverlay(QWidget* view, ItemAt itemAt, std::shared_ptr<kestrum::MediaSession> session,
                                   std::shared_ptr<kestrum::Preferences> preferences, bool isEnabled, QObject* parent)
    : QObject(parent), view_(view), itemAt_(std::move(itemAt)), session_(std::move(session)),
      preferences_(std::move(preferences)), isEnabled_(isEnabled), zoomInCursor_(makeZoomInCursor())
{
    if (view_)
        view_->installEventFilter(this);
    if (isEnabled_)
        refreshCursor();
}

GridLoupeOverlay::~GridLoupeOverlay()
{
    teardown();
}

double GridLoupeOverlay::diameter(double windowWidth)
{
    return std::min(0.667 * windowWidth, 800.0);
}

std::optional<GridLoupeWidget::RenderState> GridLoupeOverlay::renderState(const QPointF& viewPoint,
                                                                          const QPointF& globalPoint,
                                                                          const QRectF& cellFrame, const QImage& image,
                                                                          double windowWidth)
{
    if (image.isNull() || !(cellFrame.width() > 0) || !(cellFrame.height() > 0))
        return std::nullopt;
    const double d = diameter(windowWidth);
    const double square = GridLoupeWidget::zoomLevel * d;
    // The point of the image at the pointer's place in the cell goes to the
    // loupe's centre.
    const QSizeF offset(square * (0.5 - (viewPoint.x() - cellFrame.left()) / cellFrame.width()),
                        square * (0.5 - (viewPoint.y() - cellFrame.top()) / cellFrame.height()));
    return GridLoupeWidget::RenderState{globalPoint, d, image, offset};
}

void GridLoupeOverlay::refreshCursor()
{
    if (!view_)
        return;
    // The view's cursor only shows over the view itself.
    if (isEnabled_)
        view_->setCursor(zoomInCursor_);
    else
        view_->unsetCursor();
}

void GridLoupeOverlay::setEnabled(std::shared_ptr<kestrum::MediaSession> session, bool isEnabled)
{
    session_ = std::move(session);
    if (isEnabled == isEnabled_)
        return;
    isEnabled_ = isEnabled;
    if (!isEnabled_)
        endLoupe();
    refreshCursor();
}

bool GridLoupeOverlay::handleMousePress(const QMouseEvent& event)
{
    if (!isEnabled_ || isTornDown_ || tracking_ || !view_ || !session_ || !itemAt_ || event.button() != Qt::LeftButton)
        return false;
    const QPoint point = event.position().toPoint();
    MediaGridCellItem* cell = itemAt_(point);
    if (!cell || !cell->presentation())
        return false;
    const kestrum::CullableRef ref = cell->presentation()->snapshot.cullable.ref;
    tracking_ = TrackingInfo{ref, cell->bounds(), QImage()};
    lastPointer_ = point;
    view_->setCursor(Qt::BlankCursor);

    kestrum::ImageRenditionPreferences preferences =
        session_->endpointKind() == kestrum::MediaEndpointKind::applePhotos
            ? kestrum::ImageRenditionPreferences::applePhotosFullImageFromUserDefaults(*preferences_)
            : kestrum::ImageRenditionPreferences::fullImageFromUserDefaults(*preferences_);
    const kestrum::ImageReadRequest request{ref, kestrum::ImageRenditionTarget::display(displayImageMaxDimension),
                                            preferences};
    loadFullImage(request, cell->shownThumbnail());
    return true;
}

bool GridLoupeOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_.data())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // While the loupe is up every press belongs to it.
        if (tracking_)
            return true;
        return event->type() == QEvent::MouseButtonPress && handleMousePress(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        if (!tracking_)
            return false;
        lastPointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        renderAt(lastPointer_);
        return true;
    case QEvent::MouseButtonRelease:
        if (!tracking_)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            endLoupe();
            refreshCursor();
        }
        return true;
    default:
        return false;
    }
}

void GridLoupeOverlay::renderAt(const QPoint& viewPoint)
{
    if (!tracking_ || !view_)
        return;
    const std::optional<GridLoupeWidget::RenderState> state =
        renderState(viewPoint, view_->mapToGlobal(QPointF(viewPoint)), tracking_->cellFrame, tracking_->image,
                    view_->window()->frameGeometry().width());
    if (!state)
        return;
    // Made at the first render, above the grid's window, and kept.
    if (!loupe_)
        loupe_ = new GridLoupeWidget(view_->window());
    loupe_->render(*state);
}

void GridLoupeOverlay::cancelFullImageTask()
{
    if (fullImageTask_)
        fullImageTask_->request_stop();
    fullImageTask_.reset();
}

void GridLoupeOverlay::endLoupe()
{
    cancelFullImageTask();
    const bool wasTracking = tracking_.has_value();
    tracking_.reset();
    if (loupe_)
        loupe_->clear();
    // The pointer comes back (the caller sets the cursor it wants).
    if (wasTracking && view_)
        view_->unsetCursor();
}

void GridLoupeOverlay::teardown()
{
    if (isTornDown_)
        return;
    endLoupe();
    isTornDown_ = true;
    if (view_)
        view_->removeEventFilter(this);
    if (loupe_)
        delete loupe_.data();
}

bool GridLoupeOverlay::isStillTracked(const kestrum::CullableRef& ref) const
{
    return tracking_ && tracking_->cullableRef == ref;
}

void GridLoupeOverlay::showTrackedImage(const QImage& image)
{
    if (!tracking_ || image.isNull())
        return;
    tracking_->image = image;
    renderAt(lastPointer_);
}

void GridLoupeOverlay::loadFullImage(const kestrum::ImageReadRequest& request, QImage thumbnail)
{
    cancelFullImageTask();
    std::stop_source task;
    fullImageTask_ = task;
    const std::stop_token stop = task.get_token();
    const std::shared_ptr<kestrum::MediaSession> session = session_;
    // A failed read leaves the best image so far; nothing is reported.
    const auto ignoreFailure = [](std::exception_ptr) {};
    runInBackground(
        this, stop, [session, request](std::stop_token) { return session->cachedRendition(request); },
        [this, session, request, stop, thumbnail = std::move(thumbnail),
         ignoreFailure](std::optional<kestrum::ImageRendition> cached) {
            if (cached) {
                if (isStillTracked(request.cullable))
                    showTrackedImage(cached->image);
                return;
            }
            if (!isStillTracked(request.cullable))
                return;
            showTrackedImage(thumbnail);
            runInBackground(
                this, stop,
                [session, request](std::stop_token stop) {
                    return session->rendition(request, kestrum::ImageRenditionRequestPriority::interactive, stop);
                },
                [this, request](std::optional<kestrum::ImageRendition> rendition) {
                    if (rendition && isStillTracked(request.cullable))
                        showTrackedImage(rendition->image);
                },
                ignoreFailure);
        },
        ignoreFailure);
}

} // namespace vantrel
