#include "app/culling/ApplePhotosRAWDeletionCoordinator.h"
#include "app/culling/ApplePhotosRAWDeletionPresenter.h"
#include "app/culling/ApplePhotosRAWDeletionViewModel.h"

#include "app/browser/BrowserStore.h"
#include "app/shell/AppPresentationState.h"
#include "app/tabs/TabContext.h"
#include "tests/app/support/RawPairLibraryTab.h"
#include "tests/app/support/TabFolderSession.h"

#include "Kestrum/activity/MediaActivityLog.h"
#include "Kestrum/session/MediaSession.h"

#include <gtest/gtest.h>

using kestrum::MediaActivityStatus;
using kestrum::SessionCullable;
using vantrel::ApplePhotosBulkReplacementResult;
using vantrel::ApplePhotosRAWDeletionCoordinator;
using vantrel::ApplePhotosRAWDeletionViewModel;
using vantrel::ApplePhotosReplacementEligibility;
using vantrel::ApplePhotosReplacementError;
using vantrel::FakePhotosLibrary;
using vantrel::PhotosAsset;
using vantrel::PhotosAssetResourceType;
using vantrel::TabContext;
using vantrel::test::libraryItem;
using vantrel::test::rawPair;
using vantrel::test::rawPairLibraryID;
using vantrel::test::RawPairLibraryTab;
using vantrel::test::waitFor;

namespace {

kestrum::PersistentCullableKey rawPairOverlayKey(const QString& identifier)
{
    return {{kestrum::MediaEndpointKind::applePhotos, QStringLiteral("system-library")}, identifier};
}

kestrum::XMPPayload rawPairRatedPayload(std::int64_t rating)
{
    kestrum::XMPPayload payload;
    payload.workflow.rating = rating;
    return payload;
}

} // namespace

TEST(ApplePhotosRAWDeletion, PresentsOnlyForLibraryTabsWithAnEligibleItem)
{
    RawPairLibraryTab library({"A", "B", "C"});
    PhotosAsset locked = rawPair("B");
    locked.canDelete = false;
    library.library->addAsset(locked);
    library.library->removeAsset("C");
    vantrel::AppPresentationState presentation;

    ASSERT_TRUE(vantrel::presentApplePhotosRAWDeletion(library.snapshots({"C", "A", "B"}), library.tab, presentation,
                                                       *library.library));
    const auto& request = presentation.applePhotosRAWDeletionPresentation();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->snapshots.size(), 3u);
    EXPECT_EQ(request->tab, library.tab);

    ApplePhotosRAWDeletionViewModel viewModel;
    viewModel.prepare(request->snapshots, *library.library);
    ASSERT_EQ(viewModel.eligibleSnapshots().size(), 1u);
    EXPECT_EQ(viewModel.eligibleSnapshots().front().cullable.ref.rawValue, "A");
    ASSERT_EQ(viewModel.skippedReasons().size(), 2u);
    // A missing asset is skipped as not a still image, not dropped.
    EXPECT_EQ(viewModel.skippedReasons()[0].baseName, "IMG_C");
    EXPECT_EQ(viewModel.skippedReasons()[0].reason, ApplePhotosReplacementEligibility::notStillImage);
    EXPECT_EQ(viewModel.skippedReasons()[1].baseName, "IMG_B");
    EXPECT_EQ(viewModel.skippedReasons()[1].reason, ApplePhotosReplacementEligibility::notDeletable);
    EXPECT_EQ(viewModel.phase(), ApplePhotosRAWDeletionViewModel::Phase::confirm);

    struct Case {
        const char* name;
        std::shared_ptr<TabContext> tab;
        QStringList targets;
    };
    vantrel::test::TabFolderSession folder({"IMG_1"});
    const Case refused[] = {
        {"tab without source", TabContext::create(), {"A"}},
        {"folder tab", folder.tab, {"A"}},
        {"nothing targeted", library.tab, {}},
        {"nothing eligible", library.tab, {"B", "C"}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        vantrel::AppPresentationState untouched;
        EXPECT_FALSE(
            vantrel::presentApplePhotosRAWDeletion(library.snapshots(c.targets), c.tab, untouched, *library.library));
        EXPECT_FALSE(untouched.applePhotosRAWDeletionPresentation().has_value());
    }
}

