#include "OverlayTestEndpoints.h"

#include "Kestrum/endpoint/CreateCullableProtectedSource.h"
#include "Kestrum/endpoint/CreateCullableSourceFileOperation.h"
#include "Kestrum/model/MediaEndpointDestinationRef.h"
#include "Kestrum/model/NameCollisionPolicy.h"
#include "Kestrum/model/WorkflowExtensionCaseOption.h"

#include "Kestrum/core/Logging.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using UpdateCameraOverlay = OverlayFixture<FakeOverlayCamera>;
using UpdateLibraryOverlay = OverlayFixture<FakeOverlayPhotoLibrary>;

MetadataUpdate updateOf(const CullableRef& ref, const std::function<void(XMPPayloadPatch&)>& change)
{
    XMPPayloadPatch patch;
    change(patch);
    return MetadataUpdate{ref, patch, XMPWritePolicy::sidecarOnly, std::vector<MediaAssetRef>{}};
}

MetadataUpdate ratingUpdate(const CullableRef& ref, std::int64_t rating)
{
    return updateOf(ref, [&](XMPPayloadPatch& p) { p.workflow.rating = XMPPatchValue<std::int64_t>::set(rating); });
}

MetadataUpdate favouriteUpdate(const CullableRef& ref, XMPPatchValue<bool> favourite)
{
    return updateOf(ref, [&](XMPPayloadPatch& p) { p.vantrel.isFavorite = favourite; });
}

MediaEndpointOperationResult performUpdates(const std::shared_ptr<MetadataOverlayEndpoint>& overlay,
                                            std::vector<MetadataUpdate> updates)
{
    return overlay->perform(MediaEndpointOperation::updateMetadata(std::move(updates)), {});
}

// The one native update the base received.
MetadataUpdate onlyNativeUpdate(const ScriptedOverlayBase& base)
{
    EXPECT_EQ(base.operations.size(), 1u);
    const auto& updates = std::get<MediaEndpointOperation::UpdateMetadata>(base.operations.at(0).value).updates;
    EXPECT_EQ(updates.size(), 1u);
    return updates.at(0);
}

CreateCullableRequest createRequest(const char* id, std::optional<XMPPayloadPatch> patch)
{
    return CreateCullableRequest(CreateCullableRequestID{QLatin1String(id)}, QUrl("file:///ingest/IMG"), std::nullopt,
                                 CreateCullableSourceFileOperation::copy, std::nullopt, std::nullopt, {},
                                 MediaAssetSelection::all(), NameCollisionPolicy::appendNumber,
                                 WorkflowExtensionCaseOption::preserve, XMPWritePolicy::sidecarOnly, std::move(patch),
                                 std::nullopt, std::nullopt, false, {});
}

} // namespace

TEST(MetadataOverlayUpdates, CameraEditsLiveInTheOverlayOnly)
{
    UpdateCameraOverlay f;
    const auto ref = overlayTestRef("IMG_1");
    XMPPayload stored = payloadRated(1);
    stored.iptcCore.headline = QStringLiteral("Kept");
    f.store->put(f.keyOf(ref), stored);

    const auto result = performUpdates(f.overlay, {updateOf(ref, [](XMPPayloadPatch& p) {
                                           p.workflow.rating = XMPPatchValue<std::int64_t>::set(3);
                                           p.vantrel.isFavorite = XMPPatchValue<bool>::set(true);
                                           p.iptcCore.headline = XMPPatchValue<QString>::remove();
                                       })});

    EXPECT_EQ(result, (MediaEndpointOperationResult{{ref}, {}, {}, {}, {}}));
    XMPPayload expected = payloadRated(3);
    expected.vantrel.isFavorite = true;
    EXPECT_EQ(f.store->payload(f.keyOf(ref)), expected);
    EXPECT_TRUE(f.base->operations.empty()) << "a camera's favourite never reaches the camera";
}

