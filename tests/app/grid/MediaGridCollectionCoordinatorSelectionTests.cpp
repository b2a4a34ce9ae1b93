#include "tests/app/grid/MediaGridCollectionCoordinatorTestSupport.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using IndexPath = MediaGridCollectionView::IndexPath;

// A grid of two day sections ("a0" … "a2", "b0", "b1") with modifier keys
// under the test's control.
struct SectionGrid : GridHarness {
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

    explicit SectionGrid(std::optional<BrowserSelection> selection = std::nullopt)
        : GridHarness(withSelection(buildSnapshot({twoDayCells(), GridGroupingKey::day}), selection))
    {
        coordinator->setKeyboardModifiersSource([this] { return modifiers; });
    }

    static std::shared_ptr<const BrowserSnapshot> withSelection(std::shared_ptr<const BrowserSnapshot> snapshot,
                                                                const std::optional<BrowserSelection>& selection)
    {
        return selection ? snapshot->withSelection(*selection) : snapshot;
    }
    std::optional<QString> anchorName() const
    {
        const auto& anchor = coordinator->selectionAnchorID();
        if (!anchor)
            return std::nullopt;
        return snapshot().presentations().at(size_t(*snapshot().indexOf(*anchor))).id;
    }
    QString sectionID(int index) const { return snapshot().sections().at(size_t(index)).id; }
};

} // namespace

TEST(MediaGridCollectionCoordinatorSelection, ProposedSelectionsFollowTheModifierRules)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        QStringList viewSelection;
        std::optional<QString> anchor;
        QStringList proposed;
        QStringList expectedResult;
        QStringList expectedViewSelection;
        std::optional<QString> expectedAnchor;
    };
    const std::vector<Case> cases = {
        {"plain click", Qt::NoModifier, {"a0"}, "a0", {"b0"}, {"b0"}, {"a0"}, "b0"},
        {"rubber band anchors at the greatest",
         Qt::NoModifier,
         {},
         std::nullopt,
         {"a1", "b1", "a2"},
         {"a1", "a2", "b1"},
         {},
         "b1"},
        {"shift extends across sections and drops the rest",
         Qt::ShiftModifier,
         {"a1", "b1"},
         "a1",
         {"b0"},
         {"a1", "a2", "b0"},
         {"a1"},
         "a1"},
        {"shift and control extend and keep the rest",
         Qt::ShiftModifier | Qt::ControlModifier,
         {"a0", "b1"},
         "a1",
         {"b0"},
         {"a1", "a2", "b0"},
         {"a0", "b1"},
         "a1"},
        {"shift without anchor starts at the earliest selected",
         Qt::ShiftModifier,
         {"a2"},
         std::nullopt,
         {"b1"},
         {"a2", "b0", "b1"},
         {"a2"},
         std::nullopt},
        {"shift with nothing selected selects the item alone",
         Qt::ShiftModifier,
         {},
         std::nullopt,
         {"a1"},
         {"a1"},
         {},
         std::nullopt},
        {"shift backwards from the anchor", Qt::ShiftModifier, {"b0"}, "b0", {"a1"}, {"a1", "a2", "b0"}, {"b0"}, "b0"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SectionGrid grid;
        BrowserSelection tabSelection;
        for (const QString& name : testCase.viewSelection)
            tabSelection.itemIDs.insert(grid.id(name));
        if (testCase.anchor)
            tabSelection.anchorID = grid.id(*testCase.anchor);
        grid.update(grid.snapshot().withSelection(tabSelection));
        grid.modifiers = testCase.modifiers;

        const auto result = grid.coordinator->filterProposedSelection(grid.paths(testCase.proposed));
        EXPECT_EQ(result, grid.paths(testCase.expectedResult));
        EXPECT_EQ(grid.selectedNames(), testCase.expectedViewSelection);
        EXPECT_EQ(grid.anchorName(), testCase.expectedAnchor);
        if (!testCase.modifiers.testFlag(Qt::ShiftModifier)) {
            EXPECT_EQ(grid.view->keyboardAnchor, *result.rbegin());
            EXPECT_EQ(grid.view->keyboardCursor, *result.rbegin());
        }
    }
}

TEST(MediaGridCollectionCoordinatorSelection, ProposalsWithoutPresentationsAndDuringDragDeselectSelectNothingNew)
{
    SectionGrid grid;
    grid.view->keyboardCursor = grid.path("a0");
    const auto result = grid.coordinator->filterProposedSelection({IndexPath{0, 99}, IndexPath{7, 0}});
    EXPECT_TRUE(result.empty());
    EXPECT_FALSE(grid.coordinator->selectionAnchorID());
    EXPECT_FALSE(grid.view->keyboardAnchor);
    EXPECT_FALSE(grid.view->keyboardCursor);

    grid.view->setSelectionIndexPaths(grid.paths({"a0", "a1"}));
    grid.view->pendingDragDeselect = grid.path("a1");
    EXPECT_EQ(grid.coordinator->filterProposedSelection(grid.paths({"a1"})), grid.paths({"a0", "a1"}));
}

