#include "XMPPayloadSamples.h"

#include "../metadata/IPTCTestSupport.h"

#include "Kestrum/xmp/XMPPayload.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"
#include "Kestrum/xmp/XMPPayloadSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrum;
using namespace vantrel::test::samples;

namespace {

using Variants = QHash<QString, QString>;

XMPPayload changed(XMPPayload payload, void (*change)(XMPPayload&))
{
    change(payload);
    return payload;
}

// Each part's patch applied to its part in memory.
XMPPayload applyingEachPart(XMPPayload payload, const XMPPayloadPatch& patch)
{
    patch.iptcCore.applyTo(payload.iptcCore);
    patch.iptcExtension.applyTo(payload.iptcExtension);
    patch.workflow.applyTo(payload.workflow);
    patch.vantrel.applyTo(payload.vantrel);
    patch.crop.applyTo(payload.crop);
    return payload;
}

XMPPayload blanks()
{
    XMPPayload payload;
    payload.iptcCore.headline = "Harbour  ";
    payload.iptcCore.keywords = Texts{"a ", " ", "b"};
    payload.iptcCore.title = AltLang{" ", Variants{{"nb", "Tittel\t"}}};
    payload.iptcExtension.eventIds = Texts{};
    payload.iptcExtension.copyrightOwners = std::vector<Entity>{Entity{" ", "urn:1 "}};
    payload.workflow.creatorTool = "Tool ";
    return payload;
}

} // namespace

