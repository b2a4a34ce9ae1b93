#pragma once

#include "Kestrum/endpoint/MediaEndpointOperationFailureReason.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

namespace kestrum {

// Something that went through differently from what was asked.
class MediaEndpointOperationWarningReason {
    Q_DECLARE_TR_FUNCTIONS(MediaEndpointOperationWarningReason)

public:
    enum class Kind {
        skippedCollision,                 // not written: its name was taken (`skip`); the text names the clash
        adjustedNameForCollision,         // written under another base name (`appendNumber`, `appendTimestamp`)
        metadataOverlayPersistenceFailed, // created, but the metadata overlay record was not saved; the text says why
        nativeMetadataPersistenceFailed,  // the overlay was saved, but the endpoint's own metadata was not updated
    };

    static MediaEndpointOperationWarningReason skippedCollision(QString text);
    static MediaEndpointOperationWarningReason adjustedNameForCollision(QString originalName, QString resolvedName);
    static MediaEndpointOperationWarningReason metadataOverlayPersistenceFailed(QString text);
    static MediaEndpointOperationWarningReason
    nativeMetadataPersistenceFailed(MediaEndpointOperationFailureReason reason);

    // The local-folder form of a skipped collision: "Destination already
    // exists: " followed by the taken file name.
    static MediaEndpointOperationWarningReason destinationAlreadyExists(const QString& fileName);

    Kind kind() const { return kind_; }
    // The text of `skippedCollision` and `metadataOverlayPersistenceFailed`;
    // empty for the other cases.
    const QString& text() const { return text_; }
    // The names of `adjustedNameForCollision`; empty for the other cases.
    const QString& originalName() const { return text_; }
    const QString& resolvedName() const { return resolvedName_; }
    // The payload of `nativeMetadataPersistenceFailed`; nothing otherwise.
    const std::optional<MediaEndpointOperationFailureReason>& failureReason() const { return failure_; }

    // The line of the activity log.
    QString activityLogText() const;
    // The issue shown for an ingest run.
    QString ingestIssueText() const;

    // Same case and payload; texts by canonical equivalence.
    friend bool operator==(const MediaEndpointOperationWarningReason& a, const MediaEndpointOperationWarningReason& b);

private:
    MediaEndpointOperationWarningReason(Kind kind, QString text, QString resolvedName = {})
        : kind_(kind), text_(std::move(text)), resolvedName_(std::move(resolvedName))
    {
    }

    Kind kind_;
    QString text_; // the text, or the original name
    QString resolvedName_;
    std::optional<MediaEndpointOperationFailureReason> failure_;
};

} // namespace kestrum
