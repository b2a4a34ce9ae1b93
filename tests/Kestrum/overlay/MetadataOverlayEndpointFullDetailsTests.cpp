#include "OverlayTestEndpoints.h"

#include "Kestrum/core/CancellationError.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

using CameraOverlay = OverlayFixture<FakeOverlayCamera>;
using LibraryOverlay = OverlayFixture<FakeOverlayPhotoLibrary>;

const QDateTime fullTestCreated = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
const QDateTime fullTestModified = QDateTime(QDate(2024, 5, 2), QTime(11, 0), Qt::UTC);

// Native library metadata: a favourite with its dates and a software agent,
// none of which is worth an overlay row, plus whatever `extra` adds.
XMPPayload libraryNative(const std::function<void(XMPPayload&)>& extra = {})
{
    XMPPayload payload;
    payload.vantrel.isFavorite = true;
    payload.workflow.createDate = fullTestCreated;
    payload.workflow.modifyDate = fullTestModified;
    payload.workflow.softwareAgent = QStringLiteral("Library 1.0");
    if (extra)
        extra(payload);
    return payload;
}

std::vector<XMPMetadataLayer> layersOf(const CullableDetails& details)
{
    return details.metadata ? details.metadata->layers : std::vector<XMPMetadataLayer>{};
}

} // namespace

