#include "Kestrum/session/MediaSession.h"

#include "tests/Kestrum/session/RecordingAnalysisService.h"
#include "tests/Kestrum/session/SessionTestEndpoint.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

namespace {

class MediaSessionReloadTest : public ::testing::Test {
protected:
    std::shared_ptr<SessionTestEndpoint> endpoint = std::make_shared<SessionTestEndpoint>();
    std::shared_ptr<RecordingAnalysisService> analysis = std::make_shared<RecordingAnalysisService>();
    std::shared_ptr<MediaSession> session;
    Cullable a = sessionTestItem("a");
    Cullable b = sessionTestItem("b");
    Cullable c = sessionTestItem("c");

    void SetUp() override
    {
        endpoint->setItems({a, b, c});
        for (const auto& item : {a, b, c})
            endpoint->setDetails(item.ref, sessionTestDetails(item.ref, 3));
        session = MediaSession::create(endpoint, {}, std::nullopt, {}, {}, analysis);
        session->loadCullables();
        for (const auto& item : {a, b, c})
            session->details(item.ref, ImageAssetPreference::rawThenProcessed);
    }
};

} // namespace

TEST_F(MediaSessionReloadTest, ReloadWithoutChangesKeepsDetailsAndStillAdvancesTheRevision)
{
    const auto revision = session->currentRevision();
    const auto before = session->cullables();
    const auto update = session->refreshCullables();
    EXPECT_EQ(update.cullables, MediaSessionCullableChangeSet{});
    EXPECT_EQ(update.revision, revision + 1);
    EXPECT_EQ(session->currentRevision(), revision + 1);
    EXPECT_EQ(update.snapshot, before);
    EXPECT_TRUE(update.detailsInvalidated.empty());
    EXPECT_EQ(analysis->calls().back(), std::vector<CullableRef>{});
}

TEST_F(MediaSessionReloadTest, ReorderedChangedAndMissingItems)
{
    // Same items in another order: only the order changed, nothing dropped.
    endpoint->setItems({c, a, b});
    auto update = session->refreshCullables();
    EXPECT_TRUE(update.cullables.orderChanged);
    EXPECT_TRUE(update.cullables.updated.empty());
    EXPECT_TRUE(update.renditionsInvalidated.empty());
    EXPECT_EQ(itemRefs(update.snapshot), (std::vector{c.ref, a.ref, b.ref}));

    // a grew, b is gone, d is new.
    const auto grown = sessionTestItem("a", 5000);
    const auto d = sessionTestItem("d");
    endpoint->setItems({c, grown, d});
    update = session->refreshCullables();
    EXPECT_FALSE(update.cullables.orderChanged);
    ASSERT_EQ(update.cullables.updated.size(), 1u);
    EXPECT_EQ(update.cullables.updated[0], SessionCullable(grown, std::nullopt, false));
    ASSERT_EQ(update.cullables.inserted.size(), 1u);
    EXPECT_EQ(update.cullables.inserted[0].cullable, d);
    EXPECT_EQ(update.cullables.removed, std::vector{b.ref});
    EXPECT_EQ(update.detailsInvalidated, (std::vector{a.ref, b.ref}));
    EXPECT_EQ(update.renditionsInvalidated, (std::vector{a.ref, b.ref}));
    EXPECT_EQ(analysis->calls().back(), (std::vector{a.ref, b.ref}));
    EXPECT_TRUE(session->cullable(c.ref)->details);
    EXPECT_EQ(session->statistics().totalItems, 3);
}

TEST_F(MediaSessionReloadTest, FailuresChangeNothing)
{
    const auto before = session->cullables();
    const auto revision = session->currentRevision();
    const auto reason = MediaEndpointDisconnectionReason::rootUnavailable();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        MediaEndpointReadError expected;
    };
    const std::vector<Case> cases = {
        {"disconnected before listing",
         [&] { endpoint->setConnection(MediaEndpointConnectionState::disconnected(reason)); },
         MediaEndpointReadError::endpointUnavailable(reason)},
        {"listing refused",
         [&] { endpoint->failNextListing(std::make_exception_ptr(MediaEndpointReadError::permissionDenied())); },
         MediaEndpointReadError::permissionDenied()},
        {"a foreign error", [&] { endpoint->failNextListing(std::make_exception_ptr(std::runtime_error("boom"))); },
         MediaEndpointReadError::unreadable()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        endpoint->setConnection(MediaEndpointConnectionState::connected());
        test.arrange();
        endpoint->setItems({a});
        try {
            session->refreshCullables();
            ADD_FAILURE() << "no error";
        } catch (const MediaEndpointReadError& error) {
            EXPECT_EQ(error, test.expected);
        }
        EXPECT_EQ(session->cullables(), before);
        EXPECT_EQ(session->currentRevision(), revision);
    }
}

// A photo library lists an item it has not resolved yet as a placeholder:
// the item keeps its name and files and takes the placeholder's dates.
TEST(MediaSessionReload, APhotoLibraryPlaceholderKeepsTheItemsFiles)
{
    auto endpoint = std::make_shared<SessionTestEndpoint>(MediaEndpointKind::applePhotos);
    const CullableRef ref{vantrel::test::testEndpoint, QStringLiteral("library-item-1")};
    Cullable full{ref, QStringLiteral("IMG_1"), {}};
    full.assets.emplace_back(MediaAssetRef{ref.endpointID, QStringLiteral("library-item-1/original")},
                             MediaAssetKind::processed, QStringLiteral("IMG_1.HEIC"), std::nullopt, 2000);
    endpoint->setItems({full});
    auto session = MediaSession::create(endpoint);
    session->loadCullables();

    const QDateTime created(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    Cullable placeholder{full.ref, std::nullopt, {}};
    placeholder.assets.emplace_back(MediaAssetRef{full.ref.endpointID, full.ref.rawValue + "#asset"},
                                    MediaAssetKind::processed, std::nullopt, std::nullopt, std::nullopt, false,
                                    QStringList{}, std::nullopt, created, created);
    ASSERT_FALSE(placeholder.assets[0].fileExtension);
    endpoint->setItems({placeholder});
    const auto update = session->refreshCullables();
    ASSERT_EQ(update.cullables.updated.size(), 1u);
    const Cullable& merged = update.cullables.updated[0].cullable;
    EXPECT_EQ(merged.baseName, full.baseName);
    ASSERT_EQ(merged.assets.size(), 1u);
    EXPECT_EQ(merged.assets[0].ref, full.assets[0].ref);
    EXPECT_EQ(merged.assets[0].displayName, full.assets[0].displayName);
    EXPECT_EQ(merged.assets[0].creationDate, created);
    EXPECT_EQ(merged.assets[0].modificationDate, created);

    // The same placeholder again: nothing changed.
    EXPECT_TRUE(session->refreshCullables().cullables.updated.empty());
}
