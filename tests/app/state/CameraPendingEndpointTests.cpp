#include "app/state/CameraPendingEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/CreateCullableRequest.h"
#include "Kestrum/endpoint/CreateCullableResult.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/CullableDetails.h"
#include "Kestrum/endpoint/MediaEndpointContainerNode.h"
#include "Kestrum/endpoint/MediaEndpointOperation.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "Kestrum/model/MediaAssetSelection.h"
#include "Kestrum/model/MediaEndpointReadError.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/operations/IngestMaterializationError.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"

#include <gtest/gtest.h>

// A named namespace keeps the using-directive from reaching the test files
// compiled in the same batch.
namespace vantrel::camera_pending_endpoint_tests {

using namespace kestrum;

namespace {

template <typename Operation> std::optional<MediaEndpointReadError::Kind> cameraPendingReadFailure(Operation operation)
{
    try {
        operation();
    } catch (const MediaEndpointReadError& error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(CameraPendingEndpoint, IsACameraThatCannotBeReadYet)
{
    vantrel::CameraPendingEndpoint endpoint("R5-SERIAL");
    EXPECT_EQ(endpoint.id().rawValue, "camera:R5-SERIAL");
    EXPECT_EQ(endpoint.kind(), MediaEndpointKind::camera);
    EXPECT_EQ(endpoint.capabilities(), MediaEndpointCapabilities{});

    const CullableRef own{endpoint.id(), "DCIM/100CANON/IMG_0001"};
    const CullableRef foreign{MediaEndpointID{"camera:other"}, "DCIM/100CANON/IMG_0001"};
    using Kind = MediaEndpointReadError::Kind;
    EXPECT_EQ(cameraPendingReadFailure([&] { endpoint.loadCullables({}); }), Kind::unsupported);
    EXPECT_EQ(cameraPendingReadFailure([&] { endpoint.loadContainerNodes({}); }), Kind::unsupported);
    EXPECT_EQ(cameraPendingReadFailure([&] { endpoint.loadDetails(own, ImageAssetPreference{}, {}); }),
              Kind::unsupported);
    EXPECT_EQ(cameraPendingReadFailure([&] { endpoint.loadDetails(foreign, ImageAssetPreference{}, {}); }),
              Kind::wrongEndpoint);
    const ImageReadRequest request{own, ImageRenditionTarget::thumbnail(64),
                                   ImageRenditionPreferences{ImageAssetPreference::rawOnly,
                                                             RawDecodingPreference::embeddedPreview(),
                                                             EmbeddedPreviewSelection::smallest,
                                                             ProcessedImageDecodingPreference::fullImage, true}};
    EXPECT_EQ(cameraPendingReadFailure([&] { endpoint.loadImages(request, {}); }), Kind::unsupported);
    Cullable item;
    item.ref = own;
    EXPECT_EQ(cameraPendingReadFailure([&] {
                  endpoint.materializeOriginals({}, item, QUrl::fromLocalFile("/tmp/x"), WorkflowExtensionCaseOption{},
                                                {});
              }),
              Kind::unsupported);
    item.ref = foreign;
    EXPECT_THROW(
        endpoint.materializeOriginals({}, item, QUrl::fromLocalFile("/tmp/x"), WorkflowExtensionCaseOption{}, {}),
        IngestMaterializationError);

    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_THROW(endpoint.loadCullables(cancelled.get_token()), CancellationError);
}

TEST(CameraPendingEndpoint, RefusesEveryWriteItemByItem)
{
    vantrel::CameraPendingEndpoint endpoint("R5");
    const CullableRef own{endpoint.id(), "IMG_0001"};
    EXPECT_EQ(
        endpoint.perform(MediaEndpointOperation::trash({own}, kestrum::MediaAssetSelection::all()), {}).failed.size(),
        1u);
    EXPECT_EQ(endpoint.updateEXIF({EXIFUpdate{own, kestrum::MediaAssetSelection::all(), {}}}, {}).failed.size(), 1u);
}

} // namespace vantrel::camera_pending_endpoint_tests
