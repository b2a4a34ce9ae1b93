#include "CommandSessionFixture.h"

#include "Kestrum/filesystem/FilesystemEndpoint.h"
#include "tests/Kestrum/filesystem/FilesystemTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::FakeCommandSession;
using test::notFound;
using test::rawFirst;

const auto everyFile = MediaAssetSelection::all();

std::vector<XMPPayloadPatch> writtenPatches(const test::CommandTestEndpoint& endpoint)
{
    std::vector<XMPPayloadPatch> patches;
    for (const auto& operation : endpoint.performed()) {
        if (const auto* update = std::get_if<MediaEndpointOperation::UpdateMetadata>(&operation.value)) {
            for (const auto& each : update->updates)
                patches.push_back(each.patch);
        }
    }
    return patches;
}

TEST(MediaSessionItemCommands, MetadataCommandsWriteOnlyTheirFieldsOncePerItem)
{
    XMPCrop crop;
    crop.hasCrop = true;
    crop.left = 0.1;
    crop.right = 0.9;
    XMPPayloadPatch cropPatch;
    cropPatch.crop.hasCrop = XMPPatchValue<bool>::set(true);
    cropPatch.crop.alreadyApplied = XMPPatchValue<bool>::set(false);
    cropPatch.crop.left = XMPPatchValue<double>::set(0.1);
    cropPatch.crop.top = XMPPatchValue<double>::remove();
    cropPatch.crop.right = XMPPatchValue<double>::set(0.9);
    cropPatch.crop.bottom = XMPPatchValue<double>::remove();
    cropPatch.crop.angle = XMPPatchValue<double>::remove();
    cropPatch.crop.constrainToWarp = XMPPatchValue<std::int64_t>::remove();
    XMPPayloadPatch cleared;
    cleared.crop = XMPCropPatch{XMPPatchValue<bool>::remove(),   XMPPatchValue<bool>::remove(),
                                XMPPatchValue<double>::remove(), XMPPatchValue<double>::remove(),
                                XMPPatchValue<double>::remove(), XMPPatchValue<double>::remove(),
                                XMPPatchValue<double>::remove(), XMPPatchValue<std::int64_t>::remove()};
    XMPPayloadPatch noRating;
    noRating.workflow.rating = XMPPatchValue<std::int64_t>::remove();
    XMPPayloadPatch noLabel;
    noLabel.workflow.label = XMPPatchValue<ColorLabel>::remove();
    XMPPayloadPatch flagged;
    flagged.vantrel.isFlagged = XMPPatchValue<bool>::set(true);
    XMPPayloadPatch noFavorite;
    noFavorite.vantrel.isFavorite = XMPPatchValue<bool>::remove();

    using Command = std::function<MediaEndpointOperationResult(MediaSession&, const std::vector<CullableRef>&)>;
    const auto policy = test::commandWritePolicy();
    const struct {
        const char* name;
        Command command;
        XMPPayloadPatch patch;
    } cases[] = {
        {"rating cleared", [&](auto& s, const auto& refs) { return s.setRating(std::nullopt, refs, rawFirst, policy); },
         noRating},
        {"label cleared",
         [&](auto& s, const auto& refs) { return s.setColorLabel(std::nullopt, refs, rawFirst, policy); }, noLabel},
        {"flagged", [&](auto& s, const auto& refs) { return s.setFlagged(true, refs, rawFirst, policy); }, flagged},
        {"favourite cleared",
         [&](auto& s, const auto& refs) { return s.setFavorite(std::nullopt, refs, rawFirst, policy); }, noFavorite},
        {"crop", [&](auto& s, const auto& refs) { return s.setCrop(crop, refs, rawFirst, policy); }, cropPatch},
        {"crop cleared", [&](auto& s, const auto& refs) { return s.clearCrop(refs, rawFirst, policy); }, cleared},
        {"IPTC with empty patches",
         [&](auto& s, const auto& refs) { return s.writeIPTC(refs, {}, {}, rawFirst, policy); }, XMPPayloadPatch{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCommandSession f;
        const auto result = c.command(*f.session, {f.b, f.a, f.b, f.unknown});
        EXPECT_EQ(result.succeeded, (std::vector{f.b, f.a}));
        EXPECT_EQ(result.failed, std::vector{notFound(f.unknown)});
        EXPECT_EQ(writtenPatches(*f.endpoint), (std::vector{c.patch, c.patch}));
    }
}

TEST(MediaSessionItemCommands, ADisconnectedSourceFailsEveryCommandBeforeAnythingRuns)
{
    using Command = std::function<MediaEndpointOperationResult(MediaSession&, const CullableRef&, const CullableRef&)>;
    const MediaEndpointContainerRef album{MediaEndpointID{"command-test"}, "album"};
    const struct {
        const char* name;
        Command command;
    } cases[] = {
        {"rating",
         [](auto& s, auto a, auto x) {
             return s.setRating(3, {a, x}, rawFirst, test::commandWritePolicy());
         }},
        {"GPS",
         [](auto& s, auto a, auto x) {
             return s.updateEXIFGPS(EXIFGPS{1, 2, {}}, {a, x}, rawFirst, everyFile);
         }},
        {"Finder label",
         [](auto& s, auto a, auto x) {
             return s.setFinderLabel(FinderLabel::red, {a, x}, everyFile);
         }},
        {"lock",
         [](auto& s, auto a, auto x) {
             return s.setUserImmutable(true, {a, x}, everyFile);
         }},
        {"add to album",
         [&](auto& s, auto a, auto x) {
             return s.addToContainer(album, {a, x}, everyFile);
         }},
        {"remove from album",
         [&](auto& s, auto a, auto x) {
             return s.removeFromContainer(album, {a, x}, everyFile);
         }},
        {"Trash",
         [](auto& s, auto a, auto x) {
             return s.trash({a, x}, everyFile);
         }},
        {"delete",
         [](auto& s, auto a, auto x) {
             return s.permanentlyDelete({a, x}, everyFile);
         }},
        {"rename",
         [](auto& s, auto a, auto x) {
             return s.renameCullables({RenameRequest{a, "n1", {}, {}}, RenameRequest{x, "n2", {}, {}}});
         }},
    };
    const auto reason = MediaEndpointDisconnectionReason::networkUnavailable();
    for (const auto kind : {MediaEndpointKind::filesystem, MediaEndpointKind::applePhotos}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            FakeCommandSession f(kind);
            f.endpoint->setConnectionState(MediaEndpointConnectionState::disconnected(reason));
            const auto listings = f.endpoint->listings();
            const auto result = c.command(*f.session, f.a, f.unknown);
            EXPECT_TRUE(result.succeeded.empty());
            EXPECT_EQ(result.failed,
                      (std::vector{notFound(f.unknown),
                                   MediaEndpointOperationFailure{
                                       f.a, MediaEndpointOperationFailureReason::endpointUnavailable(reason)}}));
            EXPECT_EQ(f.endpoint->writeCount(), 0);
            EXPECT_EQ(f.endpoint->listings(), listings);
            EXPECT_TRUE(f.endpoint->summaryRequests().empty());
            EXPECT_EQ(f.entries(MediaActivityStatus::failed).size(), 2u);
        }
    }
}

TEST(MediaSessionItemCommands, TrashOnAFolderSourceDeletesOneItemAtATimeAndDropsWhatItRemoved)
{
    FakeCommandSession f(MediaEndpointKind::filesystem);
    const auto listings = f.endpoint->listings();
    const auto result = f.session->trash({f.a, f.unknown, f.b, f.a}, everyFile);
    EXPECT_EQ(result.succeeded, (std::vector{f.a, f.b}));
    EXPECT_EQ(result.failed, std::vector{notFound(f.unknown)});
    EXPECT_EQ(f.endpoint->mostWritesAtOnce(), 1);
    EXPECT_EQ(f.endpoint->listings(), listings);
    EXPECT_FALSE(f.session->cullable(f.a));
    EXPECT_FALSE(f.session->cullable(f.b));
    EXPECT_TRUE(f.session->cullable(f.c));
    const auto failed = f.entries(MediaActivityStatus::failed);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].cullable, f.unknown);

    for (const auto& operation : f.endpoint->performed()) {
        const auto* trash = std::get_if<MediaEndpointOperation::Trash>(&operation.value);
        ASSERT_NE(trash, nullptr);
        EXPECT_EQ(trash->refs.size(), 1u);
        EXPECT_EQ(trash->assets, everyFile);
    }
}

