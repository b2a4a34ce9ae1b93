#include "OverlayTestEndpoints.h"

#include "Kestrum/core/CancellationError.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using LightCameraOverlay = OverlayFixture<FakeOverlayCamera>;
using LightLibraryOverlay = OverlayFixture<FakeOverlayPhotoLibrary>;

XMPMetadataLayer overlayLayer(const PersistentCullableKey& key)
{
    return XMPMetadataLayer{XMPMetadataSource::persistentOverlay(key)};
}

} // namespace

TEST(MetadataOverlayLightDetails, CameraLightweightReadsGiveOverlayOnlyDetails)
{
    LightCameraOverlay f;
    ApplePhotosLogCapture log;
    const auto edited = overlayTestRef("edited");
    const auto untouched = overlayTestRef("untouched");
    f.store->put(f.keyOf(edited), XMPPayload{});

    const auto batch =
        f.overlay->loadLightweightDetails({edited, untouched, overlayTestForeignRef("edited"), edited}, {});

    // An overlay holding nothing still adds its layer.
    EXPECT_EQ(batch.valuesByRef().at(edited),
              (CullableDetails{edited, CullableMetadata{edited, XMPPayload{}, {overlayLayer(f.keyOf(edited))}},
                               std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_TRUE(batch.absentRefs().contains(untouched));
    EXPECT_EQ(batch.failuresByRef().at(overlayTestForeignRef("edited")), MediaEndpointReadError::wrongEndpoint());
    EXPECT_EQ(f.store->requestedKeys(),
              (std::vector<std::vector<PersistentCullableKey>>{{f.keyOf(edited), f.keyOf(untouched)}}));
    EXPECT_TRUE(f.base->singleDetailCalls.empty()) << "a lightweight read never falls back to full reads";
    EXPECT_TRUE(log.lines().isEmpty()) << "only the library logs its lightweight merge";
}

TEST(MetadataOverlayLightDetails, LibraryLightweightReadsMergeAndLog)
{
    LightLibraryOverlay f;
    ApplePhotosLogCapture log;
    const auto rated = overlayTestRef("rated");
    const auto titled = overlayTestRef("titled");
    const auto failing = overlayTestRef("failing");
    const auto plain = overlayTestRef("plain");
    XMPPayload native;
    native.vantrel.isFavorite = true;
    f.base->lightweight[rated] = nativeDetails(rated, native);
    f.base->lightweight[plain] = nativeDetails(plain, native);
    f.base->failures[failing] = std::make_exception_ptr(MediaEndpointReadError::notFound());
    XMPPayload favouriteOverlay = payloadRated(5);
    favouriteOverlay.vantrel.isFavorite = false;
    f.store->put(f.keyOf(rated), favouriteOverlay);
    XMPPayload titleOverlay;
    titleOverlay.iptcCore.headline = QStringLiteral("Title");
    f.store->put(f.keyOf(titled), titleOverlay);
    f.store->put(f.keyOf(failing), payloadRated(1));

    const std::vector<CullableRef> refs{rated, titled, failing, plain, rated, overlayTestForeignRef("x")};
    const auto batch = f.overlay->loadLightweightDetails(refs, {});

    EXPECT_EQ(f.base->lightweightCalls, (std::vector<std::vector<CullableRef>>{{rated, titled, failing, plain}}));
    const auto& ratedPayload = batch.valuesByRef().at(rated).metadata->payload;
    EXPECT_EQ(ratedPayload.workflow.rating, 5);
    EXPECT_EQ(ratedPayload.vantrel.isFavorite, true) << "the library's favourite wins over the overlay's";
    EXPECT_EQ(batch.valuesByRef().at(titled).metadata->layers,
              (std::vector<XMPMetadataLayer>{overlayLayer(f.keyOf(titled))}));
    EXPECT_EQ(batch.failuresByRef().at(failing), MediaEndpointReadError::notFound());
    EXPECT_EQ(batch.valuesByRef().at(plain), f.base->lightweight.at(plain));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("info: Lightweight metadata merge: requested=4 native=2 "
                                                      "overlays=3 workflowOverlays=2 merged=3")});
}

TEST(MetadataOverlayLightDetails, LocallyAvailableReads)
{
    const auto ref = overlayTestRef("asset");
    XMPPayload nativeWithTitle;
    nativeWithTitle.iptcCore.headline = QStringLiteral("Local title");
    nativeWithTitle.vantrel.isFavorite = true;
    nativeWithTitle.workflow.modifyDate = QDateTime(QDate(2023, 1, 2), QTime(3, 4), Qt::UTC);
    XMPPayload nativeOwnedOnly;
    nativeOwnedOnly.vantrel.isFavorite = true;
    nativeOwnedOnly.workflow.createDate = QDateTime(QDate(2023, 1, 2), QTime(3, 4), Qt::UTC);

    {
        SCOPED_TRACE("no local details: nothing, and no overlay read");
        LightLibraryOverlay f;
        EXPECT_EQ(f.overlay->loadLocallyAvailableDetails(ref, {}, {}), std::nullopt);
        EXPECT_EQ(f.store->calls().total(), 0);
    }
    {
        SCOPED_TRACE("an overlay is merged");
        LightLibraryOverlay f;
        f.base->local[ref] = nativeDetails(ref, nativeWithTitle);
        f.store->put(f.keyOf(ref), payloadRated(2));
        const auto details = f.overlay->loadLocallyAvailableDetails(ref, {}, {});
        EXPECT_EQ(details->metadata->payload.workflow.rating, 2);
        EXPECT_EQ(details->metadata->payload.iptcCore.headline, QStringLiteral("Local title"));
        EXPECT_EQ(details->metadata->layers.back(), overlayLayer(f.keyOf(ref)));
        EXPECT_TRUE(f.store->seeded().empty());
    }
    {
        SCOPED_TRACE("the library's item without an overlay is seeded, without what the library owns");
        LightLibraryOverlay f;
        f.base->local[ref] = nativeDetails(ref, nativeWithTitle);
        EXPECT_EQ(f.overlay->loadLocallyAvailableDetails(ref, {}, {}), f.base->local.at(ref));
        XMPPayload expected;
        expected.iptcCore.headline = QStringLiteral("Local title");
        EXPECT_EQ(f.store->seeded(),
                  (std::vector<std::unordered_map<PersistentCullableKey, XMPPayload>>{{{f.keyOf(ref), expected}}}));
    }
    {
        SCOPED_TRACE("favourite and dates alone are not worth a seed");
        LightLibraryOverlay f;
        f.base->local[ref] = nativeDetails(ref, nativeOwnedOnly);
        f.overlay->loadLocallyAvailableDetails(ref, {}, {});
        EXPECT_TRUE(f.store->seeded().empty());
    }
    {
        SCOPED_TRACE("a refused seed is logged and the details still come back");
        LightLibraryOverlay f;
        ApplePhotosLogCapture log;
        f.base->local[ref] = nativeDetails(ref, nativeWithTitle);
        f.store->failWritesWith(std::make_exception_ptr(OverlayStoreTestError(QStringLiteral("read-only"))));
        EXPECT_EQ(f.overlay->loadLocallyAvailableDetails(ref, {}, {}), f.base->local.at(ref));
        EXPECT_EQ(log.lines(),
                  QStringList{QStringLiteral("error: Local metadata cache write failed: error=read-only")});
    }
    {
        SCOPED_TRACE("a foreign ref is refused before the base is asked");
        LightLibraryOverlay f;
        EXPECT_THROW(f.overlay->loadLocallyAvailableDetails(overlayTestForeignRef("asset"), {}, {}),
                     MediaEndpointReadError);
        EXPECT_TRUE(f.base->localCalls.empty());
    }
    {
        SCOPED_TRACE("a failing overlay read is unreadable, logged with its phase");
        LightLibraryOverlay f;
        ApplePhotosLogCapture log;
        f.base->local[ref] = nativeDetails(ref, nativeWithTitle);
        f.store->failReadsWith(std::make_exception_ptr(OverlayStoreTestError(QStringLiteral("gone"))));
        try {
            f.overlay->loadLocallyAvailableDetails(ref, {}, {});
            ADD_FAILURE() << "must throw";
        } catch (const MediaEndpointReadError& error) {
            EXPECT_EQ(error, MediaEndpointReadError::unreadable());
        }
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                                   "error: Overlay read failed during local metadata: requested=1 error=gone")});
    }
}

