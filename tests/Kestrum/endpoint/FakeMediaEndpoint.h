#pragma once

// Small endpoints for testing what the endpoint family itself supplies: the
// default operations and the answers to interface queries.

#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointContainerNode.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"

namespace kestrum::test {

// Serves nothing: no items, no containers, no details, no images; refs of
// other endpoints fail with wrongEndpoint. Leaves the writes to subclasses.
class FakeReadingEndpoint : public virtual MediaEndpoint {
public:
    explicit FakeReadingEndpoint(MediaEndpointID id, MediaEndpointKind kind = MediaEndpointKind::camera)
        : id_(std::move(id)), kind_(kind)
    {
    }

    MediaEndpointID id() const override { return id_; }
    MediaEndpointKind kind() const override { return kind_; }
    MediaEndpointCapabilities capabilities() const override { return {}; }

    std::vector<Cullable> loadCullables(std::stop_token) override { return {}; }
    std::vector<MediaEndpointContainerNode> loadContainerNodes(std::stop_token) override { return {}; }

    std::optional<CullableDetails> loadDetails(const CullableRef& ref, ImageAssetPreference, std::stop_token) override
    {
        requireOwn(ref);
        return std::nullopt;
    }
    std::optional<ImageRendition> loadImages(const ImageReadRequest& request, std::stop_token) override
    {
        requireOwn(request.cullable);
        return std::nullopt;
    }

    CreateCullableResult createCullables(const std::vector<CreateCullableRequest>& requests, std::stop_token) override
    {
        CreateCullableResult result;
        for (const auto& request : requests) {
            result.failed.push_back(CreateCullableFailure{
                request.id(), MediaEndpointOperationFailureReason::unsupportedOperation("Creating items is not supported")});
        }
        return result;
    }

protected:
    void requireOwn(const CullableRef& ref) const
    {
        if (ref.endpointID != id_)
            throw MediaEndpointReadError::wrongEndpoint();
    }

private:
    MediaEndpointID id_;
    MediaEndpointKind kind_;
};

// The reading fake that also refuses every write, item by item. Adopts no
// optional interface.
class FakeMediaEndpoint : public FakeReadingEndpoint {
public:
    using FakeReadingEndpoint::FakeReadingEndpoint;

    MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates, std::stop_token) override
    {
        std::vector<CullableRef> refs;
        for (const auto& update : updates)
            refs.push_back(update.ref);
        return MediaEndpointOperationResult::failingAll(
            refs, MediaEndpointOperationFailureReason::unsupportedOperation("Writing EXIF metadata is not supported"));
    }
    MediaEndpointOperationResult perform(const MediaEndpointOperation& operation, std::stop_token) override
    {
        return MediaEndpointOperationResult::failingAll(
            operation.cullableRefs(),
            MediaEndpointOperationFailureReason::unsupportedOperation("The operation is not supported"));
    }
};

} // namespace kestrum::test