TEST(MetadataOverlayFullDetails, MergesTheOverlayOverTheCameraDetailsWithItsLayerLast)
{
    CameraOverlay f;
    ApplePhotosLogCapture log;
    const auto ref = overlayTestRef("IMG_0001");
    XMPPayload native;
    native.iptcCore.headline = QStringLiteral("Native headline");
    native.iptcCore.keywords = std::vector<QString>{"a", "b"};
    native.workflow.softwareAgent = QStringLiteral("Camera firmware");
    f.base->details[ref] = nativeDetails(ref, native);
    XMPPayload overlay = payloadRated(4);
    overlay.iptcCore.keywords = std::vector<QString>{"c"};
    overlay.vantrel.isFavorite = true;
    f.store->put(f.keyOf(ref), overlay);

    const auto details = f.overlay->loadDetails(ref, ImageAssetPreference::processedThenRaw, {});

    ASSERT_TRUE(details && details->metadata);
    const auto& payload = details->metadata->payload;
    EXPECT_EQ(payload.workflow.rating, 4);
    EXPECT_EQ(payload.iptcCore.keywords, (std::vector<QString>{"c"})) << "an overlay list replaces the native one";
    EXPECT_EQ(payload.iptcCore.headline, QStringLiteral("Native headline"));
    EXPECT_EQ(payload.workflow.softwareAgent, QStringLiteral("Camera firmware"));
    EXPECT_EQ(payload.vantrel.isFavorite, true) << "a camera's favourite lives in the overlay";
    const auto& nativeValue = f.base->details.at(ref);
    EXPECT_EQ(layersOf(*details),
              (std::vector<XMPMetadataLayer>{nativeValue.metadata->layers.front(),
                                             XMPMetadataLayer{XMPMetadataSource::persistentOverlay(f.keyOf(ref))}}));
    EXPECT_EQ(details->exif, nativeValue.exif);
    EXPECT_EQ(details->rawEXIF, nativeValue.rawEXIF);
    EXPECT_EQ(details->video, nativeValue.video);
    EXPECT_EQ(f.base->preferences, (std::vector<ImageAssetPreference>{ImageAssetPreference::processedThenRaw}));
    EXPECT_TRUE(f.store->seeded().empty()) << "only the photo library is seeded";
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(MetadataOverlayFullDetails, BatchesAnswerEveryRequestedRef)
{
    CameraOverlay f;
    const auto merged = overlayTestRef("merged");
    const auto overlayOnly = overlayTestRef("overlay-only");
    const auto plain = overlayTestRef("plain");
    const auto missing = overlayTestRef("missing");
    const auto failed = overlayTestRef("failed");
    const auto broken = overlayTestRef("broken");
    const auto foreign = overlayTestForeignRef("merged");
    f.base->details[merged] = nativeDetails(merged, std::nullopt);
    f.base->details[plain] = nativeDetails(plain, payloadRated(1));
    f.base->failures[failed] = std::make_exception_ptr(MediaEndpointReadError::notFound());
    f.base->failures[broken] = std::make_exception_ptr(OverlayStoreTestError(QStringLiteral("bad file")));
    for (const auto& ref : {merged, overlayOnly, failed, broken})
        f.store->put(f.keyOf(ref), payloadRated(3));

    const auto batch = f.overlay->loadDetails(
        std::vector<CullableRef>{merged, overlayOnly, plain, missing, failed, broken, foreign, merged}, {}, {});

    // Own refs are read once each, one at a time; the foreign one never.
    EXPECT_EQ(f.base->singleDetailCalls.size(), 6u);
    EXPECT_EQ(std::count(f.base->singleDetailCalls.begin(), f.base->singleDetailCalls.end(), merged), 1);
    ASSERT_EQ(f.store->requestedKeys().size(), 1u) << "one store read for the whole batch";
    EXPECT_EQ(f.store->requestedKeys().front().size(), 6u);

    // Merged into native details that had no metadata: only the overlay layer.
    const auto& mergedValue = batch.valuesByRef().at(merged);
    EXPECT_EQ(mergedValue.metadata->payload, payloadRated(3));
    EXPECT_EQ(layersOf(mergedValue),
              (std::vector<XMPMetadataLayer>{XMPMetadataLayer{XMPMetadataSource::persistentOverlay(f.keyOf(merged))}}));
    EXPECT_TRUE(mergedValue.exif.has_value());
    // Absent from the base: details from the overlay alone.
    const auto& overlayOnlyValue = batch.valuesByRef().at(overlayOnly);
    EXPECT_EQ(overlayOnlyValue,
              (CullableDetails{
                  overlayOnly,
                  CullableMetadata{overlayOnly,
                                   payloadRated(3),
                                   {XMPMetadataLayer{XMPMetadataSource::persistentOverlay(f.keyOf(overlayOnly))}}},
                  std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(batch.valuesByRef().at(plain), f.base->details.at(plain)) << "no overlay: native details unchanged";
    EXPECT_TRUE(batch.absentRefs().contains(missing));
    EXPECT_EQ(batch.failuresByRef().at(failed), MediaEndpointReadError::notFound()) << "the overlay is not applied";
    EXPECT_EQ(batch.failuresByRef().at(broken), MediaEndpointReadError::unreadable());
    EXPECT_EQ(batch.failuresByRef().at(foreign), MediaEndpointReadError::wrongEndpoint());
    EXPECT_EQ(batch.valuesByRef().size() + batch.absentRefs().size() + batch.failuresByRef().size(), 7u);
}

TEST(MetadataOverlayFullDetails, OneItemReadsThrowWhatTheBatchReports)
{
    CameraOverlay f;
    const auto failed = overlayTestRef("failed");
    f.base->failures[failed] = std::make_exception_ptr(MediaEndpointReadError::permissionDenied());

    try {
        f.overlay->loadDetails(overlayTestForeignRef("x"), {}, {});
        FAIL() << "a foreign ref must throw";
    } catch (const MediaEndpointReadError& error) {
        EXPECT_EQ(error, MediaEndpointReadError::wrongEndpoint());
    }
    EXPECT_TRUE(f.base->singleDetailCalls.empty());
    EXPECT_EQ(f.store->calls().total(), 0);

    try {
        f.overlay->loadDetails(failed, {}, {});
        FAIL() << "the base's failure must throw";
    } catch (const MediaEndpointReadError& error) {
        EXPECT_EQ(error, MediaEndpointReadError::permissionDenied());
    }
    EXPECT_EQ(f.overlay->loadDetails(overlayTestRef("nothing"), {}, {}), std::nullopt);
}

TEST(MetadataOverlayFullDetails, OverlayReadFailuresAndCancellation)
{
    struct Case {
        const char* name;
        std::function<void(CameraOverlay&, std::stop_source&)> arrange;
        bool expectCancellation;
        QStringList expectedLog;
    };
    const std::vector<Case> cases = {
        {"the store fails",
         [](CameraOverlay& f, std::stop_source&) {
             f.store->failReadsWith(std::make_exception_ptr(OverlayStoreTestError(QStringLiteral("disk I/O error"))));
         },
         false,
         {QStringLiteral("error: Overlay read failed during full metadata: requested=1 error=disk I/O error")}},
        {"the store throws a non-engine error",
         [](CameraOverlay& f, std::stop_source&) {
             f.store->failReadsWith(std::make_exception_ptr(std::runtime_error("locked")));
         },
         false,
         {QStringLiteral("error: Overlay read failed during full metadata: requested=1 error=locked")}},
        {"cancelled while the base reads",
         [](CameraOverlay& f, std::stop_source& stop) {
             f.base->onRead = [&stop](const CullableRef&) { stop.request_stop(); };
         },
         true,
         {}},
        {"the store reports cancellation",
         [](CameraOverlay& f, std::stop_source&) {
             f.store->failReadsWith(std::make_exception_ptr(CancellationError()));
         },
         true,
         {}},
        {"the base is cancelled",
         [](CameraOverlay& f, std::stop_source&) {
             f.base->failures[overlayTestRef("IMG_1")] = std::make_exception_ptr(CancellationError());
         },
         true,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CameraOverlay f;
        const auto ref = overlayTestRef("IMG_1");
        f.base->details[ref] = nativeDetails(ref, payloadRated(2));
        std::stop_source stop;
        c.arrange(f, stop);
        ApplePhotosLogCapture log;
        try {
            f.overlay->loadDetails(std::vector<CullableRef>{ref}, {}, stop.get_token());
            ADD_FAILURE() << "the read must throw";
        } catch (const CancellationError&) {
            EXPECT_TRUE(c.expectCancellation) << "cancellation is never turned into unreadable";
        } catch (const MediaEndpointReadError& error) {
            EXPECT_FALSE(c.expectCancellation);
            EXPECT_EQ(error, MediaEndpointReadError::unreadable());
        }
        EXPECT_EQ(log.lines(), c.expectedLog);
    }
}

TEST(MetadataOverlayFullDetails, ACancelledReadAsksNobody)
{
    LibraryOverlay f;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(f.overlay->loadDetails(std::vector<CullableRef>{overlayTestRef("a")}, {}, stop.get_token()),
                 CancellationError);
    EXPECT_TRUE(f.base->bulkCalls.empty());
    EXPECT_EQ(f.store->calls().total(), 0);
}

TEST(MetadataOverlayFullDetails, TheLibraryKeepsItsFavouriteAndDatesOverTheOverlay)
{
    LibraryOverlay f;
    const auto ref = overlayTestRef("asset-1");
    f.base->details[ref] = nativeDetails(ref, libraryNative([](XMPPayload& p) { p.workflow.rating = 5; }));
    XMPPayload overlay = payloadRated(2);
    overlay.vantrel.isFavorite = false;
    overlay.workflow.createDate = fullTestCreated.addDays(-100);
    overlay.workflow.label = ColorLabel::red;
    f.store->put(f.keyOf(ref), overlay);

    const auto batch = f.overlay->loadDetails(std::vector<CullableRef>{ref, overlayTestForeignRef("asset-1")}, {}, {});

    ASSERT_EQ(f.base->bulkCalls, (std::vector<std::vector<CullableRef>>{{ref}})) << "one bulk call, own refs only";
    const auto& payload = batch.valuesByRef().at(ref).metadata->payload;
    EXPECT_EQ(payload.vantrel.isFavorite, true);
    EXPECT_EQ(payload.workflow.createDate, fullTestCreated);
    EXPECT_EQ(payload.workflow.modifyDate, fullTestModified);
    EXPECT_EQ(payload.workflow.rating, 2);
    EXPECT_EQ(payload.workflow.label, ColorLabel::red);
    EXPECT_EQ(batch.failuresByRef().at(overlayTestForeignRef("asset-1")), MediaEndpointReadError::wrongEndpoint());
}

TEST(MetadataOverlayFullDetails, SeedingKeepsOnlyWhatTheLibraryDoesNotOwn)
{
    LibraryOverlay f;
    ApplePhotosLogCapture log;
    const auto titled = overlayTestRef("titled");
    const auto ownedOnly = overlayTestRef("owned-only");
    const auto blank = overlayTestRef("blank");
    const auto bare = overlayTestRef("no-metadata");
    f.base->details[titled] = nativeDetails(titled, libraryNative([](XMPPayload& p) {
                                                p.iptcCore.headline = QStringLiteral("A title");
                                                p.vantrel.isFlagged = true;
                                            }));
    f.base->details[ownedOnly] = nativeDetails(ownedOnly, libraryNative());
    f.base->details[blank] = nativeDetails(blank, libraryNative([](XMPPayload& p) {
                                               p.iptcCore.headline = QStringLiteral("   ");
                                               p.iptcCore.keywords = std::vector<QString>{QStringLiteral(" ")};
                                           }));
    f.base->details[bare] = nativeDetails(bare, std::nullopt);

    const std::vector<CullableRef> refs{titled, ownedOnly, blank, bare};
    const auto batch = f.overlay->loadDetails(refs, {}, {});

    ASSERT_EQ(f.store->seeded().size(), 1u);
    XMPPayload expectedSeed;
    expectedSeed.iptcCore.headline = QStringLiteral("A title");
    expectedSeed.vantrel.isFlagged = true;
    expectedSeed.workflow.softwareAgent = QStringLiteral("Library 1.0");
    EXPECT_EQ(f.store->seeded().front(),
              (std::unordered_map<PersistentCullableKey, XMPPayload>{{f.keyOf(titled), expectedSeed}}))
        << "no favourite, no create or modify date; blank texts and library-owned fields alone give no seed";
    EXPECT_EQ(f.store->rowCount(), 1u);
    for (const auto& ref : refs)
        EXPECT_EQ(batch.valuesByRef().at(ref), f.base->details.at(ref)) << "a seed is merged from the next read on";
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "info: Full metadata cache: requested=4 fullDetails=4 existingOverlays=0 seeded=1 "
                               "ratingDisagreements=0 labelDisagreements=0 existingMissingRating=0 "
                               "existingMissingLabel=0")});

    // The next read finds the seed and merges it; the favourite stays native.
    const auto again = f.overlay->loadDetails(std::vector<CullableRef>{titled}, {}, {});
    const auto& details = again.valuesByRef().at(titled);
    EXPECT_EQ(details.metadata->layers.back(), XMPMetadataLayer{XMPMetadataSource::persistentOverlay(f.keyOf(titled))});
    EXPECT_EQ(details.metadata->payload, f.base->details.at(titled).metadata->payload);
}

TEST(MetadataOverlayFullDetails, CountsHowTheLibraryDisagreesWithStoredOverlays)
{
    struct Case {
        const char* name;
        std::optional<std::int64_t> nativeRating, overlayRating;
        std::optional<ColorLabel> nativeLabel, overlayLabel;
        QString counters;
    };
    const std::vector<Case> cases = {
        {"agreeing", 5, 5, ColorLabel::red, ColorLabel::red,
         "ratingDisagreements=0 labelDisagreements=0 existingMissingRating=0 existingMissingLabel=0"},
        {"disagreeing", 5, 2, ColorLabel::red, ColorLabel::none,
         "ratingDisagreements=1 labelDisagreements=1 existingMissingRating=0 existingMissingLabel=0"},
        {"missing in the overlay", 5, std::nullopt, ColorLabel::none, std::nullopt,
         "ratingDisagreements=0 labelDisagreements=0 existingMissingRating=1 existingMissingLabel=1"},
        {"nothing native", std::nullopt, 3, std::nullopt, ColorLabel::blue,
         "ratingDisagreements=0 labelDisagreements=0 existingMissingRating=0 existingMissingLabel=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryOverlay f;
        const auto ref = overlayTestRef("asset");
        f.base->details[ref] = nativeDetails(ref, libraryNative([&](XMPPayload& p) {
                                                 p.workflow.rating = c.nativeRating;
                                                 p.workflow.label = c.nativeLabel;
                                             }));
        XMPPayload overlay;
        overlay.workflow.rating = c.overlayRating;
        overlay.workflow.label = c.overlayLabel;
        f.store->put(f.keyOf(ref), overlay);
        ApplePhotosLogCapture log;

        f.overlay->loadDetails(std::vector<CullableRef>{ref}, {}, {});

        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("info: Full metadata cache: requested=1 fullDetails=1 "
                                                          "existingOverlays=1 seeded=0 ") +
                                           c.counters});
        EXPECT_TRUE(f.store->seeded().front().empty()) << "an item with an overlay is never seeded";
    }
}

TEST(MetadataOverlayFullDetails, EmptyLibraryRequestStillAsksBaseAndStore)
{
    LibraryOverlay f;
    ApplePhotosLogCapture log;
    const auto batch = f.overlay->loadDetails(std::vector<CullableRef>{}, {}, {});
    EXPECT_EQ(batch, MediaEndpointReadBatch<CullableDetails>::empty());
    EXPECT_EQ(f.base->bulkCalls, (std::vector<std::vector<CullableRef>>{{}}));
    EXPECT_EQ(f.store->requestedKeys(), (std::vector<std::vector<PersistentCullableKey>>{{}}));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "info: Full metadata cache: requested=0 fullDetails=0 existingOverlays=0 seeded=0 "
                               "ratingDisagreements=0 labelDisagreements=0 existingMissingRating=0 "
                               "existingMissingLabel=0")});
}

