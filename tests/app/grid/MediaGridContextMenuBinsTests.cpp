#include "app/grid/MediaGridContextMenu.h"
#include "app/grid/MediaGridView.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "tests/app/bins/BinFixture.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace vantrel {
namespace {

QMenu* submenu(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

QStringList titles(const QMenu& menu)
{
    QStringList result;
    for (const QAction* action : menu.actions())
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

QAction* entry(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

class GridBinMenu : public ::testing::Test {
protected:
    std::unique_ptr<QMenu> menuFor(const QString& fileName)
    {
        for (const MediaGridItemPresentation& shown : tab->browserStore().snapshot()->presentations()) {
            if (shown.snapshot.cullable.ref == fixture.folder.ref(fileName))
                return std::unique_ptr<QMenu>(
                    MediaGridContextMenu::make(fixture.app.state(), tab, shown, {}, {}, {}, nullptr));
        }
        ADD_FAILURE() << "no cell for " << fileName.toStdString();
        return nullptr;
    }

    test::BinFixture fixture;
    std::shared_ptr<TabContext> tab = fixture.folder.tab;
};

TEST_F(GridBinMenu, AssignShowsABadgeAndOffersRemoval)
{
    std::unique_ptr<QMenu> menu = menuFor("a.jpg");
    ASSERT_TRUE(menu);
    QMenu* bins = submenu(*menu, "Bins");
    ASSERT_TRUE(bins);
    EXPECT_EQ(titles(*bins), (QStringList{"Assign to Keep", "Assign to Client"}));
    EXPECT_TRUE(entry(*bins, "Assign to Keep")->isEnabled());
    EXPECT_FALSE(entry(*bins, "Assign to Client")->isEnabled()) << "a bin without a destination";

    entry(*bins, "Assign to Keep")->trigger();
    MediaGridView grid(fixture.app.state(), tab);
    const auto badges = grid.makeCollection().binAssignmentBadges;
    ASSERT_EQ(badges.size(), 1);
    EXPECT_EQ(badges.begin().value(), (BinAssignmentBadge{1, QStringLiteral("Keep")}));

    // The next menu for that item offers to take it out again.
    menu = menuFor("a.jpg");
    bins = submenu(*menu, "Bins");
    ASSERT_TRUE(bins);
    EXPECT_EQ(titles(*bins), (QStringList{"Assign to Keep", "Assign to Client", "-", "Remove Bin Assignment"}));
    EXPECT_FALSE(entry(*submenu(*menuFor("b.jpg"), "Bins"), "Remove Bin Assignment"));
    entry(*bins, "Remove Bin Assignment")->trigger();
    EXPECT_TRUE(tab->pendingBinAssignments().isEmpty());
    EXPECT_TRUE(grid.makeCollection().binAssignmentBadges.isEmpty());
}

TEST_F(GridBinMenu, TitlesAndPresenceFollowThePreset)
{
    // Transfers that run at once name the bin's operation.
    BinPresetConfiguration immediate = fixture.configuration;
    immediate.transferTiming = BinTransferTiming::immediately;
    for (int extra = 0; extra < 10; ++extra) {
        BinDefinition bin;
        bin.id = QUuid::createUuid();
        bin.name = QStringLiteral("Extra %1").arg(extra);
        immediate.bins.push_back(bin);
    }
    fixture.storeConfiguration(immediate);
    std::unique_ptr<QMenu> menu = menuFor("a.jpg");
    QMenu* bins = submenu(*menu, "Bins");
    ASSERT_TRUE(bins);
    ASSERT_EQ(bins->actions().size(), 9) << "only the first nine bins";
    EXPECT_EQ(bins->actions()[0]->text(), QStringLiteral("Copy to Keep"));
    EXPECT_EQ(bins->actions()[1]->text(), QStringLiteral("Move to Client"));

    // No bins, bins off: no section at all.
    BinPresetConfiguration empty = fixture.configuration;
    empty.bins.clear();
    fixture.storeConfiguration(empty);
    EXPECT_FALSE(submenu(*menuFor("a.jpg"), "Bins"));
    fixture.storeConfiguration(fixture.configuration);
    fixture.app.state().assignBinsEnabled(false);
    EXPECT_FALSE(submenu(*menuFor("a.jpg"), "Bins"));
}

} // namespace
} // namespace vantrel
