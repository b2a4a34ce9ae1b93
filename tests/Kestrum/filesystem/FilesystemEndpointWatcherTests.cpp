#include "Kestrum/filesystem/FilesystemEndpointWatcher.h"

#include "Kestrum/filesystem/FileNameRules.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"

#include "ChangeSignalTesting.h"
#include "Kestrum/model/PathText.h"
#include "tests/support/TestEndpoint.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QUrl>

#include <atomic>

using namespace kestrum;
using namespace std::chrono_literals;
using kestrum::testing_support::collectSignals;
using kestrum::testing_support::nextSignal;
using vantrel::test::testEndpoint;
using Signal = MediaEndpointChangeSignal;
using Watcher = FilesystemEndpointWatcher;

namespace {

QString stemRawValue(const QString& path)
{
    return fileURLText(mediaStemURL(path));
}

void append(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append)) << path.toStdString();
    file.write(bytes);
}

class FilesystemEndpointWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    QString path(const QString& relative) const { return temp.filePath(relative); }
    QString write(const QString& relative, const QByteArray& bytes = "data")
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(relative);
    }
    CullableRef ref(const QString& relativeStem) const { return {testEndpoint, fileURLText(path(relativeStem))}; }

    // `latency` of an hour keeps the real event stream from ever handing a
    // batch over, for tests that feed batches themselves.
    void watch(bool recursive, std::chrono::milliseconds latency = 200ms, QStringList roots = {})
    {
        if (roots.isEmpty())
            roots = {temp.path()};
        auto [sender, receiver] = makeChannel<Signal>();
        channel = std::move(receiver);
        Watcher::Environment environment;
        environment.consumeMutationIDs = [this](const QString& p) { return tracker->consumeMutationIDs(p); };
        environment.cullableRawValue = stemRawValue;
        environment.latency = latency;
        watcher = std::make_shared<Watcher>(testEndpoint, roots, recursive, sender, environment);
        watcher->start();
    }

    std::vector<Signal> signalsAfter(std::chrono::milliseconds firstWithin = 3000ms)
    {
        return collectSignals(channel, firstWithin);
    }
    // Waits long enough for a batch that would have been sent.
    std::vector<Signal> signalsIfAny() { return collectSignals(channel, 600ms); }

    void TearDown() override
    {
        if (watcher)
            watcher->stop();
    }

    void registerFile(const QString& relative, const MediaEndpointMutationID& id)
    {
        tracker->registerPaths(id, {path(relative)});
    }

    QTemporaryDir temp;
    // The tracker's clock runs `clockOffset` ahead of the wall clock.
    std::atomic<std::chrono::seconds> clockOffset{0s};
    std::shared_ptr<FilesystemMutationEventTracker> tracker = std::make_shared<FilesystemMutationEventTracker>(
        [this] { return FilesystemMutationEventTracker::Clock::now() + clockOffset.load(); });
    std::shared_ptr<Watcher> watcher;
    ChannelReceiver<Signal> channel;
};

} // namespace

TEST(FilesystemEndpointWatcherTargetedChanges, MakeSignalsLetsStructuralChangesHideTheOthers)
{
    const CullableRef a{testEndpoint, "file:///r/A"}, b{testEndpoint, "file:///r/B"}, c{testEndpoint, "file:///r/C"};
    using K = Watcher::CullableChange::Kind;
    struct Case {
        const char* name;
        std::vector<Watcher::CullableChange> changes;
        std::vector<Signal> expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"listing adds nothing", {{K::listing, {}}}, {}},
        {"structural hides everything else of the item",
         {{K::loaded, a}, {K::loadedMetadata, a}, {K::structuralMetadata, a}, {K::structural, a}},
         {Signal::cullableRefsMayHaveChanged({a})}},
        {"sidecar added alone", {{K::structuralMetadata, a}}, {Signal::cullableMetadataRefsMayHaveChanged({a})}},
        {"sidecar structural hides in-place media change",
         {{K::structuralMetadata, a}, {K::loaded, a}},
         {Signal::cullableMetadataRefsMayHaveChanged({a})}},
        {"media edit hides sidecar edit",
         {{K::loadedMetadata, a}, {K::loaded, a}},
         {Signal::loadedCullablesMayHaveChanged({a})}},
        {"one signal per kind, sorted by raw value",
         {{K::structural, c}, {K::structural, a}, {K::loadedMetadata, b}, {K::loaded, c}},
         {Signal::cullableRefsMayHaveChanged({a, c}), Signal::loadedCullableMetadataMayHaveChanged({b})}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Watcher::TargetedChanges changes;
        for (const auto& change : test.changes)
            changes.insert(change);
        EXPECT_EQ(changes.makeSignals(), test.expected);
    }
}

