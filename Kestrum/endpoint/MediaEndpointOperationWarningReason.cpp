#include "Kestrum/endpoint/MediaEndpointOperationWarningReason.h"

#include "Kestrum/core/CanonicalText.h"

namespace kestrum {

MediaEndpointOperationWarningReason MediaEndpointOperationWarningReason::skippedCollision(QString text)
{
    return {Kind::skippedCollision, std::move(text)};
}

MediaEndpointOperationWarningReason MediaEndpointOperationWarningReason::adjustedNameForCollision(QString originalName,
                                                                                                  QString resolvedName)
{
    return {Kind::adjustedNameForCollision, std::move(originalName), std::move(resolvedName)};
}

MediaEndpointOperationWarningReason MediaEndpointOperationWarningReason::metadataOverlayPersistenceFailed(QString text)
{
    return {Kind::metadataOverlayPersistenceFailed, std::move(text)};
}

MediaEndpointOperationWarningReason
MediaEndpointOperationWarningReason::nativeMetadataPersistenceFailed(MediaEndpointOperationFailureReason reason)
{
    MediaEndpointOperationWarningReason warning(Kind::nativeMetadataPersistenceFailed, {});
    warning.failure_ = std::move(reason);
    return warning;
}

MediaEndpointOperationWarningReason
MediaEndpointOperationWarningReason::destinationAlreadyExists(const QString& fileName)
{
    return skippedCollision(tr("Destination already exists: %1").arg(fileName));
}

QString MediaEndpointOperationWarningReason::activityLogText() const
{
    switch (kind_) {
    case Kind::skippedCollision:
        return tr("Skipped Existing Destination: %1").arg(text_);
    case Kind::adjustedNameForCollision:
        return tr("Renamed %1 to %2").arg(text_, resolvedName_);
    case Kind::metadataOverlayPersistenceFailed:
        return text_;
    case Kind::nativeMetadataPersistenceFailed:
        return failure_->message();
    }
    return text_;
}

QString MediaEndpointOperationWarningReason::ingestIssueText() const
{
    switch (kind_) {
    case Kind::skippedCollision:
        return text_;
    case Kind::adjustedNameForCollision:
        return tr("%1 was saved as %2 to avoid replacing an existing file.").arg(text_, resolvedName_);
    case Kind::metadataOverlayPersistenceFailed:
        return tr("The item was created, but its metadata overlay could not be saved: %1").arg(text_);
    case Kind::nativeMetadataPersistenceFailed:
        return tr("The metadata overlay was saved, but native metadata could not be updated.");
    }
    return text_;
}

bool operator==(const MediaEndpointOperationWarningReason& a, const MediaEndpointOperationWarningReason& b)
{
    return a.kind_ == b.kind_ && canonicallyEqual(a.text_, b.text_) &&
           canonicallyEqual(a.resolvedName_, b.resolvedName_) && a.failure_ == b.failure_;
}

} // namespace kestrum
