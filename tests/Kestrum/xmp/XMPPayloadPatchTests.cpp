#include "XMPPayloadSamples.h"

#include "../metadata/IPTCTestSupport.h"

#include "Kestrum/xmp/XMPPayload.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace kestrum;
using namespace vantrel::test::samples;

namespace {

const QString precomposed = QStringLiteral("Caf\u00e9");
const QString decomposed = QStringLiteral("Cafe\u0301");

XMPPayload withCore(const std::function<void(IPTCCore&)>& change)
{
    XMPPayload payload;
    change(payload.iptcCore);
    return payload;
}

} // namespace

TEST(XMPPayloadPatch, EmptyPatchesChangeNothingAndAnyFieldMakesThemNonEmpty)
{
    EXPECT_TRUE(XMPPayloadPatch::empty().isEmpty());
    EXPECT_TRUE(IPTCCorePatch::empty().isEmpty());
    EXPECT_TRUE(IPTCExtensionPatch::empty().isEmpty());
    EXPECT_TRUE(XMPWorkflowPatch::empty().isEmpty());
    EXPECT_TRUE(VantrelMetadataPatch::empty().isEmpty());
    EXPECT_TRUE(XMPCropPatch::empty().isEmpty());

    struct Case {
        const char* name;
        void (*change)(XMPPayloadPatch&);
    };
    const Case cases[] = {
        {"first core field",
         [](XMPPayloadPatch& p) { p.iptcCore.altTextAccessibility = PatchValue<AltLang>::remove(); }},
        {"last core field", [](XMPPayloadPatch& p) { p.iptcCore.instructions = PatchValue<QString>::set(""); }},
        {"first extension field",
         [](XMPPayloadPatch& p) { p.iptcExtension.aiPromptInformation = PatchValue<QString>::remove(); }},
        {"last extension field",
         [](XMPPayloadPatch& p) {
             p.iptcExtension.linkedEncodedRightsExpressions =
                 PatchValue<std::vector<LinkedEncodedRightsExpression>>::set({});
         }},
        {"workflow metadata date",
         [](XMPPayloadPatch& p) { p.workflow.metadataDate = PatchValue<QDateTime>::remove(); }},
        {"rating set to a value an item may already hold",
         [](XMPPayloadPatch& p) { p.workflow.rating = PatchValue<std::int64_t>::set(3); }},
        {"stack position", [](XMPPayloadPatch& p) { p.vantrel.stackPosition = PatchValue<std::int64_t>::remove(); }},
        {"crop warp constraint", [](XMPPayloadPatch& p) { p.crop.constrainToWarp = PatchValue<std::int64_t>::set(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XMPPayloadPatch patch = XMPPayloadPatch::empty();
        c.change(patch);
        EXPECT_FALSE(patch.isEmpty());
        EXPECT_NE(patch, XMPPayloadPatch::empty());
    }
}

TEST(XMPPayloadPatch, DifferenceOfAPayloadWithItselfIsEmpty)
{
    for (const XMPPayload& payload : {XMPPayload{}, fullPayload()}) {
        EXPECT_TRUE(XMPPayloadPatch::difference(payload, payload, false).isEmpty());
        EXPECT_TRUE(XMPPayloadPatch::difference(payload, payload, true).isEmpty());
    }
}

TEST(XMPPayloadPatch, TextFieldsFollowTheFieldDifferenceRule)
{
    using Text = std::optional<QString>;
    struct Case {
        const char* name;
        Text base;
        Text target;
        bool normalizeTarget;
        PatchValue<QString> expected;
    };
    const Case cases[] = {
        {"both absent", {}, {}, false, PatchValue<QString>::unchanged()},
        {"added", {}, "Harbour", false, PatchValue<QString>::set("Harbour")},
        {"removed", "Harbour", {}, false, PatchValue<QString>::remove()},
        {"equal", "Harbour", "Harbour", false, PatchValue<QString>::unchanged()},
        {"changed", "Harbour", "Quay", false, PatchValue<QString>::set("Quay")},
        {"emptied", "Harbour", "", false, PatchValue<QString>::set("")},
        {"empty from absent", {}, "", false, PatchValue<QString>::set("")},
        {"canonically equal", precomposed, decomposed, false, PatchValue<QString>::unchanged()},
        {"case differs", "harbour", "Harbour", false, PatchValue<QString>::set("Harbour")},
        {"trailing spaces kept", "Harbour", "Harbour  ", false, PatchValue<QString>::set("Harbour  ")},
        {"trailing spaces normalized away", "Harbour", "Harbour  ", true, PatchValue<QString>::unchanged()},
        {"blank target normalized to absent", "Harbour", " \t", true, PatchValue<QString>::remove()},
        {"base blanks cleaned", "Harbour  ", "Harbour  ", true, PatchValue<QString>::set("Harbour")},
        {"empty target normalized, base absent", {}, "", true, PatchValue<QString>::unchanged()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XMPPayload base = withCore([&](IPTCCore& core) { core.headline = c.base; });
        const XMPPayload target = withCore([&](IPTCCore& core) { core.headline = c.target; });
        const XMPPayloadPatch patch = XMPPayloadPatch::difference(base, target, c.normalizeTarget);
        EXPECT_EQ(patch.iptcCore.headline, c.expected);
        EXPECT_EQ(patch.iptcCore.headline.kind(), c.expected.kind());

        XMPPayloadPatch only = XMPPayloadPatch::empty();
        only.iptcCore.headline = c.expected;
        EXPECT_EQ(patch, only) << "no other field may change";
    }
}

TEST(XMPPayloadPatch, ListsAndLanguageAlternativesKeepAbsentApartFromEmpty)
{
    using Texts = std::vector<QString>;
    using List = std::optional<Texts>;
    struct ListCase {
        const char* name;
        List base;
        List target;
        bool normalizeTarget;
        PatchValue<Texts> expected;
    };
    const ListCase lists[] = {
        {"reordered", Texts{"a", "b"}, Texts{"b", "a"}, false, PatchValue<Texts>::set({"b", "a"})},
        {"absent to empty", {}, Texts{}, false, PatchValue<Texts>::set({})},
        {"absent to empty, normalized", {}, Texts{}, true, PatchValue<Texts>::unchanged()},
        {"empty to absent", Texts{}, {}, false, PatchValue<Texts>::remove()},
        {"blank entries normalized away", Texts{"a"}, Texts{"a ", "", "  "}, true, PatchValue<Texts>::unchanged()},
        {"base blank entries cleaned", Texts{"", " "}, Texts{"", " "}, true, PatchValue<Texts>::remove()},
        {"canonically equal entries", Texts{precomposed}, Texts{decomposed}, false, PatchValue<Texts>::unchanged()},
        {"longer", Texts{"a"}, Texts{"a", "a"}, false, PatchValue<Texts>::set({"a", "a"})},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.name);
        const XMPPayload base = withCore([&](IPTCCore& core) { core.keywords = c.base; });
        const XMPPayload target = withCore([&](IPTCCore& core) { core.keywords = c.target; });
        EXPECT_EQ(XMPPayloadPatch::difference(base, target, c.normalizeTarget).iptcCore.keywords, c.expected);
    }

    using Variants = QHash<QString, QString>;
    struct AltCase {
        const char* name;
        std::optional<AltLang> base;
        std::optional<AltLang> target;
        bool normalizeTarget;
        PatchValue<AltLang> expected;
    };
    const AltCase alts[] = {
        {"composition differs", AltLang{precomposed, Variants{{"fr", precomposed}}},
         AltLang{decomposed, Variants{{"fr", decomposed}}}, true, PatchValue<AltLang>::unchanged()},
        {"map absent to empty", AltLang{"Title", std::nullopt}, AltLang{"Title", Variants{}}, false,
         PatchValue<AltLang>::set(AltLang{"Title", Variants{}})},
        {"map absent to empty, normalized", AltLang{"Title", std::nullopt}, AltLang{"Title", Variants{}}, true,
         PatchValue<AltLang>::unchanged()},
        {"variant added", AltLang::fromText("Title"), altLang("Title", "nb", "Tittel"), false,
         PatchValue<AltLang>::set(altLang("Title", "nb", "Tittel"))},
        {"all blank, normalized", AltLang::fromText("Title"), altLang(" ", "nb", "\t"), true,
         PatchValue<AltLang>::remove()},
    };
    for (const AltCase& c : alts) {
        SCOPED_TRACE(c.name);
        const XMPPayload base = withCore([&](IPTCCore& core) { core.title = c.base; });
        const XMPPayload target = withCore([&](IPTCCore& core) { core.title = c.target; });
        const auto patch = XMPPayloadPatch::difference(base, target, c.normalizeTarget).iptcCore.title;
        EXPECT_EQ(patch.kind(), c.expected.kind());
        EXPECT_EQ(patch, c.expected);
    }
}

TEST(XMPPayloadPatch, OtherValueKindsFollowTheirOwnEquality)
{
    const QDateTime noon(QDate(2024, 5, 1), QTime(12, 0, 0, 0), QTimeZone::utc());
    const double nan = std::numeric_limits<double>::quiet_NaN();

    XMPPayload base;
    XMPPayload target;

    // Dates: a millisecond is a difference; the same instant in another zone is not.
    base.workflow.createDate = noon;
    target.workflow.createDate = noon.addMSecs(1);
    base.workflow.modifyDate = noon;
    target.workflow.modifyDate = noon.toTimeZone(QTimeZone(2 * 3600));
    // Labels: none is a value, absent is not.
    target.workflow.label = ColorLabel::none;
    // Reals: NaN equals nothing, +0 equals -0.
    base.crop.left = nan;
    target.crop.left = nan;
    base.crop.top = 0.0;
    target.crop.top = -0.0;
    // Structures compare field by field, texts canonically.
    base.iptcExtension.copyrightOwners = std::vector<Entity>{Entity{precomposed, "id"}};
    target.iptcExtension.copyrightOwners = std::vector<Entity>{Entity{decomposed, "id"}};
    base.iptcExtension.imageCreators = std::vector<Entity>{Entity{"Name", "id"}};
    target.iptcExtension.imageCreators = std::vector<Entity>{Entity{"Name", std::nullopt}};
    // Number lists in order.
    base.iptcExtension.modelAges = std::vector<qint64>{25, 17};
    target.iptcExtension.modelAges = std::vector<qint64>{17, 25};
    // Only the software agent: no patch field at all.
    target.workflow.softwareAgent = "Editor 8";

    const XMPPayloadPatch patch = XMPPayloadPatch::difference(base, target, true);
    EXPECT_EQ(patch.workflow.createDate, PatchValue<QDateTime>::set(noon.addMSecs(1)));
    EXPECT_TRUE(patch.workflow.modifyDate.isUnchanged());
    EXPECT_EQ(patch.workflow.label, PatchValue<ColorLabel>::set(ColorLabel::none));
    ASSERT_TRUE(patch.crop.left.isSet());
    EXPECT_TRUE(std::isnan(patch.crop.left.value()));
    EXPECT_TRUE(patch.crop.top.isUnchanged());
    EXPECT_TRUE(patch.iptcExtension.copyrightOwners.isUnchanged());
    EXPECT_EQ(patch.iptcExtension.imageCreators, PatchValue<std::vector<Entity>>::set({Entity{"Name", std::nullopt}}));
    EXPECT_EQ(patch.iptcExtension.modelAges, PatchValue<std::vector<qint64>>::set({17, 25}));

    XMPPayload red;
    red.workflow.label = ColorLabel::red;
    EXPECT_EQ(XMPWorkflowPatch::difference(red.workflow, XMPWorkflow{}).label, PatchValue<ColorLabel>::remove());

    XMPPayload agentOnly;
    agentOnly.workflow.softwareAgent = "Editor 8";
    EXPECT_TRUE(XMPPayloadPatch::difference(XMPPayload{}, agentOnly, false).isEmpty());
}

TEST(XMPPayloadPatch, NormalizingTouchesOnlyTheTargetsIPTCBlocks)
{
    XMPPayload base;
    base.iptcCore.headline = "Harbour ";
    base.workflow.creatorTool = "Tool ";
    base.vantrel.stackId = "stack ";

    XMPPayload target = base;
    target.iptcExtension.eventIds = std::vector<QString>{" "};

    const XMPPayloadPatch patch = XMPPayloadPatch::difference(base, target, true);
    EXPECT_EQ(patch.iptcCore.headline, PatchValue<QString>::set("Harbour"));
    EXPECT_TRUE(patch.iptcExtension.eventIds.isUnchanged()); // normalized to absent, as in the base
    EXPECT_TRUE(patch.workflow.isEmpty());
    EXPECT_TRUE(patch.vantrel.isEmpty());
    EXPECT_EQ(target.iptcCore.headline, "Harbour ") << "the target is not changed";
}

TEST(XMPPayloadPatch, PatchEqualityFollowsTheValueKind)
{
    EXPECT_EQ(PatchValue<QString>::set(precomposed), PatchValue<QString>::set(precomposed));
    XMPWorkflowPatch a;
    XMPWorkflowPatch b;
    a.creatorTool = PatchValue<QString>::set(precomposed);
    b.creatorTool = PatchValue<QString>::set(decomposed);
    EXPECT_EQ(a, b);
    b.creatorTool = PatchValue<QString>::remove();
    EXPECT_NE(a, b);

    IPTCCorePatch emptyText;
    IPTCCorePatch deleted;
    emptyText.headline = PatchValue<QString>::set("");
    deleted.headline = PatchValue<QString>::remove();
    EXPECT_NE(emptyText, deleted);

    XMPCropPatch nanA;
    XMPCropPatch nanB;
    nanA.angle = PatchValue<double>::set(std::numeric_limits<double>::quiet_NaN());
    nanB.angle = nanA.angle;
    EXPECT_NE(nanA, nanB);
    nanA.angle = PatchValue<double>::set(0.0);
    nanB.angle = PatchValue<double>::set(-0.0);
    EXPECT_EQ(nanA, nanB);
}

TEST(XMPPayloadPatch, CullingOnlyPatchesTouchRatingLabelAndTheApplicationBlock)
{
    struct Case {
        const char* name;
        void (*change)(XMPPayloadPatch&);
        bool cullingOnly;
    };
    const Case cases[] = {
        {"nothing", [](XMPPayloadPatch&) {}, true},
        {"rating and flag",
         [](XMPPayloadPatch& p) {
             p.workflow.rating = PatchValue<std::int64_t>::set(3);
             p.vantrel.isFlagged = PatchValue<bool>::set(true);
         },
         true},
        {"label deleted, stack set",
         [](XMPPayloadPatch& p) {
             p.workflow.label = PatchValue<ColorLabel>::remove();
             p.vantrel.stackId = PatchValue<QString>::set("s");
             p.vantrel.stackPosition = PatchValue<std::int64_t>::set(1);
         },
         true},
        {"rating and metadata date",
         [](XMPPayloadPatch& p) {
             p.workflow.rating = PatchValue<std::int64_t>::set(3);
             p.workflow.metadataDate = PatchValue<QDateTime>::set(QDateTime::currentDateTimeUtc());
         },
         false},
        {"creator tool", [](XMPPayloadPatch& p) { p.workflow.creatorTool = PatchValue<QString>::remove(); }, false},
        {"crop angle", [](XMPPayloadPatch& p) { p.crop.angle = PatchValue<double>::set(1.5); }, false},
        {"one IPTC Core field", [](XMPPayloadPatch& p) { p.iptcCore.jobId = PatchValue<QString>::set("j"); }, false},
        {"one IPTC Extension field",
         [](XMPPayloadPatch& p) { p.iptcExtension.maxAvailableWidth = PatchValue<qint64>::remove(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XMPPayloadPatch patch;
        c.change(patch);
        EXPECT_EQ(patch.isCullingOnly(), c.cullingOnly);
    }
}
