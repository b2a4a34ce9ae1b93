#include "app/grid/MediaGridCollectionView.h"

#include "tests/app/grid/MediaGridCollectionViewFixture.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel {

inline void PrintTo(const MediaGridEdgeToEdgeLayout::IndexPath& path, std::ostream* os)
{
    *os << "[" << path.section << "," << path.item << "]";
}

namespace {

using IndexPath = MediaGridCollectionView::IndexPath;
using test::GridViewFixture;

void press(MediaGridCollectionView& view, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&view, &event);
}

struct NavigationCase {
    const char* name;
    std::vector<int> sections;
    int width;
    std::optional<bool> wrap;
    std::optional<IndexPath> cursor;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    IndexPath expected;
};

// Four columns at the default width; a 200-point grid has one.
const NavigationCase navigationCases[] = {
    {"right on the last item wraps when the setting is absent",
     {10},
     700,
     {},
     IndexPath{0, 9},
     Qt::Key_Right,
     {},
     {0, 0}},
    {"right on the last item wraps when on", {10}, 700, true, IndexPath{0, 9}, Qt::Key_Right, {}, {0, 0}},
    {"right on the last item stays when off", {10}, 700, false, IndexPath{0, 9}, Qt::Key_Right, {}, {0, 9}},
    {"left on the first item wraps", {10}, 700, {}, IndexPath{0, 0}, Qt::Key_Left, {}, {0, 9}},
    {"left on the first item stays when off", {10}, 700, false, IndexPath{0, 0}, Qt::Key_Left, {}, {0, 0}},
    {"down within a section", {10}, 700, {}, IndexPath{0, 1}, Qt::Key_Down, {}, {0, 5}},
    {"down from the last row enters the next section", {10, 6}, 700, {}, IndexPath{0, 8}, Qt::Key_Down, {}, {1, 0}},
    {"down from item 7 of 10 leaves the section", {10, 6}, 700, {}, IndexPath{0, 7}, Qt::Key_Down, {}, {1, 3}},
    {"down clamps to a short next section", {10, 2}, 700, {}, IndexPath{0, 7}, Qt::Key_Down, {}, {1, 1}},
    {"down skips empty sections", {10, 0, 6}, 700, {}, IndexPath{0, 9}, Qt::Key_Down, {}, {2, 1}},
    {"down from the last section wraps to the first row", {10, 6}, 700, {}, IndexPath{1, 5}, Qt::Key_Down, {}, {0, 1}},
    {"down from the last section stays on the very last item",
     {10, 6},
     700,
     false,
     IndexPath{1, 4},
     Qt::Key_Down,
     {},
     {1, 5}},
    {"up from the first row wraps to the last section's last row",
     {10, 6},
     700,
     {},
     IndexPath{0, 1},
     Qt::Key_Up,
     {},
     {1, 5}},
    {"up from the first row clamps in a short last row", {10, 6}, 700, {}, IndexPath{0, 3}, Qt::Key_Up, {}, {1, 5}},
    {"up from the first row goes to the very first item", {10, 6}, 700, false, IndexPath{0, 2}, Qt::Key_Up, {}, {0, 0}},
    {"up into the previous section keeps the column", {10, 6}, 700, {}, IndexPath{1, 0}, Qt::Key_Up, {}, {0, 8}},
    {"a narrow grid steps down one item", {5}, 200, {}, IndexPath{0, 1}, Qt::Key_Down, {}, {0, 2}},
    {"without a cursor right takes the first item", {10}, 700, {}, std::nullopt, Qt::Key_Right, {}, {0, 0}},
    {"without a cursor left takes the last item", {10}, 700, {}, std::nullopt, Qt::Key_Left, {}, {0, 9}},
    {"without a cursor down takes the end of the first row", {10}, 700, {}, std::nullopt, Qt::Key_Down, {}, {0, 3}},
    {"Alt is ignored on arrows", {10}, 700, {}, IndexPath{0, 2}, Qt::Key_Right, Qt::AltModifier, {0, 3}},
    {"Home selects the first item", {10, 6}, 700, {}, IndexPath{1, 2}, Qt::Key_Home, {}, {0, 0}},
    {"End selects the last item", {10, 6}, 700, {}, IndexPath{0, 2}, Qt::Key_End, {}, {1, 5}},
};

