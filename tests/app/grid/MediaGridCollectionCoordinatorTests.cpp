#include "app/grid/MediaGridCellItem.h"
#include "tests/app/grid/MediaGridCollectionCoordinatorTestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

TEST(MediaGridCollectionCoordinator, UpdatesTouchOnlyWhatTheChangeNeeds)
{
    struct Case {
        const char* name;
        // From the first snapshot and value: the next snapshot and settings.
        std::function<std::shared_ptr<const BrowserSnapshot>(const std::shared_ptr<const BrowserSnapshot>&)> next;
        std::function<void(MediaGridCollection&)> adjust;
        MediaGridUpdateLevel expected;
    };
    const auto cells = gridCells(4);
    const std::vector<Case> cases = {
        {"the same snapshot", [](const auto& first) { return first; }, {}, MediaGridUpdateLevel::none},
        {"only the selection moved",
         [](const auto& first) {
             BrowserSelection selection{{first->browserItemIDs()[1]}, first->browserItemIDs()[1]};
             return first->withSelection(selection);
         },
         {},
         MediaGridUpdateLevel::none},
        {"one version on with changed items",
         [&](const auto& first) {
             return buildSnapshot({cells, GridGroupingKey::none, {}, QStringList{"p1"}}, first);
         },
         {},
         MediaGridUpdateLevel::changedItems},
        {"two versions on with changed items",
         [&](const auto& first) {
             return buildSnapshot({cells, GridGroupingKey::none, first->version() + 2, QStringList{"p1"}}, first);
         },
         {},
         MediaGridUpdateLevel::visibleItems},
        {"one version on without a change list",
         [&](const auto& first) { return buildSnapshot({cells}, first); },
         {},
         MediaGridUpdateLevel::visibleItems},
        {"zen mode switched", [](const auto& first) { return first; },
         [](MediaGridCollection& value) { value.configuration.isZenMode = true; }, MediaGridUpdateLevel::visibleItems},
        {"a bin badge appeared", [](const auto& first) { return first; },
         [](MediaGridCollection& value) {
             value.binAssignmentBadges.insert(QStringLiteral("p0"), BinAssignmentBadge{1, QStringLiteral("Keep")});
         },
         MediaGridUpdateLevel::visibleItems},
        {"an item was added",
         [&](const auto& first) { return buildSnapshot({gridCells(5)}, first); },
         {},
         MediaGridUpdateLevel::fullApplication},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto first = buildSnapshot({cells});
        GridHarness grid(first);
        const auto next = testCase.next(first);
        if (testCase.expected != MediaGridUpdateLevel::fullApplication) {
            ASSERT_EQ(next->structureID(), first->structureID());
        }
        if (testCase.adjust)
            testCase.adjust(grid.value);
        grid.update(next);
        EXPECT_EQ(grid.coordinator->lastUpdateLevel(), testCase.expected);
        EXPECT_EQ(grid.coordinator->presentationsVersion(), next->version());
    }
}

TEST(MediaGridCollectionCoordinator, TheSelectionIsPushedIntoTheViewOnEveryUpdate)
{
    const auto first = buildSnapshot({gridCells(4)});
    GridHarness grid(first);
    const BrowserItemID p2 = grid.id("p2");
    grid.update(first->withSelection({{p2}, p2}));
    EXPECT_EQ(grid.selectedNames(), QStringList{"p2"});
    EXPECT_EQ(grid.view->keyboardCursor, grid.path("p2"));

    // Same selection again: the keyboard cursor the user moved stays.
    grid.view->keyboardCursor = grid.path("p3");
    grid.update(grid.snapshot().withSelection({{p2}, p2}));
    EXPECT_EQ(grid.view->keyboardCursor, grid.path("p3"));

    // Only the anchor moved: the keyboard anchor and cursor follow it.
    const BrowserItemID p1 = grid.id("p1");
    grid.update(grid.snapshot().withSelection({{p1, p2}, p1}));
    EXPECT_EQ(grid.selectedNames(), (QStringList{"p1", "p2"}));
    grid.update(grid.snapshot().withSelection({{p1, p2}, p2}));
    EXPECT_EQ(grid.view->keyboardAnchor, grid.path("p2"));
    EXPECT_EQ(grid.view->keyboardCursor, grid.path("p2"));
    EXPECT_TRUE(grid.selections.empty()) << "pushing the tab's selection reports nothing back";
}