TEST_F(FilesystemEndpointWatcherTest, WithoutRootsTheStreamEndsAtOnce)
{
    auto [sender, receiver] = makeChannel<Signal>();
    auto lonely = std::make_shared<Watcher>(testEndpoint, QStringList{}, true, sender,
                                            Watcher::Environment{{}, stemRawValue, 50ms});
    lonely->start();
    EXPECT_TRUE(sender.isTerminated());
    EXPECT_EQ(nextSignal(receiver, 2000ms), std::nullopt);
}

TEST_F(FilesystemEndpointWatcherTest, NewPhotoThenItsSidecarsAreTargeted)
{
    watch(false);
    write("A.CR3");
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::cullableRefsMayHaveChanged({ref("A")})}));
    write("A.CR3.xmp");
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::cullableMetadataRefsMayHaveChanged({ref("A")})}));
    write("A.xmp");
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::cullableMetadataRefsMayHaveChanged({ref("A")})}));
}

TEST_F(FilesystemEndpointWatcherTest, InPlaceEditsOfPhotosAndSidecars)
{
    write("A.jpg");
    write("A.xmp");
    write("B.xmp");
    watch(false);

    append(path("A.jpg"));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::loadedCullablesMayHaveChanged({ref("A")})}));

    append(path("A.xmp"));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::loadedCullableMetadataMayHaveChanged({ref("A")})}));

    append(path("A.jpg"));
    append(path("A.xmp"));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::loadedCullablesMayHaveChanged({ref("A")})}));

    // A sidecar edited while its photo appears: only the new item.
    append(path("B.xmp"));
    write("B.jpg");
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::cullableRefsMayHaveChanged({ref("B")})}));

    // Permissions (the lock) are an in-place change too.
    QFile::setPermissions(path("A.jpg"), QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::loadedCullablesMayHaveChanged({ref("A")})}));
}

TEST_F(FilesystemEndpointWatcherTest, UnsupportedFilesAndSubfoldersOfAFlatRootSendNothing)
{
    QDir().mkpath(path("Sub"));
    watch(false);
    write("notes.txt");
    write("Sub/A.jpg");
    EXPECT_EQ(signalsIfAny(), std::vector<Signal>{});

    QDir().mkpath(path("New"));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::containersMayHaveChanged()}));
}

TEST_F(FilesystemEndpointWatcherTest, RenamingAFolderOfARecursiveRootRecollectsEverything)
{
    write("Day1/A.jpg");
    write("Day1/B.NEF");
    write("C.jpg");
    watch(true);
    ASSERT_TRUE(QDir().rename(path("Day1"), path("Day2")));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::containersMayHaveChanged(),
                                           Signal::cullableRefsMayHaveChanged(
                                               {ref("Day1/A"), ref("Day1/B"), ref("Day2/A"), ref("Day2/B")})}));
    // The renamed folder is watched under its new name.
    append(path("Day2/A.jpg"));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::loadedCullablesMayHaveChanged({ref("Day2/A")})}));
}

TEST_F(FilesystemEndpointWatcherTest, NewFoldersOfARecursiveRootAreWatched)
{
    QDir().mkpath(path(".staging"));
    watch(true);
    QDir().mkpath(path("Day1/Morning"));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::containersMayHaveChanged()}));
    write("Day1/Morning/A.jpg");
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::cullableRefsMayHaveChanged({ref("Day1/Morning/A")})}));
    // Hidden folders are not part of the source.
    write(".staging/B.jpg");
    QDir().mkpath(path(".staging/Sub"));
    write(".hidden.jpg");
    write(".staging2/C.jpg");
    EXPECT_EQ(signalsIfAny(), std::vector<Signal>{});
}

