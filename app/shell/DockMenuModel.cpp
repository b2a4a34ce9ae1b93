#include "app/shell/DockMenuModel.h"

#include <QCoreApplication>

namespace vantrel {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DockMenu", text);
}

void addSectionHeader(DockMenu& menu, const QString& title)
{
    if (!menu.items.empty())
        menu.items.push_back({DockMenuItem::Kind::separator, {}, DockMenuAction::none, {}, {}, false});
    menu.items.push_back({DockMenuItem::Kind::header, title, DockMenuAction::none, {}, {}, false});
}

QString volumeTitle(const VolumeNode& node)
{
    if (node.depth == 0 && node.dcimURL)
        return node.name + QStringLiteral("  \u00B7  DCIM");
    return node.name;
}

QString volumeIconName(const VolumeNode& node)
{
    if (node.depth != 0)
        return QStringLiteral("folder");
    switch (node.kind) {
    case VolumeKind::sdCard:
        return QStringLiteral("sdcard");
    case VolumeKind::network:
        return QStringLiteral("externaldrive.badge.wifi");
    default:
        return QStringLiteral("externaldrive");
    }
}

} // namespace

std::optional<DockMenu> makeDockMenu(const DockMenuInput& input)
{
    const std::size_t recentCount = std::min(input.recentFolders.size(), dockMenuRecentFolderLimit);
    if (input.tabs.size() <= 1 && input.bookmarks.empty() && input.volumes.empty() && recentCount == 0)
        return std::nullopt;

    DockMenu menu;
    if (input.tabs.size() >= 2) {
        addSectionHeader(menu, tr("Open Tabs"));
        for (const DockMenuTab& tab : input.tabs)
            menu.items.push_back({DockMenuItem::Kind::action, tab.title, DockMenuAction::activateTab,
                                  QVariant::fromValue(tab.id), tab.iconName.value_or(QString()),
                                  input.selectedTabID == tab.id});
    }
    if (!input.bookmarks.empty()) {
        addSectionHeader(menu, tr("Folders"));
        for (const persistence::BookmarkRecord& bookmark : input.bookmarks)
            menu.items.push_back({DockMenuItem::Kind::action, bookmark.name, DockMenuAction::openBookmark,
                                  QVariant::fromValue(bookmark.id), QStringLiteral("folder"), false});
    }
    if (!input.volumes.empty()) {
        addSectionHeader(menu, tr("Volumes"));
        for (const VolumeNode& node : input.volumes)
            menu.items.push_back({DockMenuItem::Kind::action, volumeTitle(node), DockMenuAction::openVolume,
                                  QVariant(node.id), volumeIconName(node), false});
    }
    if (recentCount > 0) {
        addSectionHeader(menu, tr("Recent Folders"));
        for (std::size_t index = 0; index < recentCount; ++index) {
            const persistence::RecentFolderRecord& record = input.recentFolders[index];
            const QString title = record.isRecursive ? record.name + tr(" (with Subfolders)") : record.name;
            menu.items.push_back({DockMenuItem::Kind::action, title, DockMenuAction::openRecentFolder,
                                  QVariant::fromValue(record.id), QStringLiteral("folder"), false});
        }
    }
    if (menu.items.empty())
        return std::nullopt;
    return menu;
}

} // namespace vantrel
