#pragma once

#include "Kestrum/core/Preferences.h"
#include "app/browser/BrowserSnapshot.h"
#include "app/grid/MediaGridCollectionCoordinator.h"
#include "app/grid/MediaGridThumbnailCache.h"
#include "tests/Kestrum/endpoint/FakeMediaEndpoint.h"
#include "tests/app/support/SectionPresentations.h"
#include "tests/support/TestEndpoint.h"
#include "tests/support/TestSupport.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace vantrel::test {

// A folder-like endpoint with the given capabilities.
class CapableEndpoint final : public kestrum::test::FakeMediaEndpoint {
public:
    CapableEndpoint(kestrum::MediaEndpointCapabilities capabilities,
                    kestrum::MediaEndpointKind kind = kestrum::MediaEndpointKind::filesystem)
        : FakeMediaEndpoint(testEndpoint, kind), capabilities_(capabilities)
    {
    }
    kestrum::MediaEndpointCapabilities capabilities() const override { return capabilities_; }

private:
    kestrum::MediaEndpointCapabilities capabilities_;
};

// A cell named `name` (its id is the name).
inline MediaGridItemPresentation gridCell(const QString& name, bool locked = false)
{
    MediaGridItemPresentation presentation;
    presentation.snapshot = tabItem(name);
    presentation.id = name;
    presentation.title = name;
    presentation.isLocked = locked;
    return presentation;
}

// The cells "p0" … "p<count-1>".
inline std::vector<MediaGridItemPresentation> gridCells(int count)
{
    std::vector<MediaGridItemPresentation> cells;
    for (int index = 0; index < count; ++index)
        cells.push_back(gridCell(QStringLiteral("p%1").arg(index)));
    return cells;
}

// Two day sections: "a0", "a1", "a2" on the 15th, "b0", "b1" on the 16th.
inline std::vector<MediaGridItemPresentation> twoDayCells()
{
    std::vector<MediaGridItemPresentation> cells;
    for (const QString& name : {QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("a2")})
        cells.push_back(capturedCell(name, QStringLiteral("2024-06-15T10:00:00+00:00")));
    for (const QString& name : {QStringLiteral("b0"), QStringLiteral("b1")})
        cells.push_back(capturedCell(name, QStringLiteral("2024-06-16T10:00:00+00:00")));
    return cells;
}

struct SnapshotSpec {
    SnapshotSpec(std::vector<MediaGridItemPresentation> cells, GridGroupingKey key = GridGroupingKey::none,
                 std::optional<qint64> version = std::nullopt, std::optional<QStringList> changed = std::nullopt)
        : cells(std::move(cells)), key(key), version(version), changed(std::move(changed))
    {
    }
    std::vector<MediaGridItemPresentation> cells;
    GridGroupingKey key;
    std::optional<qint64> version;
    // Names of the changed items; none: any may have changed.
    std::optional<QStringList> changed;
};

// A full build; `previous` keeps ids and, for the same sections, the
// structure. The version is the previous one + 1 unless given.
inline std::shared_ptr<const BrowserSnapshot> buildSnapshot(const SnapshotSpec& spec,
                                                            const std::shared_ptr<const BrowserSnapshot>& previous = {})
{
    BrowserSnapshot::Build content;
    content.version = spec.version.value_or(previous ? previous->version() + 1 : 1);
    content.itemStructureVersion = 1;
    for (const MediaGridItemPresentation& cell : spec.cells)
        content.displayItems.push_back(kestrum::StackDisplayItem{cell.snapshot, std::nullopt, false, false, {}, 0});
    content.presentations = spec.cells;
    content.groupingKey = spec.key;
    if (spec.changed) {
        std::unordered_set<kestrum::CullableRef> refs;
        for (const MediaGridItemPresentation& cell : spec.cells)
            if (spec.changed->contains(cell.id))
                refs.insert(cell.snapshot.cullable.ref);
        content.changedRefs = std::move(refs);
    }
    return std::make_shared<const BrowserSnapshot>(std::move(content), previous);
}

