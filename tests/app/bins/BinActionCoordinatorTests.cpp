#include "app/bins/BinActionCoordinator.h"
#include "app/shell/AppPresentationState.h"
#include "app/state/AppState.h"
#include "app/tabs/TabContext.h"
#include "tests/app/bins/BinFixture.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

class BinAssignment : public ::testing::Test {
protected:
    BinActionCoordinator& bins() { return fixture.app.state().binActionCoordinator(); }
    BinActionContext context() { return fixture.app.state().makeBinActionContext(); }
    const QHash<kestrum::CullableRef, PendingBinAssignment>& pending() const
    {
        return fixture.folder.tab->pendingBinAssignments();
    }

    test::BinFixture fixture;
    std::shared_ptr<TabContext> tab = fixture.folder.tab;
};

TEST_F(BinAssignment, ReviewTimingRecordsOneAssignmentPerItemAndRemovesOnlyTheActivePresets)
{
    const auto ab = fixture.items({"a.jpg", "b.jpg"});
    const auto c = fixture.items({"c.jpg"});
    const qint64 version = tab->pendingBinAssignmentVersion();
    EXPECT_FALSE(bins().hasBinAssignment(ab, tab, context()));

    ASSERT_TRUE(bins().assignToBin(ab, tab, 0, context()));
    EXPECT_GT(tab->pendingBinAssignmentVersion(), version);
    ASSERT_EQ(pending().size(), 2);
    EXPECT_EQ(pending().value(ab[0].cullable.ref), (PendingBinAssignment{fixture.presetID, fixture.keep.id}));

    // A later assignment replaces the earlier one.
    ASSERT_TRUE(bins().assignToBin({ab[1]}, tab, 1, context()));
    EXPECT_EQ(pending().value(ab[1].cullable.ref), (PendingBinAssignment{fixture.presetID, fixture.client.id}));
    EXPECT_TRUE(bins().hasBinAssignment(ab, tab, context()));

    // An assignment made under another preset is ignored and kept.
    QHash<kestrum::CullableRef, PendingBinAssignment> withOther = pending();
    withOther.insert(c[0].cullable.ref, {fixture.otherPresetID, fixture.keep.id});
    tab->setPendingBinAssignments(withOther);
    EXPECT_FALSE(bins().hasBinAssignment(c, tab, context()));
    bins().removeBinAssignment(fixture.items({"a.jpg", "b.jpg", "c.jpg"}), tab, context());
    ASSERT_EQ(pending().size(), 1);
    EXPECT_EQ(pending().value(c[0].cullable.ref).presetID, fixture.otherPresetID);
}

TEST_F(BinAssignment, RefusedAssignmentsChangeNothing)
{
    const auto a = fixture.items({"a.jpg"});
    struct Case {
        const char* name;
        std::vector<kestrum::SessionCullable> targets;
        int index;
    };
    const Case cases[] = {
        {"index past the bins", a, 9},
        {"negative index", a, -1},
        {"no targets", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(bins().assignToBin(c.targets, tab, c.index, context()));
        EXPECT_TRUE(pending().isEmpty());
    }

    fixture.app.state().assignBinsEnabled(false);
    EXPECT_FALSE(bins().assignToBin(a, tab, 0, context())) << "bins off";
    fixture.app.state().assignBinsEnabled(true);

    fixture.presets().updatePreset({fixture.presetID, QStringLiteral("Review"), QByteArray("{not json"), true,
                                    QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc()});
    EXPECT_FALSE(bins().assignToBin(a, tab, 0, context())) << "unreadable configuration";
    EXPECT_TRUE(pending().isEmpty());
}

TEST_F(BinAssignment, ImmediateTimingReportsThatTheTransferCannotRunYet)
{
    BinPresetConfiguration immediate = fixture.configuration;
    immediate.transferTiming = BinTransferTiming::immediately;
    fixture.storeConfiguration(immediate);

    EXPECT_TRUE(bins().assignToBin(fixture.items({"a.jpg"}), tab, 0, context()));
    EXPECT_TRUE(pending().isEmpty()) << "nothing waits for review";
    EXPECT_EQ(fixture.app.state().presentationState().gridOperationErrorMessage(),
              QStringLiteral("Copying and moving items into folders is not available yet."));
    EXPECT_TRUE(QFileInfo::exists(fixture.folder.folder.filePath("a.jpg"))) << "nothing was moved";
}

} // namespace
} // namespace vantrel
