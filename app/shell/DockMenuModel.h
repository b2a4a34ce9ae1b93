#pragma once

#include "app/sidebar/VolumeNode.h"
#include "persistence/records/BookmarkRecord.h"
#include "persistence/records/RecentFolderRecord.h"

#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>
#include <vector>

namespace vantrel {

// What a tray menu item does when chosen.
enum class DockMenuAction { none, activateTab, openBookmark, openVolume, openRecentFolder };

// One line of the tray menu: a separator, a disabled section header, or an
// action item carrying the id its action needs.
struct DockMenuItem {
    enum class Kind { separator, header, action };

    Kind kind = Kind::action;
    QString title;
    DockMenuAction action = DockMenuAction::none;
    // The tab's, saved folder's or recent folder's QUuid, the volume's id.
    QVariant representedObject;
    // A theme symbol name ("folder", "sdcard", …) or the tab's icon name.
    QString iconName;
    bool isChecked = false;

    friend bool operator==(const DockMenuItem&, const DockMenuItem&) = default;
};

struct DockMenu {
    std::vector<DockMenuItem> items;
    friend bool operator==(const DockMenu&, const DockMenu&) = default;
};

// An open tab as the menu lists it: only tabs showing a source.
struct DockMenuTab {
    QUuid id;
    QString title;
    std::optional<QString> iconName;
};

// The live state the menu is built from.
struct DockMenuInput {
    std::vector<DockMenuTab> tabs;
    std::optional<QUuid> selectedTabID;
    std::vector<persistence::BookmarkRecord> bookmarks;
    std::vector<VolumeNode> volumes;
    // Empty while no database is open.
    std::vector<persistence::RecentFolderRecord> recentFolders;
};

// The most recent folders the menu lists.
inline constexpr std::size_t dockMenuRecentFolderLimit = 10;

// The sections "Open Tabs" (only with two tabs or more), "Folders",
// "Volumes" and "Recent Folders" (the first ten), each after a separator
// when something precedes it; none when nothing would be listed.
std::optional<DockMenu> makeDockMenu(const DockMenuInput& input);

} // namespace vantrel