TEST(ApplePhotosRAWDeletion, MenuTitleNamesTheRAWFormatOfOneItem)
{
    struct Case {
        const char* name;
        std::vector<SessionCullable> targets;
        QString expected;
    };
    kestrum::Cullable processedOnly = libraryItem("P");
    processedOnly.assets.erase(processedOnly.assets.begin());
    const Case cases[] = {
        {"one CR3", {SessionCullable(libraryItem("A", QStringLiteral("cr3")))}, "Delete CR3"},
        {"one RAW without extension", {SessionCullable(libraryItem("A", std::nullopt))}, "Delete RAW"},
        {"no RAW asset", {SessionCullable(processedOnly)}, "Delete RAW"},
        {"two items",
         {SessionCullable(libraryItem("A")), SessionCullable(libraryItem("B", QStringLiteral("nef")))},
         "Delete RAW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplePhotosRAWDeletionCoordinator::menuTitle(c.targets), c.expected);
    }
}

TEST(ApplePhotosRAWDeletion, ActivityEntriesFollowEachItemsOutcome)
{
    const std::vector<SessionCullable> items{SessionCullable(libraryItem("A")), SessionCullable(libraryItem("B")),
                                             SessionCullable(libraryItem("C")), SessionCullable(libraryItem("D"))};
    ApplePhotosBulkReplacementResult result;
    result.successes.push_back({"A", "A2", 1, {"Family", "Trip"}, {"W1", "W2"}});
    result.successes.push_back({"B", "B2", 0, {}, {}});
    result.failures.push_back({"C", ApplePhotosReplacementError(ApplePhotosReplacementError::Kind::exportFailed, "x")});
    const QDateTime started = QDateTime::currentDateTimeUtc();

    const auto entries = ApplePhotosRAWDeletionCoordinator::activityEntries(items, result, started, started);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].status, MediaActivityStatus::partialSuccess);
    ASSERT_EQ(entries[0].outputs.size(), 3u);
    EXPECT_EQ(std::get<QString>(entries[0].outputs[0].value), "W1");
    EXPECT_EQ(std::get<QString>(entries[0].outputs[2].value), "Could not restore shared albums: Family, Trip");
    EXPECT_EQ(entries[0].message, "Replaced the RAW+Non-RAW pair with a Non-RAW-only item.");
    EXPECT_EQ(entries[0].subject.displayName, "IMG_A");
    EXPECT_EQ(entries[0].subject.location->endpointDisplayName, "Apple Photos");
    EXPECT_EQ(entries[0].sourceResources.size(), 2u);
    EXPECT_EQ(entries[1].status, MediaActivityStatus::success);
    EXPECT_TRUE(entries[1].outputs.empty());
    EXPECT_EQ(entries[2].status, MediaActivityStatus::failed);
    EXPECT_EQ(entries[2].message, "Failed to export the Non-RAW image: x");
    EXPECT_EQ(entries[3].status, MediaActivityStatus::skipped);
    EXPECT_EQ(entries[3].message, "RAW deletion did not produce a result.");

    result.userCancelled = true;
    for (const auto& entry : ApplePhotosRAWDeletionCoordinator::activityEntries(items, result, started, started)) {
        EXPECT_EQ(entry.status, MediaActivityStatus::cancelled);
        EXPECT_EQ(entry.message, "RAW deletion was cancelled.");
    }
}

TEST(ApplePhotosRAWDeletion, MigrationMovesOverlayAndPhotoStateToTheReplacement)
{
    RawPairLibraryTab library({"A"});
    {
        SCOPED_TRACE("persisted payload wins over the stored overlay");
        library.overlays->setOverlay(rawPairRatedPayload(1), rawPairOverlayKey("A"));
        library.photoStates->saveState("A", QStringLiteral("{}"));
        library.photoStates->saveCustomOrders({{"A", 7}}, "folder");
        ApplePhotosRAWDeletionCoordinator::migrateAppState("A", "A2", library.overlays.get(),
                                                           {{"A", rawPairRatedPayload(4)}}, library.photoStates.get());
        EXPECT_EQ(library.overlays->overlay(rawPairOverlayKey("A2")), rawPairRatedPayload(4));
        EXPECT_FALSE(library.overlays->overlay(rawPairOverlayKey("A")).has_value());
        EXPECT_TRUE(library.photoStates->record("A2").has_value());
        // The original's rows stay until the run cleans up its successes.
        EXPECT_TRUE(library.photoStates->record("A").has_value());
        bool movedPosition = false;
        for (const auto& order : library.photoStates->customOrders("folder"))
            movedPosition |= order.itemIdentifier == "A2" && order.position == 7;
        EXPECT_TRUE(movedPosition);
    }
    {
        SCOPED_TRACE("without persisted details the stored overlay moves");
        library.overlays->setOverlay(rawPairRatedPayload(2), rawPairOverlayKey("B"));
        ApplePhotosRAWDeletionCoordinator::migrateAppState("B", "B2", library.overlays.get(), {}, nullptr);
        EXPECT_EQ(library.overlays->overlay(rawPairOverlayKey("B2")), rawPairRatedPayload(2));
        EXPECT_FALSE(library.overlays->overlay(rawPairOverlayKey("B")).has_value());
    }
}

