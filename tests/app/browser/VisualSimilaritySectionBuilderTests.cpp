#include "app/browser/VisualSimilaritySectionBuilder.h"
#include "tests/app/support/SectionPresentations.h"

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::capturedCell;
using vantrel::test::describe;
using vantrel::test::sectionCell;

namespace {

kestrum::CullableRef ref(const QString& name)
{
    return vantrel::test::tabItem(name).cullable.ref;
}

kestrum::VisualSimilarityGroup group(const QString& representative, const QStringList& members)
{
    kestrum::VisualSimilarityGroup result{ref(representative), {}};
    for (const QString& member : members)
        result.members.push_back(ref(member));
    return result;
}

// A second cell of the item `name`, as when its RAW file is shown apart.
MediaGridItemPresentation secondCell(MediaGridItemPresentation cell)
{
    cell.id = QStringLiteral("representation:") + cell.id;
    return cell;
}

} // namespace

TEST(VisualSimilaritySectionBuilder, WithoutAResultOneSectionHoldsEverything)
{
    const std::vector<MediaGridItemPresentation> cells{sectionCell("b"), sectionCell("a")};
    EXPECT_EQ(describe(VisualSimilaritySectionBuilder::visualSimilaritySections(cells, std::nullopt)),
              (QStringList{"visual-similarity-processing: Similar Scenes [b,a]"}));
}

TEST(VisualSimilaritySectionBuilder, ScenesListShownMembersInDisplayOrderThenLeftoversOldestFirst)
{
    std::vector<MediaGridItemPresentation> cells;
    for (int index = 0; index < 8; ++index)
        cells.push_back(sectionCell(QStringLiteral("p%1").arg(index)));
    cells[1] = capturedCell("p1", "2024-06-02T10:00:00+00:00");
    cells[3] = capturedCell("p3", "2024-06-01T10:00:00+00:00");
    cells[4] = capturedCell("p4", "2024-06-01T10:00:00+00:00");

    kestrum::VisualSimilarityGroupingResult result;
    result.groups = {group("hidden", {"hidden", "gone"}), group("p7", {"p7", "p2", "p5"}),
                     group("invisible-rep", {"invisible-rep", "p6"})};
    EXPECT_EQ(describe(VisualSimilaritySectionBuilder::visualSimilaritySections(cells, result)),
              (QStringList{"visual-similarity-p7: Scene 1 [p2,p5,p7]", "visual-similarity-invisible-rep: Scene 2 [p6]",
                           "visual-similarity-p3: Scene 3 [p3]", "visual-similarity-p4: Scene 4 [p4]",
                           "visual-similarity-p1: Scene 5 [p1]", "visual-similarity-p0: Scene 6 [p0]"}));
}

TEST(VisualSimilaritySectionBuilder, AnItemShownTwiceStaysTogether)
{
    const MediaGridItemPresentation pair = capturedCell("pair", "2024-06-01T10:00:00+00:00");
    const MediaGridItemPresentation member = sectionCell("member");
    const std::vector<MediaGridItemPresentation> cells{pair, member, secondCell(pair), secondCell(member)};

    kestrum::VisualSimilarityGroupingResult empty;
    EXPECT_EQ(describe(VisualSimilaritySectionBuilder::visualSimilaritySections(cells, empty)),
              (QStringList{"visual-similarity-pair: Scene 1 [pair,representation:pair]",
                           "visual-similarity-member: Scene 2 [member,representation:member]"}));

    kestrum::VisualSimilarityGroupingResult grouped;
    grouped.groups = {group("member", {"member"})};
    EXPECT_EQ(describe(VisualSimilaritySectionBuilder::visualSimilaritySections(cells, grouped)),
              (QStringList{"visual-similarity-member: Scene 1 [member,representation:member]",
                           "visual-similarity-pair: Scene 2 [pair,representation:pair]"}));
}
