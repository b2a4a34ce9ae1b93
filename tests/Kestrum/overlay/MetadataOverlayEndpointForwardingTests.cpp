#include "OverlayTestEndpoints.h"

#include "Kestrum/endpoint/AssetSummaryHydratingMediaEndpoint.h"
#include "Kestrum/endpoint/MediaEndpointInterfaceQuery.h"
#include "Kestrum/endpoint/MutationAttributingMediaEndpoint.h"
#include "Kestrum/endpoint/NativeCullableMoveDestination.h"
#include "Kestrum/endpoint/ProgressiveImageMediaEndpoint.h"
#include "Kestrum/endpoint/StableCullableArrivalObservingMediaEndpoint.h"
#include "Kestrum/endpoint/TargetedCullableListingMediaEndpoint.h"
#include "Kestrum/model/CullableContainerMembership.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

// The optional interfaces `endpoint` answers to, in a fixed order.
QStringList overlayAdoptedInterfaces(const std::shared_ptr<MediaEndpoint>& endpoint)
{
    QStringList names;
    const auto note = [&](bool adopted, const char* name) {
        if (adopted)
            names.append(QLatin1String(name));
    };
    note(adoptedInterface<BulkDetailsMediaEndpoint>(endpoint) != nullptr, "bulk");
    note(adoptedInterface<ProgressReportingBulkDetailsMediaEndpoint>(endpoint) != nullptr, "progressBulk");
    note(adoptedInterface<LightweightDetailsHydratingMediaEndpoint>(endpoint) != nullptr, "lightweight");
    note(adoptedInterface<LocallyAvailableDetailsMediaEndpoint>(endpoint) != nullptr, "local");
    note(adoptedInterface<CachedDetailsMediaEndpoint>(endpoint) != nullptr, "cached");
    note(adoptedInterface<AssetSummaryHydratingMediaEndpoint>(endpoint) != nullptr, "assetSummaries");
    note(adoptedInterface<ProgressiveImageMediaEndpoint>(endpoint) != nullptr, "progressiveImages");
    note(adoptedInterface<WatchableMediaEndpoint>(endpoint) != nullptr, "watchable");
    note(adoptedInterface<StableCullableArrivalObservingMediaEndpoint>(endpoint) != nullptr, "stableArrivals");
    note(adoptedInterface<ConnectionReportingMediaEndpoint>(endpoint) != nullptr, "connection");
    note(adoptedInterface<NetworkBackedMediaEndpoint>(endpoint) != nullptr, "networkBacked");
    note(adoptedInterface<TargetedCullableListingMediaEndpoint>(endpoint) != nullptr, "targetedListing");
    note(adoptedInterface<MutationAttributingMediaEndpoint>(endpoint) != nullptr, "mutationAttributing");
    note(adoptedInterface<NativeCullableMoveDestination>(endpoint) != nullptr, "nativeMove");
    note(endpointAdopts<PersistentMediaSourceIdentifying>(*endpoint), "persistentIdentity");
    return names;
}

// A library whose lightweight details and connection reports are switched
// off at run time, as an endpoint may answer queries by its current state.
class SwitchableOverlayLibrary : public FakeOverlayPhotoLibrary {
public:
    bool answersInterfaceQuery(const MediaEndpointInterfaceQuery& query) const override
    {
        if (query.is<LightweightDetailsHydratingMediaEndpoint>() || query.is<ConnectionReportingMediaEndpoint>())
            return false;
        return FakeOverlayPhotoLibrary::answersInterfaceQuery(query);
    }
};

} // namespace

