#include "platform/FakePhotosLibrary.h"
#include "platform/UnavailablePhotosLibrary.h"

#include <gtest/gtest.h>

using vantrel::ApplePhotosReplacementEligibility;
using vantrel::ApplePhotosReplacementError;
using vantrel::ApplePhotosReplacementEvent;
using vantrel::FakePhotosLibrary;
using vantrel::PhotosAsset;
using vantrel::PhotosAssetMediaType;
using vantrel::PhotosAssetResourceType;

namespace {

using ReplacementResource = PhotosAssetResourceType;

PhotosAsset rawPairAsset(const QString& identifier)
{
    PhotosAsset asset;
    asset.localIdentifier = identifier;
    asset.resources = {ReplacementResource::photo, ReplacementResource::alternatePhoto};
    return asset;
}

// One line per event, so a test reads the whole sequence at once.
QString describeReplacementEvent(const ApplePhotosReplacementEvent& event)
{
    namespace e = vantrel::applephotosreplacementevent;
    return std::visit(
        [](const auto& value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, e::Snapshotting>)
                return "snapshot " + value.oldIdentifier;
            else if constexpr (std::is_same_v<T, e::Exporting>)
                return "export " + value.oldIdentifier;
            else if constexpr (std::is_same_v<T, e::EmbeddingMetadata>)
                return "embed " + value.oldIdentifier;
            else if constexpr (std::is_same_v<T, e::StagingFailed>)
                return "stagingFailed " + value.oldIdentifier;
            else if constexpr (std::is_same_v<T, e::ApplyingPhotoKitChanges>)
                return "apply " + QString::number(value.count);
            else if constexpr (std::is_same_v<T, e::MigratingAppState>)
                return "migrate " + value.oldIdentifier + ">" + value.newIdentifier;
            else
                return "completed " + value.oldIdentifier + ">" + value.newIdentifier;
        },
        event);
}

} // namespace

TEST(PhotosReplacementEligibility, FirstRuleThatAppliesWins)
{
    struct Case {
        const char* name;
        PhotosAsset asset;
        ApplePhotosReplacementEligibility expected;
    };
    auto with = [](auto change) {
        PhotosAsset asset = rawPairAsset("A");
        change(asset);
        return asset;
    };
    const Case cases[] = {
        {"RAW+JPEG pair", rawPairAsset("A"), ApplePhotosReplacementEligibility::eligible},
        {"full-size photo stands for the processed image", with([](PhotosAsset& a) {
             a.resources = {ReplacementResource::fullSizePhoto, ReplacementResource::alternatePhoto};
         }),
         ApplePhotosReplacementEligibility::eligible},
        {"video", with([](PhotosAsset& a) { a.mediaType = PhotosAssetMediaType::video; }),
         ApplePhotosReplacementEligibility::notStillImage},
        {"live photo wins over a missing RAW", with([](PhotosAsset& a) {
             a.isLivePhoto = true;
             a.resources = {ReplacementResource::photo};
         }),
         ApplePhotosReplacementEligibility::notStillImage},
        {"burst", with([](PhotosAsset& a) { a.isBurst = true; }), ApplePhotosReplacementEligibility::notStillImage},
        {"no RAW", with([](PhotosAsset& a) { a.resources = {ReplacementResource::photo}; }),
         ApplePhotosReplacementEligibility::noRawCompanion},
        {"RAW only", with([](PhotosAsset& a) { a.resources = {ReplacementResource::alternatePhoto}; }),
         ApplePhotosReplacementEligibility::noProcessedResource},
        {"two photos", with([](PhotosAsset& a) { a.resources.push_back(ReplacementResource::photo); }),
         ApplePhotosReplacementEligibility::unsupportedResourceLayout},
        {"two RAWs", with([](PhotosAsset& a) { a.resources.push_back(ReplacementResource::alternatePhoto); }),
         ApplePhotosReplacementEligibility::unsupportedResourceLayout},
        {"two full-size photos", with([](PhotosAsset& a) {
             a.resources.push_back(ReplacementResource::fullSizePhoto);
             a.resources.push_back(ReplacementResource::fullSizePhoto);
         }),
         ApplePhotosReplacementEligibility::unsupportedResourceLayout},
        {"layout wins over deletability", with([](PhotosAsset& a) {
             a.resources.push_back(ReplacementResource::photo);
             a.canDelete = false;
         }),
         ApplePhotosReplacementEligibility::unsupportedResourceLayout},
        {"not deletable", with([](PhotosAsset& a) { a.canDelete = false; }),
         ApplePhotosReplacementEligibility::notDeletable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vantrel::checkReplacementEligibility(c.asset), c.expected);
    }
}

