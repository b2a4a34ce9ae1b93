#include "app/browser/AutoStackPopoverModel.h"
#include "app/browser/AutoStackTimeGap.h"

#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

kestrum::CullableRef autoStackRef(const QString& name)
{
    return kestrum::CullableRef{kestrum::MediaEndpointID{QStringLiteral("test")}, name};
}

// An item with complete details or none, in a stack or not.
kestrum::SessionCullable autoStackItem(const QString& name, bool complete,
                                       std::optional<QString> stackID = std::nullopt)
{
    kestrum::Cullable cullable;
    cullable.ref = autoStackRef(name);
    cullable.baseName = name;
    if (!stackID)
        return kestrum::SessionCullable(std::move(cullable), std::nullopt, complete);
    kestrum::CullableDetails details;
    details.ref = cullable.ref;
    details.metadata = kestrum::CullableMetadata{};
    details.metadata->ref = details.ref;
    details.metadata->payload.vantrel.stackId = stackID;
    return kestrum::SessionCullable(std::move(cullable), std::move(details), complete);
}

QStringList autoStackRawValues(const std::vector<kestrum::CullableRef>& refs)
{
    QStringList values;
    for (const auto& ref : refs)
        values << ref.rawValue;
    return values;
}

AutoStackPopoverModel readyAutoStackModel(AutoStackMode mode)
{
    AutoStackPopoverModel model;
    model.mode = std::move(mode);
    model.proposal.groups = {{autoStackRef("a"), autoStackRef("b")}};
    return model;
}

} // namespace