TEST(MetadataOverlayFullDetails, ARefusedSeedWriteIsLoggedAndTheReadGoesOn)
{
    LibraryOverlay f;
    const auto seeded = overlayTestRef("seeded");
    const auto edited = overlayTestRef("edited");
    f.base->details[seeded] = nativeDetails(seeded, libraryNative([](XMPPayload& p) { p.workflow.rating = 1; }));
    f.base->details[edited] = nativeDetails(edited, libraryNative());
    f.store->put(f.keyOf(edited), payloadRated(4));
    f.store->failWritesWith(std::make_exception_ptr(OverlayStoreTestError(QStringLiteral("database is locked"))));
    ApplePhotosLogCapture log;

    const auto batch = f.overlay->loadDetails(std::vector<CullableRef>{seeded, edited}, {}, {});

    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "error: Full metadata cache write failed: candidates=1 error=database is locked")});
    EXPECT_EQ(batch.valuesByRef().at(seeded), f.base->details.at(seeded));
    EXPECT_EQ(batch.valuesByRef().at(edited).metadata->payload.workflow.rating, 4);
}

TEST(MetadataOverlayFullDetails, UnreadableRowsAreSeedCandidatesButValidJSONStays)
{
    LibraryOverlay f;
    const auto damaged = overlayTestRef("damaged");
    const auto notPayload = overlayTestRef("not-a-payload");
    for (const auto& ref : {damaged, notPayload})
        f.base->details[ref] = nativeDetails(ref, libraryNative([](XMPPayload& p) { p.workflow.rating = 3; }));
    f.store->put(f.keyOf(damaged), InMemoryMetadataOverlayStore::Damaged{});
    f.store->put(f.keyOf(notPayload), InMemoryMetadataOverlayStore::NotAPayload{});

    f.overlay->loadDetails(std::vector<CullableRef>{damaged, notPayload}, {}, {});

    ASSERT_EQ(f.store->seeded().size(), 1u);
    EXPECT_EQ(f.store->seeded().front().size(), 2u) << "both count as having no overlay";
    EXPECT_EQ(f.store->payload(f.keyOf(damaged))->workflow.rating, 3);
    EXPECT_TRUE(std::holds_alternative<InMemoryMetadataOverlayStore::NotAPayload>(*f.store->row(f.keyOf(notPayload))));
}