TEST(ApplePhotosReplacementError, MessagesCarryTheirDetail)
{
    using Kind = ApplePhotosReplacementError::Kind;
    EXPECT_EQ(ApplePhotosReplacementError(Kind::exportFailed, "disk full").message(),
              "Failed to export the Non-RAW image: disk full");
    EXPECT_EQ(ApplePhotosReplacementError(Kind::deleteOriginalFailed, "busy").message(),
              "The replacement was created, but deleting the original item failed: busy");
    EXPECT_EQ(ApplePhotosReplacementError(Kind::assetMissing).message(),
              "The Photos asset could not be found. It may have been deleted.");
    EXPECT_EQ(ApplePhotosReplacementError::ineligible(ApplePhotosReplacementEligibility::notDeletable).message(),
              "Photos reports this item cannot be deleted from this device.");
    EXPECT_EQ(vantrel::sharedAlbumNotRestoredWarning("Family"),
              "Shared album \"Family\" was not restored automatically; re-add the replacement manually if desired.");
    EXPECT_EQ(vantrel::albumNotFoundWarning("Trip"), "Album \"Trip\" could not be re-found and was not restored.");
}

TEST(FakePhotosLibrary, ReplacesStagedAssetsAndReportsEachStep)
{
    FakePhotosLibrary library;
    library.addAsset(rawPairAsset("A"));
    library.addAsset(rawPairAsset("B"));
    library.addAsset(rawPairAsset("C"));
    library.setStagingFailure("B", ApplePhotosReplacementError(ApplePhotosReplacementError::Kind::exportFailed, "x"));
    library.setDuringChange([&library] { library.removeAsset("C"); });
    FakePhotosLibrary::ReplacementAlbums albums;
    albums.sharedAlbumTitles = {"Family"};
    library.setReplacementAlbums("A", albums);

    QStringList events;
    QStringList migrated;
    const auto result = library.replaceBulk(
        {{"A", std::nullopt}, {"B", std::nullopt}, {"C", std::nullopt}},
        [&migrated](const QString& from, const QString& to) { migrated.append(from + ">" + to); },
        [&events](const ApplePhotosReplacementEvent& event) { events.append(describeReplacementEvent(event)); });

    EXPECT_EQ(events, QStringList({"snapshot A", "export A", "embed A", "snapshot B", "stagingFailed B", "snapshot C",
                                   "export C", "embed C", "apply 2", "migrate A>A-jpeg", "completed A>A-jpeg"}));
    EXPECT_EQ(migrated, QStringList({"A>A-jpeg"}));
    ASSERT_EQ(result.successes.size(), 1u);
    EXPECT_EQ(result.successes[0].skippedSharedAlbumTitles, QStringList({"Family"}));
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0].assetIdentifier, "B");
    EXPECT_EQ(result.failures[1].assetIdentifier, "C");
    EXPECT_EQ(result.failures[1].error.kind, ApplePhotosReplacementError::Kind::assetMissing);
    EXPECT_FALSE(library.asset("A").has_value());
    ASSERT_TRUE(library.asset("A-jpeg").has_value());
    EXPECT_EQ(library.asset("A-jpeg")->resources, std::vector<PhotosAssetResourceType>{ReplacementResource::photo});
}

TEST(FakePhotosLibrary, RefusalAndFailingMigrationLeaveNoSuccess)
{
    {
        SCOPED_TRACE("refused confirmation");
        FakePhotosLibrary library;
        library.addAsset(rawPairAsset("A"));
        library.setUserRefusesConfirmation(true);
        const auto result = library.replaceBulk({{"A", std::nullopt}}, {}, {});
        EXPECT_TRUE(result.userCancelled);
        EXPECT_TRUE(result.successes.empty());
        EXPECT_TRUE(library.asset("A").has_value());
    }
    {
        SCOPED_TRACE("migration throws");
        FakePhotosLibrary library;
        library.addAsset(rawPairAsset("A"));
        const auto result =
            library.replaceBulk({{"A", std::nullopt}},
                                [](const QString&, const QString&) {
                                    throw ApplePhotosReplacementError(ApplePhotosReplacementError::Kind::assetMissing);
                                },
                                {});
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(result.failures[0].error.message(),
                  "Failed to migrate Vantrel state to the replacement item: The Photos asset could not be found. It "
                  "may have been deleted.");
    }
}

TEST(UnavailablePhotosLibrary, HoldsNothingAndFailsEveryRequest)
{
    vantrel::UnavailablePhotosLibrary library;
    EXPECT_FALSE(library.exists());
    EXPECT_TRUE(library.fetchAssets({"A"}).empty());
    auto manager = library.makeCachingImageManager();
    std::optional<vantrel::PhotosImageResult> delivered;
    manager->requestImage(rawPairAsset("A"), QSize(10, 10), vantrel::PhotosImageContentMode::aspectFit, {},
                          [&delivered](const vantrel::PhotosImageResult& result) { delivered = result; });
    ASSERT_TRUE(delivered && delivered->info);
    EXPECT_TRUE(delivered->info->error.has_value());
    EXPECT_TRUE(delivered->image.isNull());
    const auto result = library.replaceBulk({{"A", std::nullopt}}, {}, {});
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].error.kind, ApplePhotosReplacementError::Kind::assetMissing);
    EXPECT_TRUE(library.replaceBulk({}, {}, {}).failures.empty());
}
