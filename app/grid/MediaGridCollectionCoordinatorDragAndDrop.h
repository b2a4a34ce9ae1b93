#pragma once

#include "Kestrum/endpoint/MediaEndpointCapabilities.h"
#include "Kestrum/model/CullableRef.h"
#include "Kestrum/model/MediaEndpointKind.h"
#include "Kestrum/sessionmodel/SessionCullable.h"
#include "app/browser/BrowserItemID.h"
#include "app/browser/BrowserSection.h"
#include "app/grid/GridDragMode.h"
#include "app/grid/GridDragPayload.h"
#include "app/grid/GridPasteboard.h"
#include "app/grid/MediaGridEdgeToEdgeLayout.h"
#include "app/grid/MediaGridItemPresentation.h"
#include "app/grid/PromisedMediaFileProvider.h"
#include "app/tabs/GridGroupingKey.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <Qt>

#include <memory>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

class QMimeData;

namespace kestrum {
class MediaEndpoint;
}

namespace vantrel {

// What a drag inside the grid does.
enum class GridDragIntent { stack, arrange };

// An arrange drop waiting for the end of its drag: the item the dragged
// items go before (none: the end of the section) and the section's items.
struct GridPendingArrangeDrop {
    std::optional<QString> targetID;
    std::vector<QString> sectionIDs;
    friend bool operator==(const GridPendingArrangeDrop&, const GridPendingArrangeDrop&) = default;
};

// The rules of dragging items out of the grid and dropping them back in,
// without widgets: the coordinator's drag and drop code
// (MediaGridCollectionCoordinatorDragAndDrop.cpp) feeds them its state.
namespace GridDragAndDrop {

using IndexPath = MediaGridEdgeToEdgeLayout::IndexPath;

// One thing a dragged item puts on the drag: a local file (or only the
// payload), or a file that has to be made local first.
using DragWriter = std::variant<GridPasteboardItem, PromisedMediaFileProvider>;

// ---- Dragging out ----

// Grouped grids and separately shown files always arrange; otherwise the
// drag mode decides, Alt held at the start of the drag choosing the other.
GridDragIntent dragIntent(GridGroupingKey groupingKey, bool showsSeparateRepresentations, GridDragMode dragMode,
                          bool altHeld);

// A move is offered when the whole item is dragged (or the source is a
// folder) and the source can put items in the trash or delete them.
bool allowsMove(const std::optional<QStringList>& selectedAssetRefs, kestrum::MediaEndpointKind kind,
                kestrum::MediaEndpointCapabilities capabilities);

GridDragPayload payload(const QUuid& sourceTabID, const kestrum::Cullable& item,
                        const std::optional<QStringList>& selectedAssetRefs, const kestrum::MediaEndpoint& endpoint);

// Everything one item puts on the drag: for folders and server libraries
// one entry per file (the payload on the first), for cameras and FTP
// servers one file to make local, nothing for the Photos library.
std::vector<DragWriter> itemWriters(const kestrum::SessionCullable& item,
                                    const std::optional<QStringList>& selectedAssetRefs, const QUuid& sourceTabID,
                                    const std::shared_ptr<kestrum::MediaEndpoint>& endpoint);

// The first thing one cell puts on the drag; a cell that shows one file of
// its item drags that file alone.
std::optional<DragWriter> cellWriter(const MediaGridItemPresentation& presentation, const QUuid& sourceTabID,
                                     const std::shared_ptr<kestrum::MediaEndpoint>& endpoint);

// The asset refs a drag of separately shown files is limited to: every
// file of the item but sidecars and companions; none otherwise.
std::optional<QStringList> separateRepresentationAssetRefs(const kestrum::Cullable& item,
                                                           bool showsSeparateRepresentations);

// Everything the host's items put on the drag, in order.
std::vector<DragWriter> sessionWriters(const std::vector<kestrum::SessionCullable>& snapshots,
                                       bool showsSeparateRepresentations, const QUuid& sourceTabID,
                                       const std::shared_ptr<kestrum::MediaEndpoint>& endpoint);

// Whether the host's items replace what the cells put on the drag.
bool rewritesDrag(bool showsSeparateRepresentations, size_t snapshotCount, size_t sessionWriterCount,
                  size_t draggedCellCount);

// Blocking; call it off the GUI thread. The drag's entries with every file
// that is not local fetched into `folder` first, each in a numbered folder
// of its own under its offered name (two items may offer one name). Throws
// what PromisedMediaFileProvider::writePromise throws, or
// PromisedMediaFileError::fileNotMaterialized when a folder cannot be made.
std::vector<GridPasteboardItem> materializedItems(
    const std::vector<DragWriter>& writers, const QString& folder, std::stop_token stop,
    const PromisedMediaFileProvider::MaterializerFactory& factory = PromisedMediaFileProvider::defaultMaterializer);

// The drag's data: payload lines and the files' "text/uri-list".
std::unique_ptr<QMimeData> mimeData(const std::vector<GridPasteboardItem>& items);

// Copy always; move as well when every payload allows it (the receiver
// then decides by the volumes involved).
Qt::DropActions dragActions(const std::vector<GridPasteboardItem>& items);

// Dragging one file of an item shown as separate files drags every shown
// file of that item: the displayed ids whose refs are among the dragged.
std::vector<BrowserItemID> widenedToRepresentations(const std::vector<BrowserItemID>& draggedIDs,
                                                    const std::vector<BrowserItemID>& displayedIDs,
                                                    const QHash<BrowserItemID, kestrum::CullableRef>& refs);

// ---- Dropping in ----

// What a drag over the grid is: folders to open, a drag of this grid with
// its intent, or something refused.
enum class DropKind { openSources, stack, arrange, refused };
DropKind dropKind(const QMimeData& data, bool hasDraggedIDs, const std::optional<GridDragIntent>& intent);

// The action a drop inside the grid answers with.
Qt::DropAction internalDropAction(Qt::DropActions possible);

// A stack drop onto `targetID`: allowed only with metadata editing on, the
// grid ungrouped, a target with a presentation and not itself dragged.
// The answer: whether it is allowed, and with the stack highlight (the
// target belongs to a stack) or the plain one.
struct StackTarget {
    bool highlightsStack = false;
    friend bool operator==(const StackTarget&, const StackTarget&) = default;
};
std::optional<StackTarget> stackTarget(bool allowsMetadataEditing, GridGroupingKey groupingKey,
                                       const std::optional<BrowserItemID>& targetID,
                                       const MediaGridItemPresentation* targetPresentation,
                                       const std::vector<BrowserItemID>& draggedIDs);

// The refs a stack drop hands the host: the dragged items' raw refs (ids
// without a ref left out) and the target's; none without a target ref.
struct StackDropRefs {
    std::vector<QString> draggedRawRefs;
    QString targetRawRef;
    friend bool operator==(const StackDropRefs&, const StackDropRefs&) = default;
};
std::optional<StackDropRefs> stackDropRefs(const std::vector<BrowserItemID>& draggedIDs, const BrowserItemID& targetID,
                                           const QHash<BrowserItemID, kestrum::CullableRef>& refs);

// The one section all dragged items lie in; none when one has no index
// path or they span sections.
std::optional<int> draggedItemsSection(const std::vector<std::optional<IndexPath>>& indexPaths, int sectionCount);

// An arrange drop at an insertion position: none when there is no
// position or it lies outside the dragged items' section. The insertion
// point never falls between two shown files of one item; the target is
// the first item from there on that is not dragged.
struct ArrangePosition {
    GridPendingArrangeDrop drop;
    int globalIndex = 0;
    int section = 0;
    friend bool operator==(const ArrangePosition&, const ArrangePosition&) = default;
};
std::optional<ArrangePosition> arrangePosition(const std::optional<MediaGridEdgeToEdgeLayout::InsertionTarget>& target,
                                               const std::optional<int>& draggedSection,
                                               const std::vector<BrowserSection>& sections,
                                               bool showsSeparateRepresentations,
                                               const std::vector<BrowserItemID>& draggedIDs,
                                               const QHash<BrowserItemID, kestrum::CullableRef>& refs);

// What the end of a drag hands the host's arrangeDrop: the dragged
// presentation ids with the pending drop, when the drag arranges, a drop
// is pending and it ended over the grid's visible area.
struct ArrangeDropCall {
    std::vector<QString> draggedPresentationIDs;
    std::optional<QString> targetID;
    std::vector<QString> sectionIDs;
    friend bool operator==(const ArrangeDropCall&, const ArrangeDropCall&) = default;
};
std::optional<ArrangeDropCall> arrangeDropAtEnd(const std::optional<GridDragIntent>& intent,
                                                const std::optional<GridPendingArrangeDrop>& pending,
                                                bool endedInVisibleArea,
                                                const std::vector<QString>& draggedPresentationIDs);

} // namespace GridDragAndDrop

} // namespace vantrel
