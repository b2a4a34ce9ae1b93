#include "app/grid/MediaGridCollectionView.h"

#include "app/dnd/DragAnswer.h"
#include "app/grid/GridLoupeOverlay.h"
#include "app/grid/MediaGridCellItem.h"
#include "app/grid/MediaGridSectionHeader.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

namespace vantrel {

namespace {

// Ctrl stands for the keymap's command key.
constexpr Qt::KeyboardModifiers commandOrShift = Qt::ControlModifier | Qt::ShiftModifier;

} // namespace

// ---- Hit testing ----

MediaGridSectionHeader* MediaGridCollectionView::headerAt(const QPointF& contentPoint) const
{
    for (const auto& [section, header] : visibleHeaders_)
        if (header->bounds().contains(contentPoint))
            return header.get();
    return nullptr;
}

std::optional<MediaGridCollectionView::IndexPath> MediaGridCollectionView::itemUnder(const QPointF& contentPoint) const
{
    if (headerAt(contentPoint))
        return std::nullopt;
    return indexPathForItem(contentPoint);
}

// ---- Mouse ----

void MediaGridCollectionView::mousePressEvent(QMouseEvent* event)
{
    handlePress(event, 1);
}

void MediaGridCollectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    handlePress(event, 2);
}

void MediaGridCollectionView::handlePress(QMouseEvent* event, int clickCount)
{
    event->accept();
    layoutSubtreeIfNeeded();
    press_.reset();
    if (rubberBand_) {
        rubberBand_.reset();
        viewport()->update();
    }
    const QPointF point = contentPoint(event->position().toPoint());
    const std::optional<IndexPath> hit = itemUnder(point);
    if (hit && onItemInteraction)
        onItemInteraction();
    if (allowsKeyboardInteraction_)
        setFocus(Qt::MouseFocusReason);
    if (loupeOverlay_ && loupeOverlay_->handleMousePress(*event))
        return;
    if (event->button() != Qt::LeftButton) {
        // The right button's menu comes with the context-menu event.
        pendingDragDeselect.reset();
        return;
    }
    if (MediaGridSectionHeader* header = headerAt(point)) {
        pendingDragDeselect.reset();
        header->click(point);
        viewport()->update(viewportRect(header->bounds()).toAlignedRect());
        return;
    }
    if (hit) {
        if (MediaGridCellItem* cell = item(*hit)) {
            const MediaGridCellItem::Control control = cell->hitTest(point).control;
            if (control != MediaGridCellItem::Control::none && control != MediaGridCellItem::Control::thumbnail) {
                pendingDragDeselect.reset();
                if (control == MediaGridCellItem::Control::colorBadge) {
                    if (onColorBadgeClicked)
                        onColorBadgeClicked(*cell, event->globalPosition().toPoint());
                } else {
                    cell->click(point);
                }
                return;
            }
        }
    }

    const Qt::KeyboardModifiers modifiers = event->modifiers();
    press_ = PressState{event->position().toPoint(), hit, clickCount, false};
    if (hit && selection_.contains(*hit) && selection_.size() > 1 && !(modifiers & commandOrShift))
        pendingDragDeselect = *hit;
    else
        pendingDragDeselect.reset();

    if (hit) {
        clickSelect(*hit, modifiers);
        return;
    }
    // Empty space: a plain press clears the selection; the band adds to it
    // with Shift or Ctrl.
    const bool adding = bool(modifiers & commandOrShift);
    if (!adding && !selection_.empty())
        proposeDeselection(selection_);
    rubberBand_ = RubberBand{point, point, adding ? selection_ : std::set<IndexPath>{}};
}

void MediaGridCollectionView::clickSelect(const IndexPath& indexPath, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & commandOrShift) {
        if (selection_.contains(indexPath))
            proposeDeselection({indexPath});
        else
            proposeSelection({indexPath}, false);
        return;
    }
    proposeSelection({indexPath}, true);
}

void MediaGridCollectionView::proposeSelection(const std::set<IndexPath>& proposed, bool replacing)
{
    std::set<IndexPath> granted = shouldSelectItems ? shouldSelectItems(proposed) : proposed;
    granted = shownIndexPaths(granted);
    // The delegate may have changed the selection while it decided.
    const std::set<IndexPath> before = selection_;
    std::set<IndexPath> after = replacing ? granted : before;
    if (!replacing)
        after.insert(granted.begin(), granted.end());
    if (after == before)
        return;
    std::set<IndexPath> deselected;
    std::set<IndexPath> selected;
    std::ranges::set_difference(before, after, std::inserter(deselected, deselected.end()));
    std::ranges::set_difference(after, before, std::inserter(selected, selected.end()));
    applySelection(std::move(after));
    if (!deselected.empty() && didDeselectItems)
        didDeselectItems(deselected);
    if (!selected.empty() && didSelectItems)
        didSelectItems(selected);
}

