#include "platform/ApplePhotosReplacementEligibility.h"

#include <QCoreApplication>

namespace vantrel {

QString message(ApplePhotosReplacementEligibility eligibility)
{
    using E = ApplePhotosReplacementEligibility;
    const char* text = nullptr;
    switch (eligibility) {
    case E::eligible:
        text = QT_TRANSLATE_NOOP("ApplePhotosReplacementEligibility", "Eligible");
        break;
    case E::notStillImage:
        text = QT_TRANSLATE_NOOP("ApplePhotosReplacementEligibility", "Only standard still-image pairs are supported "
                                                                      "(Live Photos, bursts, and videos are skipped).");
        break;
    case E::noRawCompanion:
        text = QT_TRANSLATE_NOOP("ApplePhotosReplacementEligibility",
                                 "This item has no RAW companion, so there's nothing to convert.");
        break;
    case E::noProcessedResource:
        text = QT_TRANSLATE_NOOP("ApplePhotosReplacementEligibility", "This item has no Non-RAW image to keep.");
        break;
    case E::unsupportedResourceLayout:
        text = QT_TRANSLATE_NOOP("ApplePhotosReplacementEligibility",
                                 "This item has an unexpected resource layout and cannot be converted safely.");
        break;
    case E::notDeletable:
        text = QT_TRANSLATE_NOOP("ApplePhotosReplacementEligibility",
                                 "Photos reports this item cannot be deleted from this device.");
        break;
    }
    return text ? QCoreApplication::translate("ApplePhotosReplacementEligibility", text) : QString();
}

} // namespace vantrel
