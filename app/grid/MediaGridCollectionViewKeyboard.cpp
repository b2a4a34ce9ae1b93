#include "app/grid/MediaGridCollectionView.h"

#include "Kestrum/core/Preferences.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace vantrel {

namespace {

// The keymap's private-use characters of the special keys.
constexpr std::array<std::pair<Qt::Key, char16_t>, 16> specialKeyCharacters{{
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x03},
    {Qt::Key_Space, 0x20},
    {Qt::Key_Backspace, 0x7F},
    {Qt::Key_Delete, 0xF728},
    {Qt::Key_Up, 0xF700},
    {Qt::Key_Down, 0xF701},
    {Qt::Key_Left, 0xF702},
    {Qt::Key_Right, 0xF703},
    {Qt::Key_Home, 0xF729},
    {Qt::Key_End, 0xF72B},
    {Qt::Key_PageUp, 0xF72C},
    {Qt::Key_PageDown, 0xF72D},
}};

qsizetype positionOf(const std::vector<MediaGridCollectionView::IndexPath>& paths,
                     const MediaGridCollectionView::IndexPath& path)
{
    const auto found = std::lower_bound(paths.begin(), paths.end(), path);
    return found != paths.end() && *found == path ? found - paths.begin() : -1;
}

} // namespace

bool MediaGridCollectionView::isWrappingNavigation() const
{
    return !preferences_ || preferences_->boolValue(QStringLiteral("grid.wrapNavigation"), true);
}

MediaGridCollectionView::HomeEndKey MediaGridCollectionView::homeEndKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Home:
        return HomeEndKey::home;
    case Qt::Key_End:
        return HomeEndKey::end;
    default:
        return HomeEndKey::neither;
    }
}

KeyGesture MediaGridCollectionView::keyGesture(const QKeyEvent& event)
{
    KeyGesture gesture;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & Qt::ControlModifier)
        gesture.modifiers.insert(KeyModifierSet::command);
    if (modifiers & Qt::ShiftModifier)
        gesture.modifiers.insert(KeyModifierSet::shift);
    if (modifiers & Qt::AltModifier)
        gesture.modifiers.insert(KeyModifierSet::option);
    if (modifiers & Qt::MetaModifier)
        gesture.modifiers.insert(KeyModifierSet::control);

    const int key = event.key();
    for (const auto& [code, character] : specialKeyCharacters) {
        if (code == key) {
            gesture.key = QString(QChar(character));
            return gesture;
        }
    }
    // Printable keys by their key code, which does not carry the control
    // characters that Ctrl makes of the typed text.
    if (key >= 0x20 && key <= 0xFFFF && QChar(key).isPrint())
        gesture.key = QString(QChar(key)).toLower();
    return gesture;
}

void MediaGridCollectionView::keyPressEvent(QKeyEvent* event)
{
    if (!allowsKeyboardInteraction_) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool command = modifiers & Qt::ControlModifier;
    const bool control = modifiers & Qt::MetaModifier;
    const bool option = modifiers & Qt::AltModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const int key = event->key();
    event->accept();

    const HomeEndKey homeEnd = homeEndKey(*event);
    if (homeEnd != HomeEndKey::neither && option && !command && !control) {
        scrollToEdge(homeEnd == HomeEndKey::end);
        return;
    }
    if (homeEnd != HomeEndKey::neither && !command && !control && !option) {
        selectEdgeItem(homeEnd == HomeEndKey::end, shift);
        return;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !command && !option) {
        if (onRequestSidebarFocus)
            onRequestSidebarFocus();
        return;
    }
    if (key == Qt::Key_Return && !shift && !control && !option && !command) {
        std::optional<IndexPath> target = keyboardCursor;
        if (!target && !selection_.empty())
            target = *selection_.begin();
        if (target && onRenameItem)
            onRenameItem(*target);
        return;
    }
    if (!command && !control) {
        std::optional<NavigationDirection> arrow;
        switch (key) {
        case Qt::Key_Left:
            arrow = NavigationDirection::left;
            break;
        case Qt::Key_Right:
            arrow = NavigationDirection::right;
            break;
        case Qt::Key_Down:
            arrow = NavigationDirection::down;
            break;
        case Qt::Key_Up:
            arrow = NavigationDirection::up;
            break;
        default:
            break;
        }
        if (arrow) {
            navigate(*arrow, shift);
            return;
        }
    }
    const std::optional<NavigationDirection> direction =
        navigationDirectionForGesture ? navigationDirectionForGesture(keyGesture(*event)) : std::nullopt;
    if (direction) {
        navigate(*direction, shift);
        return;
    }
    event->ignore();
    QAbstractScrollArea::keyPressEvent(event);
}

int MediaGridCollectionView::columnCount() const
{
    const double minimum = layout_.minimumCellWidth();
    const double quotient = viewport()->width() / minimum;
    if (!(minimum > 0) || !std::isfinite(quotient))
        return 1;
    const int columns = int(quotient);
    return columns < 2 ? 1 : columns;
}

