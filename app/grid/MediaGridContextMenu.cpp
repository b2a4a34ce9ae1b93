#include "app/grid/MediaGridContextMenu.h"

#include "app/common/ActionTitle.h"
#include "app/grid/MediaGridCellPainter.h"
#include "app/grid/MediaGridContextMenuSupport.h"
#include "app/tabs/TabContext.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <unordered_set>

namespace vantrel {

QMenu* MediaGridContextMenu::make(AppState& state, const std::shared_ptr<TabContext>& tab,
                                  const MediaGridItemPresentation& clicked,
                                  const std::vector<MediaGridItemPresentation>& selected, std::function<void()> rename,
                                  std::function<void(const AutoStackMode&)> autoStack, QWidget* parent)
{
    if (!tab)
        return nullptr;
    const std::vector<MediaGridItemPresentation> presentations = targetPresentations(clicked, selected);
    const Targets items = targets(presentations);

    auto* menu = new QMenu(parent);
    addCullingItems(*menu, clicked, items, state, tab);
    addSelectSimilarItems(*menu, clicked, tab);
    addRotateItems(*menu, items, state, tab);
    addOpenAndShareItems(*menu, items, state, tab);
    addTransferAndRenameItems(*menu, items, tab, state, std::move(rename));
    addBinItems(*menu, items, tab, state);
    addQuickWorkflowItem(*menu, items, state, tab);
    addMetadataItems(*menu, items, tab, state);
    addStackItems(*menu, clicked, presentations, state, tab, std::move(autoStack));
    addLockItem(*menu, items, state, tab);
    addDeletionItems(*menu, items, state, tab);
    removeTrailingSeparators(*menu);
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

std::vector<MediaGridItemPresentation>
MediaGridContextMenu::targetPresentations(const MediaGridItemPresentation& clicked,
                                          const std::vector<MediaGridItemPresentation>& selected)
{
    if (selected.empty())
        return {clicked};
    return selected;
}

MediaGridContextMenu::Targets MediaGridContextMenu::targets(const std::vector<MediaGridItemPresentation>& presentations)
{
    Targets items;
    std::unordered_set<kestrum::CullableRef> seen;
    for (const MediaGridItemPresentation& presentation : presentations) {
        if (seen.insert(presentation.snapshot.cullable.ref).second)
            items.push_back(presentation.snapshot);
    }
    return items;
}

void MediaGridContextMenu::removeTrailingSeparators(QMenu& menu)
{
    while (!menu.actions().isEmpty() && menu.actions().last()->isSeparator()) {
        QAction* last = menu.actions().last();
        menu.removeAction(last);
        if (last->parent() == &menu)
            delete last;
    }
}

QAction* MediaGridContextMenu::makeItem(const QString& title, QObject* parent, std::function<void()> action)
{
    auto* item = new QAction(actionTitle(title), parent);
    QObject::connect(item, &QAction::triggered, item, [action = std::move(action)] {
        if (action)
            action();
    });
    return item;
}

QIcon MediaGridContextMenu::swatchIcon(const std::optional<QColor>& fill)
{
    constexpr int side = 12;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill.value_or(QColor(128, 128, 128, 77)));
    painter.drawEllipse(QRectF(2, 2, side - 4, side - 4));
    painter.end();
    return QIcon(pixmap);
}

QIcon MediaGridContextMenu::colorLabelSwatch(kestrum::ColorLabel label)
{
    // The none label shows as a faint circle.
    return swatchIcon(label == kestrum::ColorLabel::none ? std::nullopt
                                                         : std::optional(MediaGridCellPainter::colorLabelColor(label)));
}

} // namespace vantrel
