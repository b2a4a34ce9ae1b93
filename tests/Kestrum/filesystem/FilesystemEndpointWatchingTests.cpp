#include "ChangeSignalTesting.h"
#include "FilesystemTestSupport.h"
#include "Kestrum/endpoint/Cullable.h"
#include "Kestrum/endpoint/MediaEndpointOperationResult.h"
#include "Kestrum/filesystem/FilesystemDirectoryCleanupResult.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"
#include "Kestrum/metadata/EXIFUpdate.h"
#include "tests/Kestrum/metadata/MetadataFilePeers.h"

#include <QDir>

using namespace kestrum;
using namespace kestrum::test;
using namespace std::chrono_literals;
using kestrum::testing_support::collectSignals;
using kestrum::testing_support::nextSignal;
using Signal = MediaEndpointChangeSignal;

namespace {

int openDescriptorCount()
{
    return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

class FilesystemEndpointWatchingTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return temp.filePath(relative); }
    QTemporaryDir temp;
};

} // namespace

TEST_F(FilesystemEndpointWatchingTest, SignalsNameItemsAsTheListingDoes)
{
    // Through a symbolic link to the folder, as well as directly.
    QDir().mkpath(path("Real"));
    ASSERT_TRUE(QFile::link(path("Real"), path("Link")));
    for (const auto* root : {"Real", "Link"}) {
        SCOPED_TRACE(root);
        FilesystemEndpoint endpoint({directRoot(path(root))}, true);
        auto signals_ = endpoint.changeSignals();
        touch(path(QString(root) + "/Day1/IMG_0001.CR3"));
        touch(path(QString(root) + "/Day1/IMG_0001.JPG"));
        const auto listed = endpoint.getCullables({});
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(collectSignals(signals_), (std::vector{Signal::containersMayHaveChanged(),
                                                         Signal::cullableRefsMayHaveChanged({listed[0].ref})}));
        QDir(path("Real/Day1")).removeRecursively();
        collectSignals(signals_);
    }
}

TEST_F(FilesystemEndpointWatchingTest, OwnWritesAreAttributedThroughTheSharedTracker)
{
    touch(path("A.jpg"));
    FilesystemEndpoint endpoint({directRoot(temp.path())}, false);
    auto signals_ = endpoint.changeSignals();
    const auto mutation = MediaEndpointMutationID::create();
    FilesystemMutationEventTracker::shared()->registerPaths(mutation, {path("A.jpg")});
    touch(path("A.jpg"), "changed");
    const CullableRef ref{endpoint.id(), endpoint.getCullables({})[0].ref.rawValue};
    EXPECT_EQ(collectSignals(signals_),
              (std::vector{Signal::attributedToMutation(mutation, Signal::loadedCullablesMayHaveChanged({ref}))}));
}

TEST_F(FilesystemEndpointWatchingTest, AnEXIFCorrectionIsSeenAsTheMutationsOwn)
{
    vantrel::test::makeImage(path("A.jpg"), "JPG");
    FilesystemEndpoint endpoint({directRoot(temp.path())}, false);
    const CullableRef ref = endpoint.getCullables({})[0].ref;
    auto signals_ = endpoint.changeSignals();
    EXIFPatch patch;
    patch.camera.make = EXIFPatchValue<QString>::set(QStringLiteral("Vantrel"));
    const auto mutation = MediaEndpointMutationID::create();
    const auto result = endpoint.applyEXIFUpdates({{ref, MediaAssetSelection::all(), patch}}, mutation);
    ASSERT_EQ(result.succeeded, std::vector{ref});
    // The corrected copy replaces the file; nothing else is reported.
    EXPECT_EQ(collectSignals(signals_),
              (std::vector{Signal::attributedToMutation(mutation, Signal::cullableRefsMayHaveChanged({ref}))}));
}

TEST_F(FilesystemEndpointWatchingTest, TheWatcherLivesAsLongAsTheReceiver)
{
    const int before = openDescriptorCount();
    {
        FilesystemEndpoint endpoint({directRoot(temp.path())}, true);
        auto signals_ = endpoint.changeSignals();
        auto second = endpoint.changeSignals();
        EXPECT_GT(openDescriptorCount(), before);
        touch(path("A.jpg"));
        // Each subscriber has a watcher of its own.
        EXPECT_EQ(collectSignals(signals_).size(), 1u);
        EXPECT_EQ(collectSignals(second, 500ms).size(), 1u);
        touch(path("B.jpg")); // pending while the receivers go away
    }
    EXPECT_EQ(openDescriptorCount(), before);

    FilesystemEndpoint rootless({}, true);
    auto ended = rootless.changeSignals();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(nextSignal(ended, 2000ms), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1000ms) << "the channel did not end";
}

TEST_F(FilesystemEndpointWatchingTest, RemovingEmptiedFoldersHoldsRootAccessForTheRun)
{
    QDir().mkpath(path("2024/Day1"));
    auto access = std::make_shared<CountingAccess>();
    FilesystemEndpoint endpoint({scopedRoot(temp.path(), access)}, true);
    const int startsAfterConstruction = access->starts;
    const Cullable moved{{endpoint.id(), "x"},
                         std::nullopt,
                         {MediaAsset(endpoint.assetRef(path("2024/Day1/IMG_0001.CR3")), MediaAssetKind::raw)}};
    const auto result = endpoint.removeEmptySourceDirectories({moved});
    EXPECT_EQ(result.removedDirectories,
              (std::vector{QUrl::fromLocalFile(path("2024/Day1")), QUrl::fromLocalFile(path("2024"))}));
    EXPECT_EQ(access->starts, startsAfterConstruction + 1);
    EXPECT_EQ(access->stops, access->starts);
}
