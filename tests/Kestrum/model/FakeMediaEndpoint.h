#pragma once

// Small endpoints for testing what the endpoint family itself supplies: the
// default operations and the answers to interface queries.

#include "Kestrum/model/Cullable.h"
#include "Kestrum/model/CullableDetails.h"
#include "Kestrum/model/MediaEndpoint.h"
#include "Kestrum/model/MediaEndpointContainerNode.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"

namespace kestrum::test {

// Serves nothing: no items, no containers, no details, no images; refs of
// other endpoints fail with wrongEndpoint. Adopts no optional interface.
class FakeMediaEndpoint : public virtual MediaEndpoint {
public:
    explicit FakeMediaEndpoint(MediaEndpointID id, MediaEndpointKind kind = MediaEndpointKind::camera)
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

} // namespace kestrum::test