TEST(MediaGridCollectionCoordinatorSelection, CollapsedSectionsAreSkippedByRanges)
{
    // Three day sections: a, b, c; b collapsed.
    auto cells = twoDayCells();
    cells.push_back(capturedCell(QStringLiteral("c0"), QStringLiteral("2024-06-17T10:00:00+00:00")));
    const auto snapshot = buildSnapshot({cells, GridGroupingKey::day});
    const BrowserItemID a2 = itemID(*snapshot, "a2");
    GridHarness grid(snapshot->withSelection({{a2}, a2}));
    Qt::KeyboardModifiers modifiers = Qt::ShiftModifier;
    grid.coordinator->setKeyboardModifiersSource([&] { return modifiers; });
    grid.coordinator->toggleSectionCollapse(snapshot->sections()[1].id);

    const auto range = grid.coordinator->filterProposedSelection(grid.paths({"c0"}));
    EXPECT_EQ(range, grid.paths({"a2", "c0"}));
}

TEST(MediaGridCollectionCoordinatorSelection, ProposedDeselectionsMoveTheAnchorOrApplyTheRange)
{
    const auto make = [](SectionGrid& grid, const QStringList& names, const QString& anchor) {
        BrowserSelection selection{grid.ids(names), grid.id(anchor)};
        grid.update(grid.snapshot().withSelection(selection));
    };
    {
        SectionGrid grid;
        make(grid, {"a0", "a1", "a2"}, "a0");
        const auto result = grid.coordinator->filterProposedDeselection(grid.paths({"a1"}));
        EXPECT_EQ(result, grid.paths({"a1"}));
        EXPECT_EQ(grid.anchorName(), QStringLiteral("a1"));
        EXPECT_TRUE(grid.selections.empty());
    }
    {
        SectionGrid grid;
        make(grid, {"a0", "a1", "a2", "b1"}, "a0");
        grid.modifiers = Qt::ShiftModifier;
        const auto result = grid.coordinator->filterProposedDeselection(grid.paths({"a2"}));
        EXPECT_TRUE(result.empty()) << "the view deselects nothing itself";
        EXPECT_EQ(grid.selectedNames(), (QStringList{"a0", "a1", "a2"}));
        ASSERT_EQ(grid.selections.size(), 1u);
        EXPECT_EQ(grid.selections[0].first, grid.ids({"a0", "a1", "a2"}));
        EXPECT_EQ(grid.anchorName(), QStringLiteral("a0"));
    }
    {
        SectionGrid grid;
        make(grid, {"a0", "b1"}, "a0");
        grid.modifiers = Qt::ShiftModifier | Qt::ControlModifier;
        EXPECT_TRUE(grid.coordinator->filterProposedDeselection(grid.paths({"b1"})).empty());
        EXPECT_EQ(grid.selectedNames(), (QStringList{"a0", "a1", "a2", "b0", "b1"}));
    }
}

TEST(MediaGridCollectionCoordinatorSelection, ReadingTheViewBackReportsItWithTheAnchor)
{
    SectionGrid grid;
    grid.coordinator->filterProposedSelection(grid.paths({"a1"}));
    grid.view->setSelectionIndexPaths(grid.paths({"a1"}));
    grid.coordinator->selectionDidChangeInCollectionView();
    ASSERT_EQ(grid.selections.size(), 1u);
    EXPECT_EQ(grid.selections[0].first, grid.ids({"a1"}));
    EXPECT_EQ(grid.selections[0].second, grid.id("a1"));
    EXPECT_EQ(grid.coordinator->selectedIDs(), grid.ids({"a1"}));
}

TEST(MediaGridCollectionCoordinatorSelection, SelectAllInSectionTogglesAddsAndIgnoresCollapsedSections)
{
    SectionGrid grid;
    grid.view->setSelectionIndexPaths(grid.paths({"a1", "b0"}));
    grid.coordinator->selectAllInSection(grid.sectionID(0));
    EXPECT_EQ(grid.selectedNames(), (QStringList{"a0", "a1", "a2"}));
    EXPECT_EQ(grid.anchorName(), QStringLiteral("a0"));
    ASSERT_EQ(grid.selections.size(), 1u);
    EXPECT_EQ(grid.selections.back().first, grid.ids({"a0", "a1", "a2"}));

    grid.coordinator->selectAllInSection(grid.sectionID(0));
    EXPECT_TRUE(grid.selectedNames().isEmpty());
    EXPECT_EQ(grid.anchorName(), QStringLiteral("a0")) << "the anchor moves also when the section is deselected";

    grid.view->setSelectionIndexPaths(grid.paths({"a2"}));
    grid.modifiers = Qt::ControlModifier;
    grid.coordinator->selectAllInSection(grid.sectionID(1));
    EXPECT_EQ(grid.selectedNames(), (QStringList{"a2", "b0", "b1"}));

    const size_t reports = grid.selections.size();
    grid.coordinator->toggleSectionCollapse(grid.sectionID(0));
    grid.coordinator->selectAllInSection(grid.sectionID(0));
    grid.coordinator->selectAllInSection(QStringLiteral("no such section"));
    EXPECT_EQ(grid.selections.size(), reports);
}