TEST(AutoStackPopoverModel, CreatingNeedsEveryCondition)
{
    const AutoStackMode two = AutoStackMode::selected({autoStackRef("a"), autoStackRef("b")});
    struct Case {
        const char* name;
        std::function<void(AutoStackPopoverModel&)> change;
        bool canCreate;
        bool canPreview;
    };
    const Case cases[] = {
        {"all conditions hold", [](AutoStackPopoverModel&) {}, true, true},
        {"stacking not allowed", [](AutoStackPopoverModel& m) { m.settings.allowsStacking = false; }, false, false},
        {"empty proposal", [](AutoStackPopoverModel& m) { m.proposal = {}; }, false, true},
        {"not sorted by date", [](AutoStackPopoverModel& m) { m.settings.isSortedByCaptureDate = false; }, false,
         false},
        {"one selected ref", [](AutoStackPopoverModel& m) { m.mode = AutoStackMode::selected({autoStackRef("a")}); },
         false, false},
        {"surrounding needs no selection",
         [](AutoStackPopoverModel& m) { m.mode = AutoStackMode::surrounding(autoStackRef("a")); }, true, true},
        {"previewing", [](AutoStackPopoverModel& m) { m.isPreviewing = true; }, false, true},
        {"applying", [](AutoStackPopoverModel& m) { m.isApplying = true; }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoStackPopoverModel model = readyAutoStackModel(two);
        c.change(model);
        EXPECT_EQ(model.canCreateStacks(), c.canCreate);
        EXPECT_EQ(model.canPreview(), c.canPreview);
    }
}

TEST(AutoStackPopoverModel, PreviewKeyChangesWithEachOfItsParts)
{
    const AutoStackPopoverModel base =
        readyAutoStackModel(AutoStackMode::selected({autoStackRef("a"), autoStackRef("b")}));
    EXPECT_EQ(base.previewTaskKey(), "2-2-false-true-2-true");
    const std::function<void(AutoStackPopoverModel&)> changes[] = {
        [](AutoStackPopoverModel& m) { m.settings.timeGap = 60; },
        [](AutoStackPopoverModel& m) { m.settings.minimumSize = 3; },
        [](AutoStackPopoverModel& m) { m.settings.clearsExistingStacks = true; },
        [](AutoStackPopoverModel& m) { m.settings.isSortedByCaptureDate = false; },
        [](AutoStackPopoverModel& m) {
            m.mode = AutoStackMode::selected({autoStackRef("a"), autoStackRef("b"), autoStackRef("c")});
        },
        [](AutoStackPopoverModel& m) { m.settings.allowsStacking = false; },
    };
    QSet<QString> keys{base.previewTaskKey()};
    for (const auto& change : changes) {
        AutoStackPopoverModel model = base;
        change(model);
        keys.insert(model.previewTaskKey());
    }
    EXPECT_EQ(keys.size(), 7);
    // The proposal and the running flags are no part of it.
    AutoStackPopoverModel running = base;
    running.proposal = {};
    running.isPreviewing = true;
    running.isApplying = true;
    EXPECT_EQ(running.previewTaskKey(), base.previewTaskKey());
    EXPECT_EQ(readyAutoStackModel(AutoStackMode::surrounding(autoStackRef("x"))).previewTaskKey(),
              "2-2-false-true-1-true");
    EXPECT_EQ(readyAutoStackModel(AutoStackMode::global()).previewTaskKey(), "2-2-false-true-0-true");
}

TEST(AutoStackPopoverModel, Texts)
{
    AutoStackPopoverModel model;
    model.mode = AutoStackMode::selected({autoStackRef("a")});
    EXPECT_EQ(model.mode.title(), "Auto Stack Selection");
    EXPECT_EQ(model.mode.subtitle(), "Automatically stack only the selected photos");
    EXPECT_TRUE(model.showsSelectionNotice());
    EXPECT_EQ(AutoStackMode::surrounding(autoStackRef("a")).title(), "Auto Stack Photos");
    EXPECT_EQ(AutoStackMode::surrounding(autoStackRef("a")).subtitle(),
              "Automatically stack photos around the selected photo");
    EXPECT_EQ(AutoStackMode::global().subtitle(), "Automatically stack all photos by time gap");

    EXPECT_EQ(model.previewLines(), QStringList{"No stacks will be created with current settings"});
    model.proposal.groups = {{autoStackRef("a"), autoStackRef("b")},
                             {autoStackRef("c"), autoStackRef("d"), autoStackRef("e")},
                             {autoStackRef("f"), autoStackRef("g"), autoStackRef("h"), autoStackRef("i")}};
    EXPECT_EQ(model.previewLines(), (QStringList{"Will create 3 stacks", "Grouping 9 photos"}));
    model.proposal.groups.resize(1);
    EXPECT_EQ(model.previewLines(), (QStringList{"Will create 1 stack", "Grouping 2 photos"}));

    EXPECT_EQ(model.minimumSizeLabel(), "2 photos");
    EXPECT_EQ(model.minimumSizeCaption(), "Only create stacks with at least 2 photos");
    EXPECT_EQ(model.createButtonTitle(), "Create Stacks");
    model.isApplying = true;
    EXPECT_EQ(model.createButtonTitle(), "Creating Stacks…");

    QStringList titles;
    QList<double> intervals;
    for (AutoStackTimeGap gap : allAutoStackTimeGaps) {
        titles << autoStackTimeGapTitle(gap);
        intervals << autoStackTimeGapInterval(gap);
        EXPECT_EQ(autoStackTimeGapForInterval(autoStackTimeGapInterval(gap)), gap);
    }
    EXPECT_EQ(titles, (QStringList{"1 second", "2 seconds", "5 seconds", "10 seconds", "30 seconds", "1 minute",
                                   "5 minutes", "10 minutes"}));
    EXPECT_EQ(intervals, (QList<double>{1, 2, 5, 10, 30, 60, 300, 600}));
    EXPECT_FALSE(autoStackTimeGapForInterval(3));
}

TEST(AutoStackPopoverModel, ScopesOfLoadingClearingAndProposing)
{
    const std::vector<kestrum::SessionCullable> items{
        autoStackItem("a", false, QStringLiteral("S1")), autoStackItem("b", true, QStringLiteral("S1")),
        autoStackItem("c", false), autoStackItem("d", true, QStringLiteral("S2")), autoStackItem("e", true)};
    kestrum::AutoStackProposal proposal;
    proposal.groups = {{autoStackRef("d"), autoStackRef("e")}};

    struct Case {
        const char* name;
        AutoStackMode mode;
        QStringList missing;
        QStringList cleared;
        kestrum::AutoStackScope scope;
    };
    const Case cases[] = {
        {"selected: only its refs",
         AutoStackMode::selected({autoStackRef("c"), autoStackRef("b"), autoStackRef("a")}),
         {"a", "c"},
         {"a", "b"},
         kestrum::AutoStackScope::selected({autoStackRef("a"), autoStackRef("b"), autoStackRef("c")})},
        {"surrounding: loads all, clears the new groups",
         AutoStackMode::surrounding(autoStackRef("d")),
         {"a", "c"},
         {"d"},
         kestrum::AutoStackScope::surrounding(autoStackRef("d"))},
        {"global: every item", AutoStackMode::global(), {"a", "c"}, {"a", "b", "d"}, kestrum::AutoStackScope::all()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoStackPopoverModel model;
        model.mode = c.mode;
        EXPECT_EQ(autoStackRawValues(model.missingDetailRefs(items)), c.missing);
        EXPECT_EQ(autoStackRawValues(model.stackedRefsToClear(items, proposal)), c.cleared);
        EXPECT_EQ(model.scope(), c.scope);
    }

    const QString id = AutoStackPopoverModel::makeStackID();
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    EXPECT_EQ(id, id.toUpper());
    EXPECT_NE(id, AutoStackPopoverModel::makeStackID());
}
