#include "Kestrum/filesystem/FilesystemCanonicalPath.h"
#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>

using namespace kestrum;
using namespace std::chrono_literals;

namespace {

// A tracker whose clock the test moves by hand.
struct ManualClockTracker {
    std::shared_ptr<std::atomic<FilesystemMutationEventTracker::Clock::time_point>> now =
        std::make_shared<std::atomic<FilesystemMutationEventTracker::Clock::time_point>>(
            FilesystemMutationEventTracker::Clock::now());
    FilesystemMutationEventTracker tracker{[now = now] { return now->load(); }};

    void advance(std::chrono::milliseconds by) { now->store(now->load() + by); }
};

QUrl fileURL(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace

TEST(FilesystemCanonicalPath, ResolvesTheLongestExistingAncestorAndKeepsTheRest)
{
    vantrel::test::TempFolder temp;
    const QString real = QDir(temp.path()).canonicalPath();
    QDir(real).mkpath("shoot");
    ASSERT_TRUE(QFile::link(real + "/shoot", real + "/link"));

    struct Case {
        QString input;
        QString expected;
    } const cases[] = {
        {real + "/link/new/sub", real + "/shoot/new/sub"},
        {real + "/link/./x/../IMG.CR3", real + "/shoot/IMG.CR3"},
        {real + "/shoot", real + "/shoot"},
        {"/definitely-missing-root/a/b", "/definitely-missing-root/a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(canonicalFilePath(c.input), c.expected);
    }
}

TEST(FilesystemMutationEventTracker, RegistrationsAreConsumedOnceAndRenewedPerIdentifier)
{
    ManualClockTracker t;
    const auto first = MediaEndpointMutationID::create();
    const auto second = MediaEndpointMutationID::create();

    t.tracker.registerURLs(first, {fileURL("/shoot/IMG.xmp")});
    t.advance(4s);
    // Registering again renews the expiry of `first`; `second` joins it.
    t.tracker.registerURLs(first, {fileURL("/shoot/IMG.xmp")});
    t.tracker.registerURLs(second, {fileURL("/shoot/IMG.xmp")});
    t.advance(2s); // past the first registration's expiry, not the renewed one

    EXPECT_EQ(t.tracker.consumeMutationIDs("/shoot/IMG.xmp"), (QSet<MediaEndpointMutationID>{first, second}));
    EXPECT_TRUE(t.tracker.consumeMutationIDs("/shoot/IMG.xmp").isEmpty());
}

TEST(FilesystemMutationEventTracker, ExpiredRegistrationsAreNotAttributed)
{
    ManualClockTracker t;
    const auto id = MediaEndpointMutationID::create();
    t.tracker.registerURLs(id, {fileURL("/shoot/IMG.CR3")});
    t.advance(5s); // expiry is not later than now
    EXPECT_TRUE(t.tracker.consumeMutationIDs("/shoot/IMG.CR3").isEmpty());
}

TEST(FilesystemMutationEventTracker, UnregisterRemovesTheIdentifierEverywhereAndKeepsOthers)
{
    ManualClockTracker t;
    const auto failing = MediaEndpointMutationID::create();
    const auto other = MediaEndpointMutationID::create();
    t.tracker.registerURLs(failing, {fileURL("/shoot/A.JPG"), fileURL("/shoot/B.JPG")});
    t.tracker.registerURLs(other, {fileURL("/shoot/B.JPG")});

    t.tracker.unregister(failing);

    EXPECT_TRUE(t.tracker.consumeMutationIDs("/shoot/A.JPG").isEmpty());
    EXPECT_EQ(t.tracker.consumeMutationIDs("/shoot/B.JPG"), QSet<MediaEndpointMutationID>{other});
}

TEST(FilesystemMutationEventTracker, AFileNotYetCreatedHasTheKeyOfTheFileItBecomes)
{
    vantrel::test::TempFolder temp;
    ASSERT_TRUE(QFile::link(temp.path(), temp.filePath("alias")));
    FilesystemMutationEventTracker tracker;
    const auto id = MediaEndpointMutationID::create();

    // Registered through a symbolic link before the sidecar exists ...
    tracker.registerURLs(id, {fileURL(temp.filePath("alias/IMG.xmp"))});
    temp.write("IMG.xmp", "<x/>");
    // ... consumed at the real path of the created file.
    EXPECT_EQ(tracker.consumeMutationIDs(temp.filePath("IMG.xmp")), QSet<MediaEndpointMutationID>{id});
}