TEST(MediaGridCollectionCoordinatorSelection, AContextMenuSelectsTheClickedItemUnlessItIsSelected)
{
    SectionGrid grid;
    QStringList clicked;
    std::vector<QStringList> selectedSeen;
    grid.value.handlers.contextMenuProvider =
        [&](const MediaGridItemPresentation& item, const std::vector<MediaGridItemPresentation>& selected,
            std::function<void()>, std::function<void(const AutoStackMode&)>, QWidget* parent) {
            clicked << item.id;
            QStringList ids;
            for (const auto& presentation : selected)
                ids << presentation.id;
            selectedSeen.push_back(ids);
            return new QMenu(parent);
        };
    grid.update(grid.snapshot().withSelection({grid.ids({"a0", "b1", "a2"}), grid.id("a0")}));

    // Inside the selection: kept, all selected presentations in index-path order.
    std::unique_ptr<QMenu> menu(grid.coordinator->contextMenu(grid.path("b1")));
    ASSERT_TRUE(menu);
    EXPECT_EQ(selectedSeen.back(), (QStringList{"a0", "a2", "b1"}));
    EXPECT_TRUE(grid.selections.empty());

    // Outside: the clicked item alone, reported, with it as anchor.
    menu.reset(grid.coordinator->contextMenu(grid.path("a1")));
    EXPECT_EQ(selectedSeen.back(), QStringList{"a1"});
    EXPECT_EQ(grid.selectedNames(), QStringList{"a1"});
    ASSERT_EQ(grid.selections.size(), 1u);
    EXPECT_EQ(grid.selections[0].second, grid.id("a1"));
    EXPECT_EQ(grid.view->keyboardCursor, grid.path("a1"));

    // Empty space or an index path without an item: no menu.
    EXPECT_EQ(grid.coordinator->contextMenu(std::nullopt), nullptr);
    EXPECT_EQ(grid.coordinator->contextMenu(IndexPath{0, 42}), nullptr);
    EXPECT_EQ(clicked, (QStringList{"b1", "a1"}));
}

TEST(MediaGridCollectionCoordinatorSelection, AContextMenuRenameOfALockedItemDoesNothing)
{
    auto cells = gridCells(2);
    cells[1].isLocked = true;
    std::function<void()> rename;
    GridHarness grid(buildSnapshot({cells}), {640, 480}, [&](MediaGridCollection& value) {
        value.sourceEndpoint = std::make_shared<CapableEndpoint>(kestrum::MediaEndpointCapabilities::rename);
        value.handlers.contextMenuProvider =
            [&](const MediaGridItemPresentation&, const std::vector<MediaGridItemPresentation>&,
                std::function<void()> renameAction, std::function<void(const AutoStackMode&)>, QWidget* parent) {
                rename = std::move(renameAction);
                return new QMenu(parent);
            };
    });
    if (!grid.view->item(grid.path("p1")))
        FAIL() << "the grid view shows no cells";
    std::unique_ptr<QMenu> menu(grid.coordinator->contextMenu(grid.path("p1")));
    ASSERT_TRUE(rename);
    rename();
    EXPECT_TRUE(grid.batchRenames.empty());
    EXPECT_TRUE(grid.inlineRenames.empty());
}

TEST(MediaGridCollectionCoordinatorSelection, AFocusRequestWithCentringWaitsForASelectedItem)
{
    const auto snapshot = buildSnapshot({gridCells(5)});
    std::vector<qint64> handled;
    GridHarness grid(snapshot, {640, 480}, [&](MediaGridCollection& value) {
        value.handlers.focusRequestHandled = [&](qint64 id) { handled.push_back(id); };
    });
    grid.value.focusRequestID = 3;
    grid.value.centersSelectionOnFocus = true;
    grid.update(snapshot);
    EXPECT_EQ(grid.coordinator->pendingSelectionCenterRequestID(), 3);
    QTest::qWait(10);
    EXPECT_TRUE(handled.empty());

    const BrowserItemID p4 = grid.id("p4");
    if (!grid.view->gridLayout().itemFrame(grid.path("p4")))
        FAIL() << "the grid view lays out nothing";
    grid.update(snapshot->withSelection({{p4}, p4}));
    EXPECT_FALSE(grid.coordinator->pendingSelectionCenterRequestID());
    QTRY_COMPARE(handled.size(), size_t(1));
    EXPECT_EQ(handled[0], 3);
}