void MediaGridCollectionView::proposeDeselection(const std::set<IndexPath>& proposed)
{
    const std::set<IndexPath> granted = shouldDeselectItems ? shouldDeselectItems(proposed) : proposed;
    std::set<IndexPath> deselected;
    for (const IndexPath& path : granted)
        if (selection_.contains(path))
            deselected.insert(path);
    if (deselected.empty())
        return;
    deselectItems(deselected);
    if (didDeselectItems)
        didDeselectItems(deselected);
}

void MediaGridCollectionView::updateRubberBand(const QPointF& contentPoint)
{
    const QRectF before = rubberBand_->rect();
    rubberBand_->current = contentPoint;
    const QRectF band = rubberBand_->rect();
    std::set<IndexPath> target = rubberBand_->base;
    if (band.width() > 0 && band.height() > 0)
        for (const IndexPath& path : layout_.indexPathsInRect(band))
            if (dataSource_.itemIdentifier(path))
                target.insert(path);
    std::set<IndexPath> leaving;
    std::set<IndexPath> entering;
    std::ranges::set_difference(selection_, target, std::inserter(leaving, leaving.end()));
    std::ranges::set_difference(target, selection_, std::inserter(entering, entering.end()));
    if (!leaving.empty())
        proposeDeselection(leaving);
    if (!entering.empty())
        proposeSelection(entering, false);
    viewport()->update(viewportRect(before.united(band)).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void MediaGridCollectionView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = contentPoint(event->position().toPoint());
    if (!(event->buttons() & Qt::LeftButton)) {
        const auto hit = itemUnder(point);
        setHoveredCell(hit ? item(*hit) : nullptr);
        return;
    }
    if (rubberBand_) {
        updateRubberBand(point);
        return;
    }
    if (press_ && press_->item && !press_->dragStarted &&
        (event->position().toPoint() - press_->viewportPosition).manhattanLength() >=
            QApplication::startDragDistance()) {
        const IndexPath pressed = *press_->item;
        // The drag takes over the press: its release never arrives here.
        press_.reset();
        pendingDragDeselect.reset();
        if (onBeginDrag)
            onBeginDrag(pressed, event->modifiers());
    }
}

void MediaGridCollectionView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasBand = rubberBand_.has_value();
    if (wasBand) {
        rubberBand_.reset();
        viewport()->update();
    }
    std::optional<BrowserItemID> toOpen;
    if (event->button() == Qt::LeftButton && press_ && press_->clickCount == 2) {
        if (const auto hit = itemUnder(contentPoint(event->position().toPoint())))
            toOpen = itemIdentifierForOpening ? itemIdentifierForOpening(*hit) : std::nullopt;
    }
    press_.reset();
    if (pendingDragDeselect) {
        const IndexPath narrowed = *pendingDragDeselect;
        pendingDragDeselect.reset();
        setSelectionIndexPaths({narrowed});
        keyboardAnchor = narrowed;
        keyboardCursor = narrowed;
        if (onSelectionMutation)
            onSelectionMutation();
    }
    if (toOpen && onOpenItem)
        onOpenItem(*toOpen);
    event->accept();
}

void MediaGridCollectionView::contextMenuEvent(QContextMenuEvent* event)
{
    if (allowsKeyboardInteraction_)
        setFocus(Qt::MouseFocusReason);
    const std::optional<IndexPath> hit = itemUnder(contentPoint(event->pos()));
    if (hit && onItemInteraction)
        onItemInteraction();
    QMenu* menu = onContextMenu ? onContextMenu(hit) : nullptr;
    if (!menu) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    pendingDragDeselect.reset();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void MediaGridCollectionView::setHoveredCell(MediaGridCellItem* cell)
{
    if (cell == hoveredCell_)
        return;
    if (hoveredCell_)
        hoveredCell_->setHovering(false);
    hoveredCell_ = cell;
    if (cell)
        cell->setHovering(true);
}

void MediaGridCollectionView::leaveEvent(QEvent* event)
{
    setHoveredCell(nullptr);
    QAbstractScrollArea::leaveEvent(event);
}

bool MediaGridCollectionView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        setHoveredCell(nullptr);
    return QAbstractScrollArea::viewportEvent(event);
}

void MediaGridCollectionView::wheelEvent(QWheelEvent* event)
{
    if (onWillScrollWheel)
        onWillScrollWheel();
    QAbstractScrollArea::wheelEvent(event);
    if (onScrollWheel)
        onScrollWheel();
}

// ---- Focus ----

void MediaGridCollectionView::requestKeyboardFocus(bool preservingTextFocus)
{
    if (!allowsKeyboardInteraction_)
        return;
    if (!isVisible()) {
        pendingFocusPreservesText_ = preservingTextFocus;
        return;
    }
    pendingFocusPreservesText_.reset();
    if (preservingTextFocus) {
        QWidget* focused = QApplication::focusWidget();
        const bool editsText = qobject_cast<QLineEdit*>(focused) || qobject_cast<QTextEdit*>(focused) ||
                               qobject_cast<QPlainTextEdit*>(focused);
        if (editsText && focused->window() == window())
            return;
    }
    setFocus(Qt::OtherFocusReason);
}

