#include "FakeMediaEndpoint.h"

#include "Kestrum/core/CancellationError.h"
#include "Kestrum/endpoint/AssetSummaryHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/CachedDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/ConnectionReportingMediaEndpoint.h"
#include "Kestrum/endpoint/LightweightDetailsHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/LocallyAvailableDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/MutationAttributingMediaEndpoint.h"
#include "Kestrum/endpoint/NativeCullableMoveDestination.h"
#include "Kestrum/endpoint/NetworkBackedMediaEndpoint.h"
#include "Kestrum/endpoint/ProgressReportingBulkDetailsMediaEndpoint.h"
#include "Kestrum/endpoint/ProgressiveImageMediaEndpoint.h"
#include "Kestrum/endpoint/StableCullableArrivalObservingMediaEndpoint.h"
#include "Kestrum/endpoint/TargetedCullableListingMediaEndpoint.h"
#include "Kestrum/endpoint/WatchableMediaEndpoint.h"
#include "Kestrum/model/CullableContainerMembership.h"
#include "Kestrum/model/PersistentMediaSourceIdentifying.h"

#include <gtest/gtest.h>

using namespace kestrum;
using kestrum::test::FakeMediaEndpoint;
using kestrum::test::FakeReadingEndpoint;

namespace {

const MediaEndpointID ownID{"endpoint-own"};
const MediaEndpointID otherID{"endpoint-other"};

CullableRef ownRef(const char* name)
{
    return {ownID, QStringLiteral("file:///photos/") + QLatin1String(name)};
}

CullableRef foreign(const char* name)
{
    return {otherID, QStringLiteral("file:///photos/") + QLatin1String(name)};
}

// Bulk details that give every own ref empty details; a folder-like
// endpoint that also hydrates asset summaries (with the default of which
// refs need them) and lightweight details, is watchable and network-backed.
class FolderLikeEndpoint : public FakeMediaEndpoint,
                           public ProgressReportingBulkDetailsMediaEndpoint,
                           public AssetSummaryHydratingMediaEndpoint,
                           public LightweightDetailsHydratingMediaEndpoint,
                           public WatchableMediaEndpoint,
                           public NetworkBackedMediaEndpoint {
public:
    FolderLikeEndpoint() : FakeMediaEndpoint(ownID, MediaEndpointKind::filesystem) {}

    using FakeMediaEndpoint::loadDetails;
    MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>& refs, ImageAssetPreference,
                                                        std::stop_token) override
    {
        MediaEndpointReadBatch<CullableDetails>::ValuesByRef values;
        MediaEndpointReadBatch<CullableDetails>::FailuresByRef failures;
        for (const auto& ref : refs) {
            if (ref.endpointID == ownID)
                values.insert_or_assign(ref, CullableDetails{ref, {}, {}, {}, {}});
            else
                failures.insert_or_assign(ref, MediaEndpointReadError::wrongEndpoint());
        }
        return MediaEndpointReadBatch<CullableDetails>::assemble(refs, std::move(values), std::move(failures));
    }
    MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>& refs,
                                                        ImageAssetPreference assetPreference,
                                                        const BulkDetailsProgressHandler&, std::stop_token stop) override
    {
        return loadDetails(refs, assetPreference, std::move(stop));
    }
    MediaEndpointReadBatch<Cullable> loadAssetSummaries(const std::vector<CullableRef>&, std::stop_token) override
    {
        return {};
    }
    MediaEndpointReadBatch<CullableDetails> loadLightweightDetails(const std::vector<CullableRef>&,
                                                                   std::stop_token) override
    {
        return {};
    }
    ChannelReceiver<MediaEndpointChangeSignal> changeSignals() override
    {
        return makeChannel<MediaEndpointChangeSignal>().second;
    }
    bool isNetworkBacked() const override { return true; }
};

