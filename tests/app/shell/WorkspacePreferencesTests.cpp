#include "Kestrum/core/Preferences.h"
#include "app/shell/WorkspacePreferences.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantrel;

namespace {

struct WorkspacePreferencesStore {
    test::TempFolder folder;
    std::shared_ptr<kestrum::Preferences> preferences =
        std::make_shared<kestrum::Preferences>(folder.filePath(QStringLiteral("preferences.json")));
};

std::vector<RightPanelID> panels(std::initializer_list<RightPanelID> ids)
{
    return ids;
}

} // namespace

TEST(WorkspacePreferences, EmptyPreferencesReadTheDefaultsAndWriteNothing)
{
    WorkspacePreferencesStore store;
    WorkspacePreferences layout(store.preferences);
    EXPECT_TRUE(layout.isSidebarVisible());
    EXPECT_EQ(layout.sidebarWidth(), 250);
    EXPECT_TRUE(layout.isRightPanelVisible());
    EXPECT_EQ(layout.rightPanelWidth(), 260);
    EXPECT_EQ(layout.rightPanelOrder(), canonicalRightPanelOrder());
    EXPECT_TRUE(layout.isRightPanelWorkflowsExpanded());
    EXPECT_TRUE(layout.isRightPanelFileInfoExpanded());
    EXPECT_TRUE(layout.isRightPanelEXIFCorrectionsExpanded());
    EXPECT_TRUE(layout.isRightPanelIPTCEditorExpanded());
    EXPECT_TRUE(layout.isRightPanelStatisticsExpanded());
    EXPECT_TRUE(layout.automaticFileWatchingEnabled());
    EXPECT_EQ(layout.gridItemSize(), 160);
    EXPECT_FALSE(layout.showGridImageNumbers());
    EXPECT_TRUE(layout.sidebarFoldersExpanded());
    EXPECT_TRUE(layout.sidebarVolumesExpanded());
    EXPECT_TRUE(layout.sidebarNetworkLocationsExpanded());
    EXPECT_TRUE(layout.sidebarRemoteLocationsExpanded());
    EXPECT_FALSE(layout.sidebarApplePhotosExpanded());
    EXPECT_FALSE(QFile::exists(store.preferences->filePath()));
}

