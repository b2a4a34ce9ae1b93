#pragma once

#include "app/grid/GridDragPayload.h"

#include "Kestrum/workflow/WorkflowTransferOperation.h"

#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace vantrel {

class AppState;
class TabContext;
class TabReorderDropZone;
class TabStripItem;
struct MediaSourceSelection;

// The bar of the main window that shows the tab manager's tabs in order,
// with a gap before, between and after them for reordering by drag and a
// new-tab button at the right end. Clicking a tab selects it, its close
// button and context menu close or reload it, a folder dropped on a tab
// opens in that tab and one dropped on the new-tab button opens in a new
// tab (Alt held: with subfolders), grid items dropped on a tab of a folder
// are copied or moved into that folder. The selected tab is kept centred.
class TabStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 28;
    static constexpr int newTabButtonWidth = 36;

    explicit TabStrip(AppState& state, QWidget* parent = nullptr);
    ~TabStrip() override;

    // Opens a dropped folder in a tab that is not the new one. The default
    // loads it into that tab without asking to replace its source.
    using OpenFolderInTab = std::function<void(const MediaSourceSelection&, const std::shared_ptr<TabContext>&)>;
    void setOpenFolderInTab(OpenFolderInTab open) { openFolderInTab_ = std::move(open); }
    // Copies or moves items dropped on a tab into its source. Called once
    // the drop has been answered. The default hands them to the state's
    // transfer into the tab's folder.
    using TransferItemsToTab = std::function<void(
        const std::vector<GridDragPayload>&, kestrum::WorkflowTransferOperation, const std::shared_ptr<TabContext>&)>;
    void setTransferItemsToTab(TransferItemsToTab transfer) { transferItemsToTab_ = std::move(transfer); }

    // Parts, for inspection.
    const std::vector<TabStripItem*>& items() const { return items_; }
    const std::vector<TabReorderDropZone*>& dropZones() const { return dropZones_; }
    QToolButton* newTabButton() const { return newTabButton_; }
    QScrollArea* tabArea() const { return tabArea_; }
    const std::optional<int>& reorderTargetOffset() const { return reorderTargetOffset_; }
    const std::optional<QUuid>& dropTargetTabID() const { return dropTargetTabID_; }
    bool isNewTabDropTargeted() const { return isNewTabDropTargeted_; }

    // Opens a dropped folder as the strip does: in `tab`, or in a new tab
    // when `tab` is null.
    void openDroppedFolder(const QUrl& folderURL, bool withSubfolders, const std::shared_ptr<TabContext>& tab);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void updateSelection();
    void scrollToSelectedTab();
    void selectTab(const std::shared_ptr<TabContext>& tab);
    void closeTab(const std::shared_ptr<TabContext>& tab, bool isActive);
    void startDrag(const std::shared_ptr<TabContext>& tab, QWidget* item);

    AppState& state_;
    QScrollArea* tabArea_;
    QWidget* tabContent_;
    QHBoxLayout* tabLayout_;
    QToolButton* newTabButton_;
    std::vector<TabStripItem*> items_;
    std::vector<TabReorderDropZone*> dropZones_;
    std::optional<int> reorderTargetOffset_;
    std::optional<QUuid> dropTargetTabID_;
    bool isNewTabDropTargeted_ = false;
    OpenFolderInTab openFolderInTab_;
    TransferItemsToTab transferItemsToTab_;
};

} // namespace vantrel
