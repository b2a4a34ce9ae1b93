#include "app/dnd/SidebarPasteboardDragSource.h"

#include "app/common/SymbolIcon.h"

#include <QDrag>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vantrel {

SidebarPasteboardDragSource::SidebarPasteboardDragSource(QWidget* row, QString displayName)
    : QObject(row), displayName_(std::move(displayName))
{
    row->installEventFilter(this);
    startDrag_ = [this](std::unique_ptr<QMimeData> data, const QPixmap& image, const QPoint& hotSpot) {
        auto* drag = new QDrag(parent());
        drag->setMimeData(data.release());
        drag->setPixmap(image);
        drag->setHotSpot(hotSpot);
        const QPointer<SidebarPasteboardDragSource> self(this);
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        // The session has ended, whatever it did.
        if (self)
            self->reset();
    };
}

void SidebarPasteboardDragSource::setEnabled(bool enabled)
{
    isEnabled_ = enabled;
    if (!enabled)
        reset();
}

void SidebarPasteboardDragSource::reset()
{
    mouseDownPoint_.reset();
    isDragging_ = false;
}

std::unique_ptr<QMimeData> SidebarPasteboardDragSource::folderMimeData(const QUrl& folder)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({folder});
    return data;
}

QPoint SidebarPasteboardDragSource::imageOffset(int index)
{
    const int offset = 3 * std::min(std::max(index, 0), 4);
    // Screen coordinates grow downwards: "up" is a smaller y.
    return {offset, -offset};
}

QPixmap SidebarPasteboardDragSource::dragImage(int count, QPoint* hotSpot)
{
    count = std::max(count, 1);
    const QPoint last = imageOffset(count - 1);
    const QSize size(imageSize + last.x(), imageSize - last.y());
    QPixmap image(size);
    image.fill(Qt::transparent);
    const QIcon icon = symbolIcon(u"folder.fill");
    const QPixmap folder = icon.isNull() ? QPixmap() : icon.pixmap(imageSize, imageSize);
    QPainter painter(&image);
    // The first image lies bottom left; the others fan out from it.
    const QPoint origin(0, -last.y());
    for (int index = count - 1; index >= 0; --index) {
        if (!folder.isNull())
            painter.drawPixmap(QRect(origin + imageOffset(index), QSize(imageSize, imageSize)), folder);
    }
    painter.end();
    if (hotSpot)
        *hotSpot = origin + QPoint(imageSize / 2, imageSize / 2);
    return image;
}

bool SidebarPasteboardDragSource::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != parent())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& press = static_cast<const QMouseEvent&>(*event);
        if (press.button() != Qt::LeftButton)
            break;
        if (!isEnabled_) {
            reset();
            break;
        }
        mouseDownPoint_ = press.position();
        isDragging_ = false;
        break;
    }
    case QEvent::MouseMove:
        handleMove(static_cast<const QMouseEvent&>(*event));
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<const QMouseEvent&>(*event).button() == Qt::LeftButton)
            reset();
        break;
    case QEvent::Hide:
        reset();
        break;
    default:
        break;
    }
    // The row behaves as if the source were not there.
    return QObject::eventFilter(watched, event);
}

void SidebarPasteboardDragSource::handleMove(const QMouseEvent& event)
{
    if (!isEnabled_) {
        reset();
        return;
    }
    if (isDragging_ || !mouseDownPoint_ || !event.buttons().testFlag(Qt::LeftButton))
        return;
    const QPointF current = event.position();
    const QPointF distance = current - *mouseDownPoint_;
    if (std::hypot(distance.x(), distance.y()) < dragThreshold || !makeMimeData_)
        return;
    std::unique_ptr<QMimeData> data = makeMimeData_();
    // Nothing to drag keeps the press.
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return;
    beginDrag(std::move(data), current);
}

void SidebarPasteboardDragSource::beginDrag(std::unique_ptr<QMimeData> data, const QPointF& currentPoint)
{
    const QPointF pressPoint = *mouseDownPoint_;
    isDragging_ = true;
    mouseDownPoint_.reset();
    QPoint imageCentre;
    const QPixmap image = dragImage(int(data->urls().size()), &imageCentre);
    // The drag shows with its first image centred on the press point, not
    // on the pointer that has moved on from it.
    const QPoint hotSpot = imageCentre + (currentPoint - pressPoint).toPoint();
    if (startDrag_)
        startDrag_(std::move(data), image, hotSpot);
}

} // namespace vantrel
