#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>

namespace vantrel {

// A gap of the tab strip into which a dragged tab can be dropped: narrow
// while nothing hovers, wide with an outlined indicator while a dragged
// tab does. Accepts only the strip's tab-reorder payload.
class TabReorderDropZone : public QWidget {
    Q_OBJECT

public:
    static constexpr int collapsedWidth = 10;
    static constexpr int expandedWidth = 110;

    TabReorderDropZone(int insertionIndex, QWidget* parent = nullptr);

    int insertionIndex() const { return insertionIndex_; }
    bool isTargeted() const { return isTargeted_; }
    void setTargeted(bool targeted);

signals:
    // A dragged tab entered (true) or left (false) the zone.
    void targetedChanged(bool targeted);
    // A tab was dropped into the gap.
    void tabDropped(const QUuid& tabID, int insertionIndex);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const int insertionIndex_;
    bool isTargeted_ = false;
};

} // namespace vantrel