TEST_F(FilesystemEndpointWatcherTest, OwnWriteIsAttributedOnceThenPlain)
{
    write("A.jpg");
    watch(false);
    const auto mutation = MediaEndpointMutationID::create();
    registerFile("A.jpg", mutation);
    append(path("A.jpg"));
    EXPECT_EQ(signalsAfter(),
              (std::vector{Signal::attributedToMutation(mutation, Signal::loadedCullablesMayHaveChanged({ref("A")}))}));
    append(path("A.jpg"));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::loadedCullablesMayHaveChanged({ref("A")})}));

    // A registration older than the tracker's window no longer counts.
    registerFile("A.jpg", mutation);
    clockOffset = 6s;
    append(path("A.jpg"));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::loadedCullablesMayHaveChanged({ref("A")})}));
}

TEST_F(FilesystemEndpointWatcherTest, OwnRemovalIsAttributedAndReconciledPlain)
{
    write("A.jpg");
    write("B.jpg");
    watch(false);
    const auto mutation = MediaEndpointMutationID::create();
    registerFile("A.jpg", mutation);
    ASSERT_TRUE(QFile::remove(path("A.jpg")));
    EXPECT_EQ(signalsAfter(),
              (std::vector{Signal::cullableRefsMayHaveChanged({ref("A")}),
                           Signal::attributedToMutation(mutation, Signal::cullableRefsMayHaveChanged({ref("A")}))}));
}

TEST_F(FilesystemEndpointWatcherTest, ARootRemovedOrMovedGivesExactlyOneReset)
{
    struct Case {
        const char* name;
        std::function<bool(const QString& root)> change;
    };
    const Case cases[] = {
        {"removed", [](const QString& root) { return QDir(root).removeRecursively(); }},
        {"moved away", [](const QString& root) { return QDir().rename(root, root + "-moved"); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir parent;
        const QString root = parent.filePath("Card");
        QDir().mkpath(root + "/DCIM/100");
        for (const auto* name : {"DCIM/100/A.jpg", "DCIM/100/B.jpg", "C.jpg"}) {
            QFile file(root + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        watch(true, 200ms, {root});
        ASSERT_TRUE(test.change(root));
        // Changes inside the root may come in a batch of their own first;
        // the root's own change gives one reset, whatever its batch holds.
        const auto received = signalsAfter();
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back(), Signal::reset());
        EXPECT_EQ(std::count(received.begin(), received.end(), Signal::reset()), 1);
        watcher->stop();
    }
}

TEST_F(FilesystemEndpointWatcherTest, AFolderAboveTheRootMovedAwayAndBackResetsEachTime)
{
    // The root is two levels below the folder that is renamed.
    const QString root = path("Photos/2024/Card");
    QDir().mkpath(root);
    write("Photos/2024/Card/A.jpg");
    watch(false, 200ms, {root});

    ASSERT_TRUE(QDir().rename(path("Photos"), path("Moved")));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::reset()}));

    ASSERT_TRUE(QDir().rename(path("Moved"), path("Photos")));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::reset()}));
    // Watched again under its own path.
    write("Photos/2024/Card/B.jpg");
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::cullableRefsMayHaveChanged({ref("Photos/2024/Card/B")})}));
    // Changes in the moved-away tree's old place no longer count.
    QDir().mkpath(path("Elsewhere"));
    EXPECT_EQ(signalsIfAny(), std::vector<Signal>{});
}

TEST_F(FilesystemEndpointWatcherTest, ARootThatAppearsLaterResetsAndIsWatchedFromThen)
{
    const QString root = path("Card");
    watch(true, 200ms, {root});
    ASSERT_TRUE(QDir().mkpath(root + "/DCIM"));
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::reset()}));
    write("Card/DCIM/A.jpg");
    EXPECT_EQ(signalsAfter(), (std::vector{Signal::cullableRefsMayHaveChanged({ref("Card/DCIM/A")})}));
}

TEST_F(FilesystemEndpointWatcherTest, StoppingIsPromptAndReleasesTheInotifyInstance)
{
    const auto openDescriptors = [] {
        return QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
    };
    write("Day1/A.jpg");
    const auto before = openDescriptors();
    watch(true);
    EXPECT_GT(openDescriptors(), before);
    write("Day1/B.jpg"); // a batch is pending while the watcher stops
    const auto started = std::chrono::steady_clock::now();
    watcher->stop();
    watcher->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
    EXPECT_EQ(openDescriptors(), before);
}