TEST(MetadataOverlayForwarding, OffersExactlyTheBasesRefinements)
{
    struct Case {
        const char* name;
        std::shared_ptr<MediaEndpoint> base;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"camera", std::make_shared<FakeOverlayCamera>(), {"lightweight", "watchable", "persistentIdentity"}},
        {"photo library",
         std::make_shared<FakeOverlayPhotoLibrary>(),
         {"bulk", "lightweight", "local", "cached", "connection", "persistentIdentity"}},
        {"library answering fewer queries",
         std::make_shared<SwitchableOverlayLibrary>(),
         {"bulk", "lightweight", "local", "cached", "persistentIdentity"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto overlay =
            std::make_shared<MetadataOverlayEndpoint>(c.base, PersistentMediaSourceID{c.base->kind(), "source"},
                                                      std::make_shared<InMemoryMetadataOverlayStore>());
        EXPECT_EQ(overlayAdoptedInterfaces(overlay), c.expected);
    }
}

TEST(MetadataOverlayForwarding, IdentityAndCapabilitiesAreTheBases)
{
    struct Case {
        MediaEndpointCapabilities base;
        MediaEndpointCapabilities expected;
    };
    const std::vector<Case> cases = {
        {{}, MediaEndpointCapabilities::updateMetadata},
        {MediaEndpointCapabilities::updateMetadata, MediaEndpointCapabilities::updateMetadata},
        {MediaEndpointCapabilities::trash | MediaEndpointCapabilities::rename,
         MediaEndpointCapabilities::trash | MediaEndpointCapabilities::rename |
             MediaEndpointCapabilities::updateMetadata},
    };
    for (const auto& c : cases) {
        OverlayFixture<FakeOverlayCamera> f;
        f.base->reportedCapabilities = c.base;
        EXPECT_EQ(f.overlay->capabilities(), c.expected);
        EXPECT_EQ(f.overlay->id(), overlayTestBaseID);
        EXPECT_EQ(f.overlay->kind(), MediaEndpointKind::camera);
        EXPECT_EQ(f.overlay->persistentSourceID(), f.sourceID);
        EXPECT_EQ(f.overlay->base(), f.base);
    }
}

TEST(MetadataOverlayForwarding, KeysIgnoreTheOpenedEndpointButNotForeignRefs)
{
    const auto store = std::make_shared<InMemoryMetadataOverlayStore>();
    const PersistentMediaSourceID library{MediaEndpointKind::applePhotos, "system-library"};
    const auto allPhotos =
        std::make_shared<MetadataOverlayEndpoint>(std::make_shared<FakeOverlayPhotoLibrary>(), library, store);
    // Another album scope of the same library, opened under another id.
    class OtherScope : public FakeOverlayPhotoLibrary {
    public:
        MediaEndpointID id() const override { return MediaEndpointID{"9F1C-album"}; }
    };
    const auto album = std::make_shared<MetadataOverlayEndpoint>(std::make_shared<OtherScope>(), library, store);

    const auto key = allPhotos->persistentKey(overlayTestRef("A1B2/L0/001"));
    EXPECT_EQ(key, (PersistentCullableKey{library, "A1B2/L0/001"}));
    EXPECT_EQ(album->persistentKey(CullableRef{MediaEndpointID{"9F1C-album"}, "A1B2/L0/001"}), key);
    EXPECT_EQ(allPhotos->persistentKey(overlayTestForeignRef("A1B2/L0/001")), std::nullopt);
    EXPECT_EQ(allPhotos->persistentKey(CullableRef{MediaEndpointID{"CAMERA:DEVICE-7"}, "A1B2/L0/001"}), std::nullopt)
        << "letter case counts";
}

TEST(MetadataOverlayForwarding, ForwardedCallsPassThroughWithoutTheStore)
{
    OverlayFixture<FakeOverlayCamera> f;
    const auto ref = overlayTestRef("IMG_1");
    f.base->cullables = {Cullable{ref, QStringLiteral("IMG_1"), {}}};

    EXPECT_EQ(f.overlay->loadCullables({}), f.base->cullables);
    EXPECT_TRUE(f.overlay->loadContainerNodes({}).empty());
    const std::vector<EXIFUpdate> exif{EXIFUpdate{ref, MediaAssetSelection::all(), {}}};
    EXPECT_EQ(f.overlay->updateEXIF(exif, {}).succeeded, std::vector<CullableRef>{ref});
    EXPECT_EQ(f.base->exifUpdates, std::vector<std::vector<EXIFUpdate>>{exif});
    auto changes = f.overlay->changeSignals();
    EXPECT_EQ(changes.next(), MediaEndpointChangeSignal::reset());
    const auto memberships = f.overlay->loadContainerMemberships({ref, overlayTestForeignRef("x")}, {});
    EXPECT_EQ(memberships.valuesByRef().size(), 1u);
    EXPECT_EQ(f.store->calls().total(), 0);
}
