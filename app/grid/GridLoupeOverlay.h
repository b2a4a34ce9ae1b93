#pragma once

#include "Kestrum/model/CullableRef.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "app/grid/GridLoupeWidget.h"

#include <QCursor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QMouseEvent;

namespace kestrum {
class MediaSession;
class Preferences;
} // namespace kestrum

namespace vantrel {

class MediaGridCellItem;

// The grid's loupe: in loupe mode, pressing and holding the left button on
// an item shows a round magnifier centred on the pointer, filled with the
// item's image so that the point under the pointer sits in its middle;
// moving pans, releasing hides it. It starts from the cell's thumbnail (or
// the display image when the session has it cached) and then shows the
// display-size image read through the session. While loupe mode is on the
// grid shows a zoom-in cursor; while the loupe is up the pointer is hidden.
//
// It watches the grid's view (the widget whose coordinates the cells'
// bounds use) and takes presses before the view's own handling; presses it
// cannot serve go on to the view. GUI thread only.
class GridLoupeOverlay : public QObject {
    Q_OBJECT

public:
    // The cell under a point of the view; nullptr between items.
    using ItemAt = std::function<MediaGridCellItem*(const QPoint& viewPoint)>;

    // The largest side of the display image read for the loupe.
    static constexpr qint64 displayImageMaxDimension = 3840;

    GridLoupeOverlay(QWidget* view, ItemAt itemAt, std::shared_ptr<kestrum::MediaSession> session,
                     std::shared_ptr<kestrum::Preferences> preferences, bool isEnabled, QObject* parent = nullptr);
    ~GridLoupeOverlay() override;

    // The host's update: always takes the session; switching loupe mode off
    // ends a running loupe and restores the arrow cursor.
    void setEnabled(std::shared_ptr<kestrum::MediaSession> session, bool isEnabled);
    // True when the loupe took the press (loupe mode on, an item with a
    // presentation under it, a session).
    bool handleMousePress(const QMouseEvent& event);
    // Ends the loupe for good: stops watching the view and closes the
    // magnifier. Also run by the destructor.
    void teardown();

    bool isEnabled() const { return isEnabled_; }
    bool isActive() const { return tracking_.has_value(); }
    // The magnifier, made at the first render; nullptr before.
    const GridLoupeWidget* loupeWidget() const { return loupe_.data(); }
    // The diameter for a grid window `windowWidth` points wide.
    static double diameter(double windowWidth);
    // The render state at a point of the view for an item whose cell lies at
    // `cellFrame` (view coordinates); nothing without an image or with an
    // empty frame.
    static std::optional<GridLoupeWidget::RenderState> renderState(const QPointF& viewPoint, const QPointF& globalPoint,
                                                                   const QRectF& cellFrame, const QImage& image,
                                                                   double windowWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The item under the press.
    struct TrackingInfo {
        kestrum::CullableRef cullableRef;
        QRectF cellFrame;
        QImage image; // the best image so far; null at the press
    };

    void refreshCursor();
    void endLoupe();
    void renderAt(const QPoint& viewPoint);
    void loadFullImage(const kestrum::ImageReadRequest& request, QImage thumbnail);
    bool isStillTracked(const kestrum::CullableRef& ref) const;
    void showTrackedImage(const QImage& image);
    void cancelFullImageTask();

    QPointer<QWidget> view_;
    ItemAt itemAt_;
    std::shared_ptr<kestrum::MediaSession> session_;
    std::shared_ptr<kestrum::Preferences> preferences_;
    bool isEnabled_ = false;
    bool isTornDown_ = false;
    std::optional<TrackingInfo> tracking_;
    QPoint lastPointer_; // view coordinates, while tracking
    std::optional<std::stop_source> fullImageTask_;
    QPointer<GridLoupeWidget> loupe_;
    QCursor zoomInCursor_;
};

} // namespace vantrel