// Batches fed by hand: the watcher's own stream never delivers (an hour of
// latency), so the picture changes only through the batches below.

TEST_F(FilesystemEndpointWatcherTest, DroppedEventsRescanEverything)
{
    write("A.jpg");
    write("Day1/B.jpg");
    watch(true, std::chrono::hours(1));
    QFile::remove(path("Day1/B.jpg"));
    write("Day1/C.jpg");
    for (const auto flag :
         {FilesystemEvent::mustScanSubDirs, FilesystemEvent::userDropped, FilesystemEvent::kernelDropped}) {
        SCOPED_TRACE(flag);
        watcher->handleEvents({{path("Day1"), flag}});
        const auto expected = flag == FilesystemEvent::mustScanSubDirs
                                  ? std::vector{Signal::cullableRefsMayHaveChanged({ref("Day1/B"), ref("Day1/C")}),
                                                Signal::loadedCullablesMayHaveChanged({ref("A")})}
                                  : std::vector{Signal::loadedCullablesMayHaveChanged({ref("A"), ref("Day1/C")})};
        EXPECT_EQ(signalsAfter(500ms), expected);
    }
}

TEST_F(FilesystemEndpointWatcherTest, RootChangeResetsAndDropsTheRestOfTheBatch)
{
    write("A.jpg");
    watch(true, std::chrono::hours(1));
    write("B.jpg");
    watcher->handleEvents({{path("B.jpg"), FilesystemEvent::itemCreated},
                           {temp.path(), FilesystemEvent::rootChanged | FilesystemEvent::itemIsDir},
                           {path("A.jpg"), FilesystemEvent::itemModified}});
    EXPECT_EQ(signalsAfter(500ms), (std::vector{Signal::reset()}));
    // The reset renewed the known items: B is not new any more.
    watcher->handleEvents({{path("B.jpg"), FilesystemEvent::itemModified}});
    EXPECT_EQ(signalsAfter(500ms), (std::vector{Signal::loadedCullablesMayHaveChanged({ref("B")})}));
}

TEST_F(FilesystemEndpointWatcherTest, EveryMutationAtAPathIsAttributedInIdentifierOrder)
{
    write("A.jpg");
    watch(false, std::chrono::hours(1));
    const MediaEndpointMutationID first{QUuid("{00000000-0000-0000-0000-00000000000a}")};
    const MediaEndpointMutationID second{QUuid("{b0000000-0000-0000-0000-000000000000}")};
    registerFile("A.jpg", second);
    registerFile("A.jpg", first);
    watcher->handleEvents({{path("A.jpg"), FilesystemEvent::itemInodeMetaMod | FilesystemEvent::ownEvent}});
    const auto loaded = Signal::loadedCullablesMayHaveChanged({ref("A")});
    EXPECT_EQ(signalsAfter(500ms),
              (std::vector{Signal::attributedToMutation(first, loaded), Signal::attributedToMutation(second, loaded)}));
    // Without the own-event flag nothing is consumed.
    registerFile("A.jpg", first);
    watcher->handleEvents({{path("A.jpg"), FilesystemEvent::itemModified}});
    EXPECT_EQ(signalsAfter(500ms), (std::vector{loaded}));
}

TEST_F(FilesystemEndpointWatcherTest, ARemovedFolderTakesTheFoldersBelowItAlong)
{
    write("Day1/Morning/A.jpg");
    watch(true, std::chrono::hours(1));
    ASSERT_TRUE(QDir(path("Day1")).removeRecursively());
    watcher->handleEvents({{path("Day1"), FilesystemEvent::itemRemoved | FilesystemEvent::itemIsDir}});
    EXPECT_EQ(signalsAfter(500ms), (std::vector{Signal::containersMayHaveChanged(),
                                                Signal::cullableRefsMayHaveChanged({ref("Day1/Morning/A")})}));
    // Day1/Morning is no longer known: its removal changes nothing more.
    watcher->handleEvents({{path("Day1/Morning"), FilesystemEvent::itemRemoved | FilesystemEvent::itemIsDir}});
    EXPECT_EQ(signalsIfAny(), std::vector<Signal>{});
}