// The browser item id of the cell `name`.
inline BrowserItemID itemID(const BrowserSnapshot& snapshot, const QString& name)
{
    return snapshot.browserItemIDs().at(size_t(snapshot.indexByID().value(name)));
}

// A coordinator with its grid view in a shown window, recording what the
// grid reports.
struct GridHarness {
    TempFolder folder;
    std::shared_ptr<kestrum::Preferences> preferences =
        std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("preferences.json")));
    QWidget window;
    MediaGridCollection value;
    std::unique_ptr<MediaGridCollectionCoordinator> coordinator;
    MediaGridCollectionView* view = nullptr;

    std::vector<std::pair<QSet<BrowserItemID>, std::optional<BrowserItemID>>> selections;
    std::vector<double> offsets;
    std::vector<QStringList> batchRenames;
    std::vector<std::pair<QString, QString>> inlineRenames;
    QStringList events;

    explicit GridHarness(std::shared_ptr<const BrowserSnapshot> snapshot, QSize size = {640, 480},
                         std::function<void(MediaGridCollection&)> adjust = {})
    {
        value.presentationSnapshot = std::move(snapshot);
        value.handlers.selectionChanged = [this](const QSet<BrowserItemID>& ids,
                                                 const std::optional<BrowserItemID>& anchor) {
            selections.emplace_back(ids, anchor);
            events << QStringLiteral("selectionChanged");
        };
        value.handlers.scrollOffsetChanged = [this](double offset) { offsets.push_back(offset); };
        value.handlers.presentBatchRename = [this](const std::vector<MediaGridItemPresentation>& presentations) {
            QStringList ids;
            for (const auto& presentation : presentations)
                ids << presentation.id;
            batchRenames.push_back(ids);
        };
        value.handlers.inlineRename = [this](const MediaGridItemPresentation& presentation, const QString& name) {
            inlineRenames.emplace_back(presentation.id, name);
        };
        value.handlers.openItem = [this](const MediaGridItemPresentation& presentation) {
            events << QStringLiteral("open ") + presentation.id;
        };
        if (adjust)
            adjust(value);
        coordinator = std::make_unique<MediaGridCollectionCoordinator>(
            value, std::make_shared<MediaGridThumbnailCache>(64 << 20), preferences);
        window.resize(size);
        view = coordinator->makeView(&window);
        view->setGeometry(QRect(QPoint(0, 0), size));
        window.show();
        view->layoutSubtreeIfNeeded();
    }

    ~GridHarness()
    {
        coordinator->dismantle();
        delete view;
    }

    // Takes a new snapshot in with the current settings.
    void update(std::shared_ptr<const BrowserSnapshot> snapshot)
    {
        value.presentationSnapshot = std::move(snapshot);
        coordinator->update(value);
    }
    const BrowserSnapshot& snapshot() const { return *value.presentationSnapshot; }
    BrowserItemID id(const QString& name) const { return itemID(snapshot(), name); }
    MediaGridCollectionView::IndexPath path(const QString& name) const
    {
        return *view->dataSource().indexPath(id(name));
    }
    std::set<MediaGridCollectionView::IndexPath> paths(const QStringList& names) const
    {
        std::set<MediaGridCollectionView::IndexPath> result;
        for (const QString& name : names)
            result.insert(path(name));
        return result;
    }
    QSet<BrowserItemID> ids(const QStringList& names) const
    {
        QSet<BrowserItemID> result;
        for (const QString& name : names)
            result.insert(id(name));
        return result;
    }
    // The names of the view's selected items, in index-path order.
    QStringList selectedNames() const
    {
        QStringList names;
        for (const auto& indexPath : view->selectionIndexPaths())
            if (const auto itemID = view->dataSource().itemIdentifier(indexPath))
                if (const auto found = snapshot().indexOf(*itemID))
                    names << snapshot().presentations().at(size_t(*found)).id;
        return names;
    }
};

} // namespace vantrel::test
