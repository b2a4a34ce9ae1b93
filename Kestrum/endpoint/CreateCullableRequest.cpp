#include "Kestrum/endpoint/CreateCullableRequest.h"

#include "Kestrum/core/CanonicalText.h"
#include "Kestrum/model/PathText.h"

namespace kestrum {

CreateCullableRequest::CreateCullableRequest(
    CreateCullableRequestID id, QUrl localBaseURL, std::optional<std::vector<QUrl>> localAssetURLs,
    CreateCullableSourceFileOperation sourceFileOperation, std::optional<QString> preferredBaseName,
    std::optional<MediaEndpointDestinationRef> destination,
    std::vector<MediaEndpointDestinationRef> additionalDestinations, MediaAssetSelection selection,
    NameCollisionPolicy collisionPolicy, WorkflowExtensionCaseOption extensionCase, XMPWritePolicy xmpWritePolicy,
    std::optional<XMPPayloadPatch> metadataPatch, std::optional<QDateTime> creationDate,
    std::optional<FinderLabel> finderLabel, bool copiesAssetsConcurrently,
    std::vector<CreateCullableProtectedSource> protectedSources)
    : id_(std::move(id)), localBaseURL_(std::move(localBaseURL)), localAssetURLs_(std::move(localAssetURLs)),
      sourceFileOperation_(sourceFileOperation), preferredBaseName_(std::move(preferredBaseName)),
      destination_(std::move(destination)), additionalDestinations_(std::move(additionalDestinations)),
      selection_(std::move(selection)), collisionPolicy_(collisionPolicy), extensionCase_(extensionCase),
      xmpWritePolicy_(xmpWritePolicy), metadataPatch_(std::move(metadataPatch)), creationDate_(std::move(creationDate)),
      finderLabel_(finderLabel), copiesAssetsConcurrently_(copiesAssetsConcurrently),
      protectedSources_(std::move(protectedSources))
{
}

QString CreateCullableRequest::requestedBaseName() const
{
    if (preferredBaseName_)
        return *preferredBaseName_;
    return lastPathComponent(localBaseURL_.path(QUrl::FullyDecoded));
}

bool operator==(const CreateCullableRequest& a, const CreateCullableRequest& b)
{
    return a.id_ == b.id_ && a.localBaseURL_ == b.localBaseURL_ && a.localAssetURLs_ == b.localAssetURLs_ &&
           a.sourceFileOperation_ == b.sourceFileOperation_ &&
           canonicallyEqual(a.preferredBaseName_, b.preferredBaseName_) && a.destination_ == b.destination_ &&
           a.additionalDestinations_ == b.additionalDestinations_ && a.selection_ == b.selection_ &&
           a.collisionPolicy_ == b.collisionPolicy_ && a.extensionCase_ == b.extensionCase_ &&
           a.xmpWritePolicy_ == b.xmpWritePolicy_ && a.metadataPatch_ == b.metadataPatch_ &&
           a.creationDate_ == b.creationDate_ && a.finderLabel_ == b.finderLabel_ &&
           a.copiesAssetsConcurrently_ == b.copiesAssetsConcurrently_ && a.protectedSources_ == b.protectedSources_;
}

} // namespace kestrum
