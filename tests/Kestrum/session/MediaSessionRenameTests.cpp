#include "CommandSessionFixture.h"

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "Kestrum/model/PathText.h"
#include "tests/Kestrum/filesystem/FilesystemTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

std::optional<std::int64_t> shownRating(const MediaSession& session, const CullableRef& ref)
{
    const auto item = session.cullable(ref);
    if (!item || !item->details || !item->details->metadata)
        return std::nullopt;
    return item->details->metadata->payload.workflow.rating;
}

// A folder with three items; the middle one is a JPEG with an XMP sidecar
// holding its rating. Renaming it through the session keeps its details and
// its place, although the new name sorts last.
TEST(MediaSessionRename, ARenamedItemKeepsItsDetailsAndItsPlace)
{
    QTemporaryDir dir;
    test::writeJPEG(dir.filePath("A.jpg"));
    test::writeJPEG(dir.filePath("IMG_0001.jpg"));
    test::writeSidecar(dir.filePath("IMG_0001.xmp"), QStringLiteral("<xmp:Rating>4</xmp:Rating>"));
    test::writeJPEG(dir.filePath("M.jpg"));
    auto folder = std::make_shared<FilesystemEndpoint>(FilesystemEndpoint::Roots{test::directRoot(dir.path())}, false);
    test::CommandSession f(folder);
    const auto loaded = f.session->loadCullables();
    ASSERT_EQ(loaded.size(), 3u);
    // The folder's own order; the renamed item must come back to its place.
    std::vector<std::optional<QString>> expectedNames;
    std::size_t place = 0;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const bool isRenamed = loaded[i].cullable.baseName == QStringLiteral("IMG_0001");
        expectedNames.push_back(isRenamed ? QStringLiteral("Z_renamed") : loaded[i].cullable.baseName);
        place = isRenamed ? i : place;
    }
    const CullableRef original = loaded[place].cullable.ref;
    ASSERT_EQ(loaded[place].cullable.baseName, QStringLiteral("IMG_0001"));
    for (const auto& item : loaded)
        f.session->details(item.cullable.ref, test::rawFirst);
    ASSERT_EQ(shownRating(*f.session, original), 4);
    const auto before = *f.session->cullable(original);

    const auto result = f.session->renameCullables({RenameRequest{original, QStringLiteral("Z_renamed"), {}, {}}});
    ASSERT_EQ(result.succeeded, std::vector{original});
    ASSERT_TRUE(QFile::exists(dir.filePath("Z_renamed.jpg")));
    ASSERT_TRUE(QFile::exists(dir.filePath("Z_renamed.xmp")));

    const auto items = f.session->cullables();
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].cullable.baseName, expectedNames[i]) << i;
    const SessionCullable& renamed = items[place];
    EXPECT_FALSE(f.session->cullable(original));
    EXPECT_TRUE(renamed.detailsAreComplete);
    ASSERT_TRUE(renamed.details && renamed.details->metadata);
    EXPECT_EQ(renamed.details->ref, renamed.cullable.ref);
    EXPECT_EQ(renamed.details->metadata->ref, renamed.cullable.ref);
    EXPECT_EQ(renamed.details->metadata->payload, before.details->metadata->payload);
    EXPECT_EQ(renamed.details->metadata->payload.workflow.rating, 4);
    EXPECT_TRUE(f.session->detailsHydrationState().hydratedRefs().contains(renamed.cullable.ref));

    // Every file the details name is one of the renamed item's files.
    std::unordered_set<MediaAssetRef> files;
    for (const auto& asset : renamed.cullable.assets)
        files.insert(asset.ref);
    ASSERT_FALSE(renamed.details->metadata->layers.empty());
    for (const auto& layer : renamed.details->metadata->layers) {
        if (layer.source.assetRef()) {
            EXPECT_TRUE(files.contains(*layer.source.assetRef())) << layer.source.assetRef()->rawValue.toStdString();
        }
    }
    if (renamed.details->exif) {
        EXPECT_TRUE(files.contains(renamed.details->exif->ref));
    }
}

// A rename the endpoint adjusts for a collision: the item is found under
// the name the endpoint chose and keeps its details and its place.
TEST(MediaSessionRename, ARenameAdjustedForACollisionKeepsItsDetails)
{
    QTemporaryDir dir;
    test::writeJPEG(dir.filePath("A.jpg"));
    test::writeJPEG(dir.filePath("B.jpg"));
    test::writeJPEG(dir.filePath("C.jpg"));
    test::writeJPEG(dir.filePath("Taken.jpg"));
    auto folder = std::make_shared<FilesystemEndpoint>(FilesystemEndpoint::Roots{test::directRoot(dir.path())}, false);
    test::CommandSession f(folder);
    auto loaded = f.session->loadCullables();
    ASSERT_EQ(loaded.size(), 4u);
    std::size_t place = 0;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        f.session->details(loaded[i].cullable.ref, test::rawFirst);
        place = loaded[i].cullable.baseName == QStringLiteral("B") ? i : place;
    }
    const CullableRef b = loaded[place].cullable.ref;

    // "Taken" exists: the endpoint appends a number and warns.
    const auto result =
        f.session->renameCullables({RenameRequest{b, QStringLiteral("Taken"), NameCollisionPolicy::appendNumber, {}}});
    ASSERT_EQ(result.succeeded, std::vector{b});
    ASSERT_EQ(result.warnings.size(), 1u);
    const QString resolved = result.warnings[0].reason.resolvedName();
    const auto items = f.session->cullables();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[place].cullable.baseName, resolved);
    EXPECT_TRUE(items[place].details);
    EXPECT_TRUE(items[place].detailsAreComplete);
}

} // namespace
} // namespace kestrum
