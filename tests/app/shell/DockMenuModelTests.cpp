#include "app/shell/DockMenuModel.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

persistence::RecentFolderRecord recentFolder(int index, bool isRecursive = false)
{
    persistence::RecentFolderRecord record;
    record.id = QUuid::createUuid();
    record.name = QStringLiteral("Recent %1").arg(index);
    record.path = QStringLiteral("/photos/recent%1").arg(index);
    record.isRecursive = isRecursive;
    return record;
}

std::vector<DockMenuItem::Kind> kinds(const DockMenu& menu)
{
    std::vector<DockMenuItem::Kind> result;
    for (const DockMenuItem& item : menu.items)
        result.push_back(item.kind);
    return result;
}

} // namespace

TEST(DockMenuModel, NoMenuWhenOnlyOneTabWouldBeListed)
{
    DockMenuInput input;
    EXPECT_FALSE(makeDockMenu(input).has_value());
    input.tabs.push_back({QUuid::createUuid(), "Shoot", std::nullopt});
    EXPECT_FALSE(makeDockMenu(input).has_value()) << "one tab with a source alone gives no menu";
}

TEST(DockMenuModel, SectionsInOrderWithSeparatorsAndTheSelectedTabChecked)
{
    DockMenuInput input;
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    input.tabs = {{first, "Shoot", std::nullopt}, {second, "Wedding", std::nullopt}};
    input.selectedTabID = second;
    persistence::BookmarkRecord bookmark;
    bookmark.id = QUuid::createUuid();
    bookmark.name = "Archive";
    input.bookmarks = {bookmark};
    input.volumes = {
        {"card",
         "Card",
         QUrl::fromLocalFile("/media/card"),
         QUrl::fromLocalFile("/media/card/DCIM"),
         VolumeKind::sdCard,
         0,
         QUrl::fromLocalFile("/media/card"),
         {}},
        {"nas",
         "NAS",
         QUrl::fromLocalFile("/mnt/nas"),
         std::nullopt,
         VolumeKind::network,
         0,
         QUrl::fromLocalFile("/mnt/nas"),
         {}},
        {"disk",
         "Disk",
         QUrl::fromLocalFile("/media/disk"),
         std::nullopt,
         VolumeKind::externalDisk,
         0,
         QUrl::fromLocalFile("/media/disk"),
         {}},
        {"sub",
         "Sub",
         QUrl::fromLocalFile("/media/card/sub"),
         QUrl::fromLocalFile("/media/card/sub/DCIM"),
         VolumeKind::sdCard,
         1,
         QUrl::fromLocalFile("/media/card"),
         {}},
    };
    for (int index = 0; index < 12; ++index)
        input.recentFolders.push_back(recentFolder(index, index == 1));

    const std::optional<DockMenu> menu = makeDockMenu(input);
    ASSERT_TRUE(menu.has_value());
    using Kind = DockMenuItem::Kind;
    std::vector<Kind> expected{Kind::header, Kind::action, Kind::action,    Kind::separator,
                               Kind::header, Kind::action, Kind::separator, Kind::header};
    expected.insert(expected.end(), 4, Kind::action);
    expected.insert(expected.end(), {Kind::separator, Kind::header});
    expected.insert(expected.end(), 10, Kind::action);
    EXPECT_EQ(kinds(*menu), expected);

    const auto& items = menu->items;
    EXPECT_EQ(items[0].title, "Open Tabs");
    EXPECT_FALSE(items[1].isChecked);
    EXPECT_TRUE(items[2].isChecked);
    EXPECT_EQ(items[2].representedObject.value<QUuid>(), second);
    EXPECT_EQ(items[4].title, "Folders");
    EXPECT_EQ(items[5].representedObject.value<QUuid>(), bookmark.id);
    EXPECT_EQ(items[7].title, "Volumes");

    const struct {
        QString title;
        QString icon;
    } volumes[] = {{QStringLiteral("Card  \u00B7  DCIM"), "sdcard"},
                   {"NAS", "externaldrive.badge.wifi"},
                   {"Disk", "externaldrive"},
                   {"Sub", "folder"}};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(items[8 + index].title, volumes[index].title);
        EXPECT_EQ(items[8 + index].iconName, volumes[index].icon);
        EXPECT_EQ(items[8 + index].action, DockMenuAction::openVolume);
    }
    EXPECT_EQ(items[13].title, "Recent Folders");
    EXPECT_EQ(items[15].title, "Recent 1 (with Subfolders)");
    EXPECT_EQ(items.back().title, "Recent 9");
}

TEST(DockMenuModel, ASectionAloneHasNoLeadingSeparator)
{
    DockMenuInput input;
    input.tabs = {{QUuid::createUuid(), "Shoot", std::nullopt}};
    input.recentFolders = {recentFolder(0)};
    const std::optional<DockMenu> menu = makeDockMenu(input);
    ASSERT_TRUE(menu.has_value());
    ASSERT_EQ(menu->items.size(), 2u);
    EXPECT_EQ(menu->items[0].kind, DockMenuItem::Kind::header);
    EXPECT_EQ(menu->items[0].title, "Recent Folders");
}
