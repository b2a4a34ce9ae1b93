#pragma once

#include "app/browser/BrowserSnapshot.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

// The browser model of one tab: the published snapshot the views observe,
// the session's items and the last query result, the stable item ids, the
// selection caches and the reconciliation generation with which the tab
// discards stale asynchronous work. Lives on the GUI thread; the tab is its
// only writer.
class BrowserStore : public QObject {
    Q_OBJECT

public:
    explicit BrowserStore(QObject* parent = nullptr);

    // The published snapshot (never null).
    std::shared_ptr<const BrowserSnapshot> snapshot() const { return snapshot_; }
    // Publishes `snapshot`; the object already published notifies nobody.
    void setSnapshot(std::shared_ptr<const BrowserSnapshot> snapshot);

    // Publishes the next snapshot of `items` in display order: each item
    // keeps its id, new items get fresh ones, the version grows by one and
    // the selection keeps the entries that are still shown (`selection`
    // replaces it when given).
    void publish(const std::vector<kestrum::SessionCullable>& items,
                 const std::optional<BrowserSelection>& selection = std::nullopt);
    // Publishes a copy with another selection when it differs.
    void setSelection(const QSet<BrowserItemID>& itemIDs, const std::optional<BrowserItemID>& anchorID);
    // The main id of a shown or formerly shown item.
    std::optional<BrowserItemID> itemIDForRef(const kestrum::CullableRef& ref) const;

    const std::vector<kestrum::SessionCullable>& sourceSnapshots() const { return sourceSnapshots_; }
    void setSourceSnapshots(std::vector<kestrum::SessionCullable> snapshots)
    {
        sourceSnapshots_ = std::move(snapshots);
    }
    const std::vector<kestrum::SessionCullable>& projectedSnapshots() const { return projectedSnapshots_; }
    void setProjectedSnapshots(std::vector<kestrum::SessionCullable> snapshots)
    {
        projectedSnapshots_ = std::move(snapshots);
    }

    // The selected items of the published snapshot, once each, in display
    // order (empty without a selection).
    const std::vector<kestrum::SessionCullable>& selectedSnapshotsCache() const { return selectedSnapshotsCache_; }

    quint64 reconciliationGeneration() const { return reconciliationGeneration_; }
    void bumpReconciliationGeneration() { ++reconciliationGeneration_; }

    // ---- Structural transactions and item refresh ----
    // ---- end of structural transactions ----

signals:
    void snapshotChanged();

private:
    void rebuildSelectionCaches();

    std::shared_ptr<const BrowserSnapshot> snapshot_;
    std::vector<kestrum::SessionCullable> sourceSnapshots_;
    std::vector<kestrum::SessionCullable> projectedSnapshots_;
    QHash<kestrum::CullableRef, BrowserItemID> itemIDByRef_;
    std::vector<kestrum::SessionCullable> selectedSnapshotsCache_;
    quint64 reconciliationGeneration_ = 0;
};

} // namespace vantrel
