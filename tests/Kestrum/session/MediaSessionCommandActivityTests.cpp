#include "CommandSessionFixture.h"

#include "Kestrum/model/MediaAsset.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using test::FakeCommandSession;

// The entries the session wrote for `action` (the scheduler writes entries
// of its own for the operations it runs; batch commands bypass it).
std::vector<MediaActivityEntry> entriesOf(const test::CommandSession& f, MediaActivityAction::Kind action)
{
    std::vector<MediaActivityEntry> found;
    for (const auto& entry : f.log->entries()) {
        if (entry.action.kind == action)
            found.push_back(entry);
    }
    return found;
}

// The photo library's Trash is one endpoint call: its entries are the
// session's, one per item with its own outcome.
TEST(MediaSessionCommandActivity, EachItemGetsItsOwnStatusAndOutputs)
{
    FakeCommandSession f(MediaEndpointKind::applePhotos);
    f.endpoint->ignore(f.b);
    f.endpoint->refuse(f.c);
    const auto result = f.session->trash({f.a, f.b, f.c, f.unknown}, MediaAssetSelection::all());
    EXPECT_EQ(result.succeeded, std::vector{f.a});

    const auto entries = entriesOf(f, MediaActivityAction::Kind::trash);
    ASSERT_EQ(entries.size(), 4u);
    struct Expected {
        CullableRef ref;
        MediaActivityStatus status;
        std::size_t outputs;
        std::optional<QString> name;
    };
    const std::vector<Expected> expected = {
        {f.a, MediaActivityStatus::success, 0, QStringLiteral("a")},
        {f.b, MediaActivityStatus::skipped, 0, QStringLiteral("b")},
        {f.c, MediaActivityStatus::failed, 1, QStringLiteral("c")},
        // Not held: still recorded, nameless, with its failure.
        {f.unknown, MediaActivityStatus::failed, 1, std::nullopt},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].cullable, expected[i].ref);
        EXPECT_EQ(entries[i].status, expected[i].status);
        EXPECT_EQ(entries[i].outputs.size(), expected[i].outputs);
        EXPECT_EQ(entries[i].subject.ref, MediaResourceRef{expected[i].ref});
        EXPECT_EQ(entries[i].subject.displayName, expected[i].name);
        EXPECT_FALSE(entries[i].message);
        EXPECT_FALSE(entries[i].groupID);
        // One time for the entries of one call (the not-found item is recorded by a call of its own).
        if (i < 3) {
            EXPECT_EQ(entries[i].finishedAt, entries[0].finishedAt);
        }
    }
    EXPECT_EQ(entries[3].outputs[0], MediaActivityOutput{test::notFound(f.unknown)});
    EXPECT_EQ(entries[2].outputs[0].kind(), MediaActivityOutput::Kind::failure);
}

// Items removed optimistically are still known: their entries keep the
// item's name and files.
TEST(MediaSessionCommandActivity, EntriesOfOptimisticallyRemovedItemsKeepTheirNamesAndFiles)
{
    auto endpoint = std::make_shared<test::CommandTestEndpoint>();
    const auto a = endpoint->add("a");
    test::CommandSession f(endpoint);
    f.session->loadCullables();
    ASSERT_TRUE(f.session->removeOptimistically({a}));
    const auto reason = MediaEndpointDisconnectionReason::networkUnavailable();
    endpoint->setConnectionState(MediaEndpointConnectionState::disconnected(reason));

    const auto result = f.session->trash({a}, MediaAssetSelection::all());
    ASSERT_EQ(result.failed.size(), 1u);
    const auto entries = entriesOf(f, MediaActivityAction::Kind::trash);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].status, MediaActivityStatus::failed);
    EXPECT_EQ(entries[0].subject.displayName, QStringLiteral("a"));
    const MediaActivityOutput unavailable{
        MediaEndpointOperationFailure{a, MediaEndpointOperationFailureReason::endpointUnavailable(reason)}};
    EXPECT_EQ(entries[0].outputs, std::vector{unavailable});
}

TEST(MediaSessionCommandActivity, ADisconnectedSourceWithoutTargetsRecordsNothing)
{
    FakeCommandSession f;
    f.endpoint->setConnectionState(
        MediaEndpointConnectionState::disconnected(MediaEndpointDisconnectionReason::serverUnavailable()));
    const auto before = f.log->entries().size();
    const auto result = f.session->setFinderLabel(FinderLabel::red, {}, MediaAssetSelection::all());
    EXPECT_TRUE(result.failed.empty());
    EXPECT_TRUE(result.succeeded.empty());
    EXPECT_EQ(f.log->entries().size(), before);
}

} // namespace
} // namespace kestrum
