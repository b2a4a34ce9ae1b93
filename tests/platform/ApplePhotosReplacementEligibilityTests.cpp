#include "platform/ApplePhotosReplacementEligibility.h"

#include <gtest/gtest.h>

using vantrel::ApplePhotosReplacementEligibility;

TEST(ApplePhotosReplacementEligibility, MessagesAndEligibility)
{
    struct Case {
        ApplePhotosReplacementEligibility eligibility;
        const char* text;
    };
    const Case cases[] = {
        {ApplePhotosReplacementEligibility::eligible, "Eligible"},
        {ApplePhotosReplacementEligibility::notStillImage,
         "Only standard still-image pairs are supported (Live Photos, bursts, and videos are skipped)."},
        {ApplePhotosReplacementEligibility::noRawCompanion,
         "This item has no RAW companion, so there's nothing to convert."},
        {ApplePhotosReplacementEligibility::noProcessedResource, "This item has no Non-RAW image to keep."},
        {ApplePhotosReplacementEligibility::unsupportedResourceLayout,
         "This item has an unexpected resource layout and cannot be converted safely."},
        {ApplePhotosReplacementEligibility::notDeletable,
         "Photos reports this item cannot be deleted from this device."},
    };
    ASSERT_EQ(std::size(cases), kestrum::enumCases<ApplePhotosReplacementEligibility>().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vantrel::message(c.eligibility), QString::fromUtf8(c.text));
        EXPECT_EQ(vantrel::isEligible(c.eligibility), c.eligibility == ApplePhotosReplacementEligibility::eligible);
    }
}
