#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QMouseEvent;
class QWidget;

namespace vantrel {

// Makes a widget (a folder row of the sidebar) draggable while it stays an
// ordinary clickable row: it watches the row's left-button events without
// taking any of them, and once the pointer has moved 4 points from where
// the button went down inside the row, it asks its owner for the drag's
// data and starts a copy-or-move drag with a folder image placed at the
// press point. What the data holds is the owner's (folderMimeData makes
// the usual one). Owned by the row it watches.
class SidebarPasteboardDragSource : public QObject {
    Q_OBJECT

public:
    static constexpr double dragThreshold = 4;
    static constexpr int imageSize = 20;

    // Called when a drag starts; nothing (or data without URLs) starts none.
    using MakeMimeData = std::function<std::unique_ptr<QMimeData>()>;
    // Runs the drag: its data, image and the image's hot spot. The default
    // runs a QDrag offering copy and move.
    using StartDrag = std::function<void(std::unique_ptr<QMimeData>, const QPixmap&, const QPoint& hotSpot)>;

    explicit SidebarPasteboardDragSource(QWidget* row, QString displayName = QStringLiteral("Folder"));

    // The dragged thing's name.
    const QString& displayName() const { return displayName_; }
    void setDisplayName(QString name) { displayName_ = std::move(name); }
    bool isEnabled() const { return isEnabled_; }
    // Disabling cancels a press.
    void setEnabled(bool enabled);
    void setMakeMimeData(MakeMimeData make) { makeMimeData_ = std::move(make); }
    void setStartDrag(StartDrag start) { startDrag_ = std::move(start); }

    const std::optional<QPointF>& mouseDownPoint() const { return mouseDownPoint_; }
    bool isDragging() const { return isDragging_; }

    // The data of a dragged folder: its file URL.
    static std::unique_ptr<QMimeData> folderMimeData(const QUrl& folder);
    // Where the image of the i-th dragged thing lies relative to the first:
    // 3 points further right and up each, the fifth and later ones stacked.
    static QPoint imageOffset(int index);
    // The drag image for `count` things: a folder image per thing, fanned
    // out by imageOffset; `hotSpot` receives the first image's centre.
    static QPixmap dragImage(int count, QPoint* hotSpot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reset();
    void handleMove(const QMouseEvent& event);
    void beginDrag(std::unique_ptr<QMimeData> data, const QPointF& currentPoint);

    QString displayName_;
    bool isEnabled_ = true;
    MakeMimeData makeMimeData_;
    StartDrag startDrag_;
    std::optional<QPointF> mouseDownPoint_;
    bool isDragging_ = false;
};

} // namespace vantrel
