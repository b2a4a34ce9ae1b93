#pragma once

#include "app/grid/GridHostSettings.h"
#include "app/grid/MediaGridCollection.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace kestrum {
struct StackDisplayItem;
} // namespace kestrum

namespace vantrel {

class AppState;
class MediaGridCollectionCoordinator;
class MediaGridCollectionView;
class TabContext;

// The thumbnail grid of one tab. It owns the grid's coordinator and view,
// builds the grid's value from the tab, the application state and the
// grid's settings whenever any of them changes (a burst of changes within
// one turn of the event loop makes one update), and turns the grid's
// callbacks into tab and application commands. It keeps no model of its
// own; the results of its commands come back in a later snapshot.
class MediaGridView : public QWidget {
    Q_OBJECT

public:
    MediaGridView(AppState& state, std::shared_ptr<TabContext> tab, QWidget* parent = nullptr);
    ~MediaGridView() override;

    const std::shared_ptr<TabContext>& tab() const { return tab_; }
    MediaGridCollectionCoordinator& coordinator() const { return *coordinator_; }
    MediaGridCollectionView* collectionView() const { return collectionView_; }

    // The value the grid is given now, and its parts.
    MediaGridCollection makeCollection() const;
    MediaGridConfiguration makeConfiguration() const;
    MediaGridHandlers makeHandlers() const;
    MediaGridItemActions makeItemActions() const;
    // The pending bin assignments of the shown items that wait for review
    // in the active bin preset, by presentation id.
    QHash<QString, BinAssignmentBadge> makeBinAssignmentBadges() const;
    // The smallest cell width: the workspace's grid item size.
    double minimumCellWidth() const;

    // How many updates reached the coordinator (each coalesced burst counts
    // once).
    int updateCount() const { return updateCount_; }
    // Hands the current value to the coordinator at once, ahead of a
    // pending coalesced update.
    void updateNow();

    // The items a cell control acts on: the whole selection when the item
    // is selected, else the item alone.
    std::vector<kestrum::SessionCullable> actionTargets(const MediaGridItemPresentation& item) const;
    // The session items a drag of these cells carries (by presentation id).
    std::vector<kestrum::SessionCullable> dragSnapshots(const std::vector<QString>& ids) const;
    // Stacks the dragged items onto the target (raw refs).
    void stackDrop(const std::vector<QString>& draggedIDs, const QString& targetID);
    // Moves the dragged items to the target's place in the section; true
    // when the order changed.
    bool arrangeDrop(const std::vector<QString>& draggedIDs, const std::optional<QString>& targetID,
                     const std::vector<QString>& sectionIDs);
    // Takes the grid's selection into the tab.
    void applySelection(const QSet<BrowserItemID>& ids, const std::optional<BrowserItemID>& anchor);
    // The grid move a key gesture stands for.
    static std::optional<MediaGridNavigationDirection> navigationDirection(const KeyGesture& gesture);

signals:
    // A drag out of the grid started, respectively ended.
    void dragSessionDidBegin();
    void dragSessionDidEnd();
    // The grid's keyboard navigation left it towards the sidebar.
    void sidebarFocusRequested();

private:
    void observe();
    void scheduleUpdate();
    void flushUpdate();
    void applyGroupingPendingState();
    std::shared_ptr<kestrum::MediaEndpoint> sourceEndpoint() const;
    std::vector<kestrum::CullableRef> expandedRefs(const kestrum::StackDisplayItem& item) const;
    // The loaded items of these cells, stacks expanded, each once: refs
    // already in `seen` are skipped, the others added to it.
    std::vector<kestrum::SessionCullable> loadedItems(const std::vector<QString>& ids,
                                                      std::unordered_set<kestrum::CullableRef>& seen) const;

    AppState& state_;
    std::shared_ptr<TabContext> tab_;
    GridHostSettings settings_;
    MediaGridCollectionCoordinator* coordinator_ = nullptr;
    MediaGridCollectionView* collectionView_ = nullptr;
    bool isUpdatePending_ = false;
    int updateCount_ = 0;
};

} // namespace vantrel