TEST(ApplePhotosRAWDeletion, ConversionRunsThroughTheLibraryAndBringsTheTabOver)
{
    RawPairLibraryTab library({"A", "B"});
    FakePhotosLibrary::ReplacementAlbums albums;
    albums.sharedAlbumTitles = {"Family", "Trip"};
    albums.notWritableAlbumTitles = {"Old"};
    library.library->setReplacementAlbums("A", albums);
    library.library->setStagingFailure(
        "B", ApplePhotosReplacementError(ApplePhotosReplacementError::Kind::exportFailed, "disk full"));
    library.photoStates->saveState("A", std::nullopt);
    library.tab->setCustomOrderPositions({{"A", 7}, {"B", 3}});
    library.tab->replaceSourceSnapshots(library.session->cullables(),
                                        library.session->project(library.tab->cullableQuery()).items, {}, std::nullopt);
    const auto shownID = library.tab->browserStore().itemIDForRef({rawPairLibraryID, "A"});
    ASSERT_TRUE(shownID.has_value());

    ApplePhotosRAWDeletionViewModel viewModel;
    QList<std::optional<QString>> currentNames;
    QObject::connect(&viewModel, &ApplePhotosRAWDeletionViewModel::currentBaseNameChanged, &viewModel,
                     [&] { currentNames.append(viewModel.currentBaseName()); });
    library.convert(viewModel, {"A", "B"});

    EXPECT_EQ(viewModel.phase(), ApplePhotosRAWDeletionViewModel::Phase::done);
    EXPECT_EQ(viewModel.successCount(), 1);
    EXPECT_EQ(viewModel.failureCount(), 1);
    EXPECT_FALSE(viewModel.cancelledByUser());
    EXPECT_EQ(viewModel.completedCount(), 2);
    EXPECT_FALSE(viewModel.currentBaseName().has_value());
    EXPECT_TRUE(currentNames.contains(std::optional<QString>("IMG_A")));
    EXPECT_TRUE(currentNames.contains(std::optional<QString>("Awaiting system confirmation…")));
    EXPECT_EQ(viewModel.resultMessages(),
              QStringList({"IMG_A: shared albums not restored (Family, Trip). Re-add manually.",
                           "IMG_A: Album \"Old\" is no longer writable; skipped.",
                           "IMG_B: Failed to export the Non-RAW image: disk full"}));

    // The application's state followed the replacement.
    EXPECT_EQ(library.tab->customOrderPositions(), (QHash<QString, qint64>{{"A-jpeg", 7}, {"B", 3}}));
    EXPECT_TRUE(library.photoStates->record("A-jpeg").has_value());
    EXPECT_FALSE(library.photoStates->record("A").has_value());
    EXPECT_EQ(library.fullViewSwaps, QStringList({"A>A-jpeg"}));
    // The replacement is shown under the original's browser identity.
    EXPECT_EQ(library.tab->browserStore().itemIDForRef({rawPairLibraryID, "A-jpeg"}), shownID);
    EXPECT_EQ(library.refreshes, 1);
    EXPECT_TRUE(library.session->cullable({rawPairLibraryID, "A-jpeg"}).has_value());
    EXPECT_FALSE(library.session->cullable({rawPairLibraryID, "A"}).has_value());
    const auto entries = library.activityLog->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].status, MediaActivityStatus::partialSuccess);
    EXPECT_EQ(entries[1].status, MediaActivityStatus::failed);
}