TEST(MediaSessionItemCommands, TrashOfSomeFilesOfEachItemReadsTheSourceAgain)
{
    FakeCommandSession f(MediaEndpointKind::filesystem);
    const auto listings = f.endpoint->listings();
    const auto rawFiles = MediaAssetSelection::kind(MediaAssetKind::raw);
    EXPECT_EQ(f.session->permanentlyDelete({f.a}, rawFiles).succeeded, std::vector{f.a});
    EXPECT_EQ(f.endpoint->listings(), listings + 1);
    ASSERT_EQ(f.endpoint->performed().size(), 1u);
    EXPECT_EQ(f.endpoint->performed()[0], MediaEndpointOperation::permenentlyDelete({f.a}, rawFiles));
}

TEST(MediaSessionItemCommands, FinderLabelsRunSideBySideAndRefreshTheChangedItemsSummaries)
{
    FakeCommandSession f(MediaEndpointKind::filesystem);
    f.endpoint->gatherWrites(3);
    f.endpoint->refuse(f.c);
    const auto result = f.session->setFinderLabel(FinderLabel::green, {f.a, f.b, f.c}, everyFile);
    EXPECT_EQ(result.succeeded, (std::vector{f.a, f.b}));
    EXPECT_EQ(f.endpoint->mostWritesAtOnce(), 3);
    EXPECT_EQ(f.endpoint->summaryRequests(), (std::vector<std::vector<CullableRef>>{{f.a, f.b}}));

    // No node at all: the failures come back and are recorded; no summaries.
    FakeCommandSession g(MediaEndpointKind::filesystem);
    EXPECT_EQ(g.session->setUserImmutable(true, {g.unknown}, everyFile).failed, std::vector{notFound(g.unknown)});
    EXPECT_TRUE(g.endpoint->summaryRequests().empty());
    EXPECT_EQ(g.entries(MediaActivityStatus::failed).size(), 1u);
}