// A decorator in the manner of the metadata overlay: it implements the
// pass-through interfaces, answers for them as the endpoint it wraps does,
// and always answers to lightweight details and persistent identity.
class PassThroughDecorator : public BulkDetailsMediaEndpoint,
                             public WatchableMediaEndpoint,
                             public LightweightDetailsHydratingMediaEndpoint,
                             public PersistentMediaSourceIdentifying {
public:
    explicit PassThroughDecorator(std::shared_ptr<MediaEndpoint> base) : base_(std::move(base)) {}

    MediaEndpointID id() const override { return base_->id(); }
    MediaEndpointKind kind() const override { return base_->kind(); }
    MediaEndpointCapabilities capabilities() const override
    {
        return base_->capabilities() | MediaEndpointCapabilities::updateMetadata;
    }
    std::vector<Cullable> loadCullables(std::stop_token stop) override { return base_->loadCullables(stop); }
    std::vector<MediaEndpointContainerNode> loadContainerNodes(std::stop_token stop) override
    {
        return base_->loadContainerNodes(stop);
    }
    std::optional<CullableDetails> loadDetails(const CullableRef& ref, ImageAssetPreference preference,
                                               std::stop_token stop) override
    {
        return base_->loadDetails(ref, preference, stop);
    }
    std::optional<ImageRendition> loadImages(const ImageReadRequest& request, std::stop_token stop) override
    {
        return base_->loadImages(request, stop);
    }
    MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates, std::stop_token stop) override
    {
        return base_->updateEXIF(updates, stop);
    }
    MediaEndpointOperationResult perform(const MediaEndpointOperation& operation, std::stop_token stop) override
    {
        return base_->perform(operation, stop);
    }
    CreateCullableResult createCullables(const std::vector<CreateCullableRequest>& requests,
                                         std::stop_token stop) override
    {
        return base_->createCullables(requests, stop);
    }
    MediaEndpointReadBatch<CullableDetails> loadDetails(const std::vector<CullableRef>& refs,
                                                        ImageAssetPreference preference, std::stop_token stop) override
    {
        return adoptedInterface<BulkDetailsMediaEndpoint>(base_)->loadDetails(refs, preference, stop);
    }
    ChannelReceiver<MediaEndpointChangeSignal> changeSignals() override
    {
        return adoptedInterface<WatchableMediaEndpoint>(base_)->changeSignals();
    }
    MediaEndpointReadBatch<CullableDetails> loadLightweightDetails(const std::vector<CullableRef>&,
                                                                   std::stop_token) override
    {
        return {};
    }
    PersistentMediaSourceID persistentSourceID() const override { return {MediaEndpointKind::camera, "camera-1"}; }
    std::optional<PersistentCullableKey> persistentKey(const CullableRef& ref) const override
    {
        return persistentKeyKeepingRawValue(persistentSourceID(), id(), ref);
    }

    bool answersInterfaceQuery(const MediaEndpointInterfaceQuery& query) const override
    {
        if (query.is<LightweightDetailsHydratingMediaEndpoint>() || query.is<PersistentMediaSourceIdentifying>())
            return true;
        return query.isAdoptedBy(*base_);
    }

private:
    std::shared_ptr<MediaEndpoint> base_;
};

// Records the mutation identifier of each write it receives.
class AttributingEndpoint : public FakeReadingEndpoint, public MutationAttributingMediaEndpoint {
public:
    AttributingEndpoint() : FakeReadingEndpoint(ownID, MediaEndpointKind::filesystem) {}

    using MutationAttributingMediaEndpoint::updateEXIF;
    MediaEndpointOperationResult updateEXIF(const std::vector<EXIFUpdate>& updates,
                                            const std::optional<MediaEndpointMutationID>& mutationID,
                                            std::stop_token) override
    {
        receivedMutationIDs.push_back(mutationID);
        MediaEndpointOperationResult result;
        for (const auto& update : updates)
            result.succeeded.push_back(update.ref);
        return result;
    }
    using MutationAttributingMediaEndpoint::perform;
    MediaEndpointOperationResult perform(const MediaEndpointOperation& operation,
                                         const std::optional<MediaEndpointMutationID>& mutationID,
                                         std::stop_token) override
    {
        receivedMutationIDs.push_back(mutationID);
        return MediaEndpointOperationResult{operation.cullableRefs(), {}, {}, {}, {}};
    }

    std::vector<std::optional<MediaEndpointMutationID>> receivedMutationIDs;
};