TEST(ApplePhotosRAWDeletion, RefusedConfirmationListsTheCancellationFirst)
{
    RawPairLibraryTab library({"A", "B"});
    library.library->setStagingFailure(
        "B", ApplePhotosReplacementError(ApplePhotosReplacementError::Kind::exportFailed, "disk full"));
    library.library->setUserRefusesConfirmation(true);
    ApplePhotosRAWDeletionViewModel viewModel;
    library.convert(viewModel, {"A", "B"});

    EXPECT_TRUE(viewModel.cancelledByUser());
    EXPECT_EQ(viewModel.successCount(), 0);
    EXPECT_EQ(viewModel.failureCount(), 1);
    EXPECT_EQ(viewModel.resultMessages(),
              QStringList({"Cancelled at the system delete confirmation. No items were modified.",
                           "IMG_B: Failed to export the Non-RAW image: disk full"}));
    for (const auto& entry : library.activityLog->entries())
        EXPECT_EQ(entry.status, MediaActivityStatus::cancelled);
}

TEST(ApplePhotosRAWDeletion, TabIsLeftAloneWhenItsSessionChangedOrCannotReload)
{
    {
        SCOPED_TRACE("tab switched to another source during the run");
        RawPairLibraryTab library({"A"});
        library.tab->setCustomOrderPositions({{"A", 7}});
        const auto other = kestrum::MediaSession::create(library.endpoint);
        // Held weakly: the library holds the hook, and the tab and the
        // session hold the library.
        const std::weak_ptr<TabContext> weakTab = library.tab;
        const std::weak_ptr<kestrum::MediaSession> weakOther = other;
        library.library->setDuringChange([weakTab, weakOther] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weakTab, weakOther] {
                    if (const auto tab = weakTab.lock())
                        tab->setMediaSession(weakOther.lock());
                },
                Qt::BlockingQueuedConnection);
        });
        ApplePhotosRAWDeletionViewModel viewModel;
        library.convert(viewModel, {"A"});
        EXPECT_EQ(viewModel.successCount(), 1);
        EXPECT_EQ(library.activityLog->entries().size(), 1u);
        EXPECT_EQ(library.tab->customOrderPositions(), (QHash<QString, qint64>{{"A", 7}}));
        EXPECT_TRUE(library.fullViewSwaps.isEmpty());
        EXPECT_EQ(library.refreshes, 0);
    }
    {
        SCOPED_TRACE("session reload fails");
        RawPairLibraryTab library({"A"});
        library.tab->setCustomOrderPositions({{"A", 7}});
        library.library->setDuringChange([&library] { library.endpoint->failsListing = true; });
        ApplePhotosRAWDeletionViewModel viewModel;
        library.convert(viewModel, {"A"});
        EXPECT_EQ(viewModel.successCount(), 1);
        ASSERT_TRUE(library.tab->readFailureMessage().has_value());
        EXPECT_FALSE(library.tab->readFailureMessage()->isEmpty());
        EXPECT_EQ(library.tab->customOrderPositions(), (QHash<QString, qint64>{{"A", 7}}));
        EXPECT_EQ(library.refreshes, 0);
    }
}

TEST(ApplePhotosRAWDeletion, ProgressEventsMoveTheCurrentNameAndCount)
{
    namespace e = vantrel::applephotosreplacementevent;
    ApplePhotosRAWDeletionViewModel viewModel;
    const QHash<QString, QString> names{{"A", "IMG_A"}};
    viewModel.handleProgress(e::Exporting{"A"}, names, 2);
    EXPECT_EQ(viewModel.currentBaseName(), "IMG_A");
    viewModel.handleProgress(
        e::StagingFailed{"A", ApplePhotosReplacementError(ApplePhotosReplacementError::Kind::assetMissing)}, names, 2);
    viewModel.handleProgress(e::Completed{"A", "A2"}, names, 2);
    EXPECT_EQ(viewModel.currentBaseName(), "IMG_A");
    viewModel.handleProgress(e::MigratingAppState{"Z", "Z2"}, names, 2);
    EXPECT_FALSE(viewModel.currentBaseName().has_value());
    EXPECT_EQ(viewModel.completedCount(), 0);
    viewModel.handleProgress(e::ApplyingPhotoKitChanges{2}, names, 2);
    EXPECT_EQ(viewModel.currentBaseName(), "Awaiting system confirmation…");
    EXPECT_EQ(viewModel.completedCount(), 2);

    // Without eligible items a run changes nothing.
    ApplePhotosRAWDeletionViewModel idle;
    int changes = 0;
    QObject::connect(&idle, &ApplePhotosRAWDeletionViewModel::phaseChanged, &idle, [&changes] { ++changes; });
    idle.run({}, TabContext::create());
    EXPECT_EQ(idle.phase(), ApplePhotosRAWDeletionViewModel::Phase::confirm);
    EXPECT_EQ(changes, 0);
}