TEST(WorkspacePreferences, StoredValuesAreReadWithTheirLimits)
{
    struct Case {
        const char* name;
        QString key;
        QVariant stored;
        double (*read)(const WorkspacePreferences&);
        double expected;
    };
    auto sidebarWidth = [](const WorkspacePreferences& p) { return p.sidebarWidth(); };
    auto rightPanelWidth = [](const WorkspacePreferences& p) { return p.rightPanelWidth(); };
    auto gridItemSize = [](const WorkspacePreferences& p) { return p.gridItemSize(); };
    auto sidebarVisible = [](const WorkspacePreferences& p) { return double(p.isSidebarVisible()); };
    auto applePhotos = [](const WorkspacePreferences& p) { return double(p.sidebarApplePhotosExpanded()); };
    const Case cases[] = {
        {"narrow right panel is raised", WorkspacePreferences::rightPanelWidthKey, 180.0, rightPanelWidth, 260},
        {"wide right panel kept", WorkspacePreferences::rightPanelWidthKey, 420.0, rightPanelWidth, 420},
        {"narrow sidebar kept", WorkspacePreferences::sidebarWidthKey, 180.0, sidebarWidth, 180},
        {"integer width", WorkspacePreferences::sidebarWidthKey, qlonglong(300), sidebarWidth, 300},
        {"width of another kind reads 0", WorkspacePreferences::sidebarWidthKey, QVariantList{1}, sidebarWidth, 0},
        {"small thumbnails clamped", WorkspacePreferences::gridItemSizeKey, 100.0, gridItemSize, 150},
        {"large thumbnails clamped", WorkspacePreferences::gridItemSizeKey, 900.0, gridItemSize, 550},
        {"thumbnails within the range", WorkspacePreferences::gridItemSizeKey, 310.0, gridItemSize, 310},
        {"thumbnails of another kind clamp up", WorkspacePreferences::gridItemSizeKey, QVariantMap{}, gridItemSize,
         150},
        {"hidden sidebar", WorkspacePreferences::sidebarVisibleKey, false, sidebarVisible, 0},
        {"flag of another kind reads false", WorkspacePreferences::sidebarVisibleKey, QStringLiteral("x"),
         sidebarVisible, 0},
        {"number as flag", WorkspacePreferences::sidebarApplePhotosExpandedKey, qlonglong(1), applePhotos, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspacePreferencesStore store;
        ASSERT_TRUE(store.preferences->setValue(c.key, c.stored));
        WorkspacePreferences layout(store.preferences);
        EXPECT_EQ(c.read(layout), c.expected);
    }
}

TEST(WorkspacePreferences, RightPanelOrderIsCompletedWithMissingSections)
{
    using enum RightPanelID;
    struct Case {
        const char* name;
        std::optional<QVariant> stored;
        std::vector<RightPanelID> expected;
    };
    const Case cases[] = {
        {"absent", std::nullopt, canonicalRightPanelOrder()},
        {"unknown names dropped, missing appended",
         QVariantList{QStringLiteral("statistics"), QStringLiteral("nope"), QStringLiteral("fileInfo")},
         panels({statistics, fileInfo, workflows, exifCorrections, iptcEditor})},
        {"names are case-sensitive", QVariantList{QStringLiteral("Statistics")}, canonicalRightPanelOrder()},
        {"duplicates kept", QVariantList{QStringLiteral("iptcEditor"), QStringLiteral("iptcEditor")},
         panels({iptcEditor, iptcEditor, workflows, fileInfo, exifCorrections, statistics})},
        {"not a list of texts", QVariantList{QStringLiteral("statistics"), 3}, canonicalRightPanelOrder()},
        {"not a list", QStringLiteral("statistics"), canonicalRightPanelOrder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspacePreferencesStore store;
        if (c.stored) {
            ASSERT_TRUE(store.preferences->setValue(WorkspacePreferences::rightPanelOrderKey, *c.stored));
        }
        WorkspacePreferences layout(store.preferences);
        EXPECT_EQ(layout.rightPanelOrder(), c.expected);
    }
}

TEST(WorkspacePreferences, EveryAssignmentIsStoredButOnlyChangesNotify)
{
    WorkspacePreferencesStore store;
    WorkspacePreferences layout(store.preferences);
    QSignalSpy widths(&layout, &WorkspacePreferences::sidebarWidthChanged);
    QSignalSpy visibility(&layout, &WorkspacePreferences::isRightPanelVisibleChanged);

    layout.setSidebarWidth(250);
    EXPECT_EQ(widths.count(), 0);
    EXPECT_EQ(store.preferences->value(WorkspacePreferences::sidebarWidthKey), QVariant(250.0));
    layout.setSidebarWidth(320);
    EXPECT_EQ(widths.count(), 1);
    layout.setSidebarWidth(std::numeric_limits<double>::quiet_NaN());
    layout.setSidebarWidth(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(widths.count(), 3);

    layout.setIsRightPanelVisible(true);
    EXPECT_EQ(visibility.count(), 0);
    EXPECT_EQ(store.preferences->value(WorkspacePreferences::rightPanelVisibleKey), QVariant(true));
    layout.setRightPanelOrder(canonicalRightPanelOrder());
    EXPECT_EQ(store.preferences->arrayValue(WorkspacePreferences::rightPanelOrderKey),
              (QVariantList{QStringLiteral("workflows"), QStringLiteral("fileInfo"), QStringLiteral("exifCorrections"),
                            QStringLiteral("iptcEditor"), QStringLiteral("statistics")}));

    // A direct assignment is stored as given, and read back with its limit.
    layout.setGridItemSize(700);
    EXPECT_EQ(layout.gridItemSize(), 700);
    EXPECT_EQ(WorkspacePreferences(store.preferences).gridItemSize(), 550);
}

TEST(WorkspacePreferences, AdjustingTheThumbnailSizeStepsWithinItsRange)
{
    struct Case {
        double start;
        int steps;
        bool changed;
        double expected;
    };
    const Case cases[] = {
        {540, 1, true, 550},  {550, 1, false, 550},  {300, 0, false, 300},
        {160, -1, true, 150}, {150, -1, false, 150}, {200, 3, true, 275},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.steps);
        WorkspacePreferencesStore store;
        WorkspacePreferences layout(store.preferences);
        layout.setGridItemSize(c.start);
        store.preferences->remove(WorkspacePreferences::gridItemSizeKey);
        EXPECT_EQ(layout.adjustGridItemSize(c.steps), c.changed);
        EXPECT_EQ(layout.gridItemSize(), c.expected);
        // Nothing is written when the size stays.
        EXPECT_EQ(store.preferences->contains(WorkspacePreferences::gridItemSizeKey), c.changed);
    }
}

TEST(WorkspacePreferences, MovingARightPanelSectionExchangesItWithItsNeighbour)
{
    using enum RightPanelID;
    WorkspacePreferencesStore store;
    WorkspacePreferences layout(store.preferences);
    QSignalSpy changes(&layout, &WorkspacePreferences::rightPanelOrderChanged);

    layout.moveRightPanel(workflows, -1);
    layout.moveRightPanel(statistics, 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(store.preferences->contains(WorkspacePreferences::rightPanelOrderKey));

    layout.moveRightPanel(iptcEditor, -2);
    EXPECT_EQ(layout.rightPanelOrder(), panels({workflows, iptcEditor, exifCorrections, fileInfo, statistics}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(WorkspacePreferences(store.preferences).rightPanelOrder(), layout.rightPanelOrder());
}