std::optional<MediaGridCollectionView::IndexPath>
MediaGridCollectionView::verticalNeighbor(const IndexPath& indexPath, NavigationDirection direction, bool wraps) const
{
    if (direction != NavigationDirection::up && direction != NavigationDirection::down)
        return std::nullopt;
    const bool down = direction == NavigationDirection::down;
    const int columns = columnCount();
    const int candidate = indexPath.item + (down ? columns : -columns);
    if (candidate >= 0 && candidate < dataSource_.numberOfItems(indexPath.section))
        return IndexPath{indexPath.section, candidate};

    std::vector<int> nonEmpty;
    for (int section = 0; section < dataSource_.numberOfSections(); ++section)
        if (dataSource_.numberOfItems(section) > 0)
            nonEmpty.push_back(section);
    const auto current = std::find(nonEmpty.begin(), nonEmpty.end(), indexPath.section);
    if (current == nonEmpty.end())
        return std::nullopt;
    int next = 0;
    if (down && current + 1 != nonEmpty.end()) {
        next = *(current + 1);
    } else if (!down && current != nonEmpty.begin()) {
        next = *(current - 1);
    } else if (!wraps) {
        if (!down)
            return IndexPath{nonEmpty.front(), 0};
        return IndexPath{nonEmpty.back(), dataSource_.numberOfItems(nonEmpty.back()) - 1};
    } else {
        next = down ? nonEmpty.front() : nonEmpty.back();
    }
    const int count = dataSource_.numberOfItems(next);
    const int column = indexPath.item % columns;
    if (down)
        return IndexPath{next, std::min(column, count - 1)};
    return IndexPath{next, std::min(count - 1, columns * ((count - 1) / columns) + column)};
}

void MediaGridCollectionView::navigate(NavigationDirection direction, bool extendingSelection)
{
    const std::vector<IndexPath> paths = dataSource_.allIndexPaths();
    if (paths.empty())
        return;
    if (onItemInteraction)
        onItemInteraction();
    const qsizetype count = qsizetype(paths.size());
    const int columns = columnCount();
    qsizetype step = 0;
    switch (direction) {
    case NavigationDirection::up:
        step = -columns;
        break;
    case NavigationDirection::left:
        step = -1;
        break;
    case NavigationDirection::down:
        step = columns;
        break;
    case NavigationDirection::right:
        step = 1;
        break;
    }

    std::optional<qsizetype> current;
    if (keyboardCursor) {
        if (const qsizetype position = positionOf(paths, *keyboardCursor); position >= 0)
            current = position;
    }
    if (!current) {
        for (auto it = selection_.rbegin(); it != selection_.rend() && !current; ++it)
            if (const qsizetype position = positionOf(paths, *it); position >= 0)
                current = position;
    }
    const qsizetype start = current ? *current : (step > 0 ? -1 : count);
    const bool wraps = isWrappingNavigation();

    std::optional<qsizetype> target;
    if (current && (direction == NavigationDirection::up || direction == NavigationDirection::down)) {
        if (const auto neighbor = verticalNeighbor(paths[size_t(*current)], direction, wraps))
            if (const qsizetype position = positionOf(paths, *neighbor); position >= 0)
                target = position;
    }
    if (!target) {
        const qsizetype position = start + step;
        if (position < 0)
            target = wraps ? count - 1 : 0;
        else if (position >= count)
            target = wraps ? 0 : count - 1;
        else
            target = position;
    }
    const IndexPath targetPath = paths[size_t(*target)];

    isPerformingSelectionMutation_ = true;
    if (extendingSelection) {
        qsizetype anchor = -1;
        if (keyboardAnchor)
            anchor = positionOf(paths, *keyboardAnchor);
        if (anchor < 0)
            anchor = std::clamp<qsizetype>(start, 0, count - 1);
        const auto [low, high] = std::minmax(anchor, *target);
        setSelectionIndexPaths(std::set<IndexPath>(paths.begin() + low, paths.begin() + high + 1));
        keyboardAnchor = paths[size_t(anchor)];
    } else {
        setSelectionIndexPaths({targetPath});
        keyboardAnchor = targetPath;
    }
    isPerformingSelectionMutation_ = false;
    keyboardCursor = targetPath;
    scrollToItems({targetPath}, ScrollPosition::nearestHorizontalEdge);
    if (onSelectionMutation)
        onSelectionMutation();
}

void MediaGridCollectionView::selectEdgeItem(bool end, bool extendingSelection)
{
    const std::vector<IndexPath> paths = dataSource_.allIndexPaths();
    if (paths.empty())
        return;
    const qsizetype count = qsizetype(paths.size());
    const qsizetype target = end ? count - 1 : 0;
    const IndexPath targetPath = paths[size_t(target)];
    if (onItemInteraction)
        onItemInteraction();
    isPerformingSelectionMutation_ = true;
    if (extendingSelection) {
        qsizetype anchor = keyboardAnchor ? positionOf(paths, *keyboardAnchor) : -1;
        if (anchor < 0 && keyboardCursor)
            anchor = positionOf(paths, *keyboardCursor);
        if (anchor < 0) {
            for (const IndexPath& path : selection_) {
                if (const qsizetype position = positionOf(paths, path); position >= 0) {
                    anchor = position;
                    break;
                }
            }
        }
        if (anchor < 0)
            anchor = end ? 0 : count - 1;
        const auto [low, high] = std::minmax(anchor, target);
        setSelectionIndexPaths(std::set<IndexPath>(paths.begin() + low, paths.begin() + high + 1));
        keyboardCursor = targetPath;
    } else {
        setSelectionIndexPaths({targetPath});
        keyboardAnchor = targetPath;
        keyboardCursor = targetPath;
    }
    isPerformingSelectionMutation_ = false;
    scrollToItems({targetPath}, ScrollPosition::nearestHorizontalEdge);
    if (onSelectionMutation)
        onSelectionMutation();
}

void MediaGridCollectionView::scrollToEdge(bool end)
{
    setContentOffsetY(end ? maximumContentOffsetY() : 0);
}

} // namespace vantrel
