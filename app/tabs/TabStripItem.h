#pragma once

#include "app/common/SymbolButton.h"
#include "app/grid/GridDragPayload.h"
#include "app/grid/GridDropDestination.h"

#include "Kestrum/workflow/WorkflowTransferOperation.h"

#include <QPoint>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;

namespace vantrel {

class TabContext;
class TabDropTarget;

// One tab of the tab strip: the source's icon, its title (shortened in the
// middle), a spinner while it loads and a close button shown on the
// current tab and under the pointer. A click selects the tab, a drag
// carries it to a gap of the strip, a folder dropped on it opens there and
// grid items dropped on it are copied or moved into its folder.
class TabStripItem : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumItemWidth = 80;
    static constexpr int maximumItemWidth = 180;

    TabStripItem(std::shared_ptr<TabContext> tab, QWidget* parent = nullptr);

    const std::shared_ptr<TabContext>& tab() const { return tab_; }
    bool isActive() const { return isActive_; }
    void setActive(bool active);
    bool isDropTarget() const { return isDropTarget_; }
    void setDropTarget(bool target);
    bool isHovered() const { return isHovered_; }
    SymbolButton* closeButton() const { return closeButton_; }
    QString titleText() const { return title_; }
    // The freedesktop icon name shown for the tab's source.
    QString iconName() const { return iconName_; }
    // Re-reads the tab's source, loading state and locality.
    void refresh();
    TabDropTarget* dropTarget() const { return dropTarget_; }

    // "Untitled", or the source's location: a folder's standardized path,
    // an FTP folder's remote path, else the selection's display path.
    static QString location(const TabContext& tab);
    // The image asset standing for the tab's source; none for an empty tab
    // and for a camera. `isNetworkVolume` tells whether a folder's volume is
    // known not to be local.
    static std::optional<QString> sourceIconAssetName(const TabContext& tab, bool isNetworkVolume);
    // Where grid items dropped on the tab go: the folder of a folder
    // source; none for the other sources, which take no dropped items here.
    static std::optional<GridDropDestination> mediaDestination(const TabContext& tab);

signals:
    void selectRequested();
    void closeRequested();
    void reloadRequested();
    void dragStartRequested();
    // A folder (or a file standing for it) was dropped; `withSubfolders`
    // when Alt was held.
    void folderDropped(const QUrl& folderURL, bool withSubfolders);
    // Grid or list items were dropped, to be copied or moved into the tab's
    // folder.
    void mediaDropped(const std::vector<GridDragPayload>& payloads, kestrum::WorkflowTransferOperation operation);
    void dropTargetedChanged(bool targeted);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLook();
    void lookUpVolume();

    std::shared_ptr<TabContext> tab_;
    QLabel* icon_;
    QLabel* titleLabel_;
    QProgressBar* spinner_;
    SymbolButton* closeButton_;
    TabDropTarget* dropTarget_;
    QString title_;
    QString iconName_;
    bool isActive_ = false;
    bool isDropTarget_ = false;
    bool isHovered_ = false;
    bool isNetworkVolume_ = false;
    std::optional<QPoint> pressPosition_;
};

} // namespace vantrel