TEST(MetadataOverlayLightDetails, CachedReadsLookUpOnlyCachedItems)
{
    LightLibraryOverlay f;
    const auto cached = overlayTestRef("cached");
    const auto uncached = overlayTestRef("uncached");
    f.base->cached[cached] = nativeDetails(cached, payloadRated(1));
    f.store->put(f.keyOf(cached), payloadRated(4));
    f.store->put(f.keyOf(uncached), payloadRated(5));

    const auto batch = f.overlay->loadCachedDetails({cached, uncached, overlayTestForeignRef("cached")}, {}, {});

    EXPECT_EQ(f.base->cachedCalls, (std::vector<std::vector<CullableRef>>{{cached, uncached}}));
    EXPECT_EQ(f.store->requestedKeys(), (std::vector<std::vector<PersistentCullableKey>>{{f.keyOf(cached)}}));
    EXPECT_EQ(batch.valuesByRef().at(cached).metadata->payload.workflow.rating, 4);
    EXPECT_TRUE(batch.absentRefs().contains(uncached)) << "no details from an overlay alone";
    EXPECT_EQ(batch.failuresByRef().at(overlayTestForeignRef("cached")), MediaEndpointReadError::wrongEndpoint());

    // Nothing cached: the store is still asked, with no keys.
    LightLibraryOverlay empty;
    const auto none = empty.overlay->loadCachedDetails({uncached}, {}, {});
    EXPECT_EQ(empty.store->requestedKeys(), (std::vector<std::vector<PersistentCullableKey>>{{}}));
    EXPECT_TRUE(none.absentRefs().contains(uncached));
}

TEST(MetadataOverlayLightDetails, CancellationIsNeverUnreadable)
{
    LightLibraryOverlay f;
    f.store->failReadsWith(std::make_exception_ptr(CancellationError()));
    ApplePhotosLogCapture log;
    EXPECT_THROW(f.overlay->loadLightweightDetails({overlayTestRef("a")}, {}), CancellationError);
    EXPECT_THROW(f.overlay->loadCachedDetails({overlayTestRef("a")}, {}, {}), CancellationError);
    f.base->local[overlayTestRef("a")] = nativeDetails(overlayTestRef("a"), std::nullopt);
    EXPECT_THROW(f.overlay->loadLocallyAvailableDetails(overlayTestRef("a"), {}, {}), CancellationError);
    EXPECT_TRUE(log.lines().isEmpty());
}
