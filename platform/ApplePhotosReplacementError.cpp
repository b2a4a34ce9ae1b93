#include "platform/ApplePhotosReplacementError.h"

#include <QCoreApplication>

namespace vantrel {

ApplePhotosReplacementError::ApplePhotosReplacementError(Kind kind, QString detail)
    : kind(kind), detail(std::move(detail))
{
}

ApplePhotosReplacementError ApplePhotosReplacementError::ineligible(ApplePhotosReplacementEligibility eligibility)
{
    ApplePhotosReplacementError error(Kind::ineligible);
    error.eligibility = eligibility;
    return error;
}

QString ApplePhotosReplacementError::message() const
{
    auto tr = [](const char* text) { return QCoreApplication::translate("ApplePhotosReplacementError", text); };
    switch (kind) {
    case Kind::ineligible:
        return vantrel::message(eligibility);
    case Kind::exportFailed:
        return tr("Failed to export the Non-RAW image: ") + detail;
    case Kind::metadataEmbedFailed:
        return tr("Failed to write IPTC/XMP metadata into the exported image: ") + detail;
    case Kind::replacementCreateFailed:
        return tr("Failed to import the replacement image into Apple Photos: ") + detail;
    case Kind::restoreAssetStateFailed:
        return tr("The replacement was created but restoring its state failed: ") + detail;
    case Kind::appStateMigrationFailed:
        return tr("Failed to migrate Vantrel state to the replacement item: ") + detail;
    case Kind::deleteOriginalFailed:
        return tr("The replacement was created, but deleting the original item failed: ") + detail;
    case Kind::assetMissing:
        return tr("The Photos asset could not be found. It may have been deleted.");
    case Kind::userCancelled:
        return tr("The operation was cancelled.");
    }
    return {};
}

} // namespace vantrel
