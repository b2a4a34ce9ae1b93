#pragma once

#include "Kestrum/core/Error.h"
#include "platform/ApplePhotosReplacementEligibility.h"

#include <QString>

namespace vantrel {

// Why replacing one photo library asset with a processed-only copy failed.
// Kept as a value in bulk results and thrown where one call fails.
class ApplePhotosReplacementError : public kestrum::Error {
public:
    enum class Kind {
        ineligible,
        exportFailed,
        metadataEmbedFailed,
        replacementCreateFailed,
        restoreAssetStateFailed,
        appStateMigrationFailed,
        deleteOriginalFailed,
        assetMissing,
        userCancelled
    };

    explicit ApplePhotosReplacementError(Kind kind, QString detail = {});
    static ApplePhotosReplacementError ineligible(ApplePhotosReplacementEligibility eligibility);

    QString message() const override;

    Kind kind;
    // The underlying failure's text for the kinds that carry one.
    QString detail;
    // The verdict for `ineligible`.
    ApplePhotosReplacementEligibility eligibility = ApplePhotosReplacementEligibility::eligible;

    friend bool operator==(const ApplePhotosReplacementError& a, const ApplePhotosReplacementError& b)
    {
        return a.kind == b.kind && a.detail == b.detail && a.eligibility == b.eligibility;
    }
};

} // namespace vantrel
