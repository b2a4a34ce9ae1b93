#include "app/grid/MediaGridDataSource.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using IndexPath = MediaGridDataSource::IndexPath;

TEST(MediaGridDataSourceTests, ItemIDsAndIndexPathsConvertBothWaysAcrossSections)
{
    const BrowserItemID a, b, c, hidden;
    // The middle section is collapsed: it shows no items.
    const MediaGridDataSource source(
        {{QStringLiteral("s0"), {a, b}}, {QStringLiteral("s1"), {}}, {QStringLiteral("s2"), {c}}});

    EXPECT_EQ(source.numberOfSections(), 3);
    EXPECT_EQ(source.totalItemCount(), 3);
    EXPECT_EQ(source.sectionItemCounts(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(source.indexPath(b), (IndexPath{0, 1}));
    EXPECT_EQ(source.indexPath(c), (IndexPath{2, 0}));
    EXPECT_EQ(source.indexPath(hidden), std::nullopt);
    EXPECT_EQ(source.itemIdentifier({2, 0}), c);
    for (const IndexPath& outside : {IndexPath{1, 0}, IndexPath{0, 2}, IndexPath{3, 0}, IndexPath{-1, 0}})
        EXPECT_EQ(source.itemIdentifier(outside), std::nullopt);
    EXPECT_EQ(source.allIndexPaths(), (std::vector<IndexPath>{{0, 0}, {0, 1}, {2, 0}}));
    EXPECT_EQ(source.sectionIndex(QStringLiteral("s2")), 2);
    EXPECT_EQ(source.sectionIndex(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(source.sectionIdentifier(1), QStringLiteral("s1"));
    EXPECT_EQ(source.sectionIdentifier(3), std::nullopt);
    EXPECT_EQ(source.numberOfItems(5), 0);
}

} // namespace
} // namespace vantrel