TEST(MediaGridCollectionCoordinator, CollapsedSectionsLeaveTheDisplayAndAreForgottenWhenGone)
{
    const auto first = buildSnapshot({twoDayCells(), GridGroupingKey::day});
    ASSERT_EQ(first->sections().size(), 2u);
    GridHarness grid(first);
    const QString dayA = first->sections()[0].id;
    EXPECT_EQ(grid.coordinator->presentationIDs().size(), 5u);

    grid.coordinator->toggleSectionCollapse(dayA);
    EXPECT_EQ(grid.coordinator->collapsedSectionIDs(), QSet<QString>{dayA});
    ASSERT_EQ(grid.view->dataSource().numberOfSections(), 2) << "a collapsed section keeps its header";
    EXPECT_EQ(grid.view->dataSource().numberOfItems(0), 0);
    EXPECT_EQ(grid.coordinator->presentationIDs(), (std::vector<BrowserItemID>{grid.id("b0"), grid.id("b1")}));
    EXPECT_EQ(grid.coordinator->displayedIndexByID().value(grid.id("b1")), 1);
    EXPECT_FALSE(grid.coordinator->displayedIndexByID().contains(grid.id("a0")));

    grid.coordinator->toggleSectionCollapse(dayA);
    EXPECT_EQ(grid.coordinator->presentationIDs(), first->browserItemIDs());
    EXPECT_EQ(grid.view->dataSource().numberOfItems(0), 3);

    // Collapsed, then the day disappears: the id is pruned.
    grid.coordinator->toggleSectionCollapse(dayA);
    const std::vector<MediaGridItemPresentation> onlyB = {twoDayCells()[3], twoDayCells()[4]};
    grid.update(buildSnapshot({onlyB, GridGroupingKey::day}, first));
    EXPECT_TRUE(grid.coordinator->collapsedSectionIDs().isEmpty());
    EXPECT_EQ(grid.coordinator->presentationIDs().size(), 2u);
}

TEST(MediaGridCollectionCoordinator, CollapsingKeepsTheSelectionAndExpandingShowsItAgain)
{
    const auto plain = buildSnapshot({twoDayCells(), GridGroupingKey::day});
    const BrowserItemID a1 = itemID(*plain, "a1");
    GridHarness grid(plain->withSelection({{a1}, a1}));
    EXPECT_EQ(grid.selectedNames(), QStringList{"a1"});
    const QString dayA = plain->sections()[0].id;
    grid.coordinator->toggleSectionCollapse(dayA);
    EXPECT_TRUE(grid.view->selectionIndexPaths().empty());
    EXPECT_TRUE(grid.coordinator->selectedIDs().contains(a1));
    grid.coordinator->toggleSectionCollapse(dayA);
    EXPECT_EQ(grid.selectedNames(), QStringList{"a1"});
}

TEST(MediaGridCollectionCoordinator, HeadersShowOnlyForGroupedSnapshots)
{
    const auto plain = buildSnapshot({twoDayCells()});
    GridHarness grid(plain);
    ASSERT_EQ(plain->sections().size(), 1u);
    EXPECT_EQ(plain->sections()[0].id, QStringLiteral("all"));
    EXPECT_FALSE(grid.view->gridLayout().showsSectionHeaders());
    grid.update(buildSnapshot({twoDayCells(), GridGroupingKey::day}, plain));
    EXPECT_TRUE(grid.view->gridLayout().showsSectionHeaders());
    EXPECT_EQ(grid.coordinator->sections().size(), 2u);
}

