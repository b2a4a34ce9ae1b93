#include "Kestrum/filesystem/FilesystemMutationEventTracker.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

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

} // namespace

TEST(FilesystemMutationEventTracker, RegistrationsAreConsumedOnceAndRenewedPerIdentifier)
{
    ManualClockTracker t;
    const auto first = MediaEndpointMutationID::create();
    const auto second = MediaEndpointMutationID::create();

    t.tracker.registerPaths(first, {"/shoot/IMG.xmp"});
    t.advance(4s);
    // Registering again renews the expiry of `first`; `second` joins it.
    t.tracker.registerPaths(first, {"/shoot/IMG.xmp"});
    t.tracker.registerPaths(second, {"/shoot/IMG.xmp"});
    t.advance(2s); // past the first registration's expiry, not the renewed one

    EXPECT_EQ(t.tracker.consumeMutationIDs("/shoot/IMG.xmp"), (QSet<MediaEndpointMutationID>{first, second}));
    EXPECT_TRUE(t.tracker.consumeMutationIDs("/shoot/IMG.xmp").isEmpty());
}

TEST(FilesystemMutationEventTracker, ExpiredRegistrationsAreNotAttributed)
{
    ManualClockTracker t;
    const auto id = MediaEndpointMutationID::create();
    t.tracker.registerPaths(id, {"/shoot/IMG.CR3"});
    t.advance(5s); // expiry is not later than now
    EXPECT_TRUE(t.tracker.consumeMutationIDs("/shoot/IMG.CR3").isEmpty());
}

TEST(FilesystemMutationEventTracker, UnregisterRemovesTheIdentifierEverywhereAndKeepsOthers)
{
    ManualClockTracker t;
    const auto failing = MediaEndpointMutationID::create();
    const auto other = MediaEndpointMutationID::create();
    t.tracker.registerPaths(failing, {"/shoot/A.JPG", "/shoot/B.JPG"});
    t.tracker.registerPaths(other, {"/shoot/B.JPG"});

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
    tracker.registerPaths(id, {temp.filePath("alias/IMG.xmp")});
    temp.write("IMG.xmp", "<x/>");
    // ... consumed at the real path of the created file.
    EXPECT_EQ(tracker.consumeMutationIDs(temp.filePath("IMG.xmp")), QSet<MediaEndpointMutationID>{id});
}
