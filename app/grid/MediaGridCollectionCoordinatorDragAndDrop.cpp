#include "app/grid/MediaGridCollectionCoordinator.h"

#include "Kestrum/core/Error.h"
#include "Kestrum/core/ErrorChain.h"
#include "app/browser/SourceOpenDropItem.h"
#include "app/common/BackgroundCall.h"
#include "app/common/PopupPlacement.h"
#include "app/grid/MediaGridCellItem.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QFrame>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QProgressDialog>
#include <QUuid>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <map>

namespace vantrel {

// ---- Dragging out ----

void MediaGridCollectionCoordinator::beginDrag(const IndexPath& pressed, Qt::KeyboardModifiers modifiers)
{
    MediaGridCollectionView* view = collectionView_.data();
    if (!view)
        return;
    // A drag still waiting for its files gives way to the new one.
    if (dragIntent_) {
        dragMaterialization_.request_stop();
        if (dragProgress_) {
            dragProgress_->disconnect();
            dragProgress_->close();
        }
        endDragSession(std::nullopt);
    }
    dragStartModifiers_ = modifiers;

    const std::set<IndexPath>& selection = view->selectionIndexPaths();
    std::vector<IndexPath> draggedIndexPaths;
    if (selection.contains(pressed))
        draggedIndexPaths.assign(selection.begin(), selection.end());
    else
        draggedIndexPaths.push_back(pressed);

    // What each cell puts on the drag by itself.
    const MediaGridDataSource& dataSource = view->dataSource();
    std::vector<GridDragAndDrop::DragWriter> cellWriters;
    for (const IndexPath& indexPath : draggedIndexPaths) {
        const auto id = dataSource.itemIdentifier(indexPath);
        const MediaGridItemPresentation* shown = id ? presentationPointer(*id) : nullptr;
        if (!shown)
            continue;
        if (auto writer = GridDragAndDrop::cellWriter(*shown, sourceTabID_, sourceEndpoint_))
            cellWriters.push_back(std::move(*writer));
    }

    emit dragSessionDidBegin();
    view->pendingDragDeselect.reset();

    draggedIDs_.clear();
    std::vector<QString> draggedPresentationIDs;
    for (const IndexPath& indexPath : draggedIndexPaths) {
        const auto id = dataSource.itemIdentifier(indexPath);
        if (!id)
            continue;
        draggedIDs_.push_back(*id);
        if (const MediaGridItemPresentation* shown = presentationPointer(*id))
            draggedPresentationIDs.push_back(shown->id);
    }
    const auto dragSnapshots = handlers_.dragSnapshots;
    const std::vector<kestrum::SessionCullable> snapshots =
        dragSnapshots ? dragSnapshots(draggedPresentationIDs) : std::vector<kestrum::SessionCullable>();

    const bool separate = configuration_.showsSeparateRepresentations;
    std::vector<GridDragAndDrop::DragWriter> writers = std::move(cellWriters);
    if (sourceEndpoint_ && !snapshots.empty()) {
        auto rewritten = GridDragAndDrop::sessionWriters(snapshots, separate, sourceTabID_, sourceEndpoint_);
        if (GridDragAndDrop::rewritesDrag(separate, snapshots.size(), rewritten.size(), draggedIndexPaths.size()))
            writers = std::move(rewritten);
    }

    const Qt::KeyboardModifiers startModifiers = dragStartModifiers_.value_or(QGuiApplication::keyboardModifiers());
    dragStartModifiers_.reset();
    dragIntent_ = GridDragAndDrop::dragIntent(groupingKey_, separate, configuration_.dragMode,
                                              startModifiers.testFlag(Qt::AltModifier));
    if (dragIntent_ == GridDragIntent::arrange && separate)
        draggedIDs_ = GridDragAndDrop::widenedToRepresentations(draggedIDs_, presentationIDs_, refByBrowserItemID_);

    const bool needsFiles = std::any_of(writers.begin(), writers.end(), [](const auto& writer) {
        return std::holds_alternative<PromisedMediaFileProvider>(writer);
    });
    if (needsFiles) {
        materializeAndStartDrag(std::move(writers), dragPixmap(pressed));
        return;
    }
    std::vector<GridPasteboardItem> items;
    for (auto& writer : writers)
        items.push_back(std::get<GridPasteboardItem>(std::move(writer)));
    startDrag(std::move(items), dragPixmap(pressed));
}

QPixmap MediaGridCollectionCoordinator::dragPixmap(const IndexPath& pressed) const
{
    MediaGridCollectionView* view = collectionView_.data();
    if (!view)
        return {};
    const auto frame = view->gridLayout().itemFrame(pressed);
    if (!frame)
        return {};
    const QRect shown =
        frame->translated(-view->visibleRect().topLeft()).toAlignedRect().intersected(view->viewport()->rect());
    if (shown.isEmpty())
        return {};
    const QPixmap grabbed = view->viewport()->grab(shown);
    constexpr int largestSide = 160;
    if (grabbed.width() <= largestSide && grabbed.height() <= largestSide)
        return grabbed;
    return grabbed.scaled(largestSide, largestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void MediaGridCollectionCoordinator::startDrag(std::vector<GridPasteboardItem> items, const QPixmap& pixmap)
{
    QPointer<MediaGridCollectionCoordinator> self(this);
    QPointer<MediaGridCollectionView> view = collectionView_;
    if (!view || items.empty()) {
        endDragSession(std::nullopt);
        return;
    }
    auto* drag = new QDrag(view);
    drag->setMimeData(GridDragAndDrop::mimeData(items).release());
    if (!pixmap.isNull()) {
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    }
    // Runs a nested event loop until the drop or the cancel; the
    // coordinator and the view may be gone afterwards.
    drag->exec(GridDragAndDrop::dragActions(items), Qt::CopyAction);
    if (!self)
        return;
    std::optional<QPointF> endPoint;
    if (view) {
        const QPoint viewportPoint = view->viewport()->mapFromGlobal(QCursor::pos());
        if (view->viewport()->rect().contains(viewportPoint))
            endPoint = view->contentPoint(viewportPoint);
    }
    endDragSession(endPoint);
}

void MediaGridCollectionCoordinator::materializeAndStartDrag(std::vector<GridDragAndDrop::DragWriter> writers,
                                                             const QPixmap& pixmap)
{
    // Qt offers no file promises: files that are not local are fetched into
    // a folder of our own before the drag starts, and dragged from there.
    dragMaterialization_.request_stop();
    dragMaterialization_ = std::stop_source();
    if (!materializedDragFolder_.isEmpty())
        QDir(materializedDragFolder_).removeRecursively();
    materializedDragFolder_ =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("Vantrel-DraggedFiles/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString folder = materializedDragFolder_;

    QPointer<QProgressDialog> progress;
    if (MediaGridCollectionView* view = collectionView_.data()) {
        progress = new QProgressDialog(tr("Preparing the dragged files…"), tr("Cancel"), 0, 0, view);
        progress->setAttribute(Qt::WA_DeleteOnClose);
        progress->setMinimumDuration(300);
        dragProgress_ = progress;
        std::stop_source stop = dragMaterialization_;
        // Cancelling drops the fetch's result, so the session ends here.
        connect(progress, &QProgressDialog::canceled, this, [this, stop]() mutable {
            if (stop.request_stop())
                endDragSession(std::nullopt);
        });
    }
    auto closeProgress = [progress] {
        if (!progress)
            return;
        // Closing the dialog reports a cancel; this close is not one.
        progress->disconnect();
        progress->close();
    };

    auto work = [writers = std::move(writers), folder](std::stop_token stop) {
        return GridDragAndDrop::materializedItems(writers, folder, stop);
    };
    runInBackground(
        this, dragMaterialization_.get_token(), std::move(work),
        [this, closeProgress, pixmap](std::vector<GridPasteboardItem> items) {
            closeProgress();
            // The drag only goes on while the button that started it is held.
            if (!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
                endDragSession(std::nullopt);
                return;
            }
            startDrag(std::move(items), pixmap);
        },
        [this, closeProgress](std::exception_ptr failure) {
            closeProgress();
            endDragSession(std::nullopt);
            auto* box = new QMessageBox(
                QMessageBox::Warning, tr("Dragging"),
                kestrum::errorDescription(
                    failure, PromisedMediaFileError(PromisedMediaFileError::Kind::fileNotMaterialized).message()),
                QMessageBox::Ok, collectionView_.data());
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
}

void MediaGridCollectionCoordinator::endDragSession(const std::optional<QPointF>& endPoint)
{
    QPointer<MediaGridCollectionCoordinator> self(this);
    emit dragSessionDidEnd();
    if (!self)
        return;
    const bool inVisibleArea = endPoint && collectionView_ && collectionView_->visibleRect().contains(*endPoint);
    std::vector<QString> draggedPresentationIDs;
    for (const BrowserItemID& id : draggedIDs_) {
        if (const MediaGridItemPresentation* shown = presentationPointer(id))
            draggedPresentationIDs.push_back(shown->id);
    }
    const auto call =
        GridDragAndDrop::arrangeDropAtEnd(dragIntent_, pendingArrangeDrop_, inVisibleArea, draggedPresentationIDs);

    draggedIDs_.clear();
    dragIntent_.reset();
    dragStartModifiers_.reset();
    pendingArrangeDrop_.reset();
    clearDropFeedback();

    if (call) {
        if (const auto arrangeDrop = handlers_.arrangeDrop)
            arrangeDrop(call->draggedPresentationIDs, call->targetID, call->sectionIDs);
    }
}

// ---- Dropping in ----

std::optional<BrowserItemID> MediaGridCollectionCoordinator::itemIdentifierAt(const QPointF& contentPoint,
                                                                              IndexPath* indexPath) const
{
    if (!collectionView_)
        return std::nullopt;
    const auto path = collectionView_->indexPathForItem(contentPoint);
    if (!path)
        return std::nullopt;
    if (indexPath)
        *indexPath = *path;
    return collectionView_->dataSource().itemIdentifier(*path);
}

void MediaGridCollectionCoordinator::clearDropFeedback()
{
    setDropTarget(std::nullopt, false);
    clearInsertionGap(true);
    hideDropIndicator();
}

Qt::DropAction MediaGridCollectionCoordinator::validateGridDrop(const QMimeData& data, const QPointF& contentPoint,
                                                                Qt::KeyboardModifiers, Qt::DropActions possible)
{
    switch (GridDragAndDrop::dropKind(data, !draggedIDs_.empty(), dragIntent_)) {
    case GridDragAndDrop::DropKind::openSources:
        clearDropFeedback();
        return Qt::CopyAction;
    case GridDragAndDrop::DropKind::refused:
        return Qt::IgnoreAction;
    case GridDragAndDrop::DropKind::stack: {
        IndexPath indexPath;
        const auto targetID = itemIdentifierAt(contentPoint, &indexPath);
        const auto target =
            GridDragAndDrop::stackTarget(configuration_.allowsMetadataEditing, groupingKey_, targetID,
                                         targetID ? presentationPointer(*targetID) : nullptr, draggedIDs_);
        if (!target) {
            setDropTarget(std::nullopt, false);
            return Qt::IgnoreAction;
        }
        setDropTarget(indexPath, target->highlightsStack);
        return GridDragAndDrop::internalDropAction(possible);
    }
    case GridDragAndDrop::DropKind::arrange: {
        if (!collectionView_) {
            clearDropFeedback();
            return Qt::IgnoreAction;
        }
        setDropTarget(std::nullopt, false);
        const auto insertion =
            collectionView_->gridLayout().insertionTarget(contentPoint, int(presentationIDs_.size()));
        const auto position = GridDragAndDrop::arrangePosition(insertion, draggedItemsSection(), sections_,
                                                               configuration_.showsSeparateRepresentations, draggedIDs_,
                                                               refByBrowserItemID_);
        if (!position) {
            pendingArrangeDrop_.reset();
            clearDropFeedback();
            return Qt::IgnoreAction;
        }
        pendingArrangeDrop_ = position->drop;
        if (configuration_.arrangeStyle == GridArrangeStyle::dropIndicator) {
            clearInsertionGap(true);
            showDropIndicator(position->globalIndex, position->section);
        } else {
            hideDropIndicator();
            showInsertionGap(position->globalIndex, position->section, int(draggedIDs_.size()));
        }
        return GridDragAndDrop::internalDropAction(possible);
    }
    }
    return Qt::IgnoreAction;
}

bool MediaGridCollectionCoordinator::acceptGridDrop(const QMimeData& data, const QPointF& contentPoint,
                                                    Qt::KeyboardModifiers, Qt::DropAction)
{
    if (const auto sources = SourceOpenDropItem::items(data); !sources.empty()) {
        if (const auto openDroppedSources = handlers_.openDroppedSources)
            openDroppedSources(sources);
        return true;
    }
    if (draggedIDs_.empty() || dragIntent_ != GridDragIntent::stack)
        return false;
    if (!configuration_.allowsMetadataEditing || groupingKey_ != GridGroupingKey::none)
        return false;
    const auto targetID = itemIdentifierAt(contentPoint);
    if (!targetID)
        return false;
    const auto refs = GridDragAndDrop::stackDropRefs(draggedIDs_, *targetID, refByBrowserItemID_);
    if (!refs)
        return false;
    setDropTarget(std::nullopt, false);
    if (const auto stackDrop = handlers_.stackDrop)
        stackDrop(refs->draggedRawRefs, refs->targetRawRef);
    return true;
}

void MediaGridCollectionCoordinator::handleDragExit(const QPointF& contentPoint)
{
    setDropTarget(std::nullopt, false);
    if (dragIntent_ != GridDragIntent::arrange)
        return;
    if (!collectionView_ || !collectionView_->visibleRect().contains(contentPoint)) {
        clearInsertionGap(true);
        hideDropIndicator();
    }
}

std::optional<int> MediaGridCollectionCoordinator::draggedItemsSection() const
{
    if (!collectionView_)
        return std::nullopt;
    std::vector<std::optional<IndexPath>> indexPaths;
    indexPaths.reserve(draggedIDs_.size());
    for (const BrowserItemID& id : draggedIDs_)
        indexPaths.push_back(collectionView_->dataSource().indexPath(id));
    return GridDragAndDrop::draggedItemsSection(indexPaths, int(sections_.size()));
}

// ---- Drop feedback ----

void MediaGridCollectionCoordinator::setDropTarget(const std::optional<IndexPath>& indexPath, bool isStack)
{
    MediaGridCollectionView* view = collectionView_.data();
    if (dropTargetIndexPath_ && dropTargetIndexPath_ != indexPath && view) {
        if (MediaGridCellItem* cell = view->item(*dropTargetIndexPath_)) {
            cell->setDropHighlight(MediaGridCellItem::DropHighlight::none);
            view->setNeedsDisplay(*dropTargetIndexPath_);
        }
    }
    dropTargetIndexPath_ = indexPath;
    if (indexPath && view) {
        if (MediaGridCellItem* cell = view->item(*indexPath)) {
            cell->setDropHighlight(isStack ? MediaGridCellItem::DropHighlight::stack
                                           : MediaGridCellItem::DropHighlight::item);
            view->setNeedsDisplay(*indexPath);
        }
    }
}

void MediaGridCollectionCoordinator::applyInsertionGap(std::optional<MediaGridEdgeToEdgeLayout::InsertionGap> gap,
                                                       bool animated)
{
    MediaGridCollectionView* view = collectionView_.data();
    if (!view)
        return;
    std::map<IndexPath, QRectF> before;
    if (animated) {
        for (const IndexPath& indexPath : view->indexPathsForVisibleItems()) {
            if (const MediaGridCellItem* cell = view->item(indexPath))
                before.emplace(indexPath, cell->bounds());
        }
    }
    if (insertionGapAnimation_)
        insertionGapAnimation_->stop();
    view->gridLayout().setInsertionGap(gap);
    view->invalidateLayout();
    view->layoutSubtreeIfNeeded();

    struct Slide {
        IndexPath indexPath;
        QRectF from;
        QRectF to;
    };
    std::vector<Slide> slides;
    for (const auto& [indexPath, from] : before) {
        const MediaGridCellItem* cell = view->item(indexPath);
        if (cell && cell->bounds() != from)
            slides.push_back(Slide{indexPath, from, cell->bounds()});
    }
    if (slides.empty())
        return;

    auto* animation = new QVariantAnimation(this);
    animation->setDuration(150);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<MediaGridCollectionView> weakView(view);
    connect(animation, &QVariantAnimation::valueChanged, this, [weakView, slides](const QVariant& value) {
        if (!weakView)
            return;
        const double t = value.toDouble();
        for (const Slide& slide : slides) {
            MediaGridCellItem* cell = weakView->item(slide.indexPath);
            if (!cell)
                continue;
            const QPointF topLeft = slide.from.topLeft() + (slide.to.topLeft() - slide.from.topLeft()) * t;
            const QSizeF size(slide.from.width() + (slide.to.width() - slide.from.width()) * t,
                              slide.from.height() + (slide.to.height() - slide.from.height()) * t);
            cell->setBounds(QRectF(topLeft, size));
        }
        weakView->viewport()->update();
    });
    // The layout's frames are the truth once the slide is over.
    connect(animation, &QVariantAnimation::finished, this, [weakView] {
        if (!weakView)
            return;
        weakView->invalidateLayout();
        weakView->layoutSubtreeIfNeeded();
    });
    insertionGapAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MediaGridCollectionCoordinator::showInsertionGap(int globalIndex, int section, int slotCount)
{
    if (!collectionView_)
        return;
    const MediaGridEdgeToEdgeLayout::InsertionGap gap{globalIndex, section, slotCount};
    // Validation runs on every movement: an unchanged gap is not laid out again.
    if (collectionView_->gridLayout().insertionGap() == gap)
        return;
    applyInsertionGap(gap, true);
}

void MediaGridCollectionCoordinator::clearInsertionGap(bool animated)
{
    // Without a gap nothing is laid out again, so drags that show the
    // indicator or stack never relayout the grid.
    if (!collectionView_ || !collectionView_->gridLayout().insertionGap())
        return;
    applyInsertionGap(std::nullopt, animated);
}

void MediaGridCollectionCoordinator::showDropIndicator(int globalIndex, int section)
{
    MediaGridCollectionView* view = collectionView_.data();
    if (!view)
        return;
    view->gridLayout().setDropIndicator(MediaGridEdgeToEdgeLayout::DropIndicator{globalIndex, section});
    if (const auto frame = view->gridLayout().dropIndicatorFrame())
        view->setDropIndicatorFrame(frame);
}

void MediaGridCollectionCoordinator::hideDropIndicator()
{
    MediaGridCollectionView* view = collectionView_.data();
    if (!view)
        return;
    view->gridLayout().setDropIndicator(std::nullopt);
    view->setDropIndicatorFrame(std::nullopt);
}

// ---- Auto-stack popover ----

void MediaGridCollectionCoordinator::showAutoStackPopover(const AutoStackMode& mode, const IndexPath& indexPath)
{
    MediaGridCollectionView* view = collectionView_.data();
    if (!view)
        return;
    const auto frame = view->gridLayout().itemFrame(indexPath);
    if (!frame)
        return;
    if (autoStackPopover_)
        autoStackPopover_->close();

    // One popup holds the content and takes its size; it stays inside the
    // grid's window.
    auto* popover = new QFrame(view, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    QPointer<QWidget> weakPopover(popover);
    QWidget* widget = nullptr;
    if (const auto content = handlers_.autoStackPopoverContent) {
        widget = content(
            mode,
            [weakPopover] {
                if (weakPopover)
                    weakPopover->close();
            },
            popover);
        if (widget) {
            auto* layout = new QVBoxLayout(popover);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(widget);
        }
    }
    // Below the item, centred on it.
    const QRectF itemRect = frame->translated(-view->visibleRect().topLeft());
    const QRect anchor(view->viewport()->mapToGlobal(itemRect.topLeft().toPoint()), itemRect.size().toSize());
    placePopup(*popover, anchor, view->window());
    popover->show();
    if (widget)
        widget->setFocus(Qt::PopupFocusReason);
    autoStackPopover_ = popover;
}

} // namespace vantrel