TEST(MediaGridCollectionCoordinator, RenamingGoesInlineOrToTheBatchSheet)
{
    using kestrum::MediaEndpointCapabilities;
    const auto renameable = std::make_shared<CapableEndpoint>(MediaEndpointCapabilities::rename);
    const auto readOnly = std::make_shared<CapableEndpoint>(MediaEndpointCapabilities::trash);
    struct Case {
        const char* name;
        std::shared_ptr<kestrum::MediaEndpoint> endpoint;
        QStringList selected;
        QString renamed;
        std::vector<QStringList> expectedBatch;
    };
    // 60 items in a small grid: "p59" is far below the visible area.
    const std::vector<Case> cases = {
        {"two selected", renameable, {"p3", "p1"}, "p3", {{"p1", "p3"}}},
        {"one selected whose cell is off screen", renameable, {"p59"}, "p59", {{"p59"}}},
        {"nothing selected", renameable, {}, "p1", {}},
        {"no rename capability", readOnly, {"p1", "p3"}, "p1", {}},
        {"no endpoint", nullptr, {"p1", "p3"}, "p1", {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        GridHarness grid(buildSnapshot({gridCells(60)}), {200, 200},
                         [&](MediaGridCollection& value) { value.sourceEndpoint = testCase.endpoint; });
        grid.view->setSelectionIndexPaths(grid.paths(testCase.selected));
        grid.coordinator->beginRename(grid.path(testCase.renamed));
        EXPECT_EQ(grid.batchRenames, testCase.expectedBatch);
        EXPECT_TRUE(grid.inlineRenames.empty());
    }
}

TEST(MediaGridCollectionCoordinator, InlineRenameOfAVisibleCellCommitsTheTypedName)
{
    using kestrum::MediaEndpointCapabilities;
    const auto renameable = std::make_shared<CapableEndpoint>(MediaEndpointCapabilities::rename);
    auto cells = gridCells(3);
    cells[2].isLocked = true;
    GridHarness grid(buildSnapshot({cells}), {640, 480},
                     [&](MediaGridCollection& value) { value.sourceEndpoint = renameable; });
    if (!grid.view->item(grid.path("p0")) || !grid.view->item(grid.path("p0"))->presentation())
        FAIL() << "the grid view shows no configured cells";

    // A locked item is not renamed in place, nor in a sheet.
    grid.view->setSelectionIndexPaths({grid.path("p2")});
    grid.coordinator->beginRename(grid.path("p2"));
    EXPECT_TRUE(grid.batchRenames.empty());
    EXPECT_EQ(grid.view->renameEditor() ? grid.view->renameEditor()->isVisible() : false, false);

    grid.view->setSelectionIndexPaths({grid.path("p0")});
    grid.coordinator->beginRename(grid.path("p0"));
    EXPECT_TRUE(grid.batchRenames.empty());
    ASSERT_NE(grid.view->renameEditor(), nullptr);
    grid.coordinator->commitInlineRename(*grid.coordinator->presentation(grid.id("p0")), QStringLiteral(" new "));
    ASSERT_EQ(grid.inlineRenames.size(), 1u);
    EXPECT_EQ(grid.inlineRenames[0], (std::pair<QString, QString>{"p0", " new "}));
}

TEST(MediaGridCollectionCoordinator, OpeningAnUnselectedItemSelectsItFirst)
{
    const auto first = buildSnapshot({gridCells(4)});
    GridHarness grid(first);
    grid.view->setSelectionIndexPaths(grid.paths({"p0", "p1"}));

    grid.coordinator->openItem(grid.id("p3"));
    EXPECT_EQ(grid.events, (QStringList{"selectionChanged", "open p3"}));
    ASSERT_EQ(grid.selections.size(), 1u);
    EXPECT_EQ(grid.selections[0].first, grid.ids({"p3"}));
    EXPECT_EQ(grid.selections[0].second, grid.id("p3"));
    EXPECT_EQ(grid.view->keyboardCursor, grid.path("p3"));

    // Inside the selection: it stays, the anchor moves.
    grid.coordinator->openItem(grid.id("p1"));
    ASSERT_EQ(grid.selections.size(), 2u);
    EXPECT_EQ(grid.selections[1].first, grid.ids({"p0", "p1"}));
    EXPECT_EQ(grid.selections[1].second, grid.id("p1"));

    // An id without a presentation opens nothing.
    grid.coordinator->openItem(BrowserItemID{});
    EXPECT_EQ(grid.events.size(), 4);
}