// Which optional interfaces an endpoint answers to, in a fixed order.
std::vector<const char*> adoptedInterfaces(const std::shared_ptr<MediaEndpoint>& endpoint)
{
    std::vector<const char*> names;
    const auto note = [&](bool adopted, const char* name) {
        if (adopted)
            names.push_back(name);
    };
    note(adoptedInterface<BulkDetailsMediaEndpoint>(endpoint) != nullptr, "bulk");
    note(adoptedInterface<ProgressReportingBulkDetailsMediaEndpoint>(endpoint) != nullptr, "progressBulk");
    note(adoptedInterface<AssetSummaryHydratingMediaEndpoint>(endpoint) != nullptr, "assetSummaries");
    note(adoptedInterface<TargetedCullableListingMediaEndpoint>(endpoint) != nullptr, "targeted");
    note(adoptedInterface<LightweightDetailsHydratingMediaEndpoint>(endpoint) != nullptr, "lightweight");
    note(adoptedInterface<LocallyAvailableDetailsMediaEndpoint>(endpoint) != nullptr, "locallyAvailable");
    note(adoptedInterface<CachedDetailsMediaEndpoint>(endpoint) != nullptr, "cached");
    note(adoptedInterface<ProgressiveImageMediaEndpoint>(endpoint) != nullptr, "progressiveImage");
    note(adoptedInterface<NetworkBackedMediaEndpoint>(endpoint) != nullptr, "networkBacked");
    note(adoptedInterface<WatchableMediaEndpoint>(endpoint) != nullptr, "watchable");
    note(adoptedInterface<StableCullableArrivalObservingMediaEndpoint>(endpoint) != nullptr, "arrivals");
    note(adoptedInterface<ConnectionReportingMediaEndpoint>(endpoint) != nullptr, "connection");
    note(adoptedInterface<MutationAttributingMediaEndpoint>(endpoint) != nullptr, "mutationAttributing");
    note(adoptedInterface<NativeCullableMoveDestination>(endpoint) != nullptr, "nativeMoves");
    note(adoptedInterface<PersistentMediaSourceIdentifying>(endpoint) != nullptr, "persistentIdentity");
    return names;
}

std::vector<std::string> names(const std::vector<const char*>& list)
{
    return {list.begin(), list.end()};
}

} // namespace

TEST(MediaEndpoint, DefaultContainerMembershipsHaveNoContainersAndFailForeignRefs)
{
    FakeMediaEndpoint endpoint(ownID);
    const std::vector<CullableRef> requested{ownRef("a"), foreign("b"), ownRef("c"), ownRef("a"), foreign("b")};

    const auto batch = endpoint.loadContainerMemberships(requested, {});

    EXPECT_EQ(batch.valuesByRef(),
              (MediaEndpointReadBatch<CullableContainerMembership>::ValuesByRef{
                  {ownRef("a"), CullableContainerMembership{ownRef("a"), {}}},
                  {ownRef("c"), CullableContainerMembership{ownRef("c"), {}}}}));
    EXPECT_TRUE(batch.absentRefs().empty());
    EXPECT_EQ(batch.failuresByRef(), (MediaEndpointReadBatch<CullableContainerMembership>::FailuresByRef{
                                         {foreign("b"), MediaEndpointReadError::wrongEndpoint()}}));

    EXPECT_EQ(endpoint.loadContainerMemberships({}, {}), MediaEndpointReadBatch<CullableContainerMembership>::empty());
}

TEST(MediaEndpoint, DefaultContainerMembershipsEndWithCancellationWhenTheCallerIsCancelled)
{
    FakeMediaEndpoint endpoint(ownID);
    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_THROW(endpoint.loadContainerMemberships({ownRef("a")}, cancelled.get_token()), CancellationError);
    EXPECT_THROW(endpoint.loadContainerMemberships({}, cancelled.get_token()), CancellationError);
}

TEST(MediaEndpoint, DefaultRefsNeedingAssetSummariesIsEveryGivenItemInOrder)
{
    FolderLikeEndpoint endpoint;
    const auto item = [](CullableRef ref) { return Cullable{std::move(ref), std::nullopt, {}}; };

    EXPECT_TRUE(endpoint.refsNeedingAssetSummaries({}, {}).empty());
    EXPECT_EQ(endpoint.refsNeedingAssetSummaries({item(ownRef("b")), item(ownRef("a")), item(ownRef("b"))}, {}),
              (std::vector<CullableRef>{ownRef("b"), ownRef("a"), ownRef("b")}));
    // Refs of other endpoints too, and no cancellation check.
    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_EQ(endpoint.refsNeedingAssetSummaries({item(foreign("x")), item(ownRef("a"))}, cancelled.get_token()),
              (std::vector<CullableRef>{foreign("x"), ownRef("a")}));
}