TEST(MetadataOverlayUpdates, EachUpdateEndsInSucceededOrFailedInOrder)
{
    UpdateCameraOverlay f;
    const auto first = overlayTestRef("first");
    const auto fresh = overlayTestRef("fresh");
    const auto emptied = overlayTestRef("emptied");
    f.store->put(f.keyOf(emptied), payloadRated(2));

    const auto result =
        performUpdates(f.overlay, {ratingUpdate(first, 5), ratingUpdate(overlayTestForeignRef("first"), 1),
                                   updateOf(fresh, [](XMPPayloadPatch&) {}), updateOf(emptied, [](XMPPayloadPatch& p) {
                                       p.workflow.rating = XMPPatchValue<std::int64_t>::remove();
                                   })});

    EXPECT_EQ(result.succeeded, (std::vector<CullableRef>{first, fresh, emptied}));
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].ref, overlayTestForeignRef("first"));
    EXPECT_EQ(result.failed[0].reason.message(), QStringLiteral("The item belongs to another media endpoint."));
    EXPECT_EQ(f.store->payload(f.keyOf(first)), payloadRated(5)) << "applied to the empty payload";
    EXPECT_FALSE(f.store->row(f.keyOf(fresh)).has_value()) << "an empty patch touches nothing";
    EXPECT_EQ(f.store->payload(f.keyOf(emptied)), XMPPayload{}) << "a row stays even when every field is gone";
    EXPECT_EQ(f.store->calls().updateOverlay, 2);

    UpdateCameraOverlay idle;
    EXPECT_EQ(performUpdates(idle.overlay, {}), MediaEndpointOperationResult{});
    EXPECT_EQ(idle.store->calls().total(), 0);
}

TEST(MetadataOverlayUpdates, TheLibraryFavouriteGoesToTheLibrary)
{
    const auto ref = overlayTestRef("asset");
    const auto refused = [](const MediaEndpointOperation& operation) {
        return MediaEndpointOperationResult::failingAll(operation.cullableRefs(),
                                                        MediaEndpointOperationFailureReason::permissionDenied());
    };
    const auto silent = [](const MediaEndpointOperation&) { return MediaEndpointOperationResult{}; };
    struct Case {
        const char* name;
        MetadataUpdate update;
        std::function<MediaEndpointOperationResult(const MediaEndpointOperation&)> answer;
        std::vector<CullableRef> succeeded;
        std::vector<MediaEndpointOperationFailure> failed;
        std::vector<MediaEndpointOperationWarning> warnings;
        std::optional<XMPPayload> overlay;
    };
    const auto ratingAndUnfavourite = updateOf(ref, [](XMPPayloadPatch& p) {
        p.workflow.rating = XMPPatchValue<std::int64_t>::set(4);
        p.vantrel.isFavorite = XMPPatchValue<bool>::remove();
    });
    const std::vector<Case> cases = {
        {"favourite only, accepted",
         favouriteUpdate(ref, XMPPatchValue<bool>::set(true)),
         nullptr,
         {ref},
         {},
         {},
         std::nullopt},
        {"favourite only, refused",
         favouriteUpdate(ref, XMPPatchValue<bool>::set(false)),
         refused,
         {},
         {{ref, MediaEndpointOperationFailureReason::permissionDenied()}},
         {},
         std::nullopt},
        {"rating and favourite, the library silent",
         ratingAndUnfavourite,
         silent,
         {ref},
         {},
         {MediaEndpointOperationWarning(
             ref, MediaEndpointOperationWarningReason::nativeMetadataPersistenceFailed(
                      MediaEndpointOperationFailureReason::unknown("Endpoint did not update native metadata")))},
         payloadRated(4)},
        {"rating and favourite, refused",
         ratingAndUnfavourite,
         refused,
         {ref},
         {},
         {MediaEndpointOperationWarning(ref, MediaEndpointOperationWarningReason::nativeMetadataPersistenceFailed(
                                                 MediaEndpointOperationFailureReason::permissionDenied()))},
         payloadRated(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateLibraryOverlay f;
        f.base->performAnswer = c.answer;
        const auto result = performUpdates(f.overlay, {c.update});
        EXPECT_EQ(result, (MediaEndpointOperationResult{c.succeeded, c.failed, c.warnings, {}, {}}));
        EXPECT_EQ(f.store->payload(f.keyOf(ref)), c.overlay) << "the library's favourite never enters the overlay";

        const auto native = onlyNativeUpdate(*f.base);
        XMPPayloadPatch favouriteOnly;
        favouriteOnly.vantrel.isFavorite = c.update.patch.vantrel.isFavorite;
        EXPECT_EQ(native, (MetadataUpdate{ref, favouriteOnly, c.update.writePolicy, c.update.knownAssetRefs}));
    }
}

TEST(MetadataOverlayUpdates, StoreFailuresFailTheItemAndKeepTheLibraryUntouched)
{
    const auto ref = overlayTestRef("asset");
    for (const bool failWrite : {false, true}) {
        SCOPED_TRACE(failWrite ? "write fails" : "read fails");
        UpdateLibraryOverlay f;
        const auto error = std::make_exception_ptr(OverlayStoreTestError(QStringLiteral("disk full")));
        failWrite ? f.store->failWritesWith(error) : f.store->failReadsWith(error);
        const auto result = performUpdates(f.overlay, {ratingUpdate(ref, 2), ratingUpdate(overlayTestRef("other"), 3),
                                                       updateOf(ref, [](XMPPayloadPatch& p) {
                                                           p.workflow.label =
                                                               XMPPatchValue<ColorLabel>::set(ColorLabel::red);
                                                           p.vantrel.isFavorite = XMPPatchValue<bool>::set(true);
                                                       })});
        EXPECT_TRUE(result.succeeded.empty());
        ASSERT_EQ(result.failed.size(), 3u);
        for (const auto& failure : result.failed)
            EXPECT_EQ(failure.reason, MediaEndpointOperationFailureReason::unknown("disk full"));
        EXPECT_TRUE(f.base->operations.empty()) << "no native patch after a store failure";
    }
}

TEST(MetadataOverlayUpdates, StoredTextThatIsNotAPayload)
{
    UpdateCameraOverlay f;
    const auto notPayload = overlayTestRef("not-a-payload");
    const auto damaged = overlayTestRef("damaged");
    f.store->put(f.keyOf(notPayload), InMemoryMetadataOverlayStore::NotAPayload{});
    f.store->put(f.keyOf(damaged), InMemoryMetadataOverlayStore::Damaged{});
    ApplePhotosLogCapture log;

    const auto result = performUpdates(f.overlay, {ratingUpdate(notPayload, 2), ratingUpdate(damaged, 2)});

    EXPECT_EQ(result.succeeded, (std::vector<CullableRef>{notPayload})) << "the item stays editable";
    EXPECT_EQ(f.store->payload(f.keyOf(notPayload)), payloadRated(2));
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("warning: Replaced a stored overlay that was not a metadata payload: "
                                         "source=camera item=") +
                          kestrum::log::privateValue(notPayload.rawValue)});
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0], (MediaEndpointOperationFailure{damaged, MediaEndpointOperationFailureReason::unknown(
                                                                            "The stored overlay is not valid JSON.")}));
    EXPECT_TRUE(std::holds_alternative<InMemoryMetadataOverlayStore::Damaged>(*f.store->row(f.keyOf(damaged))))
        << "nothing written over a damaged row";
}

