#pragma once

#include "Kestrum/endpoint/CreateCullableProtectedSource.h"
#include "Kestrum/endpoint/CreateCullableSourceFileOperation.h"
#include "Kestrum/model/CreateCullableRequestID.h"
#include "Kestrum/model/FinderLabel.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaEndpointDestinationRef.h"
#include "Kestrum/model/NameCollisionPolicy.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/model/XMPWritePolicy.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace kestrum {

// A request to create one item on an endpoint from files already on this
// machine. Immutable; every field is given to the one constructor.
class CreateCullableRequest {
public:
    CreateCullableRequest(CreateCullableRequestID id, QUrl localBaseURL,
                          std::optional<std::vector<QUrl>> localAssetURLs,
                          CreateCullableSourceFileOperation sourceFileOperation,
                          std::optional<QString> preferredBaseName,
                          std::optional<MediaEndpointDestinationRef> destination,
                          std::vector<MediaEndpointDestinationRef> additionalDestinations,
                          MediaAssetSelection selection, NameCollisionPolicy collisionPolicy,
                          WorkflowExtensionCaseOption extensionCase, XMPWritePolicy xmpWritePolicy,
                          std::optional<XMPPayloadPatch> metadataPatch, std::optional<QDateTime> creationDate,
                          std::optional<FinderLabel> finderLabel, bool copiesAssetsConcurrently,
                          std::vector<CreateCullableProtectedSource> protectedSources);

    const CreateCullableRequestID& id() const { return id_; }
    // The folder of the local files plus the item's base name (no extension).
    const QUrl& localBaseURL() const { return localBaseURL_; }
    // The local files of the item; nothing or empty: the files of the base
    // URL's folder named after the base name (CreateCullableLocalFiles).
    const std::optional<std::vector<QUrl>>& localAssetURLs() const { return localAssetURLs_; }
    CreateCullableSourceFileOperation sourceFileOperation() const { return sourceFileOperation_; }
    const std::optional<QString>& preferredBaseName() const { return preferredBaseName_; }
    // Nothing: the endpoint's default place.
    const std::optional<MediaEndpointDestinationRef>& destination() const { return destination_; }
    // Further places the new item is added to (albums).
    const std::vector<MediaEndpointDestinationRef>& additionalDestinations() const { return additionalDestinations_; }
    const MediaAssetSelection& selection() const { return selection_; }
    NameCollisionPolicy collisionPolicy() const { return collisionPolicy_; }
    WorkflowExtensionCaseOption extensionCase() const { return extensionCase_; }
    // Where `metadataPatch` is written.
    const XMPWritePolicy& xmpWritePolicy() const { return xmpWritePolicy_; }
    // Nothing: no metadata is written.
    const std::optional<XMPPayloadPatch>& metadataPatch() const { return metadataPatch_; }
    const std::optional<QDateTime>& creationDate() const { return creationDate_; }
    // Nothing: no label is set.
    const std::optional<FinderLabel>& finderLabel() const { return finderLabel_; }
    // The files are transferred concurrently (when there are at least two).
    bool copiesAssetsConcurrently() const { return copiesAssetsConcurrently_; }
    // Files the new files must never overwrite.
    const std::vector<CreateCullableProtectedSource>& protectedSources() const { return protectedSources_; }

    // The base name asked for: `preferredBaseName`, else the last path
    // component of `localBaseURL`; collision handling comes after.
    QString requestedBaseName() const;

    // All sixteen fields; the preferred base name by canonical equivalence.
    friend bool operator==(const CreateCullableRequest& a, const CreateCullableRequest& b);

private:
    CreateCullableRequestID id_;
    QUrl localBaseURL_;
    std::optional<std::vector<QUrl>> localAssetURLs_;
    CreateCullableSourceFileOperation sourceFileOperation_;
    std::optional<QString> preferredBaseName_;
    std::optional<MediaEndpointDestinationRef> destination_;
    std::vector<MediaEndpointDestinationRef> additionalDestinations_;
    MediaAssetSelection selection_;
    NameCollisionPolicy collisionPolicy_;
    WorkflowExtensionCaseOption extensionCase_;
    XMPWritePolicy xmpWritePolicy_;
    std::optional<XMPPayloadPatch> metadataPatch_;
    std::optional<QDateTime> creationDate_;
    std::optional<FinderLabel> finderLabel_;
    bool copiesAssetsConcurrently_;
    std::vector<CreateCullableProtectedSource> protectedSources_;
};

} // namespace kestrum
