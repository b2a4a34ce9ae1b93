#include "Kestrum/stacks/AutoStackPlanner.h"
#include "Kestrum/stacks/StackIndex.h"

#include "StackTestItems.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::datedItem;
using test::stackItem;
using test::stackRef;

std::vector<std::vector<CullableRef>> groups(std::initializer_list<std::initializer_list<const char*>> raws)
{
    std::vector<std::vector<CullableRef>> out;
    for (const auto& group : raws) {
        out.emplace_back();
        for (const char* raw : group)
            out.back().push_back(stackRef(QString::fromUtf8(raw)));
    }
    return out;
}

struct ProposalCase {
    const char* name;
    std::vector<SessionCullable> items;
    AutoStackScope scope;
    double gap;
    std::int64_t minimumSize;
    AutoStackExistingStackPolicy policy;
    std::vector<std::vector<CullableRef>> expected;
};

TEST(AutoStackPlanner, GroupsItemsShotWithinTheGapOfTheirNeighbour)
{
    using Policy = AutoStackExistingStackPolicy;
    const auto all = AutoStackScope::all();
    const ProposalCase cases[] = {
        {"the gap is measured between neighbours",
         {datedItem("a", 0), datedItem("b", 5), datedItem("c", 10)},
         all,
         5,
         2,
         Policy::exclude,
         groups({{"a", "b", "c"}})},
        {"a gap just above the threshold splits",
         {datedItem("a", 0), datedItem("b", 5.001)},
         all,
         5,
         2,
         Policy::exclude,
         {}},
        {"gap 0 groups equal dates only",
         {datedItem("a", 0), datedItem("b", 0), datedItem("c", 0.5)},
         all,
         0,
         2,
         Policy::exclude,
         groups({{"a", "b"}})},
        {"minimum sizes below 2 count as 2",
         {datedItem("a", 0), datedItem("b", 1), datedItem("c", 100)},
         all,
         5,
         0,
         Policy::exclude,
         groups({{"a", "b"}})},
        {"minimum size 3 drops the run of 2",
         {datedItem("a", 0), datedItem("b", 1), datedItem("c", 100), datedItem("d", 101), datedItem("e", 102)},
         all,
         5,
         3,
         Policy::exclude,
         groups({{"c", "d", "e"}})},
        {"undated items neither join nor separate",
         {datedItem("a", 0), datedItem("u", std::nullopt), stackItem("nodetails", {}, {}, false), datedItem("b", 3)},
         all,
         5,
         2,
         Policy::exclude,
         groups({{"a", "b"}})},
        {"groups come in time order, members by date then raw value",
         {datedItem("late2", 200), datedItem("late1", 199), datedItem("IMG_10", 0), datedItem("IMG_2", 0)},
         all,
         5,
         2,
         Policy::exclude,
         groups({{"IMG_2", "IMG_10"}, {"late1", "late2"}})},
        {"selected with one item proposes nothing",
         {datedItem("a", 0), datedItem("b", 1)},
         AutoStackScope::selected({stackRef("a")}),
         5,
         2,
         Policy::exclude,
         {}},
        {"visible ignores refs without an item",
         {datedItem("a", 0), datedItem("b", 1), datedItem("c", 2)},
         AutoStackScope::visible({stackRef("c"), stackRef("ghost"), stackRef("a")}),
         5,
         2,
         Policy::exclude,
         groups({{"a", "c"}})},
        {"surrounding proposes only the target's run",
         {datedItem("a", 0), datedItem("b", 1), datedItem("c", 100), datedItem("d", 101)},
         AutoStackScope::surrounding(stackRef("d")),
         5,
         2,
         Policy::exclude,
         groups({{"c", "d"}})},
        {"surrounding an undated target proposes nothing",
         {datedItem("a", 0), datedItem("t", std::nullopt)},
         AutoStackScope::surrounding(stackRef("t")),
         5,
         2,
         Policy::exclude,
         {}},
        {"surrounding a stacked target under exclude proposes nothing",
         {datedItem("a", 0), datedItem("t", 1, "S", 0), datedItem("u", 2, "S", 1)},
         AutoStackScope::surrounding(stackRef("t")),
         5,
         2,
         Policy::exclude,
         {}},
        {"exclude leaves members of valid stacks out",
         {datedItem("a", 0), datedItem("s0", 1, "S", 0), datedItem("s1", 2, "S", 1), datedItem("b", 3)},
         all,
         5,
         2,
         Policy::exclude,
         groups({{"a", "b"}})},
        {"include lets them take part",
         {datedItem("a", 0), datedItem("s0", 1, "S", 0), datedItem("s1", 2, "S", 1), datedItem("b", 3)},
         all,
         5,
         2,
         Policy::include,
         groups({{"a", "s0", "s1", "b"}})},
        {"a fractional gap joins exactly at the threshold",
         {datedItem("a", 0), datedItem("b", 0.25), datedItem("c", 0.501)},
         all,
         0.25,
         2,
         Policy::exclude,
         groups({{"a", "b"}})},
        {"every closed run of the minimum size is proposed, the last one too",
         {datedItem("a", 0), datedItem("b", 4), datedItem("c", 20), datedItem("d", 40), datedItem("e", 45)},
         all,
         5,
         2,
         Policy::exclude,
         groups({{"a", "b"}, {"d", "e"}})},
        {"surrounding extends the run both ways from the target",
         {datedItem("far", -10), datedItem("a", 0), datedItem("b", 4), datedItem("t", 8), datedItem("c", 12),
          datedItem("d", 16), datedItem("after", 30)},
         AutoStackScope::surrounding(stackRef("t")),
         4,
         2,
         Policy::exclude,
         groups({{"a", "b", "t", "c", "d"}})},
        {"surrounding below the minimum size proposes nothing",
         {datedItem("a", 0), datedItem("t", 1), datedItem("c", 100), datedItem("d", 101), datedItem("e", 102)},
         AutoStackScope::surrounding(stackRef("t")),
         5,
         3,
         Policy::exclude,
         {}},
        {"surrounding a target that is not loaded proposes nothing",
         {datedItem("a", 0), datedItem("b", 1)},
         AutoStackScope::surrounding(stackRef("ghost")),
         5,
         2,
         Policy::exclude,
         {}},
        {"surrounding a stacked target under include proposes its run",
         {datedItem("a", 0), datedItem("t", 1, "S", 0), datedItem("u", 2, "S", 1)},
         AutoStackScope::surrounding(stackRef("t")),
         5,
         2,
         Policy::include,
         groups({{"a", "t", "u"}})},
        {"selected takes the chosen items only, in capture order",
         {datedItem("c", 2), datedItem("a", 0), datedItem("b", 1)},
         AutoStackScope::selected({stackRef("c"), stackRef("a")}),
         5,
         2,
         Policy::exclude,
         groups({{"a", "c"}})},
        {"selected under exclude leaves a selected stack member out",
         {datedItem("a", 0), datedItem("s0", 1, "S", 0), datedItem("s1", 2, "S", 1)},
         AutoStackScope::selected({stackRef("a"), stackRef("s0")}),
         5,
         2,
         Policy::exclude,
         {}},
        {"an identifier forming no valid stack counts as unstacked",
         {datedItem("a", 0, "S", 1), datedItem("b", 1, "S", 2)},
         all,
         5,
         2,
         Policy::exclude,
         groups({{"a", "b"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto proposal = AutoStackPlanner::propose(c.items, c.scope, c.minimumSize, c.policy, c.gap);
        EXPECT_EQ(proposal.groups, c.expected);
    }
}

// An item whose details carry only the given EXIF dates of its main file
// (`exif`) and of the file as stored (`rawEXIF`), seconds after one instant.
SessionCullable exifDatedItem(const QString& raw, std::optional<double> original, std::optional<double> digitized,
                              std::optional<double> rawOriginal = std::nullopt,
                              std::optional<QString> originalOffset = std::nullopt)
{
    const QDateTime base(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
    const auto at = [&](std::optional<double> seconds) -> std::optional<QDateTime> {
        if (!seconds)
            return std::nullopt;
        return base.addMSecs(static_cast<qint64>(*seconds * 1000.0));
    };
    auto details = *stackItem(raw).details;
    if (original || digitized) {
        MediaAssetEXIFData exif;
        exif.data.dateTimeOriginal = at(original);
        exif.data.dateTimeDigitized = at(digitized);
        exif.data.offsetTimeOriginal = originalOffset;
        details.exif = exif;
    }
    if (rawOriginal) {
        MediaAssetEXIFData exif;
        exif.data.dateTimeOriginal = at(rawOriginal);
        details.rawEXIF = exif;
    }
    return SessionCullable{Cullable{stackRef(raw), raw, {}}, details, true};
}

TEST(AutoStackPlanner, DatesItemsByTheMainFileCaptureTimestampOnly)
{
    struct Case {
        const char* name;
        std::vector<SessionCullable> items;
        std::vector<std::vector<CullableRef>> expected;
    };
    const Case cases[] = {
        {"the digitized date stands in for a missing original",
         {exifDatedItem("a", 0, std::nullopt), exifDatedItem("b", std::nullopt, 3)},
         groups({{"a", "b"}})},
        {"the original date wins over the digitized one",
         {exifDatedItem("a", 0, std::nullopt), exifDatedItem("b", 100, 3)},
         {}},
        {"the stored file's EXIF is not consulted",
         {exifDatedItem("a", 0, std::nullopt), exifDatedItem("b", std::nullopt, std::nullopt, 3)},
         {}},
        {"the recorded UTC offset plays no part",
         {exifDatedItem("a", 0, std::nullopt, std::nullopt, QStringLiteral("+09:00")),
          exifDatedItem("b", 2, std::nullopt, std::nullopt, QStringLiteral("-05:00"))},
         groups({{"a", "b"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto proposal =
            AutoStackPlanner::propose(c.items, AutoStackScope::all(), 2, AutoStackExistingStackPolicy::exclude, 5);
        EXPECT_EQ(proposal.groups, c.expected);
    }
}

TEST(AutoStackProposal, CountsItsGroupsAndItems)
{
    EXPECT_TRUE(AutoStackProposal{}.isEmpty());
    const AutoStackProposal proposal{groups({{"a", "b"}, {"c", "d", "e"}})};
    EXPECT_FALSE(proposal.isEmpty());
    EXPECT_EQ(proposal.itemCount(), 5u);
}

TEST(StackIndex, KeepsOnlyStacksOfTwoPositionedMembersWithOneAtZero)
{
    const StackIndex index({stackItem("p", "S", 9), stackItem("q", "S", -1), stackItem("r", "S", 0),
                            stackItem("lone", "L", 0), stackItem("t1", "T", 1), stackItem("t2", "T", 2),
                            stackItem("unpositioned", "S"), stackItem("nodetails", {}, {}, false)});
    EXPECT_EQ(index.stacksByID.size(), 1);
    const auto stack = index.stack(stackRef("p"));
    ASSERT_TRUE(stack.has_value());
    EXPECT_EQ(stack->id, "S");
    EXPECT_EQ(stack->memberRefs, (std::vector<CullableRef>{stackRef("q"), stackRef("r"), stackRef("p")}));
    EXPECT_FALSE(index.stack(stackRef("lone")));
    EXPECT_FALSE(index.stack(stackRef("t1")));
    EXPECT_FALSE(index.stack(stackRef("unpositioned")));
}

} // namespace
} // namespace kestrum