TEST(MediaGridCollectionViewNavigationTests, ArrowsHomeAndEndMoveTheCursorAndSelectTheTarget)
{
    for (const NavigationCase& c : navigationCases) {
        SCOPED_TRACE(c.name);
        GridViewFixture grid(c.sections, c.width, 400, c.wrap);
        grid.view->keyboardCursor = c.cursor;
        if (c.cursor)
            grid.view->setSelectionIndexPaths({*c.cursor});
        press(*grid.view, c.key, c.modifiers);
        EXPECT_EQ(grid.view->keyboardCursor, c.expected);
        EXPECT_EQ(grid.view->keyboardAnchor, c.expected);
        EXPECT_EQ(grid.view->selectionIndexPaths(), std::set<IndexPath>{c.expected});
        EXPECT_EQ(grid.selectionMutations, 1);
        EXPECT_EQ(grid.interactions, 1);
        EXPECT_FALSE(grid.view->isPerformingSelectionMutation());
    }
}

TEST(MediaGridCollectionViewNavigationTests, WithoutCursorTheGreatestSelectedItemIsTheStart)
{
    GridViewFixture grid({10});
    grid.view->setSelectionIndexPaths(grid.paths(0, {2, 6}));
    press(*grid.view, Qt::Key_Right);
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {7}));
}

TEST(MediaGridCollectionViewNavigationTests, ShiftExtendsFromTheKeyboardAnchor)
{
    GridViewFixture grid({10});
    grid.view->keyboardCursor = IndexPath{0, 5};
    grid.view->setSelectionIndexPaths(grid.paths(0, {5}));
    // No anchor yet: the current item becomes it.
    press(*grid.view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {5, 6}));
    EXPECT_EQ(grid.view->keyboardAnchor, (IndexPath{0, 5}));
    EXPECT_EQ(grid.view->keyboardCursor, (IndexPath{0, 6}));
    press(*grid.view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {2, 3, 4, 5}));
    EXPECT_EQ(grid.view->keyboardAnchor, (IndexPath{0, 5}));
    EXPECT_EQ(grid.view->keyboardCursor, (IndexPath{0, 2}));
}