// The patch from one payload to another turns the first into the second.
TEST(XMPPayloadApplying, DifferenceAppliedToItsBaseGivesTheTarget)
{
    struct Case {
        const char* name;
        XMPPayload base;
        XMPPayload target;
    };
    const XMPPayload full = fullPayload();
    const Case cases[] = {
        {"empty to full", XMPPayload{}, full},
        {"full to empty", full, XMPPayload{}},
        {"full to itself", full, full},
        {"blanks to full", blanks(), full},
        {"full to blanks", full, blanks()},
        {"texts emptied and lists emptied", full,
         changed(full,
                 [](XMPPayload& p) {
                     p.iptcCore.headline = QString();
                     p.iptcCore.keywords = Texts{};
                     p.iptcExtension.artworkOrObjects = std::vector<ArtworkOrObject>{};
                     p.iptcExtension.modelAges = std::vector<qint64>{};
                 })},
        {"one field per part", full,
         changed(full,
                 [](XMPPayload& p) {
                     p.iptcCore.creatorContactInfo->city = "Oslo";
                     p.iptcExtension.locationsShown->back().gpsLatitude = -33.5;
                     p.workflow.label = ColorLabel::none;
                     p.vantrel.stackPosition.reset();
                     p.crop.angle = 0.0;
                 })},
        {"lists reordered and language variants added", full,
         changed(full,
                 [](XMPPayload& p) {
                     std::reverse(p.iptcCore.keywords->begin(), p.iptcCore.keywords->end());
                     p.iptcCore.title->languageVariants = Variants{{"nb", "Bryggen"}, {"de", "Bryggen"}};
                     p.iptcExtension.imageRegions->pop_back();
                 })},
        {"only the software agent", full, changed(full, [](XMPPayload& p) { p.workflow.softwareAgent.reset(); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XMPPayloadPatch patch = XMPPayloadPatch::difference(c.base, c.target, false);
        XMPPayload expected = c.target;
        // The software agent is outside every patch: it stays as the base has it.
        expected.workflow.softwareAgent = c.base.workflow.softwareAgent;
        EXPECT_EQ(applyingEachPart(c.base, patch), expected);

        const XMPPayloadPatch normalizing = XMPPayloadPatch::difference(c.base, c.target, true);
        XMPPayload expectedNormalized = expected.normalized();
        EXPECT_EQ(applyingEachPart(c.base, normalizing), expectedNormalized);
        EXPECT_EQ(Json(applyingEachPart(c.base, normalizing)), Json(expectedNormalized));
    }
}

TEST(XMPPayloadApplying, SetEmptyAndDeleteAreDifferentChanges)
{
    const XMPPayload full = fullPayload();

    XMPPayloadPatch setEmpty;
    setEmpty.iptcCore.keywords = PatchValue<Texts>::set({});
    setEmpty.iptcCore.headline = PatchValue<QString>::set("");
    setEmpty.iptcExtension.licensors = PatchValue<std::vector<Licensor>>::set({});
    const XMPPayload emptied = applyingEachPart(full, setEmpty);
    EXPECT_EQ(emptied.iptcCore.keywords, Texts{});
    EXPECT_EQ(emptied.iptcCore.headline, QString(""));
    EXPECT_EQ(emptied.iptcExtension.licensors, std::vector<Licensor>{});

    XMPPayloadPatch deleting;
    deleting.iptcCore.keywords = PatchValue<Texts>::remove();
    deleting.iptcCore.headline = PatchValue<QString>::remove();
    deleting.iptcExtension.licensors = PatchValue<std::vector<Licensor>>::remove();
    const XMPPayload removed = applyingEachPart(full, deleting);
    EXPECT_FALSE(removed.iptcCore.keywords.has_value());
    EXPECT_FALSE(removed.iptcCore.headline.has_value());
    EXPECT_FALSE(removed.iptcExtension.licensors.has_value());

    EXPECT_NE(setEmpty, deleting);
    EXPECT_NE(emptied, removed);
    // Everything the patches leave alone is kept.
    XMPPayload restored = removed;
    restored.iptcCore.keywords = full.iptcCore.keywords;
    restored.iptcCore.headline = full.iptcCore.headline;
    restored.iptcExtension.licensors = full.iptcExtension.licensors;
    EXPECT_EQ(restored, full);
}

TEST(XMPPayloadApplying, CullingPatchesChangeOnlyTheirFields)
{
    const XMPPayload full = fullPayload();

    XMPPayloadPatch rateAndFlag;
    rateAndFlag.workflow.rating = PatchValue<std::int64_t>::set(3);
    rateAndFlag.vantrel.isFlagged = PatchValue<bool>::set(false);
    ASSERT_TRUE(rateAndFlag.isCullingOnly());
    XMPPayload expected = full;
    expected.workflow.rating = 3;
    expected.vantrel.isFlagged = false;
    EXPECT_EQ(applying(full, rateAndFlag), expected);

    XMPPayloadPatch unstack;
    unstack.workflow.label = PatchValue<ColorLabel>::remove();
    unstack.vantrel.stackPosition = PatchValue<std::int64_t>::remove();
    const XMPPayload unstacked = applying(full, unstack);
    EXPECT_FALSE(unstacked.workflow.label.has_value());
    EXPECT_FALSE(unstacked.vantrel.stackPosition.has_value());
    EXPECT_EQ(unstacked.vantrel.stackId, full.vantrel.stackId);

    EXPECT_EQ(applying(full, XMPPayloadPatch::empty()), full);
}

TEST(XMPPayloadApplying, NaNTargetsAreSetEvenOverNaN)
{
    XMPPayload base;
    base.crop.left = std::numeric_limits<double>::quiet_NaN();
    const XMPPayloadPatch patch = XMPPayloadPatch::difference(base, base, true);
    ASSERT_TRUE(patch.crop.left.isSet());
    const XMPPayload result = applyingEachPart(base, patch);
    ASSERT_TRUE(result.crop.left.has_value());
    EXPECT_TRUE(std::isnan(*result.crop.left));
}

TEST(XMPPayloadApplying, NormalizedCopyCleansOnlyTheIPTCBlocks)
{
    const XMPPayload payload = blanks();
    const XMPPayload clean = payload.normalized();
    EXPECT_EQ(clean.iptcCore.headline, QString("Harbour"));
    EXPECT_EQ(clean.iptcCore.keywords, (Texts{"a", "b"}));
    EXPECT_EQ(clean.iptcCore.title, (AltLang{std::nullopt, Variants{{"nb", "Tittel"}}}));
    EXPECT_FALSE(clean.iptcExtension.eventIds.has_value());
    EXPECT_EQ(clean.iptcExtension.copyrightOwners, (std::vector<Entity>{Entity{std::nullopt, "urn:1"}}));
    EXPECT_EQ(clean.workflow, payload.workflow) << "the workflow block is copied unchanged";
    EXPECT_EQ(payload.iptcCore.headline, QString("Harbour  ")) << "the source is not changed";
}