TEST(MetadataOverlayUpdates, TwoQuickEditsOfOneItemBothSurvive)
{
    UpdateCameraOverlay f;
    const auto ref = overlayTestRef("IMG_2");
    // While the rating's edit is between its read and its write, the label's
    // edit of the same item starts on another thread.
    std::atomic<bool> started = false;
    std::thread second;
    f.store->setAfterRead([&](const PersistentCullableKey&) {
        if (started.exchange(true))
            return;
        second = std::thread([&] {
            performUpdates(f.overlay, {updateOf(ref, [](XMPPayloadPatch& p) {
                               p.workflow.label = XMPPatchValue<ColorLabel>::set(ColorLabel::green);
                           })});
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });

    const auto result = performUpdates(f.overlay, {ratingUpdate(ref, 4)});
    second.join();

    EXPECT_EQ(result.succeeded, (std::vector<CullableRef>{ref}));
    const auto stored = f.store->payload(f.keyOf(ref));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->workflow.rating, 4);
    EXPECT_EQ(stored->workflow.label, ColorLabel::green);
}

TEST(MetadataOverlayUpdates, OtherOperationsGoToTheBaseUnchanged)
{
    UpdateLibraryOverlay f;
    const auto ref = overlayTestRef("asset");
    const MediaEndpointOperationResult answer{{}, {{ref, MediaEndpointOperationFailureReason::notFound()}}, {}, {}, {}};
    f.base->performAnswer = [&](const MediaEndpointOperation&) { return answer; };
    f.store->put(f.keyOf(ref), payloadRated(3));
    const auto trash = MediaEndpointOperation::trash({ref}, MediaAssetSelection::all());

    EXPECT_EQ(f.overlay->perform(trash, {}), answer);
    EXPECT_EQ(f.base->operations, std::vector<MediaEndpointOperation>{trash});
    EXPECT_EQ(f.store->calls().total(), 0);
    EXPECT_EQ(f.store->payload(f.keyOf(ref)), payloadRated(3)) << "trashing keeps the overlay";
}

TEST(MetadataOverlayUpdates, CreatedItemsGetTheirPatchAsOverlay)
{
    UpdateLibraryOverlay f;
    XMPPayloadPatch ratedFavourite;
    ratedFavourite.workflow.rating = XMPPatchValue<std::int64_t>::set(5);
    ratedFavourite.vantrel.isFavorite = XMPPatchValue<bool>::set(true);
    XMPPayloadPatch favouriteOnly;
    favouriteOnly.vantrel.isFavorite = XMPPatchValue<bool>::set(true);
    const std::vector<CreateCullableRequest> requests{
        createRequest("rated", ratedFavourite), createRequest("plain", std::nullopt),
        createRequest("favourite", favouriteOnly), createRequest("elsewhere", ratedFavourite),
        createRequest("failing", ratedFavourite)};
    const auto created = [](const char* request, CullableRef ref) {
        return CreatedCullable{CreateCullableRequestID{QLatin1String(request)}, Cullable{ref, std::nullopt, {}}};
    };
    const MediaEndpointOperationWarning baseWarning(CreateCullableRequestID{"plain"},
                                                    MediaEndpointOperationWarningReason::skippedCollision("taken"));
    f.base->createAnswer = CreateCullableResult{
        {created("rated", overlayTestRef("new-1")), created("plain", overlayTestRef("new-2")),
         created("unknown", overlayTestRef("new-3")), created("favourite", overlayTestRef("new-4")),
         created("elsewhere", overlayTestForeignRef("new-5"))},
        {CreateCullableFailure{CreateCullableRequestID{"failing"}, MediaEndpointOperationFailureReason::notFound()}},
        {baseWarning},
        {},
        {MediaEndpointChangeSignal::reset()}};

    auto result = f.overlay->createCullables(requests, {});

    EXPECT_EQ(f.base->createCalls, std::vector<size_t>{5});
    EXPECT_EQ(f.store->payload(f.keyOf(overlayTestRef("new-1"))), payloadRated(5)) << "favourite left to the library";
    EXPECT_EQ(f.store->rowCount(), 1u) << "no patch, no request, a favourite alone: nothing stored";
    EXPECT_TRUE(f.base->operations.empty()) << "no native patch for created items";
    auto expected = f.base->createAnswer;
    expected.warnings.emplace_back(CreateCullableRequestID{"elsewhere"},
                                   MediaEndpointOperationWarningReason::metadataOverlayPersistenceFailed(
                                       "The created cullable does not belong to this endpoint"));
    EXPECT_EQ(result, expected);
}

TEST(MetadataOverlayUpdates, AStoreFailureLeavesTheCreatedItemWithAWarning)
{
    UpdateCameraOverlay f;
    f.store->failWritesWith(std::make_exception_ptr(OverlayStoreTestError(QStringLiteral("no space"))));
    f.base->createAnswer.created = {
        CreatedCullable{CreateCullableRequestID{"one"}, Cullable{overlayTestRef("new"), std::nullopt, {}}}};
    XMPPayloadPatch rated;
    rated.workflow.rating = XMPPatchValue<std::int64_t>::set(2);

    const auto result = f.overlay->createCullables({createRequest("one", rated)}, {});

    EXPECT_EQ(result.created, f.base->createAnswer.created);
    EXPECT_EQ(result.warnings,
              (std::vector<MediaEndpointOperationWarning>{MediaEndpointOperationWarning(
                  CreateCullableRequestID{"one"},
                  MediaEndpointOperationWarningReason::metadataOverlayPersistenceFailed("no space"))}));
}