TEST(MediaGridCollectionViewNavigationTests, ShiftEndAndHomeExtendWithoutMovingTheAnchor)
{
    GridViewFixture grid({6, 4});
    press(*grid.view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(grid.view->selectionIndexPaths().size(), 10u) << "nothing selected: Shift+End selects everything";
    EXPECT_EQ(grid.view->keyboardCursor, (IndexPath{1, 3}));
    EXPECT_EQ(grid.view->keyboardAnchor, std::nullopt);

    GridViewFixture anchored({10});
    anchored.view->keyboardAnchor = IndexPath{0, 4};
    anchored.view->setSelectionIndexPaths(anchored.paths(0, {4}));
    press(*anchored.view, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(anchored.view->selectionIndexPaths(), anchored.paths(0, {0, 1, 2, 3, 4}));
    EXPECT_EQ(anchored.view->keyboardAnchor, (IndexPath{0, 4}));
}

TEST(MediaGridCollectionViewNavigationTests, AltHomeAndEndScrollWithoutChangingTheSelection)
{
    GridViewFixture grid({400});
    grid.view->setSelectionIndexPaths(grid.paths(0, {3}));
    press(*grid.view, Qt::Key_End, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(grid.view->contentOffsetY(), grid.view->maximumContentOffsetY());
    EXPECT_GT(grid.view->contentOffsetY(), 0);
    press(*grid.view, Qt::Key_Home, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(grid.view->contentOffsetY(), 0);
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {3}));
    EXPECT_EQ(grid.selectionMutations, 0);
    EXPECT_EQ(grid.interactions, 0);
}

TEST(MediaGridCollectionViewNavigationTests, NavigationScrollsTheTargetIntoView)
{
    GridViewFixture grid({400});
    press(*grid.view, Qt::Key_End);
    const QRectF frame = *grid.view->gridLayout().itemFrame({0, 399});
    EXPECT_TRUE(grid.view->visibleRect().contains(frame));
    EXPECT_NE(grid.view->item({0, 399}), nullptr);
    press(*grid.view, Qt::Key_Right); // wraps to the first item
    EXPECT_DOUBLE_EQ(grid.view->contentOffsetY(), 0);
}

TEST(MediaGridCollectionViewNavigationTests, ReturnAndTabAreRoutedToTheirCallbacks)
{
    GridViewFixture grid({10});
    std::vector<IndexPath> renamed;
    int sidebarRequests = 0;
    std::vector<KeyGesture> asked;
    grid.view->onRenameItem = [&](const IndexPath& path) { renamed.push_back(path); };
    grid.view->onRequestSidebarFocus = [&] { ++sidebarRequests; };
    grid.view->navigationDirectionForGesture = [&](const KeyGesture& gesture) {
        asked.push_back(gesture);
        return std::optional<MediaGridNavigationDirection>{};
    };

    press(*grid.view, Qt::Key_Return);
    EXPECT_TRUE(renamed.empty()) << "neither cursor nor selection";
    grid.view->setSelectionIndexPaths(grid.paths(0, {7, 3}));
    press(*grid.view, Qt::Key_Return);
    grid.view->keyboardCursor = IndexPath{0, 5};
    press(*grid.view, Qt::Key_Return);
    press(*grid.view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(renamed, (std::vector<IndexPath>{{0, 3}, {0, 5}}));

    press(*grid.view, Qt::Key_Tab);
    press(*grid.view, Qt::Key_Backtab, Qt::ShiftModifier);
    press(*grid.view, Qt::Key_Tab, Qt::MetaModifier);
    EXPECT_EQ(sidebarRequests, 3);
    press(*grid.view, Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(sidebarRequests, 3);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), (KeyGesture{QString(QChar(0x09)), KeyModifierSet::option}));
}

TEST(MediaGridCollectionViewNavigationTests, CtrlKeysNavigateOnlyWhenTheKeymapBindsThem)
{
    GridViewFixture grid({10});
    grid.view->keyboardCursor = IndexPath{0, 1};
    grid.view->setSelectionIndexPaths(grid.paths(0, {1}));
    std::optional<MediaGridNavigationDirection> answer;
    std::vector<KeyGesture> asked;
    grid.view->navigationDirectionForGesture = [&](const KeyGesture& gesture) {
        asked.push_back(gesture);
        return answer;
    };

    press(*grid.view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(grid.view->keyboardCursor, (IndexPath{0, 1})) << "unbound: the arrow does nothing";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (KeyGesture{QString(QChar(0xF701)), KeyModifierSet::command}));

    answer = MediaGridNavigationDirection::down;
    press(*grid.view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(grid.view->keyboardCursor, (IndexPath{0, 5}));
    press(*grid.view, Qt::Key_J, Qt::ShiftModifier);
    EXPECT_EQ(asked.back(), (KeyGesture{QStringLiteral("j"), KeyModifierSet::shift}));
    EXPECT_EQ(grid.view->selectionIndexPaths(), grid.paths(0, {5, 6, 7, 8, 9})) << "Shift extends";
}

TEST(MediaGridCollectionViewNavigationTests, KeysDoNothingOnAnEmptyGridOrWhenKeyboardInteractionIsOff)
{
    GridViewFixture empty({0});
    press(*empty.view, Qt::Key_Right);
    press(*empty.view, Qt::Key_End);
    EXPECT_EQ(empty.interactions, 0);
    EXPECT_EQ(empty.selectionMutations, 0);

    GridViewFixture grid({10});
    int sidebarRequests = 0;
    grid.view->onRequestSidebarFocus = [&] { ++sidebarRequests; };
    grid.view->setAllowsKeyboardInteraction(false);
    press(*grid.view, Qt::Key_Right);
    press(*grid.view, Qt::Key_Tab);
    EXPECT_TRUE(grid.view->selectionIndexPaths().empty());
    EXPECT_EQ(sidebarRequests, 0);
    EXPECT_EQ(grid.view->focusPolicy(), Qt::NoFocus);
}

} // namespace
} // namespace vantrel