void MediaGridCollectionView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    layoutSubtreeIfNeeded();
    if (const auto pending = pendingFocusPreservesText_)
        requestKeyboardFocus(*pending);
}

void MediaGridCollectionView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    for (const auto& entry : visibleCells_)
        entry.second->setHasKeyboardFocus(true);
    if (onKeyboardFocusChanged)
        onKeyboardFocusChanged(true);
}

void MediaGridCollectionView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    for (const auto& entry : visibleCells_)
        entry.second->setHasKeyboardFocus(false);
    if (onKeyboardFocusChanged)
        onKeyboardFocusChanged(false);
}

bool MediaGridCollectionView::event(QEvent* event)
{
    // Tab belongs to the grid's own keys, not to the focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// ---- Inline rename ----

void MediaGridCollectionView::beginInlineRename(const IndexPath& indexPath, std::function<void(const QString&)> commit)
{
    if (renamingCell_)
        finishInlineRename(true);
    layoutSubtreeIfNeeded();
    if (!item(indexPath))
        scrollToItems({indexPath}, ScrollPosition::nearestHorizontalEdge);
    MediaGridCellItem* cell = item(indexPath);
    if (!cell)
        return;
    cell->beginRename(std::move(commit));
    if (!cell->isRenaming())
        return;
    if (!renameEditor_) {
        renameEditor_ = new QLineEdit(viewport());
        renameEditor_->setFrame(true);
        renameEditor_->installEventFilter(this);
        connect(renameEditor_, &QLineEdit::editingFinished, this, [this] {
            if (renameEditor_ && !renameEditor_->hasFocus())
                finishInlineRename(true);
        });
    }
    renamingCell_ = cell;
    renameEditor_->setText(cell->renameText());
    renameEditor_->selectAll();
    placeRenameEditor();
    renameEditor_->show();
    renameEditor_->setFocus(Qt::OtherFocusReason);
}

void MediaGridCollectionView::placeRenameEditor()
{
    if (!renameEditor_ || !renamingCell_)
        return;
    renameEditor_->setGeometry(viewportRect(renamingCell_->nameEditorRect()).toAlignedRect());
}

void MediaGridCollectionView::finishInlineRename(bool commit)
{
    QPointer<MediaGridCellItem> cell = renamingCell_;
    if (!cell)
        return;
    renamingCell_ = nullptr;
    const QString text = renameEditor_ ? renameEditor_->text() : QString();
    if (renameEditor_) {
        const bool hadFocus = renameEditor_->hasFocus();
        renameEditor_->hide();
        if (hadFocus && allowsKeyboardInteraction_)
            setFocus(Qt::OtherFocusReason);
    }
    if (cell->isRenaming())
        cell->finishRename(commit, text);
}

QLineEdit* MediaGridCollectionView::renameEditor() const
{
    return renameEditor_;
}

bool MediaGridCollectionView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == renameEditor_ && renamingCell_) {
        // Return and Escape end the edit here: the line edit would pass an
        // unhandled Return on to the grid, whose Return begins a rename.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                finishInlineRename(key != Qt::Key_Escape);
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut) {
            finishInlineRename(true);
            return false;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// ---- Dragging and dropping ----

Qt::DropAction MediaGridCollectionView::updateDrag(QDropEvent* event)
{
    lastDragPoint_ = contentPoint(event->position().toPoint());
    lastDragAction_ = onDragUpdated && event->mimeData() ? onDragUpdated(*event->mimeData(), lastDragPoint_,
                                                                         event->modifiers(), event->possibleActions())
                                                         : Qt::IgnoreAction;
    return lastDragAction_;
}

void MediaGridCollectionView::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction action = updateDrag(event);
    // The enter is taken even when refused here, so that moves over other
    // places of the grid are still asked about.
    event->setDropAction(action);
    event->accept();
}

void MediaGridCollectionView::dragMoveEvent(QDragMoveEvent* event)
{
    answerDrag(*event, updateDrag(event));
}

void MediaGridCollectionView::dragLeaveEvent(QDragLeaveEvent* event)
{
    lastDragAction_ = Qt::IgnoreAction;
    if (onDragExited)
        onDragExited(lastDragPoint_);
    event->accept();
}

void MediaGridCollectionView::dropEvent(QDropEvent* event)
{
    lastDragPoint_ = contentPoint(event->position().toPoint());
    const Qt::DropAction action = lastDragAction_;
    lastDragAction_ = Qt::IgnoreAction;
    const bool performed = action != Qt::IgnoreAction && event->mimeData() && onPerformDrop &&
                           onPerformDrop(*event->mimeData(), lastDragPoint_, event->modifiers(), action);
    answerDrag(*event, performed ? action : Qt::IgnoreAction);
}

} // namespace vantrel