TEST(MediaSessionItemCommands, RemovingFromAnAlbumReloadsTheItemsAddingDoesNot)
{
    FakeCommandSession f(MediaEndpointKind::applePhotos);
    const MediaEndpointContainerRef album{f.endpoint->id(), "album"};
    const auto listings = f.endpoint->listings();
    EXPECT_EQ(f.session->addToContainer(album, {f.a}, everyFile).succeeded, std::vector{f.a});
    EXPECT_EQ(f.endpoint->listings(), listings);
    EXPECT_EQ(f.session->removeFromContainer(album, {f.a}, everyFile).succeeded, std::vector{f.a});
    EXPECT_EQ(f.endpoint->listings(), listings + 1);
    f.endpoint->refuse(f.b);
    EXPECT_TRUE(f.session->removeFromContainer(album, {f.b}, everyFile).succeeded.empty());
    EXPECT_EQ(f.endpoint->listings(), listings + 1);
}

TEST(MediaSessionItemCommands, PhotoLibraryTrashIsOneCallForAllKnownItems)
{
    FakeCommandSession f(MediaEndpointKind::applePhotos);
    f.endpoint->refuse(f.b);
    const auto result = f.session->trash({f.a, f.unknown, f.b, f.c}, everyFile);
    ASSERT_EQ(f.endpoint->performed().size(), 1u);
    EXPECT_EQ(f.endpoint->performed()[0], MediaEndpointOperation::trash({f.a, f.b, f.c}, everyFile));
    EXPECT_EQ(result.succeeded, (std::vector{f.a, f.c}));
    ASSERT_EQ(result.failed.size(), 2u);
    EXPECT_EQ(result.failed[0], notFound(f.unknown));
    EXPECT_EQ(result.failed[1].ref, f.b);
    EXPECT_FALSE(f.session->cullable(f.a));
    EXPECT_TRUE(f.session->cullable(f.b));

    FakeCommandSession g(MediaEndpointKind::applePhotos);
    EXPECT_EQ(g.session->trash({g.unknown}, everyFile).failed, std::vector{notFound(g.unknown)});
    EXPECT_EQ(g.endpoint->writeCount(), 0);
    EXPECT_TRUE(g.log->entries().empty());
}

TEST(MediaSessionItemCommands, TrashAfterAnOptimisticRemovalPutsBackWhatTheSourceKept)
{
    FakeCommandSession f(MediaEndpointKind::filesystem);
    f.endpoint->refuse(f.b);
    const auto removed = f.session->cullables({f.a, f.b});
    ASSERT_TRUE(f.session->removeOptimistically({f.a, f.b}).has_value());
    EXPECT_EQ(f.session->cullables().size(), 1u);

    // The removed items are still the session's to trash.
    const auto result = f.session->trash({f.a, f.b}, everyFile);
    EXPECT_EQ(result.succeeded, std::vector{f.a});
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_EQ(result.failed[0].ref, f.b);

    f.session->restoreOptimisticallyRemoved(removed, {result.succeeded.begin(), result.succeeded.end()});
    EXPECT_FALSE(f.session->cullable(f.a));
    EXPECT_TRUE(f.session->cullable(f.b));
    EXPECT_TRUE(f.session->cullable(f.c));
}

