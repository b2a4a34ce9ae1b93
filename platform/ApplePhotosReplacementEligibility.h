#pragma once

#include "Kestrum/core/EnumNames.h"

#include <QString>

namespace vantrel {

// Whether the photo library can remove an item's RAW resource and keep its
// processed image, and if not, why.
KESTRUM_ENUM(ApplePhotosReplacementEligibility, eligible, notStillImage, noRawCompanion, noProcessedResource,
             unsupportedResourceLayout, notDeletable)

// The text shown for the verdict (also the replacement error's text for an
// ineligible item).
QString message(ApplePhotosReplacementEligibility eligibility);

inline bool isEligible(ApplePhotosReplacementEligibility eligibility)
{
    return eligibility == ApplePhotosReplacementEligibility::eligible;
}

} // namespace vantrel
