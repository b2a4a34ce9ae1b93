// The overlay endpoint over the application database's own overlay store:
// edits of a camera's items land in the database file, survive reopening it
// and come back merged into the item's details; a photo library's first full
// read seeds what it owns alone; a database that fails makes reads
// unreadable, never silently empty.
#include "persistence/database/VantrelDatabase.h"
#include "persistence/stores/MetadataOverlayStore.h"

#include "tests/Kestrum/overlay/OverlayTestEndpoints.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;
using vantrel::persistence::Database;
using vantrel::persistence::MetadataOverlayStore;
using vantrel::persistence::VantrelDatabase;

namespace {

// An overlay endpoint over `base` whose store is the database file in
// `folder`, opened afresh.
struct DatabaseOverlay {
    DatabaseOverlay(const vantrel::test::TempFolder& folder, std::shared_ptr<ScriptedOverlayBase> base,
                    QString sourceRawValue)
        : opened(VantrelDatabase::open(folder.filePath(QStringLiteral("Vantrel.db")), false)),
          store(std::make_shared<MetadataOverlayStore>(opened.database)), sourceID{base->kind(),
                                                                                   std::move(sourceRawValue)},
          overlay(std::make_shared<MetadataOverlayEndpoint>(base, sourceID, store))
    {
    }

    PersistentCullableKey keyOf(const CullableRef& ref) const { return {sourceID, ref.rawValue}; }

    VantrelDatabase opened;
    std::shared_ptr<MetadataOverlayStore> store;
    PersistentMediaSourceID sourceID;
    std::shared_ptr<MetadataOverlayEndpoint> overlay;
};

MediaEndpointOperationResult performPatch(MetadataOverlayEndpoint& overlay, const CullableRef& ref,
                                          const std::function<void(XMPPayloadPatch&)>& change)
{
    XMPPayloadPatch patch;
    change(patch);
    return overlay.perform(MediaEndpointOperation::updateMetadata(
                               {MetadataUpdate{ref, patch, XMPWritePolicy::sidecarOnly, std::vector<MediaAssetRef>{}}}),
                           {});
}

} // namespace

TEST(MetadataOverlayEndToEnd, CameraEditsLiveInTheDatabaseAndComeBackMerged)
{
    vantrel::test::TempFolder folder;
    const auto camera = std::make_shared<FakeOverlayCamera>();
    const auto ref = overlayTestRef("DSC_0042.NEF");
    XMPPayload native;
    native.iptcCore.headline = QStringLiteral("From the camera");
    camera->details[ref] = nativeDetails(ref, native);

    {
        DatabaseOverlay session(folder, camera, QStringLiteral("device-7"));
        // Two quick edits of one item: both are kept.
        EXPECT_EQ(performPatch(*session.overlay, ref,
                               [](XMPPayloadPatch& p) { p.workflow.rating = XMPPatchValue<std::int64_t>::set(4); })
                      .succeeded,
                  std::vector<CullableRef>{ref});
        EXPECT_EQ(
            performPatch(*session.overlay, ref,
                         [](XMPPayloadPatch& p) { p.workflow.label = XMPPatchValue<ColorLabel>::set(ColorLabel::red); })
                .succeeded,
            std::vector<CullableRef>{ref});
        EXPECT_TRUE(camera->operations.empty()) << "a camera's files are never written";
    }

    // A later run of the application, on the same database file.
    DatabaseOverlay reopened(folder, camera, QStringLiteral("device-7"));
    const auto stored = reopened.store->overlay(reopened.keyOf(ref));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->workflow.rating, 4);
    EXPECT_EQ(stored->workflow.label, ColorLabel::red);

    const auto details = reopened.overlay->loadDetails(ref, ImageAssetPreference::processedThenRaw, {});
    ASSERT_TRUE(details && details->metadata);
    EXPECT_EQ(details->metadata->payload.workflow.rating, 4);
    EXPECT_EQ(details->metadata->payload.workflow.label, ColorLabel::red);
    EXPECT_EQ(details->metadata->payload.iptcCore.headline, QStringLiteral("From the camera"));
    ASSERT_FALSE(details->metadata->layers.empty());
    EXPECT_EQ(details->metadata->layers.back(),
              XMPMetadataLayer{XMPMetadataSource::persistentOverlay(reopened.keyOf(ref))});

    // Another camera's items don't see this one's overlays.
    DatabaseOverlay otherCamera(folder, camera, QStringLiteral("device-8"));
    EXPECT_FALSE(otherCamera.store->overlay(otherCamera.keyOf(ref)));
}

TEST(MetadataOverlayEndToEnd, ALibrarysFullReadSeedsWhatItOwnsAlone)
{
    vantrel::test::TempFolder folder;
    const auto library = std::make_shared<FakeOverlayPhotoLibrary>();
    const auto ref = overlayTestRef("asset-1");
    XMPPayload native;
    native.vantrel.isFavorite = true;
    native.workflow.createDate = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    native.workflow.modifyDate = QDateTime(QDate(2024, 5, 2), QTime(11, 0), Qt::UTC);
    native.iptcCore.headline = QStringLiteral("Harbour at dawn");
    library->details[ref] = nativeDetails(ref, native);

    DatabaseOverlay session(folder, library, QStringLiteral("system-library"));
    const auto batch = session.overlay->loadDetails(std::vector<CullableRef>{ref}, {}, {});
    ASSERT_EQ(batch.valuesByRef().size(), 1u);

    const auto seeded = session.store->overlay(session.keyOf(ref));
    ASSERT_TRUE(seeded);
    EXPECT_EQ(seeded->iptcCore.headline, QStringLiteral("Harbour at dawn"));
    EXPECT_FALSE(seeded->vantrel.isFavorite) << "the library keeps its own favourite";
    EXPECT_FALSE(seeded->workflow.createDate);
    EXPECT_FALSE(seeded->workflow.modifyDate);
}

TEST(MetadataOverlayEndToEnd, AFailingDatabaseMakesReadsUnreadable)
{
    vantrel::test::TempFolder folder;
    const auto camera = std::make_shared<FakeOverlayCamera>();
    const auto ref = overlayTestRef("DSC_0001.NEF");
    camera->details[ref] = nativeDetails(ref, XMPPayload{});
    DatabaseOverlay session(folder, camera, QStringLiteral("device-7"));
    session.opened.database->write(
        [](Database& database) { database.execute(QStringLiteral("DROP TABLE media_metadata_overlays"), {}); });

    try {
        session.overlay->loadDetails(std::vector<CullableRef>{ref}, {}, {});
        ADD_FAILURE() << "the read must fail";
    } catch (const MediaEndpointReadError& error) {
        EXPECT_EQ(error, MediaEndpointReadError::unreadable());
    }
    const auto result = performPatch(
        *session.overlay, ref, [](XMPPayloadPatch& p) { p.workflow.rating = XMPPatchValue<std::int64_t>::set(2); });
    EXPECT_TRUE(result.succeeded.empty());
    EXPECT_EQ(result.failed.size(), 1u) << "an edit that could not be stored is a failure, not a success";
}