TEST(MediaSessionItemCommands, RenameReportsProgressAndEveryFinishedItemThenReadsTheSourceAgain)
{
    FakeCommandSession f;
    f.endpoint->refuse(f.b);
    const auto listings = f.endpoint->listings();
    std::vector<MediaActivityProgress> progress;
    std::vector<CullableRef> finished;
    const auto result = f.session->renameCullables(
        {RenameRequest{f.a, "a2", {}, {}}, RenameRequest{f.b, "b2", {}, {}}, RenameRequest{f.unknown, "u2", {}, {}}},
        [&](const MediaActivityProgress& value) { progress.push_back(value); },
        [&](const CullableRef& ref) { finished.push_back(ref); });
    EXPECT_EQ(result.succeeded, std::vector{f.a});
    ASSERT_EQ(result.failed.size(), 2u);
    EXPECT_EQ(result.failed[0], notFound(f.unknown));
    EXPECT_EQ(result.failed[1].ref, f.b);
    std::sort(finished.begin(), finished.end(), [](auto& x, auto& y) { return x.rawValue < y.rawValue; });
    EXPECT_EQ(finished, (std::vector{f.a, f.b}));
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front().completedUnitCount, 0);
    EXPECT_EQ(progress.back().completedUnitCount, 2);
    EXPECT_EQ(progress.back().totalUnitCount, 2);
    EXPECT_EQ(f.endpoint->listings(), listings + 1);
    EXPECT_TRUE(f.session->cullable(f.endpoint->ref("a2")));

    // Nothing renamed: nothing to read again.
    FakeCommandSession g;
    g.endpoint->refuse(g.a);
    const auto none = g.endpoint->listings();
    EXPECT_TRUE(g.session->renameCullables({RenameRequest{g.a, "a2", {}, {}}}).succeeded.empty());
    EXPECT_EQ(g.endpoint->listings(), none);
}

TEST(MediaSessionItemCommands, ARenameStandsWhenReadingTheSourceAfterwardsFails)
{
    FakeCommandSession f;
    f.endpoint->setListingFails(true);
    EXPECT_EQ(f.session->renameCullables({RenameRequest{f.a, "a2", {}, {}}}).succeeded, std::vector{f.a});
}

// A folder source on disk: a multi-item deletion lists the folder once and
// gives every node the same prepared endpoint; a single item uses the
// session's endpoint.
TEST(MediaSessionItemCommands, DeletingSeveralFolderItemsSharesOnePreparedEndpoint)
{
    QTemporaryDir dir;
    for (const char* name : {"A.JPG", "A.xmp", "B.JPG", "C.JPG"})
        test::touch(dir.filePath(name));
    auto folder = std::make_shared<FilesystemEndpoint>(FilesystemEndpoint::Roots{test::directRoot(dir.path())}, false);
    test::CommandSession f(folder);
    std::unordered_map<QString, CullableRef> byName;
    for (const auto& item : f.session->loadCullables())
        byName[item.cullable.baseName.value_or(QString())] = item.cullable.ref;
    ASSERT_EQ(byName.size(), 3u);

    const auto result = f.session->permanentlyDelete({byName["A"], byName["B"]}, everyFile);
    EXPECT_EQ(result.succeeded, (std::vector{byName["A"], byName["B"]}));
    EXPECT_FALSE(QFile::exists(dir.filePath("A.JPG")) || QFile::exists(dir.filePath("A.xmp")) ||
                 QFile::exists(dir.filePath("B.JPG")));
    EXPECT_EQ(f.session->cullables().size(), 1u);

    const auto operations = f.operations->all();
    ASSERT_EQ(operations.size(), 2u);
    const auto& shared = operations[0].subject().sourceEndpoint();
    EXPECT_EQ(operations[1].subject().sourceEndpoint(), shared);
    EXPECT_NE(shared, f.session->endpoint());
    const auto* prepared = dynamic_cast<const FilesystemEndpoint*>(shared.get());
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->deletionAssetURLsByRef().size(), 2u);

    EXPECT_EQ(f.session->permanentlyDelete({byName["C"]}, everyFile).succeeded, std::vector{byName["C"]});
    EXPECT_EQ(f.operations->all().at(2).subject().sourceEndpoint(), f.session->endpoint());
}

} // namespace
} // namespace kestrum