TEST(MediaEndpoint, AnEndpointAdoptsExactlyTheInterfacesItImplements)
{
    const std::shared_ptr<MediaEndpoint> plain = std::make_shared<FakeMediaEndpoint>(ownID);
    EXPECT_TRUE(adoptedInterfaces(plain).empty());
    EXPECT_EQ(adoptedInterface<WatchableMediaEndpoint>(nullptr), nullptr);

    const std::shared_ptr<MediaEndpoint> folder = std::make_shared<FolderLikeEndpoint>();
    EXPECT_EQ(names(adoptedInterfaces(folder)),
              (std::vector<std::string>{"bulk", "progressBulk", "assetSummaries", "lightweight", "networkBacked",
                                        "watchable"}));

    // The interface shares ownership of the endpoint and reaches the same object.
    const auto bulk = adoptedInterface<BulkDetailsMediaEndpoint>(folder);
    EXPECT_EQ(folder.use_count(), 2);
    const auto batch = bulk->loadDetails({ownRef("a"), foreign("b")}, ImageAssetPreference::rawThenProcessed, {});
    EXPECT_EQ(batch.valuesByRef().size(), 1u);
    EXPECT_EQ(batch.failuresByRef().at(foreign("b")), MediaEndpointReadError::wrongEndpoint());
}

TEST(MediaEndpoint, ADecoratorAnswersPassThroughQueriesAsTheEndpointItWraps)
{
    const std::shared_ptr<MediaEndpoint> overPlain =
        std::make_shared<PassThroughDecorator>(std::make_shared<FakeMediaEndpoint>(ownID));
    EXPECT_EQ(names(adoptedInterfaces(overPlain)), (std::vector<std::string>{"lightweight", "persistentIdentity"}));

    const std::shared_ptr<MediaEndpoint> overFolder =
        std::make_shared<PassThroughDecorator>(std::make_shared<FolderLikeEndpoint>());
    // Never the progress-reporting bulk or network flag, which it does not implement.
    EXPECT_EQ(names(adoptedInterfaces(overFolder)),
              (std::vector<std::string>{"bulk", "lightweight", "watchable", "persistentIdentity"}));
    EXPECT_EQ(overFolder->capabilities(), MediaEndpointCapabilities::updateMetadata);

    // A decorator over a decorator follows the innermost endpoint.
    const std::shared_ptr<MediaEndpoint> nested = std::make_shared<PassThroughDecorator>(overFolder);
    EXPECT_EQ(names(adoptedInterfaces(nested)), names(adoptedInterfaces(overFolder)));
    const auto batch = adoptedInterface<BulkDetailsMediaEndpoint>(nested)->loadDetails(
        {ownRef("a")}, ImageAssetPreference::processedOnly, {});
    EXPECT_EQ(batch.valuesByRef().size(), 1u);

    const std::shared_ptr<MediaEndpoint> nestedOverPlain = std::make_shared<PassThroughDecorator>(overPlain);
    EXPECT_EQ(adoptedInterface<BulkDetailsMediaEndpoint>(nestedOverPlain), nullptr);
}

TEST(MediaEndpoint, BaseWritesOfAMutationAttributingEndpointCarryNoMutation)
{
    const auto attributing = std::make_shared<AttributingEndpoint>();
    const std::shared_ptr<MediaEndpoint> endpoint = attributing;
    const EXIFUpdate update{ownRef("a"), MediaAssetSelection::all(), EXIFPatch{}};
    const auto mutation = MediaEndpointMutationID::create();

    const auto trash = MediaEndpointOperation::trash({ownRef("b")}, MediaAssetSelection::all());
    const auto attributed = adoptedInterface<MutationAttributingMediaEndpoint>(endpoint);

    EXPECT_EQ(endpoint->updateEXIF({update}, {}).succeeded, std::vector<CullableRef>{ownRef("a")});
    attributed->updateEXIF({update}, mutation, {});
    EXPECT_EQ(endpoint->perform(trash, {}).succeeded, std::vector<CullableRef>{ownRef("b")});
    attributed->perform(trash, mutation, {});

    EXPECT_EQ(attributing->receivedMutationIDs,
              (std::vector<std::optional<MediaEndpointMutationID>>{std::nullopt, mutation, std::nullopt, mutation}));
    EXPECT_EQ(names(adoptedInterfaces(endpoint)), std::vector<std::string>{"mutationAttributing"});

    // A decorator never answers for mutation attribution, even over an endpoint that does.
    const std::shared_ptr<MediaEndpoint> decorated = std::make_shared<PassThroughDecorator>(endpoint);
    EXPECT_EQ(adoptedInterface<MutationAttributingMediaEndpoint>(decorated), nullptr);
}
