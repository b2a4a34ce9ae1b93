// Endpoints given services of their own share nothing through them: not the
// names their writers hold, the registrations their watchers consume, nor
// the queues their renditions decode on.

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/MetadataUpdate.h"
#include "Kestrum/endpoint/RenameRequest.h"
#include "Kestrum/filesystem/FilesystemEndpointServices.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/filesystem/FilesystemNameReservationCoordinator.h"
#include "Kestrum/model/NameReservationTable.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"
#include "Kestrum/renditions/ImageReadRequest.h"
#include "Kestrum/renditions/ImageRendition.h"
#include "Kestrum/renditions/MediaImageDecodeQueue.h"
#include "Kestrum/renditions/RawDecodingPreference.h"
#include "Kestrum/xmp/XMPPayloadPatch.h"

#include "ChangeSignalTesting.h"
#include "WritingEndpointSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace kestrum {
namespace {

using namespace std::chrono_literals;
using test::WritingFilesystemEndpoint;
using testing_support::collectSignals;
using Signal = MediaEndpointChangeSignal;

FilesystemEndpointServices ownServices()
{
    FilesystemEndpointServices services;
    services.nameReservations =
        std::make_shared<FilesystemNameReservationCoordinator>(std::make_shared<NameReservationTable>());
    services.mutationEvents = std::make_shared<FilesystemMutationEventTracker>();
    return services;
}

TEST(FilesystemEndpointServices, ADefaultSetNamesTheProcessWideInstances)
{
    const FilesystemEndpointServices services;
    EXPECT_EQ(services.nameReservations, FilesystemNameReservationCoordinator::shared());
    EXPECT_EQ(services.mutationEvents, FilesystemMutationEventTracker::shared());
    EXPECT_EQ(services.thumbnailDecodeQueue, MediaImageDecodeQueue::thumbnails());
    EXPECT_EQ(services.decodeQueue, MediaImageDecodeQueue::standard());
}

TEST(FilesystemEndpointServices, WritesRegisterWithTheEndpointsOwnTracker)
{
    QTemporaryDir dir;
    test::touch(dir.path() + "/IMG.CR3");
    const FilesystemEndpointServices first = ownServices();
    const FilesystemEndpointServices second = ownServices();
    WritingFilesystemEndpoint endpoint({test::directRoot(dir.path())}, false, first);
    WritingFilesystemEndpoint other({test::directRoot(dir.path())}, false, second);
    const CullableRef item = endpoint.item(dir.path() + "/IMG");

    XMPPayloadPatch patch;
    patch.workflow.rating = PatchValue<std::int64_t>::set(4);
    const auto id = MediaEndpointMutationID::create();
    const auto written = endpoint.perform(
        MediaEndpointOperation::updateMetadata({{item, patch, XMPWritePolicy::sidecarOnly, std::nullopt}}), id, {});
    ASSERT_EQ(written.succeeded, std::vector<CullableRef>{item});

    const QString sidecar = dir.path() + "/IMG.xmp";
    EXPECT_TRUE(second.mutationEvents->consumeMutationIDs(sidecar).isEmpty());
    EXPECT_TRUE(FilesystemMutationEventTracker::shared()->consumeMutationIDs(sidecar).isEmpty());
    EXPECT_EQ(first.mutationEvents->consumeMutationIDs(sidecar), QSet<MediaEndpointMutationID>{id});
}

TEST(FilesystemEndpointServices, EachWatcherAttributesOnlyWhatItsOwnTrackerHolds)
{
    QTemporaryDir dir;
    const QString file = test::touch(dir.path() + "/A.jpg");
    const FilesystemEndpointServices first = ownServices();
    FilesystemEndpoint endpoint({test::directRoot(dir.path())}, false, first);
    FilesystemEndpoint other({test::directRoot(dir.path())}, false, ownServices());
    auto endpointSignals = endpoint.changeSignals();
    auto otherSignals = other.changeSignals();

    const auto mutation = MediaEndpointMutationID::create();
    first.mutationEvents->registerPaths(mutation, {file});
    test::touch(file, "changed");
    const CullableRef ref = endpoint.getCullables({})[0].ref;
    const CullableRef otherRef{other.id(), ref.rawValue};
    EXPECT_EQ(collectSignals(endpointSignals),
              (std::vector{Signal::attributedToMutation(mutation, Signal::loadedCullablesMayHaveChanged({ref}))}));
    EXPECT_EQ(collectSignals(otherSignals), (std::vector{Signal::loadedCullablesMayHaveChanged({otherRef})}));
}

TEST(FilesystemEndpointServices, ANameHeldInOneTableIsHeldOnlyForTheEndpointsUsingIt)
{
    QTemporaryDir dir;
    test::touch(dir.path() + "/IMG.CR3");
    test::touch(dir.path() + "/DSC.CR3");
    const FilesystemEndpointServices first = ownServices();
    const WritingFilesystemEndpoint sharing({test::directRoot(dir.path())}, false, first);
    const WritingFilesystemEndpoint apart({test::directRoot(dir.path())}, false, ownServices());
    const auto renameToWedding = [&](const WritingFilesystemEndpoint& endpoint, const QString& from) {
        return endpoint.rename({{endpoint.item(dir.path() + "/" + from), "Wedding", NameCollisionPolicy::appendNumber,
                                 WorkflowExtensionCaseOption::preserve}});
    };

    auto held = first.nameReservations->reserve("Wedding", dir.path(), {});
    EXPECT_EQ(renameToWedding(sharing, "DSC").failed.size(), 0u);
    EXPECT_TRUE(QFile::exists(dir.path() + "/Wedding-1.CR3")) << "the held name is passed over";
    EXPECT_EQ(renameToWedding(apart, "IMG").failed.size(), 0u);
    EXPECT_TRUE(QFile::exists(dir.path() + "/Wedding.CR3")) << "the other table holds nothing";
}

TEST(FilesystemEndpointServices, RenditionsDecodeOnTheEndpointsOwnQueue)
{
    QTemporaryDir dir;
    test::writeJPEG(dir.path() + "/A.JPG");
    FilesystemEndpointServices services;
    services.thumbnailDecodeQueue = std::make_shared<MediaImageDecodeQueue>(1);
    FilesystemEndpoint endpoint({test::directRoot(dir.path())}, false, services);
    const CullableRef ref = endpoint.getCullables({})[0].ref;
    const ImageReadRequest thumbnail{ref, ImageRenditionTarget::thumbnail(32),
                                     ImageRenditionPreferences{ImageAssetPreference::processedThenRaw,
                                                               RawDecodingPreference::embeddedPreview(),
                                                               EmbeddedPreviewSelection::smallestSatisfyingTarget,
                                                               ProcessedImageDecodingPreference::fullImage, true}};

    // The queue's one thread is busy: the read waits until it gives up.
    std::promise<void> release;
    std::promise<void> busy;
    auto blocker = std::async(std::launch::async, [&] {
        return services.thumbnailDecodeQueue->decode<int>(
            [&, released = release.get_future().share()](const MediaImageDecodeCancellation&) {
                busy.set_value();
                released.wait();
                return 0;
            },
            {});
    });
    busy.get_future().wait();
    std::stop_source stop;
    std::jthread giveUp([&] {
        std::this_thread::sleep_for(200ms);
        stop.request_stop();
    });
    EXPECT_THROW(endpoint.loadImages(thumbnail, stop.get_token()), CancellationError);
    release.set_value();
    blocker.get();
    EXPECT_TRUE(endpoint.loadImages(thumbnail, {})) << "decoded once the queue is free";
}

} // namespace
} // namespace kestrum
